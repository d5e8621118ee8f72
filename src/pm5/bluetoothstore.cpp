#include "pm5/bluetoothstore.h"

#include "pm5/advertisedname.h"
#include "pm5/completion.h"
#include "platform/clock.h"

using namespace Qt::StringLiterals;

// Bluetooth state, scanning and discovery, and the published state's setters.

namespace {

constexpr double kScanSeconds = 30.0;

QUuid pm5Uuid(QStringView digits)
{
    return QUuid::fromString(PMProtocol::uuid(digits));
}

QString serviceText(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

BluetoothStore::BluetoothStore(Clock &clock, BleCentralFactory centralFactory, QObject *parent)
    : QObject(parent),
      m_clock(clock),
      m_centralFactory(std::move(centralFactory)),
      m_message(u"Turn on each PM5 and select Connect."_s),
      m_rowingService(pm5Uuid(u"0030")),
      m_controlService(pm5Uuid(u"0020")),
      m_statusId(pm5Uuid(u"0031")),
      m_additionalId(pm5Uuid(u"0032")),
      m_summaryId(pm5Uuid(u"0039")),
      m_receiveId(pm5Uuid(u"0021")),
      m_transmitId(pm5Uuid(u"0022"))
{
    m_statusLabel = statusLabel();
}

BluetoothStore::~BluetoothStore()
{
    // Running operations see the store gone and end with an error instead of touching it; they
    // resume inside this body, before the scope's own end.
    m_tasks.close();
    while (!m_pending.empty())
        fail(m_pending.begin()->first, u"Monitor disconnected. Reconnect and resend the workout."_s);
    for (const auto &weak : std::exchange(m_pauses, {})) {
        if (const auto wait = weak.lock())
            wait->finish(std::nullopt);
    }
}

QString BluetoothStore::statusLabel() const
{
    if (m_permissionDenied)
        return u"Bluetooth permissions not enabled"_s;
    // Nothing has asked for Bluetooth yet (a demo session, a session without monitors): it is
    // not starting, and would never say otherwise until something asks.
    if (!m_central)
        return u"Bluetooth not in use"_s;
    switch (m_central->state()) {
    case BleState::Unsupported:
        return u"Bluetooth unavailable"_s;
    case BleState::PoweredOff:
        return u"Bluetooth is off"_s;
    case BleState::PoweredOn:
        return m_scanning ? u"Bluetooth searching"_s : u"Bluetooth enabled"_s;
    case BleState::Unknown:
    case BleState::Resetting:
    case BleState::Unauthorised:
        break;
    }
    return u"Bluetooth initializing"_s;
}

void BluetoothStore::begin()
{
    ensureCentral();
}

void BluetoothStore::ensureCentral()
{
    if (m_central || !m_centralFactory)
        return;
    m_central = m_centralFactory(*this);
    refreshStatusLabel();
}

BleState BluetoothStore::state() const
{
    return m_central ? m_central->state() : BleState::Unknown;
}

MonitorLink::State BluetoothStore::waitingState(BleState state)
{
    switch (state) {
    case BleState::Unauthorised:
        return MonitorLink::State::bluetoothDenied;
    case BleState::PoweredOff:
        return MonitorLink::State::bluetoothOff;
    case BleState::Unknown:
    case BleState::Resetting:
    case BleState::Unsupported:
    case BleState::PoweredOn:
        break;
    }
    return MonitorLink::State::waitingForBluetooth;
}

void BluetoothStore::centralStateChanged(BleState state)
{
    applyState(state);
}

void BluetoothStore::applyState(BleState state)
{
    setPermissionDenied(state == BleState::Unauthorised);
    switch (state) {
    case BleState::Unsupported:
        setMessage(u"Bluetooth is unavailable on this device."_s);
        break;
    case BleState::Unauthorised:
        setMessage(u"Bluetooth permission denied. On Mac, allow Keelwise Live in System Settings → Privacy & "
                   u"Security → Bluetooth, then reopen the app."_s);
        break;
    case BleState::PoweredOff:
        setMessage(u"Bluetooth is off."_s);
        break;
    case BleState::PoweredOn:
        setMessage(u"Bluetooth ready. Select Connect on the PM5, then Find PM5s."_s);
        break;
    case BleState::Unknown:
    case BleState::Resetting:
        setMessage(u"Bluetooth is initializing."_s);
        break;
    }

    if (state == BleState::PoweredOn) {
        if (m_scanRequested)
            startScan();
        const auto requested = m_requestedConnections; // connectMonitor() may change the set
        for (const QUuid &id : requested)
            connectMonitor(id);
    } else {
        setScanning(false);
        if (m_scanTimeout)
            m_scanTimeout->stop();
        const MonitorLink::State waiting = waitingState(state);
        for (const QUuid &id : std::as_const(m_requestedConnections))
            setConnection(id, waiting);
        // Refused or missing Bluetooth will not come on by itself; off or starting will.
        if (state == BleState::Unauthorised || state == BleState::Unsupported)
            m_scanRequested = false;
    }
    refreshStatusLabel();
}

void BluetoothStore::scan()
{
    m_scanRequested = true;
    ensureCentral();
    const BleState current = state();
    if (current == BleState::PoweredOn)
        startScan();
    else if (current != BleState::Unknown && current != BleState::Resetting)
        applyState(current);
    else
        setMessage(u"Starting Bluetooth… Search will begin when ready."_s);
}

void BluetoothStore::startScan()
{
    if (!m_scanTimeout) {
        m_scanTimeout = m_clock.createTimer();
        QObject::connect(m_scanTimeout.get(), &Timer::fired, this, &BluetoothStore::stopScan);
    }
    m_scanTimeout->stop();
    m_central->stopScan();
    if (!m_discovered.isEmpty()) {
        m_discovered.clear();
        Q_EMIT discoveredChanged();
    }
    m_seenDevices.clear();
    setScanning(true);
    m_central->scanForPeripherals();
    updateScanMessage();
    m_scanTimeout->start(kScanSeconds, false);
}

void BluetoothStore::updateScanMessage()
{
    const auto found = m_discovered.size();
    if (found > 0) {
        setMessage(u"Found "_s + QString::number(found) + u" PM5 monitor"_s + (found == 1 ? u""_s : u"s"_s)
                   + u". Register a monitor below."_s);
    } else {
        setMessage(u"Searching for PM5s… "_s + QString::number(m_seenDevices.size())
                   + u" nearby Bluetooth devices seen. On the PM5 select Connect; disconnect other rowing apps."_s);
    }
}

void BluetoothStore::stopScan()
{
    m_scanRequested = false;
    if (m_scanTimeout)
        m_scanTimeout->stop();
    if (m_central)
        m_central->stopScan();
    setScanning(false);
    if (!m_central || m_central->state() != BleState::PoweredOn)
        return;
    const auto found = m_discovered.size();
    if (found > 0)
        updateScanMessage();
    else
        setMessage(u"No PM5 found ("_s + QString::number(m_seenDevices.size())
                   + u" nearby Bluetooth devices seen). Select Connect on the PM5, disconnect other rowing apps, "
                     u"then search again."_s);
}

void BluetoothStore::peripheralDiscovered(const BleAdvertisement &advertisement)
{
    const QUuid &id = advertisement.peripheral;
    m_seenDevices.insert(id);

    // Names come from outside: only cleaned ones are tested and shown.
    const auto localName = cleanAdvertisedName(advertisement.localName);
    const auto peripheralName = cleanAdvertisedName(advertisement.peripheralName);
    QStringList names;
    if (localName)
        names.append(*localName);
    if (peripheralName)
        names.append(*peripheralName);
    QStringList services;
    services.reserve(advertisement.services.size());
    for (const QUuid &service : advertisement.services)
        services.append(serviceText(service));

    if (PMProtocol::isPM5Advertisement(names, services)) {
        m_peripherals.insert(id);
        const QString name = localName.value_or(peripheralName.value_or(kUnnamedMonitor.toString()));
        auto it = m_discovered.find(id);
        if (it == m_discovered.end() || *it != name) {
            m_discovered.insert(id, name);
            Q_EMIT discoveredChanged();
        }
        if (m_requestedConnections.contains(id)
            && m_central->peripheralState(id) == BlePeripheralState::Disconnected)
            connectMonitor(id);
    }
    updateScanMessage();
}

bool BluetoothStore::isConnected(const QUuid &id) const
{
    const auto link = m_connection.constFind(id);
    return link != m_connection.cend() && link->isConnected();
}

std::optional<QString> BluetoothStore::linkText(const QUuid &id) const
{
    const auto link = m_connection.constFind(id);
    if (link == m_connection.cend())
        return std::nullopt;
    return link->text();
}

void BluetoothStore::setConnection(const QUuid &id, const MonitorLink &link)
{
    auto it = m_connection.find(id);
    if (it != m_connection.end() && *it == link)
        return;
    m_connection.insert(id, link);
    Q_EMIT connectionChanged();
}

void BluetoothStore::setMessage(const QString &message)
{
    if (m_message == message)
        return;
    m_message = message;
    Q_EMIT messageChanged();
}

void BluetoothStore::setScanning(bool scanning)
{
    if (m_scanning == scanning)
        return;
    m_scanning = scanning;
    Q_EMIT scanningChanged();
    refreshStatusLabel();
}

void BluetoothStore::setPermissionDenied(bool denied)
{
    if (m_permissionDenied == denied)
        return;
    m_permissionDenied = denied;
    Q_EMIT permissionDeniedChanged();
    refreshStatusLabel();
}

void BluetoothStore::refreshStatusLabel()
{
    QString label = statusLabel();
    if (label == m_statusLabel)
        return;
    m_statusLabel = std::move(label);
    Q_EMIT statusLabelChanged();
}

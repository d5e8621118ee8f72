/*
 * Turns a Bluetooth LE device into a stream of delegate reports: scan results fill m_peripherals,
 * connecting creates a controller for an entry, and discovering characteristics adds service
 * objects to it. Signal handlers update the entry at once, then queue the report through post(),
 * so peripheralState() can be ahead of what the delegate has heard. The calls build on each other:
 * scan or retrieve, connect, discover services, discover characteristics, and only then subscribe
 * or write. The adapter state is different: m_state changes inside the queued report itself, and
 * scanning is refused until it is PoweredOn.
 */
#include "platform/qtblecentral.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QBluetoothUuid>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QMetaObject>

using namespace Qt::StringLiterals;

namespace {

// Derived identifiers: a fixed 80-bit prefix (a version-8, RFC-variant UUID) and the address.
constexpr uint kPrefixData1 = 0x4B45'4C57;
constexpr ushort kPrefixData2 = 0x4953;
// The leading hex digit 8 is the UUID version; the other twelve bits stay zero.
constexpr ushort kPrefixData3 = 0x8000;
// The top two bits of the first byte are 10, which marks the RFC variant.
constexpr uchar kPrefixData4[2] = {0x80, 0x00};

constexpr int kDefaultWriteLength = 20; // the ATT minimum MTU of 23 less the 3-byte header

// The switch has no default, so a compiler can warn when Qt adds an error. The cases that break
// share the general text after it.
QString controllerErrorText(QLowEnergyController::Error error)
{
    switch (error) {
    case QLowEnergyController::UnknownRemoteDeviceError:
        return u"The monitor could not be found."_s;
    case QLowEnergyController::NetworkError:
        return u"Reading from or writing to the monitor failed."_s;
    case QLowEnergyController::InvalidBluetoothAdapterError:
        return u"No Bluetooth adapter is available."_s;
    case QLowEnergyController::ConnectionError:
        return u"The connection to the monitor could not be made."_s;
    case QLowEnergyController::RemoteHostClosedError:
        return u"The monitor closed the connection."_s;
    case QLowEnergyController::AuthorizationError:
        return u"The monitor refused the connection."_s;
    case QLowEnergyController::MissingPermissionsError:
        return u"This application is not allowed to use Bluetooth."_s;
    case QLowEnergyController::NoError:
    case QLowEnergyController::UnknownError:
    case QLowEnergyController::AdvertisingError:
        break;
    }
    return u"An unknown Bluetooth error occurred."_s;
}

QString serviceErrorText(QLowEnergyService::ServiceError error)
{
    switch (error) {
    case QLowEnergyService::OperationError:
        return u"The monitor cannot do this now."_s;
    case QLowEnergyService::CharacteristicWriteError:
        return u"Writing to the monitor failed."_s;
    case QLowEnergyService::DescriptorWriteError:
        return u"Turning on notifications failed."_s;
    case QLowEnergyService::CharacteristicReadError:
    case QLowEnergyService::DescriptorReadError:
        return u"Reading from the monitor failed."_s;
    case QLowEnergyService::NoError:
    case QLowEnergyService::UnknownError:
        break;
    }
    return u"An unknown Bluetooth error occurred."_s;
}

} // namespace

// The delegate is kept by reference and must outlive the central. readAdapterState() only queues
// its result, so state() is still Unknown when the constructor returns, and a scan asked for
// before the event loop has run does nothing.
QtBleCentral::QtBleCentral(BleCentralDelegate &delegate) : m_delegate(delegate)
{
    readAdapterState();
}

QtBleCentral::~QtBleCentral()
{
    // Qt's own objects end their scans and links as they go; they must not report to a
    // delegate that is going away with this central.
    if (m_agent)
        QObject::disconnect(m_agent, nullptr, this, nullptr);
    // Controllers and services were created with this central as their parent, so they need no
    // delete here, only cutting off. The pointers are checked because a QPointer turns null when
    // its object has already gone.
    for (auto &[id, peripheral] : m_peripherals) {
        for (auto &[uuid, service] : peripheral.services) {
            if (service)
                QObject::disconnect(service, nullptr, this, nullptr);
        }
        if (peripheral.controller)
            QObject::disconnect(peripheral.controller, nullptr, this, nullptr);
    }
}

BleCentralFactory QtBleCentral::factory()
{
    return [](BleCentralDelegate &delegate) { return std::make_unique<QtBleCentral>(delegate); };
}

// Puts the 48 address bits, highest byte first, into the last six bytes of the UUID. An address
// value of 0x0123456789AB ends the UUID in 0123456789AB, after the fixed 80 bits.
QUuid QtBleCentral::identifierForAddress(const QBluetoothAddress &address)
{
    const quint64 bits = address.toUInt64();
    return QUuid(kPrefixData1, kPrefixData2, kPrefixData3, kPrefixData4[0], kPrefixData4[1], uchar(bits >> 40),
                 uchar(bits >> 32), uchar(bits >> 24), uchar(bits >> 16), uchar(bits >> 8), uchar(bits));
}

// Undoes identifierForAddress(). A UUID with any other prefix was not derived from an address and
// gives nullopt, which lets retrievePeripheral() tell the two kinds of id apart.
std::optional<QBluetoothAddress> QtBleCentral::addressForIdentifier(const QUuid &identifier)
{
    if (identifier.data1 != kPrefixData1 || identifier.data2 != kPrefixData2 || identifier.data3 != kPrefixData3
        || identifier.data4[0] != kPrefixData4[0] || identifier.data4[1] != kPrefixData4[1])
        return std::nullopt;
    quint64 bits = 0;
    // Bytes 0 and 1 of data4 belong to the prefix, so the address starts at byte 2. Each step
    // moves the earlier bytes up by eight bits: 0x01, then 0x0123, then 0x012345, up to 48 bits.
    for (int i = 2; i < 8; ++i)
        bits = (bits << 8) | identifier.data4[i];
    return QBluetoothAddress(bits);
}

// Queues the report on this object's thread. Reports arrive in the order they were posted, and Qt
// discards those still waiting when the central is destroyed. Report lambdas must own what they
// use, which is why callers capture ids and texts by value and not pointers into m_peripherals.
void QtBleCentral::post(std::function<void(BleCentralDelegate &)> report)
{
    QMetaObject::invokeMethod(
        this, [this, report = std::move(report)] { report(m_delegate); }, Qt::QueuedConnection);
}

void QtBleCentral::setState(BleState state)
{
    // The comparison runs on delivery, not on the call, so it sees the effect of every change
    // queued before it. Two PoweredOn results in a row give one report, while PoweredOff followed
    // by PoweredOn gives two.
    post([this, state](BleCentralDelegate &delegate) {
        if (m_state == state)
            return;
        m_state = state;
        // Losing the adapter ends the scan as far as this class is concerned; scanForPeripherals()
        // has to be called again after power returns.
        if (state != BleState::PoweredOn)
            m_scanning = false;
        delegate.centralStateChanged(state);
    });
}

// Runs once from the constructor and again on each host mode change. It may be called at any time,
// as setState() drops a result equal to the current state.
void QtBleCentral::readAdapterState()
{
    // No adapter (or no Bluetooth service to ask) is "unsupported", never a failure.
    if (QBluetoothLocalDevice::allDevices().isEmpty()) {
        setState(BleState::Unsupported);
        return;
    }
    // Created once and kept, so that the signal is connected a single time however often this
    // method runs.
    if (!m_adapter) {
        m_adapter = std::make_unique<QBluetoothLocalDevice>();
        connect(m_adapter.get(), &QBluetoothLocalDevice::hostModeStateChanged, this,
                [this] { readAdapterState(); });
    }
    // Validity comes first because the host mode of an invalid adapter means nothing. Modes other
    // than HostPoweredOff, such as connectable or discoverable, count as powered on.
    if (!m_adapter->isValid())
        setState(BleState::Unsupported);
    else if (m_adapter->hostMode() == QBluetoothLocalDevice::HostPoweredOff)
        setState(BleState::PoweredOff);
    else
        setState(BleState::PoweredOn);
}

// Without a powered adapter the request is dropped, not remembered, and no report is made. Calling
// it during a running scan is harmless: the flag is set again and the agent is left alone.
void QtBleCentral::scanForPeripherals()
{
    if (m_state != BleState::PoweredOn)
        return;
    // The agent is made on the first scan and reused, so its signals are connected once and a
    // device is not reported twice over.
    if (!m_agent) {
        m_agent = new QBluetoothDeviceDiscoveryAgent(this);
        m_agent->setLowEnergyDiscoveryTimeout(0); // runs until stopped; the store keeps its own limit
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
                [this](const QBluetoothDeviceInfo &info) { advertisementSeen(info); });
        // Updates go the same way as first sightings, so the delegate can be told of one
        // peripheral many times during a scan.
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                [this](const QBluetoothDeviceInfo &info, QBluetoothDeviceInfo::Fields) { advertisementSeen(info); });
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
                [this](QBluetoothDeviceDiscoveryAgent::Error error) {
                    // Cleared at once, ahead of the queued state change, so that nothing seen
                    // after the error is reported.
                    m_scanning = false;
                    switch (error) {
                    case QBluetoothDeviceDiscoveryAgent::PoweredOffError:
                        setState(BleState::PoweredOff);
                        break;
                    case QBluetoothDeviceDiscoveryAgent::InvalidBluetoothAdapterError:
                    case QBluetoothDeviceDiscoveryAgent::UnsupportedPlatformError:
                    case QBluetoothDeviceDiscoveryAgent::UnsupportedDiscoveryMethod:
                        setState(BleState::Unsupported);
                        break;
                    case QBluetoothDeviceDiscoveryAgent::MissingPermissionsError:
                    case QBluetoothDeviceDiscoveryAgent::LocationServiceTurnedOffError:
                        setState(BleState::Unauthorised);
                        break;
                    case QBluetoothDeviceDiscoveryAgent::NoError:
                    case QBluetoothDeviceDiscoveryAgent::InputOutputError:
                    case QBluetoothDeviceDiscoveryAgent::UnknownError:
                        setState(BleState::Unknown);
                        break;
                    }
                });
    }
    if (!(QBluetoothDeviceDiscoveryAgent::supportedDiscoveryMethods()
          & QBluetoothDeviceDiscoveryAgent::LowEnergyMethod)) {
        setState(BleState::Unsupported);
        return;
    }
    // Set before start(): should the agent report an error before start() returns, the handler's
    // false must be the last value written.
    m_scanning = true;
    if (!m_agent->isActive())
        m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
}

void QtBleCentral::stopScan()
{
    // The flag goes down before the agent is stopped, so a device signalled while it is stopping
    // is ignored by advertisementSeen().
    m_scanning = false;
    if (m_agent && m_agent->isActive())
        m_agent->stop();
}

void QtBleCentral::advertisementSeen(const QBluetoothDeviceInfo &info)
{
    // This is a bit test, so a device offering both classic and low-energy Bluetooth passes, and a
    // classic-only one does not.
    if (!m_scanning || !(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
        return;
    // A platform that hides addresses supplies a device UUID, which is used as it is. Otherwise
    // the UUID is null and the id is derived from the address. The id is the key for all later
    // calls.
    const QUuid id = info.deviceUuid().isNull() ? identifierForAddress(info.address()) : QUuid(info.deviceUuid());
    auto &peripheral = m_peripherals[id];
    // While a link is being made or is in use, the entry keeps the info its controller was created
    // from.
    if (peripheral.state == BlePeripheralState::Disconnected)
        peripheral.info = info;

    BleAdvertisement advertisement;
    advertisement.peripheral = id;
    if (!info.name().isEmpty())
        advertisement.localName = info.name();
    for (const QBluetoothUuid &service : info.serviceUuids())
        advertisement.services.append(service);
    post([advertisement](BleCentralDelegate &delegate) { delegate.peripheralDiscovered(advertisement); });
}

// The pointer leads into a std::map node, so it stays valid when other peripherals are added, and
// entries are not erased while the central lives. Handlers still look the id up again instead of
// capturing the pointer.
QtBleCentral::Peripheral *QtBleCentral::find(const QUuid &id)
{
    const auto it = m_peripherals.find(id);
    return it == m_peripherals.end() ? nullptr : &it->second;
}

const QtBleCentral::Peripheral *QtBleCentral::find(const QUuid &id) const
{
    const auto it = m_peripherals.find(id);
    return it == m_peripherals.end() ? nullptr : &it->second;
}

// Makes sure an entry with usable device info exists, so that connectPeripheral() can work without
// a scan. True means that a connection may be tried, not that the device is near or switched on.
bool QtBleCentral::retrievePeripheral(const QUuid &id)
{
    // An entry alone is not enough: a default-made QBluetoothDeviceInfo is invalid and cannot be
    // connected to.
    if (const auto *known = find(id); known && known->info.isValid())
        return true;
    if (const auto address = addressForIdentifier(id)) {
        QBluetoothDeviceInfo info(*address, QString(), 0);
        info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
        // Only the info is written, so an existing entry keeps its state and controller.
        m_peripherals[id].info = info;
        return true;
    }
#if defined(Q_OS_DARWIN)
    // CoreBluetooth names peripherals by UUID and finds remembered ones by it.
    QBluetoothDeviceInfo info(QBluetoothUuid(id), QString(), 0);
    info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
    m_peripherals[id].info = info;
    return true;
#else
    return false;
#endif
}

// An id never seen is reported as Disconnected, the same as a known peripheral without a link.
BlePeripheralState QtBleCentral::peripheralState(const QUuid &id) const
{
    const auto *peripheral = find(id);
    return peripheral ? peripheral->state : BlePeripheralState::Disconnected;
}

// Releases the controller and its services and empties the entry for the next attempt. It leaves
// peripheral.state alone, so each caller sets that itself, and it makes no report. Calling it on
// an entry with no controller is harmless.
void QtBleCentral::dropController(Peripheral &peripheral)
{
    for (auto &[uuid, service] : peripheral.services) {
        if (service) {
            // Deletion waits for the event loop, so the signals are cut now; otherwise a service
            // of the old link could still report in the meantime.
            QObject::disconnect(service, nullptr, this, nullptr);
            service->deleteLater();
        }
    }
    peripheral.services.clear();
    if (peripheral.controller) {
        QObject::disconnect(peripheral.controller, nullptr, this, nullptr);
        peripheral.controller->deleteLater(); // may be the sender of the signal being handled
    }
    peripheral.controller = nullptr;
}

// Starts one attempt, which ends in peripheralConnected or peripheralConnectFailed unless it is
// cancelled. The entry's state is the guard: a call while connecting, connected or disconnecting
// is ignored without a report. The handlers capture the id and find the entry anew each time.
void QtBleCentral::connectPeripheral(const QUuid &id)
{
    Peripheral *peripheral = find(id);
    if (!peripheral || !peripheral->info.isValid()) {
        post([id](BleCentralDelegate &delegate) {
            delegate.peripheralConnectFailed(id, u"The monitor could not be found."_s);
        });
        return;
    }
    if (peripheral->state != BlePeripheralState::Disconnected)
        return;
    dropController(*peripheral);
    auto *controller = QLowEnergyController::createCentral(peripheral->info, this);
    peripheral->controller = controller;
    peripheral->state = BlePeripheralState::Connecting;
    // An error kept from an earlier link must not be told with the end of this one.
    peripheral->linkError.reset();

    connect(controller, &QLowEnergyController::connected, this, [this, id] {
        if (auto *p = find(id)) {
            p->state = BlePeripheralState::Connected;
            post([id](BleCentralDelegate &delegate) { delegate.peripheralConnected(id); });
        }
    });
    connect(controller, &QLowEnergyController::errorOccurred, this, [this, id](QLowEnergyController::Error error) {
        auto *p = find(id);
        if (!p)
            return;
        const QString text = controllerErrorText(error);
        // These two errors concern the adapter or the application and not just this peripheral, so
        // the central's state changes as well as the link's.
        if (error == QLowEnergyController::MissingPermissionsError)
            setState(BleState::Unauthorised);
        else if (error == QLowEnergyController::InvalidBluetoothAdapterError)
            setState(BleState::Unsupported);
        // Before the link exists, the error is the end of the attempt. The state is reset and the
        // controller dropped here, so no disconnection is reported on top of the failure. After
        // that point the error is only stored, and the disconnected handler delivers it.
        if (p->state == BlePeripheralState::Connecting) {
            p->state = BlePeripheralState::Disconnected;
            dropController(*p);
            post([id, text](BleCentralDelegate &delegate) { delegate.peripheralConnectFailed(id, text); });
        } else {
            p->linkError = text; // the disconnection follows
        }
    });
    connect(controller, &QLowEnergyController::disconnected, this, [this, id] {
        auto *p = find(id);
        if (!p || p->state == BlePeripheralState::Disconnected)
            return;
        p->state = BlePeripheralState::Disconnected;
        // Takes the stored error and leaves the field empty in one step. It is nullopt when no
        // error came before the disconnection, as after an ordinary cancel.
        const BleFailure error = std::exchange(p->linkError, std::nullopt);
        dropController(*p);
        post([id, error](BleCentralDelegate &delegate) { delegate.peripheralDisconnected(id, error); });
    });
    connect(controller, &QLowEnergyController::discoveryFinished, this, [this, id] {
        post([id](BleCentralDelegate &delegate) { delegate.servicesDiscovered(id, std::nullopt); });
    });
    // Started last, when every handler is in place, so no early signal is missed.
    controller->connectToDevice();
}

// An unknown or disconnected peripheral gives no report. A live link is closed through Qt and
// reported when its signal arrives; a pending attempt is ended here directly.
void QtBleCentral::cancelPeripheralConnection(const QUuid &id)
{
    Peripheral *peripheral = find(id);
    if (!peripheral || peripheral->state == BlePeripheralState::Disconnected)
        return;
    if (peripheral->state == BlePeripheralState::Connected && peripheral->controller) {
        // Set before the call, so that the disconnected handler finds a state other than
        // Disconnected and makes its report.
        peripheral->state = BlePeripheralState::Disconnecting;
        peripheral->controller->disconnectFromDevice(); // reported by the disconnected signal
        return;
    }
    // An attempt that never linked: Qt reports nothing, so the central does.
    peripheral->state = BlePeripheralState::Disconnected;
    dropController(*peripheral);
    post([id](BleCentralDelegate &delegate) { delegate.peripheralDisconnected(id, std::nullopt); });
}

void QtBleCentral::discoverServices(const QUuid &id, const QList<QUuid> &)
{
    // Qt discovers every service; the store picks the ones it needs.
    const Peripheral *peripheral = find(id);
    if (!peripheral || !peripheral->controller || peripheral->state != BlePeripheralState::Connected)
        return;
    peripheral->controller->discoverServices();
}

// Reads the controller's own list, which is filled by discoverServices(). Before that, or without
// a link, the list is empty, which is not an error.
QList<QUuid> QtBleCentral::services(const QUuid &id) const
{
    QList<QUuid> out;
    const Peripheral *peripheral = find(id);
    if (!peripheral || !peripheral->controller)
        return out;
    for (const QBluetoothUuid &service : peripheral->controller->services())
        out.append(service);
    return out;
}

// Creates the service object that later subscriptions and writes depend on, and reads its details.
// The result comes through characteristicsDiscovered, with an error text if it fails. The service
// must have been found by discoverServices() first, or Qt has no object to give.
void QtBleCentral::discoverCharacteristics(const QUuid &id, const QUuid &serviceId)
{
    Peripheral *peripheral = find(id);
    if (!peripheral || !peripheral->controller)
        return;
    QLowEnergyService *service = peripheral->controller->createServiceObject(QBluetoothUuid(serviceId), this);
    if (!service) {
        post([id, serviceId](BleCentralDelegate &delegate) {
            delegate.characteristicsDiscovered(id, serviceId, {}, u"The monitor does not offer this service."_s);
        });
        return;
    }
    // Asking again for the same service replaces its object. The old one is silenced first, or
    // each notification would be reported once by each object.
    if (auto old = peripheral->services[serviceId]) {
        QObject::disconnect(old, nullptr, this, nullptr);
        old->deleteLater();
    }
    peripheral->services[serviceId] = service;

    connect(service, &QLowEnergyService::stateChanged, this,
            [this, id, serviceId, service](QLowEnergyService::ServiceState state) {
                // The service passes through intermediate states; its characteristics are complete
                // only in this one.
                if (state != QLowEnergyService::RemoteServiceDiscovered)
                    return;
                QList<BleCharacteristic> found;
                // The properties are passed on as Qt's bit mask. Write (0x08) together with Notify
                // (0x10), for example, gives 0x18.
                for (const QLowEnergyCharacteristic &c : service->characteristics())
                    found.append({QUuid(c.uuid()), quint32(c.properties().toInt())});
                post([id, serviceId, found](BleCentralDelegate &delegate) {
                    delegate.characteristicsDiscovered(id, serviceId, found, std::nullopt);
                });
            });
    // Handles values the device sends by itself, by notification or indication, once
    // setNotifyValue() has turned them on.
    connect(service, &QLowEnergyService::characteristicChanged, this,
            [this, id](const QLowEnergyCharacteristic &c, const QByteArray &value) {
                const QUuid characteristic(c.uuid());
                post([id, characteristic, value](BleCentralDelegate &delegate) {
                    delegate.valueUpdated(id, characteristic, value, std::nullopt);
                });
            });
    connect(service, &QLowEnergyService::characteristicWritten, this,
            [this, id](const QLowEnergyCharacteristic &c, const QByteArray &) {
                const QUuid characteristic(c.uuid());
                post([id, characteristic](BleCentralDelegate &delegate) {
                    delegate.valueWritten(id, characteristic, std::nullopt);
                });
            });
    connect(service, &QLowEnergyService::descriptorWritten, this,
            [this, id, service](const QLowEnergyDescriptor &d, const QByteArray &value) {
                // Other descriptors say nothing about subscriptions.
                if (d.type() != QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration)
                    return;
                // The descriptor's characteristic: the one whose configuration this is.
                for (const QLowEnergyCharacteristic &c : service->characteristics()) {
                    if (c.clientCharacteristicConfiguration() == d) {
                        const QUuid characteristic(c.uuid());
                        // The value written decides the report: both the notification and the
                        // indication setting differ from CCCDDisable, so either counts as
                        // notifying.
                        const bool notifying = value != QLowEnergyCharacteristic::CCCDDisable;
                        post([id, characteristic, notifying](BleCentralDelegate &delegate) {
                            delegate.notificationStateChanged(id, characteristic, notifying, std::nullopt);
                        });
                    }
                }
            });
    connect(service, &QLowEnergyService::errorOccurred, this,
            [this, id, serviceId, service](QLowEnergyService::ServiceError error) {
                const QString text = serviceErrorText(error);
                if (error == QLowEnergyService::CharacteristicWriteError) {
                    // Qt names no characteristic; the only one this system writes is the command one.
                    for (const QLowEnergyCharacteristic &c : service->characteristics()) {
                        if (c.properties() & QLowEnergyCharacteristic::Write) {
                            const QUuid characteristic(c.uuid());
                            post([id, characteristic, text](BleCentralDelegate &delegate) {
                                delegate.valueWritten(id, characteristic, text);
                            });
                        }
                    }
                } else if (error == QLowEnergyService::DescriptorWriteError) {
                    for (const QLowEnergyCharacteristic &c : service->characteristics()) {
                        if (c.clientCharacteristicConfiguration().isValid()) {
                            const QUuid characteristic(c.uuid());
                            post([id, characteristic, text](BleCentralDelegate &delegate) {
                                delegate.notificationStateChanged(id, characteristic, false, text);
                            });
                            break;
                        }
                    }
                } else if (service->state() != QLowEnergyService::RemoteServiceDiscovered) {
                    post([id, serviceId, text](BleCentralDelegate &delegate) {
                        delegate.characteristicsDiscovered(id, serviceId, {}, text);
                    });
                }
            });
    service->discoverDetails();
}

// Searches the service objects of one peripheral for the characteristic. A service qualifies only
// after its details have been discovered, since until then it has no characteristics. If two
// services held the same characteristic UUID, the one with the lower service UUID would be found.
// Null means no match.
QLowEnergyService *QtBleCentral::serviceFor(const QUuid &id, const QUuid &characteristic)
{
    Peripheral *peripheral = find(id);
    if (!peripheral)
        return nullptr;
    for (auto &[uuid, service] : peripheral->services) {
        if (service && service->characteristic(QBluetoothUuid(characteristic)).isValid())
            return service;
    }
    return nullptr;
}

// Subscribes by writing the configuration descriptor. The outcome arrives later, from the
// descriptorWritten or errorOccurred handler set up in discoverCharacteristics().
void QtBleCentral::setNotifyValue(const QUuid &id, const QUuid &characteristic, bool enabled)
{
    QLowEnergyService *service = serviceFor(id, characteristic);
    const QLowEnergyCharacteristic c = service ? service->characteristic(QBluetoothUuid(characteristic))
                                               : QLowEnergyCharacteristic();
    const QLowEnergyDescriptor configuration = c.isValid() ? c.clientCharacteristicConfiguration()
                                                           : QLowEnergyDescriptor();
    // This one test covers an unknown peripheral, an undiscovered service, a missing
    // characteristic and one without the descriptor, because each leaves an invalid default object
    // behind.
    if (!configuration.isValid()) {
        post([id, characteristic](BleCentralDelegate &delegate) {
            delegate.notificationStateChanged(id, characteristic, false,
                                              u"The characteristic cannot send notifications."_s);
        });
        return;
    }
    QByteArray value = QLowEnergyCharacteristic::CCCDDisable;
    if (enabled) {
        // Notifications are preferred where both kinds are offered; indications, which the device
        // expects to be confirmed, are used when Notify is absent.
        value = (c.properties() & QLowEnergyCharacteristic::Notify) ? QLowEnergyCharacteristic::CCCDEnableNotification
                                                                      : QLowEnergyCharacteristic::CCCDEnableIndication;
    }
    service->writeDescriptor(configuration, value);
}

// Writes with response, so that the device's answer leads to valueWritten through the service's
// handlers. With no matching service the failure is reported through the same delegate call.
void QtBleCentral::writeValue(const QUuid &id, const QUuid &characteristic, const QByteArray &value)
{
    QLowEnergyService *service = serviceFor(id, characteristic);
    if (!service) {
        post([id, characteristic](BleCentralDelegate &delegate) {
            delegate.valueWritten(id, characteristic, u"The monitor's command channel is not available."_s);
        });
        return;
    }
    service->writeCharacteristic(service->characteristic(QBluetoothUuid(characteristic)), value,
                                 QLowEnergyService::WriteWithResponse);
}

int QtBleCentral::maximumWriteLength(const QUuid &id) const
{
    const Peripheral *peripheral = find(id);
    if (!peripheral || !peripheral->controller)
        return kDefaultWriteLength;
    const int mtu = peripheral->controller->mtu();
    // The 3 bytes are the write header, so an MTU of 23 leaves 20 and one of 15 leaves 12. An MTU
    // of 3 or less leaves no room for data, or is not known yet, and gives the default.
    return mtu > 3 ? std::min(mtu - 3, kDefaultWriteLength) : kDefaultWriteLength;
}

/*
 * Takes one monitor from a connect request to published readings. A request waits for Bluetooth or
 * a scan if it must; then connection, service discovery, characteristic discovery and subscription
 * follow, each step driven by the callback of the one before. The link counts as connected once
 * updateReady finds the subscriptions and characteristics it needs, in whatever order they arrive.
 * A timer per monitor bounds the attempt up to that point. Incoming values then go to the reply
 * handling or are merged into the monitor's stored metrics.
 */
#include "pm5/bluetoothstore.h"

#include "pm5/pm5log.h"
#include "platform/clock.h"

using namespace Qt::StringLiterals;

// Connecting monitors, subscribing their notifications and turning those into live readings.

namespace {

// Covers the whole attempt, from the connect call to the last needed subscription. Time spent
// waiting for Bluetooth or searching does not count.
constexpr double kConnectSeconds = 15.0;

} // namespace

// May be called again for the same monitor: an attempt under way or a finished link is left as it
// is.
void BluetoothStore::connectMonitor(const QUuid &id)
{
    // Recorded before the early returns, so a request that cannot go ahead yet is still there when
    // the state or discovery callback comes.
    m_requestedConnections.insert(id);
    ensureCentral();
    if (!m_central)
        return;
    if (m_central->state() != BleState::PoweredOn) {
        // The state callback connects it once Bluetooth is on.
        setConnection(id, waitingState(m_central->state()));
        return;
    }
    if (!m_peripherals.contains(id) && !m_central->retrievePeripheral(id)) {
        // The discovery callback connects it once a scan sees it.
        setConnection(id, MonitorLink::State::searching);
        if (!m_scanning)
            scan();
        return;
    }
    m_peripherals.insert(id);

    const BlePeripheralState link = m_central->peripheralState(id);
    // The running attempt keeps its timer; going on would grant it another 15 seconds.
    if (link == BlePeripheralState::Connecting)
        return;
    // Both sides must agree. A platform link whose subscriptions are incomplete goes on and is
    // discovered again.
    if (isConnected(id) && link == BlePeripheralState::Connected)
        return;

    setConnection(id, MonitorLink::State::connecting);
    // Subscriptions left from an earlier link would let updateReady report connected before this
    // link has confirmed its own.
    forgetLink(id);
    startConnectionTimeout(id);
    if (link == BlePeripheralState::Connected)
        peripheralConnected(id);
    else
        m_central->connectPeripheral(id);
}

// Leaves the link state and the cached characteristics alone; peripheralDisconnected updates them.
void BluetoothStore::disconnectMonitor(const QUuid &id)
{
    m_requestedConnections.remove(id);
    cancelConnectionTimeout(id);
    if (m_central && m_peripherals.contains(id))
        m_central->cancelPeripheralConnection(id);
}

void BluetoothStore::startConnectionTimeout(const QUuid &id)
{
    auto &timer = m_connectionTimeouts[id];
    if (!timer) {
        timer = m_clock.createTimer();
        // Connected only when the timer is created. Doing it on each attempt would make one expiry
        // call connectionTimedOut several times.
        QObject::connect(timer.get(), &Timer::fired, this, [this, id] { connectionTimedOut(id); });
    }
    timer->stop();
    timer->start(kConnectSeconds, false);
}

void BluetoothStore::cancelConnectionTimeout(const QUuid &id)
{
    // Stopped rather than dropped: the time-out may be the one calling.
    if (auto it = m_connectionTimeouts.find(id); it != m_connectionTimeouts.end())
        it->second->stop();
}

void BluetoothStore::connectionTimedOut(const QUuid &id)
{
    if (isConnected(id))
        return;
    m_requestedConnections.remove(id);
    if (m_central)
        m_central->cancelPeripheralConnection(id);
    // Set after the cancel, so it overrides a disconnection reported during that call; one
    // reported later finds timedOut and keeps it.
    setConnection(id, MonitorLink::State::timedOut);
}

// Clears what updateReady checks. The last metrics stay, and the metre reading stays until the
// next peripheralConnected.
void BluetoothStore::forgetLink(const QUuid &id)
{
    m_receive.remove(id);
    m_transmit.remove(id);
    m_subscribed.remove(id);
}

void BluetoothStore::peripheralConnected(const QUuid &id)
{
    // A fresh distance must arrive before the monitor counts as delivering metres.
    if (m_metreReadings.remove(id))
        Q_EMIT metreReadingsChanged();
    setConnection(id, MonitorLink::State::discoveringServices);
    m_central->discoverServices(id, {m_rowingService, m_controlService});
}

// Ends the request as well, so another attempt needs a new connectMonitor call.
void BluetoothStore::peripheralConnectFailed(const QUuid &id, const BleFailure &error)
{
    m_requestedConnections.remove(id);
    cancelConnectionTimeout(id);
    setConnectionFailed(id, error.value_or(u"Connection failed · Retry"_s));
}

void BluetoothStore::peripheralDisconnected(const QUuid &id, const BleFailure &)
{
    cancelConnectionTimeout(id);
    // The time-out's own disconnection keeps its text: it tells the operator why.
    if (m_connection.value(id).state != MonitorLink::State::timedOut)
        setConnection(id, MonitorLink::State::disconnected);
    // Must come before fail: a released caller that reconnects at once would otherwise have its
    // new link's state wiped.
    forgetLink(id);
    // Last: the released caller may already call the store again.
    fail(id, u"Monitor disconnected. Reconnect and resend the workout."_s);
}

void BluetoothStore::servicesDiscovered(const QUuid &id, const BleFailure &error)
{
    if (error) {
        setConnectionFailed(id, *error);
        return;
    }
    const QList<QUuid> services = m_central->services(id);
    if (!services.contains(m_rowingService) || !services.contains(m_controlService)) {
        setConnectionFailed(id, u"PM5 services missing · Retry"_s);
        return;
    }
    // Results arrive per service, so what updateReady needs may be spread over several
    // characteristicsDiscovered calls.
    for (const QUuid &service : services)
        m_central->discoverCharacteristics(id, service);
}

// The service identifier is ignored, as each characteristic is recognised by its own identifier.
void BluetoothStore::characteristicsDiscovered(const QUuid &id, const QUuid &,
                                               const QList<BleCharacteristic> &characteristics,
                                               const BleFailure &error)
{
    if (error) {
        setConnectionFailed(id, *error);
        return;
    }
    for (const BleCharacteristic &c : characteristics) {
        if (c.uuid == m_statusId || c.uuid == m_additionalId || c.uuid == m_summaryId) {
            if (c.properties & BleProperty::Notify)
                m_central->setNotifyValue(id, c.uuid, true);
            else
                setConnectionFailed(id, u"Missing live data notifications"_s);
        } else if (c.uuid == m_receiveId) {
            m_receive.insert(id, c);
        } else if (c.uuid == m_transmitId) {
            qCInfo(lcPM5, "PM5 reply characteristic properties: %lu", static_cast<unsigned long>(c.properties));
            m_transmit.insert(id, c);
            if (c.properties & (BleProperty::Notify | BleProperty::Indicate))
                m_central->setNotifyValue(id, c.uuid, true);
            else
                setConnectionFailed(id, u"PM5 reply notifications unavailable"_s);
        }
    }
    // Checked here as well as after each subscription, because a confirmation can arrive before
    // the last characteristic is stored.
    updateReady(id);
}

// Notifications that stop without an error are treated as a failure too.
void BluetoothStore::notificationStateChanged(const QUuid &id, const QUuid &characteristic, bool notifying,
                                              const BleFailure &error)
{
    if (error || !notifying) {
        setConnectionFailed(id, u"Live subscription failed"_s);
        return;
    }
    m_subscribed[id].insert(characteristic);
    updateReady(id);
}

// Does nothing until the status, additional and reply subscriptions are confirmed and both command
// characteristics are stored. The summary subscription is not waited for; if its confirmation
// comes later, this runs again with the same result.
void BluetoothStore::updateReady(const QUuid &id)
{
    const auto subscribed = m_subscribed.constFind(id);
    if (subscribed == m_subscribed.cend() || !subscribed->contains(m_statusId)
        || !subscribed->contains(m_additionalId) || !subscribed->contains(m_transmitId)
        || !m_receive.contains(id) || !m_transmit.contains(id))
        return;
    setConnection(id, MonitorLink::State::connected);
    cancelConnectionTimeout(id);
    m_requestedConnections.remove(id);
}

// Errors and empty values on the reply characteristic are passed on to reply, while live data with
// either is dropped and the previous reading stays.
void BluetoothStore::valueUpdated(const QUuid &id, const QUuid &characteristic, const QByteArray &value,
                                  const BleFailure &error)
{
    if (characteristic == m_transmitId)
        reply(id, value, error);
    else if (!error && !value.isEmpty())
        liveData(id, characteristic, value);
}

void BluetoothStore::liveData(const QUuid &id, const QUuid &characteristic, const QByteArray &value)
{
    const auto existing = m_metrics.constFind(id);
    // Each parser starts from a copy of this and replaces only its own fields, so the
    // notifications add up to one reading. A pace from the additional status, for example,
    // survives the next general status.
    const Metrics current = existing != m_metrics.cend() ? *existing : Metrics{};
    const bool known = existing != m_metrics.cend();
    if (characteristic == m_statusId) {
        if (auto reading = PMProtocol::status(value, current, m_clock.now())) {
            const MetreReading metres{reading->distance, *reading->updatedAt};
            // Compared, like metres above, before the reading is moved into the hash.
            const bool changed = !known || *reading != current;
            m_metrics.insert(id, std::move(*reading));
            Q_EMIT metricsChanged();
            if (changed)
                Q_EMIT metricsReported(id);
            // Stored even when the distance is unchanged, since the arrival time is new.
            m_metreReadings.insert(id, metres);
            Q_EMIT metreReadingsChanged();
        }
    } else if (characteristic == m_additionalId) {
        // This notification carries no arrival time of its own, so an identical reading is not
        // published again.
        if (auto reading = PMProtocol::additional(value, current)) {
            if (!known || *reading != current) {
                m_metrics.insert(id, std::move(*reading));
                Q_EMIT metricsChanged();
                Q_EMIT metricsReported(id);
            }
        }
    } else if (characteristic == m_summaryId) {
        if (auto summary = PMProtocol::summary(value, m_clock.now())) {
            Metrics reading = current;
            reading.summary = *summary;
            const bool changed = !known || reading != current;
            m_metrics.insert(id, std::move(reading));
            Q_EMIT metricsChanged();
            if (changed)
                Q_EMIT metricsReported(id);
        }
    }
}

/*
 * Plays both ends of a Bluetooth link for tests: the radio that the code under test calls, and the
 * monitors that answer it. A write goes from the central to the monitor, which gathers a frame,
 * checks it and sends its reply back through each subscribed central. The delegate is not called
 * inside the call that caused the news: its calls wait in the room's one queue and are delivered
 * in order on a later turn of the event loop. Delays run on the test's clock and then join that
 * queue. Answers tied to a connection are dropped once that link has changed.
 */
#include "simulatedpm5room.h"

#include "platform/clock.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cmath>

using namespace Qt::StringLiterals;

// The monitor side is written here on its own, without the link's protocol code, so the tests
// check that code against an independent reading of the frame format.

namespace {

QUuid pm5(quint16 item)
{
    return QUuid(0xCE060000u | item, 0x43E5, 0x11E4, 0x91, 0x6C, 0x08, 0x00, 0x20, 0x0C, 0x9A, 0x66);
}

const QUuid kRowingService = pm5(0x0030);
const QUuid kControlService = pm5(0x0020);
const QUuid kReceive = pm5(0x0021);
const QUuid kTransmit = pm5(0x0022);
const QUuid kGeneral = pm5(0x0031);
const QUuid kAdditional = pm5(0x0032);
const QUuid kSummary = pm5(0x0039);

// The service a PM5 characteristic belongs to: "0021" → "0020", "0031" → "0030".
QUuid serviceOf(const QUuid &characteristic)
{
    QUuid service = characteristic;
    service.data1 &= 0xFFFF'FFF0u;
    return service;
}

// Lowest byte first: 0x012345 at width 3 is stored as 45 23 01, and bits above the width are lost.
// The array must already reach to at + width.
void putLE(QByteArray &out, qsizetype at, std::uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        out[at + i] = char((value >> (8 * i)) & 0xFF);
}

// Fixed-point value of a reading, with negative ones held at 0, as the unsigned result could not
// represent them: 12.34 at factor 100 gives 1234.
std::uint32_t scaled(double value, double factor)
{
    return std::uint32_t(std::max(0.0, std::round(value * factor)));
}

// A frame as the monitor sends it: F1, the stuffed body and its checksum, F2.
QByteArray monitorFrame(const QByteArray &body, bool breakChecksum)
{
    // The checksum is the XOR of the body before stuffing, and is stuffed as well. Body 01 76 01
    // 13 has checksum 65 and becomes F1 01 76 01 13 65 F2. A body byte F2 goes out as F3 02, so
    // that F1 and F2 appear only as the marks of a frame's ends.
    QByteArray out(1, char(0xF1));
    std::uint8_t checksum = 0;
    auto put = [&out](std::uint8_t b) {
        if (b >= 0xF0 && b <= 0xF3) {
            out.append(char(0xF3));
            out.append(char(b - 0xF0));
        } else {
            out.append(char(b));
        }
    };
    for (char c : body) {
        checksum ^= std::uint8_t(c);
        put(std::uint8_t(c));
    }
    put(breakChecksum ? std::uint8_t(checksum ^ 0x5A) : checksum);
    out.append(char(0xF2));
    return out;
}

// The monitor's reading of a frame: unstuffed body without the checksum, or empty when broken.
QByteArray monitorUnframe(const QByteArray &frame)
{
    if (frame.size() < 4 || std::uint8_t(frame.front()) != 0xF1 || std::uint8_t(frame.back()) != 0xF2)
        return {};
    QByteArray body;
    for (qsizetype i = 1; i + 1 < frame.size(); ++i) {
        auto b = std::uint8_t(frame[i]);
        if (b == 0xF3) {
            // An escape needs a byte after it that is still inside the frame; here only the end
            // mark is left.
            if (i + 2 >= frame.size())
                return {};
            b = std::uint8_t(0xF0 + std::uint8_t(frame[++i]));
        }
        body.append(char(b));
    }
    std::uint8_t checksum = 0;
    for (qsizetype i = 0; i + 1 < body.size(); ++i)
        checksum ^= std::uint8_t(body[i]);
    if (body.isEmpty() || checksum != std::uint8_t(body.back()))
        return {};
    body.chop(1);
    return body;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// SimulatedPM5

SimulatedPM5::SimulatedPM5(SimulatedPM5Room &room, QUuid id) : id(id), m_room(room)
{
    characteristicProperties = {
        {kReceive, BleProperty::Write | BleProperty::WriteWithoutResponse},
        {kTransmit, BleProperty::Read | BleProperty::Notify},
        {kGeneral, BleProperty::Read | BleProperty::Notify},
        {kAdditional, BleProperty::Read | BleProperty::Notify},
        {kSummary, BleProperty::Read | BleProperty::Notify},
    };
}

bool SimulatedPM5::isLinked() const
{
    for (auto *central : m_room.centrals()) {
        if (central->isLinked(id))
            return true;
    }
    return false;
}

bool SimulatedPM5::isSubscribed(const QUuid &characteristic) const
{
    for (auto *central : m_room.centrals()) {
        if (central->isSubscribed(id, characteristic))
            return true;
    }
    return false;
}

void SimulatedPM5::notify(const QUuid &characteristic, const QByteArray &value, const BleFailure &error)
{
    for (auto *central : m_room.centrals())
        central->deliverValue(id, characteristic, value, error);
}

void SimulatedPM5::sendGeneralStatus()
{
    // Bytes not set here stay zero. An elapsed time of 65.5 becomes 6550, stored as 96 19 00, and
    // a distance of 1234.5 becomes 12345, stored as 39 30 00.
    QByteArray value(19, '\0');
    putLE(value, 0, scaled(elapsed, 100), 3);
    putLE(value, 3, scaled(distance, 10), 3);
    value[6] = char(workoutType);
    value[7] = char(intervalType);
    value[8] = char(workoutState);
    putLE(value, 14, workoutDurationRaw, 3);
    value[17] = char(durationType);
    value[18] = char(120); // drag factor, not read
    notify(kGeneral, value);
}

void SimulatedPM5::sendAdditionalStatus()
{
    QByteArray value(17, '\0');
    putLE(value, 0, scaled(elapsed, 100), 3);
    value[5] = char(strokeRate);
    value[6] = char(heartRate);
    putLE(value, 7, scaled(pace, 100), 2);
    notify(kAdditional, value);
}

void SimulatedPM5::sendSummary(double metres, double seconds, int rate, double averagePace)
{
    QByteArray value(20, '\0');
    putLE(value, 4, scaled(seconds, 100), 3);
    putLE(value, 7, scaled(metres, 10), 3);
    value[10] = char(rate);
    putLE(value, 18, scaled(averagePace, 10), 2);
    notify(kSummary, value);
}

void SimulatedPM5::dropLink()
{
    for (auto *central : m_room.centrals())
        central->dropLink(id, u"The connection has timed out unexpectedly."_s);
}

void SimulatedPM5::startStreaming(double interval)
{
    if (!m_stream) {
        m_stream = m_room.clock().createTimer();
        QObject::connect(m_stream.get(), &Timer::fired, [this, interval] {
            // At an interval of 0.5 each tick adds 2 to the distance. Both readings move before
            // the three records go out, so the records agree with each other.
            elapsed += interval;
            distance += 4.0 * interval;
            sendGeneralStatus();
            sendAdditionalStatus();
            sendSummary(distance, elapsed, strokeRate, pace);
        });
    }
    m_stream->start(interval, true);
}

void SimulatedPM5::stopStreaming()
{
    if (m_stream)
        m_stream->stop();
}

void SimulatedPM5::received(const QByteArray &piece)
{
    // A new start mark throws away a frame left unfinished. Looking at the first and last byte of
    // a piece is enough, because stuffing keeps F1 and F2 out of the body, provided that a piece
    // holds bytes of one frame only.
    if (!piece.isEmpty() && std::uint8_t(piece.front()) == 0xF1)
        m_incoming.clear();
    m_incoming.append(piece);
    if (!m_incoming.isEmpty() && std::uint8_t(m_incoming.back()) == 0xF2)
        commandComplete(std::exchange(m_incoming, {}));
}

void SimulatedPM5::commandComplete(const QByteArray &frame)
{
    const QByteArray body = monitorUnframe(frame);
    // The second byte counts what follows it: in 76 04 13 02 01 02 the six bytes less two give the
    // 04. A broken frame arrives here as an empty body and is dropped by the size test.
    if (body.size() < 2 || std::uint8_t(body[0]) != 0x76 || std::uint8_t(body[1]) != body.size() - 2)
        return; // not a frame this monitor understands: no answer
    commands.push_back(body);

    QByteArray ids;
    // Walks the commands as number, length, data: in 76 04 13 02 01 02 the command 13 is at 2 with
    // length 2, and the next position, 6, is the end. Each number is kept, so that the reply can
    // list them in order.
    for (qsizetype at = 2; at + 1 < body.size();) {
        const auto command = std::uint8_t(body[at]);
        const auto length = std::uint8_t(body[at + 1]);
        const QByteArray data = body.mid(at + 2, length);
        ids.append(char(command));
        if (command == 0x13 && data.size() == 2 && data[0] == 0x01) {
            // Screen state: terminate or prepare; either way the monitor waits for a workout.
            m_room.after(readyDelay, [this] {
                workoutState = 0;
                sendGeneralStatus();
            });
        }
        at += 2 + length;
    }

    // Counts whole frames, this one included: with 2, the second frame cuts the link. No reply is
    // sent, and the confirmation of the write that brought the frame is lost as well, since it was
    // queued under the generation that dropLink() ends.
    if (disconnectOnCommand && int(commands.size()) == *disconnectOnCommand) {
        dropLink();
        return;
    }
    if (answer == Answer::Silent)
        return;
    QByteArray reply;
    reply.append(char(answer == Answer::Reject ? 0x21 : 0x01));
    reply.append(char(0x76));
    reply.append(char(ids.size()));
    reply.append(ids);
    const QByteArray framed = monitorFrame(reply, answer == Answer::Garble);
    if (answerDelay > 0)
        m_room.after(answerDelay, [this, framed] { sendReply(framed); });
    else
        sendReply(framed);
}

void SimulatedPM5::sendReply(const QByteArray &frame)
{
    // At least one piece and no more than one a byte, so the size below is never zero. It rounds
    // up: 7 bytes in 3 pieces give 3, 3 and 1, while 7 in 5 give a size of 2 and only four pieces.
    const int pieces = std::clamp(replyPieces, 1, int(frame.size()));
    const qsizetype size = (frame.size() + pieces - 1) / pieces;
    for (qsizetype at = 0; at < frame.size(); at += size)
        notify(kTransmit, frame.mid(at, size));
}

// ---------------------------------------------------------------------------------------------
// SimulatedPM5Room

SimulatedPM5Room::SimulatedPM5Room(Clock &clock, BleState state) : m_clock(clock), m_state(state) {}

SimulatedPM5Room::~SimulatedPM5Room()
{
    // Each central keeps a reference to the room and takes itself off the list as it is destroyed,
    // so it needs the room still there.
    Q_ASSERT_X(m_centrals.empty(), "SimulatedPM5Room", "stores must go before their room");
}

BleCentralFactory SimulatedPM5Room::factory()
{
    return [this](BleCentralDelegate &delegate) { return std::make_unique<SimulatedCentral>(*this, delegate); };
}

SimulatedPM5 &SimulatedPM5Room::addMonitor(const QString &name, QUuid id)
{
    // The id follows from the name, so it is the same in every run; monitors of the same name need
    // ids of their own, as monitor() returns the first that matches.
    if (id.isNull())
        id = QUuid::createUuidV5(QUuid(), name);
    auto device = std::make_unique<SimulatedPM5>(*this, id);
    device->localName = name;
    device->advertisedServices = {kRowingService};
    m_devices.push_back(std::move(device));
    for (auto *central : m_centrals)
        central->advertise(*m_devices.back());
    return *m_devices.back();
}

SimulatedPM5 &SimulatedPM5Room::addOtherDevice(const QString &name)
{
    auto device = std::make_unique<SimulatedPM5>(*this, QUuid::createUuidV5(QUuid(), u"other "_s + name));
    device->localName = name;
    device->hasRowingService = false;
    device->hasControlService = false;
    device->characteristicProperties.clear();
    m_devices.push_back(std::move(device));
    for (auto *central : m_centrals)
        central->advertise(*m_devices.back());
    return *m_devices.back();
}

SimulatedPM5 *SimulatedPM5Room::monitor(const QUuid &id) const
{
    for (const auto &device : m_devices) {
        if (device->id == id)
            return device.get();
    }
    return nullptr;
}

void SimulatedPM5Room::setState(BleState state)
{
    m_state = state;
    for (auto *central : m_centrals)
        central->radioChanged(state);
}

void SimulatedPM5Room::advertiseAll()
{
    for (auto *central : m_centrals) {
        for (const auto &device : m_devices)
            central->advertise(*device);
    }
}

void SimulatedPM5Room::enqueue(std::function<void()> event)
{
    m_queue.push_back(std::move(event));
    // One posted delivery serves the whole queue. It is tied to m_context, so Qt discards it if
    // that object is destroyed first.
    if (!m_deliveryPosted) {
        m_deliveryPosted = true;
        QMetaObject::invokeMethod(&m_context, [this] { deliver(); }, Qt::QueuedConnection);
    }
}

void SimulatedPM5Room::deliver()
{
    m_deliveryPosted = false;
    // Only what was queued before this turn: what the deliveries cause waits for the next one,
    // behind anything else the event loop already holds.
    auto count = m_queue.size();
    // The second test matters when an event runs the event loop itself: a nested delivery may have
    // emptied the queue before the count is used up.
    while (count-- > 0 && !m_queue.empty()) {
        auto event = std::move(m_queue.front());
        m_queue.pop_front();
        event();
    }
    if (!m_queue.empty() && !m_deliveryPosted) {
        m_deliveryPosted = true;
        QMetaObject::invokeMethod(&m_context, [this] { deliver(); }, Qt::QueuedConnection);
    }
}

void SimulatedPM5Room::after(double seconds, std::function<void()> event)
{
    // Spent timers go here, on the next call, and not in their own signal, where a timer would be
    // destroyed while still emitting.
    std::erase_if(m_delays, [](const auto &timer) { return !timer->isActive(); });
    if (seconds <= 0) {
        enqueue(std::move(event));
        return;
    }
    auto timer = m_clock.createTimer();
    QObject::connect(timer.get(), &Timer::fired, &m_context,
                     [this, event = std::move(event)] { enqueue(event); });
    timer->start(seconds, false);
    m_delays.push_back(std::move(timer));
}

// Delivers posted events until the queue stays empty across a second round, as a posted event can
// still enqueue something after the first look. The clock is not moved, so events held back by
// after() stay where they are. The turn limit catches a monitor and a store that keep answering
// each other.
void SimulatedPM5Room::settle()
{
    for (int turn = 0; turn < 100'000; ++turn) {
        QCoreApplication::sendPostedEvents();
        if (m_queue.empty()) {
            QCoreApplication::sendPostedEvents();
            if (m_queue.empty())
                return;
        }
    }
    Q_ASSERT_X(false, "SimulatedPM5Room::settle", "the room never became idle");
}

void SimulatedPM5Room::registerCentral(SimulatedCentral *central)
{
    m_centrals.push_back(central);
}

void SimulatedPM5Room::unregisterCentral(SimulatedCentral *central)
{
    std::erase(m_centrals, central);
}

// ---------------------------------------------------------------------------------------------
// SimulatedCentral

SimulatedCentral::SimulatedCentral(SimulatedPM5Room &room, BleCentralDelegate &delegate)
    : m_room(room), m_delegate(delegate)
{
    m_room.registerCentral(this);
    // Like a real radio, the state arrives after the central is built.
    const BleState state = m_room.state();
    later([this, state](BleCentralDelegate &d) {
        m_state = state;
        d.centralStateChanged(state);
    });
}

SimulatedCentral::~SimulatedCentral()
{
    *m_alive = false;
    m_room.unregisterCentral(this);
}

// The queue can hold calls of a central that is gone. The captured flag outlives it and is read
// before `this` is touched.
void SimulatedCentral::later(std::function<void(BleCentralDelegate &)> call)
{
    m_room.enqueue([alive = m_alive, this, call = std::move(call)] {
        if (*alive)
            call(m_delegate);
    });
}

// Ties the call to the link as it is now. Queued at generation 1, a call is dropped when a
// disconnection has made it 2, and also when a reconnection has since made it 3, so an answer for
// the old link never reaches the new one.
void SimulatedCentral::laterOnLink(const QUuid &peripheral, std::function<void(BleCentralDelegate &)> call)
{
    const auto generation = m_links[peripheral].generation;
    later([this, peripheral, generation, call = std::move(call)](BleCentralDelegate &d) {
        if (m_links[peripheral].generation == generation)
            call(d);
    });
}

void SimulatedCentral::radioChanged(BleState state)
{
    // The state changes in the same event that tells the delegate, so what the delegate calls in
    // response sees the new state.
    later([this, state](BleCentralDelegate &d) {
        m_state = state;
        d.centralStateChanged(state);
    });
    // The state change is already queued, so the delegate hears it before the disconnections.
    // dropLink() neither adds nor removes entries, which lets the loop run over m_links.
    if (state != BleState::PoweredOn) {
        m_scanning = false;
        for (auto &[id, link] : m_links) {
            if (link.state != BlePeripheralState::Disconnected)
                dropLink(id, u"Bluetooth was turned off."_s);
        }
    }
}

void SimulatedCentral::scanForPeripherals()
{
    if (m_state != BleState::PoweredOn)
        return;
    m_scanning = true;
    ++m_scanStarts;
    m_room.advertiseAll();
}

void SimulatedCentral::stopScan()
{
    m_scanning = false;
}

void SimulatedCentral::advertise(const SimulatedPM5 &device)
{
    if (!m_scanning || !device.advertising)
        return;
    BleAdvertisement advertisement{device.id, device.localName, device.peripheralName, device.advertisedServices};
    later([this, advertisement](BleCentralDelegate &d) {
        // Checked again, as the scan may have been stopped while the call was queued.
        if (!m_scanning)
            return;
        m_seen.insert(advertisement.peripheral);
        d.peripheralDiscovered(advertisement);
    });
}

bool SimulatedCentral::retrievePeripheral(const QUuid &peripheral)
{
    const auto *device = m_room.monitor(peripheral);
    return device && (device->retrievable || m_seen.contains(peripheral));
}

BlePeripheralState SimulatedCentral::peripheralState(const QUuid &peripheral) const
{
    const auto it = m_links.find(peripheral);
    return it == m_links.end() ? BlePeripheralState::Disconnected : it->second.state;
}

int SimulatedCentral::connectAttempts(const QUuid &peripheral) const
{
    const auto it = m_links.find(peripheral);
    return it == m_links.end() ? 0 : it->second.attempts;
}

bool SimulatedCentral::isLinked(const QUuid &peripheral) const
{
    return peripheralState(peripheral) == BlePeripheralState::Connected;
}

bool SimulatedCentral::isSubscribed(const QUuid &peripheral, const QUuid &characteristic) const
{
    const auto it = m_links.find(peripheral);
    return it != m_links.end() && it->second.state == BlePeripheralState::Connected
        && it->second.subscribed.contains(characteristic);
}

void SimulatedCentral::connectPeripheral(const QUuid &peripheral)
{
    Link &link = m_links[peripheral];
    if (link.state == BlePeripheralState::Connected || link.state == BlePeripheralState::Connecting)
        return;
    ++link.attempts;
    ++link.generation;
    link.state = BlePeripheralState::Connecting;
    const auto *device = m_room.monitor(peripheral);
    if (!device || !device->answersConnect || m_state != BleState::PoweredOn)
        return; // the attempt stays open until cancelled
    if (device->connectError || device->connectFailsWithoutError) {
        const BleFailure error = device->connectError;
        laterOnLink(peripheral, [this, peripheral, error](BleCentralDelegate &d) {
            m_links[peripheral].state = BlePeripheralState::Disconnected;
            d.peripheralConnectFailed(peripheral, error);
        });
        return;
    }
    laterOnLink(peripheral, [this, peripheral](BleCentralDelegate &d) {
        m_links[peripheral].state = BlePeripheralState::Connected;
        d.peripheralConnected(peripheral);
    });
}

void SimulatedCentral::cancelPeripheralConnection(const QUuid &peripheral)
{
    dropLink(peripheral, std::nullopt);
}

// The link changes at once and the delegate hears later. That news goes through later(), not
// laterOnLink(): a reconnection before its delivery would raise the generation again and the
// disconnection would be lost. A link already down returns early, so each loss is reported once.
void SimulatedCentral::dropLink(const QUuid &peripheral, const BleFailure &error)
{
    const auto it = m_links.find(peripheral);
    if (it == m_links.end() || it->second.state == BlePeripheralState::Disconnected)
        return;
    Link &link = it->second;
    link.state = BlePeripheralState::Disconnected;
    ++link.generation;
    link.services.clear();
    link.subscribed.clear();
    if (auto *device = m_room.monitor(peripheral))
        device->writesInFlight = 0; // their confirmations will never come
    later([peripheral, error](BleCentralDelegate &d) { d.peripheralDisconnected(peripheral, error); });
}

void SimulatedCentral::discoverServices(const QUuid &peripheral, const QList<QUuid> &services)
{
    if (!isLinked(peripheral))
        return;
    laterOnLink(peripheral, [this, peripheral, services](BleCentralDelegate &d) {
        // The device's settings are read on delivery, so a test can still change them after the
        // request.
        const auto *device = m_room.monitor(peripheral);
        if (device->serviceDiscoveryError) {
            d.servicesDiscovered(peripheral, device->serviceDiscoveryError);
            return;
        }
        QList<QUuid> found;
        if (device->hasRowingService)
            found.append(kRowingService);
        if (device->hasControlService)
            found.append(kControlService);
        if (!services.isEmpty())
            found.removeIf([&services](const QUuid &s) { return !services.contains(s); });
        // Stored first, so services() is up to date inside the delegate's call.
        m_links[peripheral].services = found;
        d.servicesDiscovered(peripheral, std::nullopt);
    });
}

QList<QUuid> SimulatedCentral::services(const QUuid &peripheral) const
{
    const auto it = m_links.find(peripheral);
    return it == m_links.end() ? QList<QUuid>{} : it->second.services;
}

void SimulatedCentral::discoverCharacteristics(const QUuid &peripheral, const QUuid &service)
{
    if (!isLinked(peripheral))
        return;
    laterOnLink(peripheral, [this, peripheral, service](BleCentralDelegate &d) {
        const auto *device = m_room.monitor(peripheral);
        if (device->characteristicDiscoveryError) {
            d.characteristicsDiscovered(peripheral, service, {}, device->characteristicDiscoveryError);
            return;
        }
        QList<BleCharacteristic> found;
        for (const auto &[uuid, properties] : device->characteristicProperties) {
            if (serviceOf(uuid) == service)
                found.append({uuid, properties});
        }
        d.characteristicsDiscovered(peripheral, service, found, std::nullopt);
    });
}

void SimulatedCentral::setNotifyValue(const QUuid &peripheral, const QUuid &characteristic, bool enabled)
{
    if (!isLinked(peripheral))
        return;
    laterOnLink(peripheral, [this, peripheral, characteristic, enabled](BleCentralDelegate &d) {
        const auto *device = m_room.monitor(peripheral);
        const auto properties = device->characteristicProperties.find(characteristic);
        // Asked in both directions: a characteristic that can neither notify nor indicate refuses
        // to be switched off as well.
        if (properties == device->characteristicProperties.end()
            || !(properties->second & (BleProperty::Notify | BleProperty::Indicate))) {
            d.notificationStateChanged(peripheral, characteristic, false, u"The request is not supported."_s);
            return;
        }
        if (device->failingSubscriptions.contains(characteristic)) {
            d.notificationStateChanged(peripheral, characteristic, false, u"The monitor refused notifications."_s);
            return;
        }
        // Takes effect on delivery, so a value the monitor sends before then does not reach the
        // client.
        auto &subscribed = m_links[peripheral].subscribed;
        if (enabled)
            subscribed.insert(characteristic);
        else
            subscribed.erase(characteristic);
        d.notificationStateChanged(peripheral, characteristic, enabled, std::nullopt);
    });
}

void SimulatedCentral::writeValue(const QUuid &peripheral, const QUuid &characteristic, const QByteArray &value)
{
    auto *device = m_room.monitor(peripheral);
    if (!device || !isLinked(peripheral))
        return;
    device->writes.push_back(value);
    // Two writes before the first confirmation make the peak 2, which lets a test see whether a
    // sender waits for each one.
    device->mostWritesInFlight = std::max(device->mostWritesInFlight, ++device->writesInFlight);
    // A failed write is recorded but not handed to the monitor, so no reply follows.
    if (device->writeError) {
        const BleFailure error = device->writeError;
        laterOnLink(peripheral, [device, peripheral, characteristic, error](BleCentralDelegate &d) {
            --device->writesInFlight;
            d.valueWritten(peripheral, characteristic, error);
        });
        return;
    }
    // After a dropped link this call is discarded, and dropLink() has already set the count to 0,
    // so the write is not taken off twice.
    laterOnLink(peripheral, [device, peripheral, characteristic](BleCentralDelegate &d) {
        --device->writesInFlight;
        d.valueWritten(peripheral, characteristic, std::nullopt);
    });
    // The confirmation is queued first, so it reaches the store before any reply.
    if (characteristic == kReceive)
        device->received(value);
}

int SimulatedCentral::maximumWriteLength(const QUuid &peripheral) const
{
    const auto *device = m_room.monitor(peripheral);
    return device ? device->maximumWriteLength : 20;
}

void SimulatedCentral::deliverValue(const QUuid &peripheral, const QUuid &characteristic, const QByteArray &value,
                                    const BleFailure &error)
{
    // The subscription is checked as the value is sent, the link as it is delivered: a value
    // already queued still arrives after an unsubscribe, but not after a disconnection.
    if (!isSubscribed(peripheral, characteristic))
        return;
    laterOnLink(peripheral, [peripheral, characteristic, value, error](BleCentralDelegate &d) {
        d.valueUpdated(peripheral, characteristic, value, error);
    });
}

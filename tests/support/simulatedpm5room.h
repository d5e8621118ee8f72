#pragma once

#include "platform/blecentral.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class Clock;
class SimulatedCentral;
class SimulatedPM5Room;
class Timer;

// One simulated PM5 monitor (or, with pm5 = false, any other advertising device). Tests shape
// its advertisement, its GATT table and how it answers commands, and make it send status
// notifications with the byte layouts a real monitor uses.
class SimulatedPM5
{
public:
    enum class Answer {
        Acknowledge, // a reply frame echoing the command identifiers, status 0x01
        Reject,      // a well-formed reply whose status has bit 0x20 set
        Garble,      // a reply that ends with the stop flag but is no valid frame
        Silent,      // no reply at all
    };

    SimulatedPM5(SimulatedPM5Room &room, QUuid id);

    const QUuid id;

    // Advertisement
    std::optional<QString> localName;
    std::optional<QString> peripheralName;
    QList<QUuid> advertisedServices;
    bool advertising = true;
    bool retrievable = false; // known to the system without a scan (a saved erg)

    // Link
    bool answersConnect = true;           // false: a connection attempt never completes
    std::optional<QString> connectError;  // set: a connection attempt fails with this text
    bool connectFailsWithoutError = false;
    int maximumWriteLength = 20;

    // GATT table: the PM5 services and characteristics, with their property bits
    bool hasRowingService = true;
    bool hasControlService = true;
    std::map<QUuid, quint32> characteristicProperties; // filled with a PM5's; edit or erase entries
    std::optional<QString> serviceDiscoveryError;
    std::optional<QString> characteristicDiscoveryError;
    std::set<QUuid> failingSubscriptions; // turning these on reports an error
    std::optional<QString> writeError;    // every write with response fails with this text

    // Command answers
    Answer answer = Answer::Acknowledge;
    double answerDelay = 0;       // seconds between the complete command and its reply
    int replyPieces = 1;          // the reply split over this many notifications
    std::optional<int> disconnectOnCommand; // the link drops when this command (1-based) is complete
    double readyDelay = 0;        // seconds from "terminate workout" to workout state 0

    // Live state the status notifications report
    double elapsed = 0;        // seconds
    double distance = 0;       // metres
    std::uint8_t workoutType = 0;
    std::uint8_t intervalType = 0;
    std::uint8_t workoutState = 1;
    std::uint32_t workoutDurationRaw = 0;
    std::uint8_t durationType = 0;
    int strokeRate = 0;
    std::uint8_t heartRate = 0;
    double pace = 0;           // seconds per 500 m

    // What reached the monitor: every piece written, and the content of every complete command
    // frame ([0x76, length, commands...]).
    std::vector<QByteArray> writes;
    std::vector<QByteArray> commands;
    int writesInFlight = 0;     // written but not yet confirmed to the central
    int mostWritesInFlight = 0;

    [[nodiscard]] bool isLinked() const;
    [[nodiscard]] bool isSubscribed(const QUuid &characteristic) const;

    // Notifications of the three status characteristics with the monitor's live state.
    void sendGeneralStatus();
    void sendAdditionalStatus();
    void sendSummary(double metres, double seconds, int rate, double pace);
    // Any value on any characteristic, for garbled and short notifications.
    void notify(const QUuid &characteristic, const QByteArray &value, const BleFailure &error = std::nullopt);
    // The monitor drops the link by itself.
    void dropLink();
    // Sends the three status notifications every `interval` seconds until stopped.
    void startStreaming(double interval);
    void stopStreaming();

    // The monitor's side of a write with response.
    void received(const QByteArray &piece);

private:
    void commandComplete(const QByteArray &frame);
    void sendReply(const QByteArray &frame);

    SimulatedPM5Room &m_room;
    QByteArray m_incoming;
    std::unique_ptr<Timer> m_stream;
};

// A room of simulated monitors behind the BleCentral seam. Every outcome of a central's call is
// queued and delivered later from the event loop, as a real radio would; settle() delivers
// everything queued. Delays come from the clock's timers, so nothing ever sleeps.
class SimulatedPM5Room
{
public:
    explicit SimulatedPM5Room(Clock &clock, BleState state = BleState::PoweredOn);
    ~SimulatedPM5Room();

    SimulatedPM5Room(const SimulatedPM5Room &) = delete;
    SimulatedPM5Room &operator=(const SimulatedPM5Room &) = delete;

    // Centrals for stores; each reports the room's radio state shortly after it is built.
    [[nodiscard]] BleCentralFactory factory();
    [[nodiscard]] int centralCount() const { return int(m_centrals.size()); }
    [[nodiscard]] SimulatedCentral *central() const { return m_centrals.empty() ? nullptr : m_centrals.front(); }

    // A monitor advertising "PM5 <serial>" and the PM5 services; id derived from the serial
    // unless given.
    SimulatedPM5 &addMonitor(const QString &name, QUuid id = {});
    // A device that is no PM5.
    SimulatedPM5 &addOtherDevice(const QString &name);
    [[nodiscard]] SimulatedPM5 *monitor(const QUuid &id) const;

    void setState(BleState state);
    [[nodiscard]] BleState state() const { return m_state; }

    // Every scanning central sees one more advertisement of every advertising device.
    void advertiseAll();

    // Delivers every queued event, including those the deliveries cause.
    void settle();
    [[nodiscard]] bool isIdle() const { return m_queue.empty(); }

    Clock &clock() { return m_clock; }

    // Internal to the simulation
    void enqueue(std::function<void()> event);
    void after(double seconds, std::function<void()> event);
    void registerCentral(SimulatedCentral *central);
    void unregisterCentral(SimulatedCentral *central);
    [[nodiscard]] const std::vector<SimulatedCentral *> &centrals() const { return m_centrals; }

private:
    void deliver();

    Clock &m_clock;
    BleState m_state;
    std::vector<std::unique_ptr<SimulatedPM5>> m_devices;
    std::vector<SimulatedCentral *> m_centrals;
    std::deque<std::function<void()>> m_queue;
    std::vector<std::unique_ptr<Timer>> m_delays;
    QObject m_context; // posted deliveries die with the room
    bool m_deliveryPosted = false;
};

// The central a store gets from the room.
class SimulatedCentral final : public BleCentral
{
public:
    SimulatedCentral(SimulatedPM5Room &room, BleCentralDelegate &delegate);
    ~SimulatedCentral() override;

    [[nodiscard]] BleState state() const override { return m_state; }
    void scanForPeripherals() override;
    void stopScan() override;
    [[nodiscard]] bool retrievePeripheral(const QUuid &peripheral) override;
    [[nodiscard]] BlePeripheralState peripheralState(const QUuid &peripheral) const override;
    void connectPeripheral(const QUuid &peripheral) override;
    void cancelPeripheralConnection(const QUuid &peripheral) override;
    void discoverServices(const QUuid &peripheral, const QList<QUuid> &services) override;
    [[nodiscard]] QList<QUuid> services(const QUuid &peripheral) const override;
    void discoverCharacteristics(const QUuid &peripheral, const QUuid &service) override;
    void setNotifyValue(const QUuid &peripheral, const QUuid &characteristic, bool enabled) override;
    void writeValue(const QUuid &peripheral, const QUuid &characteristic, const QByteArray &value) override;
    [[nodiscard]] int maximumWriteLength(const QUuid &peripheral) const override;

    [[nodiscard]] bool isScanning() const { return m_scanning; }
    [[nodiscard]] int scanStarts() const { return m_scanStarts; }
    [[nodiscard]] int connectAttempts(const QUuid &peripheral) const;

    // Room side
    void radioChanged(BleState state);
    void advertise(const SimulatedPM5 &device);
    [[nodiscard]] bool isLinked(const QUuid &peripheral) const;
    [[nodiscard]] bool isSubscribed(const QUuid &peripheral, const QUuid &characteristic) const;
    void deliverValue(const QUuid &peripheral, const QUuid &characteristic, const QByteArray &value,
                      const BleFailure &error);
    void dropLink(const QUuid &peripheral, const BleFailure &error);

private:
    struct Link
    {
        BlePeripheralState state = BlePeripheralState::Disconnected;
        std::uint64_t generation = 0; // events of an older link are dropped
        QList<QUuid> services;
        std::set<QUuid> subscribed;
        int attempts = 0;
    };

    // Queues a delegate call unless this central is gone by then.
    void later(std::function<void(BleCentralDelegate &)> call);
    // The same, but dropped if the link changed in between.
    void laterOnLink(const QUuid &peripheral, std::function<void(BleCentralDelegate &)> call);

    SimulatedPM5Room &m_room;
    BleCentralDelegate &m_delegate;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    BleState m_state = BleState::Unknown;
    bool m_scanning = false;
    int m_scanStarts = 0;
    std::set<QUuid> m_seen;
    std::map<QUuid, Link> m_links;
};

/*
 * Follows the link of a simulated monitor from the request to its end, and checks how status
 * notifications become readings on the way. A request passes through connecting and service
 * discovery to connected, while a time-out counted from the request's start ends attempts that
 * stall. Tests shape the monitor first, then call the store, and then settle so that queued
 * Bluetooth events are delivered; the clock moves only when told to. The readings have their own
 * rules: metrics outlast a lost link, whereas the metre reading is dropped on reconnecting.
 */
#include "storetesting.h"

#include <QSignalSpy>

namespace {

QUuid pm5Item(const char16_t *digits)
{
    return QUuid::fromString(PMProtocol::uuid(QStringView(digits)));
}

const QUuid kGeneral = pm5Item(u"0031");
const QUuid kAdditional = pm5Item(u"0032");
const QUuid kSummary = pm5Item(u"0039");
const QUuid kTransmit = pm5Item(u"0022");

} // namespace

// Adds a record of link states to the common fixture, for tests where the path matters as much as
// the final state.
class BluetoothConnection : public StoreTest
{
protected:
    // Every distinct state one monitor's link goes through, in order.
    void follow(const QUuid &id)
    {
        // Shared between the slot and the fixture, so the record can still be read after the store
        // and its connections are gone.
        auto history = std::make_shared<QList<State>>();
        // Call follow before connectMonitor, or the first states are missed. The store is also the
        // context object, so the connection ends with it.
        QObject::connect(store.get(), &BluetoothStore::connectionChanged, store.get(), [this, id, history] {
            const State state = store->connection().value(id).state;
            // The signal also fires for other monitors and for changes of text, so a state is
            // added only when it differs from the last one.
            if (history->isEmpty() || history->last() != state)
                history->append(state);
        });
        m_histories.push_back(history);
    }
    // The index is the order of the follow calls, and at throws when nothing was followed under
    // it.
    QList<State> history(std::size_t index = 0) const { return *m_histories.at(index); }

private:
    std::vector<std::shared_ptr<QList<State>>> m_histories;
};

TEST_F(BluetoothConnection, ConnectsDiscoversAndSubscribesASavedMonitor)
{
    auto &monitor = room.addMonitor(u"PM5 430000001"_s);
    // Marks the monitor as one the system already knows, which lets the store connect without a
    // search.
    monitor.retrievable = true;
    follow(monitor.id);
    store->begin();
    settle();
    store->connectMonitor(monitor.id);
    settle();
    // The whole path is compared, so a detour through searching or failed would show even though
    // the link ends up connected.
    EXPECT_EQ(history(), (QList<State>{State::connecting, State::discoveringServices, State::connected}));
    EXPECT_TRUE(monitor.isSubscribed(kGeneral));
    EXPECT_TRUE(monitor.isSubscribed(kAdditional));
    EXPECT_TRUE(monitor.isSubscribed(kSummary));
    EXPECT_TRUE(monitor.isSubscribed(kTransmit));
    EXPECT_EQ(room.central()->scanStarts(), 0); // a saved erg needs no search
    // The time-out was cancelled: nothing changes 15 s later.
    clock.advance(20);
    settle();
    EXPECT_EQ(state(monitor), State::connected);
}

TEST_F(BluetoothConnection, ConnectBeforeBluetoothIsOnConnectsOncePoweredOn)
{
    // Switched off before the store asks, yet the store only learns this once the queued state
    // report is delivered.
    room.setState(BleState::PoweredOff);
    auto &monitor = room.addMonitor(u"PM5 1"_s);
    monitor.retrievable = true;
    store->connectMonitor(monitor.id);
    EXPECT_EQ(state(monitor), State::waitingForBluetooth); // state not reported yet
    settle();
    EXPECT_EQ(state(monitor), State::bluetoothOff);
    // The request was kept while Bluetooth was off, so switching it on is enough and no second
    // call is needed.
    room.setState(BleState::PoweredOn);
    settle();
    EXPECT_EQ(state(monitor), State::connected);
}

TEST_F(BluetoothConnection, ConnectForAnUnseenMonitorSearchesAndConnectsWhenFound)
{
    store->begin();
    settle();
    auto &monitor = room.addMonitor(u"PM5 2"_s);
    // Neither retrievable nor advertising, so the store has nothing to connect to and must start a
    // search of its own.
    monitor.advertising = false;
    store->connectMonitor(monitor.id);
    EXPECT_EQ(state(monitor), State::searching);
    EXPECT_TRUE(store->scanning());
    settle();
    EXPECT_EQ(state(monitor), State::searching);
    monitor.advertising = true;
    // The advertisement alone triggers the connection, because the store still holds the request
    // made above.
    room.advertiseAll();
    settle();
    EXPECT_EQ(state(monitor), State::connected);
    EXPECT_EQ(room.central()->connectAttempts(monitor.id), 1);
    // Connected monitors leave the request set: more advertisements start nothing new.
    room.advertiseAll();
    settle();
    EXPECT_EQ(room.central()->connectAttempts(monitor.id), 1);
}

TEST_F(BluetoothConnection, ConnectingAgainChangesNothing)
{
    auto &slow = room.addMonitor(u"PM5 slow"_s);
    slow.retrievable = true;
    // Keeps the attempt pending, so the second request meets one that is already running.
    slow.answersConnect = false;
    store->connectMonitor(slow.id);
    settle();
    QSignalSpy texts(store.get(), &BluetoothStore::connectionChanged);
    store->connectMonitor(slow.id);
    settle();
    EXPECT_EQ(room.central()->connectAttempts(slow.id), 1);
    EXPECT_EQ(texts.count(), 0);

    auto &ready = connectedMonitor(u"PM5 ready"_s);
    // Connecting the second monitor emits signals of its own, which must not count against the
    // repeated request.
    texts.clear();
    store->connectMonitor(ready.id);
    settle();
    EXPECT_EQ(room.central()->connectAttempts(ready.id), 1);
    EXPECT_EQ(texts.count(), 0);
    EXPECT_EQ(state(ready), State::connected);
}

TEST_F(BluetoothConnection, SummaryCharacteristicIsNotRequired)
{
    auto &missing = room.addMonitor(u"PM5 3"_s);
    missing.retrievable = true;
    // Two ways to lack summaries: here the characteristic is absent, while the other monitor has
    // it but can only be read.
    missing.characteristicProperties.erase(kSummary);
    auto &silent = room.addMonitor(u"PM5 3b"_s);
    silent.retrievable = true;
    silent.characteristicProperties[kSummary] = BleProperty::Read;
    store->connectMonitor(missing.id);
    store->connectMonitor(silent.id);
    settle();
    EXPECT_EQ(state(missing), State::connected);
    EXPECT_EQ(state(silent), State::connected);
}

TEST_F(BluetoothConnection, ReplyCharacteristicThatOnlyIndicatesIsSubscribed)
{
    auto &monitor = room.addMonitor(u"PM5 4"_s);
    monitor.retrievable = true;
    // Replaces the usual properties, so notify is gone and indicate is the only way to get
    // replies.
    monitor.characteristicProperties[kTransmit] = BleProperty::Indicate;
    store->connectMonitor(monitor.id);
    settle();
    EXPECT_EQ(state(monitor), State::connected);
}

TEST_F(BluetoothConnection, ProblemsFailWithTheirReasonAndEndInTheTimeOut)
{
    struct Case
    {
        const char *name;
        // Breaks the monitor in one respect before the store connects, so each row leads to its
        // own reason.
        std::function<void(SimulatedPM5 &)> shape;
        QString reason;
    };
    // The status and reply characteristics are required, unlike the summary. Errors from discovery
    // are shown word for word, while the other problems get a text of the store's own.
    const Case cases[] = {
        {"control service missing", [](SimulatedPM5 &m) { m.hasControlService = false; },
         u"PM5 services missing · Retry"_s},
        {"rowing service missing", [](SimulatedPM5 &m) { m.hasRowingService = false; },
         u"PM5 services missing · Retry"_s},
        {"status cannot notify", [](SimulatedPM5 &m) { m.characteristicProperties[kGeneral] = BleProperty::Read; },
         u"Missing live data notifications"_s},
        {"reply cannot notify", [](SimulatedPM5 &m) { m.characteristicProperties[kTransmit] = BleProperty::Read; },
         u"PM5 reply notifications unavailable"_s},
        {"subscription refused", [](SimulatedPM5 &m) { m.failingSubscriptions.insert(kAdditional); },
         u"Live subscription failed"_s},
        {"service discovery error", [](SimulatedPM5 &m) { m.serviceDiscoveryError = u"Service discovery failed."_s; },
         u"Service discovery failed."_s},
        {"characteristic discovery error",
         [](SimulatedPM5 &m) { m.characteristicDiscoveryError = u"Characteristic discovery failed."_s; },
         u"Characteristic discovery failed."_s},
    };
    store->begin();
    settle();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto &monitor = room.addMonitor(QString::fromLatin1(c.name));
        monitor.retrievable = true;
        c.shape(monitor);
        // The time-out counts from the request and not from the failure, so the start is noted
        // before connecting.
        const double started = clock.now();
        store->connectMonitor(monitor.id);
        settle();
        EXPECT_EQ(link(monitor), (MonitorLink{State::failed, c.reason}));
        EXPECT_TRUE(monitor.isLinked()); // the link stays up until the time-out
        clock.advanceTo(started + 14.9);
        settle();
        // Just before the limit the reason must still be there for the user to read.
        EXPECT_EQ(link(monitor), (MonitorLink{State::failed, c.reason}));
        clock.advanceTo(started + 15.0);
        settle();
        // At 15 s the time-out closes the link and replaces the reason. A failure found on an open
        // link therefore does not cancel the timer.
        EXPECT_EQ(state(monitor), State::timedOut);
        EXPECT_FALSE(monitor.isLinked());
    }
}

TEST_F(BluetoothConnection, TimeOutSurvivesTheDisconnectionItCauses)
{
    auto &monitor = room.addMonitor(u"PM5 5"_s);
    monitor.retrievable = true;
    monitor.answersConnect = false;
    follow(monitor.id);
    store->begin();
    settle();
    store->connectMonitor(monitor.id);
    settle();
    clock.advance(15);
    settle();
    // The time-out drops the attempt itself, and the disconnection that follows must not overwrite
    // timedOut with disconnected.
    EXPECT_EQ(history(), (QList<State>{State::connecting, State::timedOut}));
    // The request is gone: Bluetooth coming back does not retry.
    room.setState(BleState::PoweredOff);
    room.setState(BleState::PoweredOn);
    settle();
    EXPECT_EQ(room.central()->connectAttempts(monitor.id), 1);
}

TEST_F(BluetoothConnection, FailedConnectionAttemptsKeepTheirReason)
{
    auto &withError = room.addMonitor(u"PM5 6"_s);
    withError.retrievable = true;
    withError.connectError = u"Peer removed pairing information."_s;
    auto &without = room.addMonitor(u"PM5 7"_s);
    without.retrievable = true;
    // Without an error from the system there is no reason to pass on, so the store falls back on a
    // text of its own.
    without.connectFailsWithoutError = true;
    store->connectMonitor(withError.id);
    store->connectMonitor(without.id);
    settle();
    EXPECT_EQ(link(withError), (MonitorLink{State::failed, u"Peer removed pairing information."_s}));
    EXPECT_EQ(link(without), (MonitorLink{State::failed, u"Connection failed · Retry"_s}));
    clock.advance(15);
    settle();
    // Here no link was ever open and nothing is left to close, so the failure cancels the timer
    // and its state stays.
    EXPECT_EQ(state(without), State::failed); // no time-out after a failure
    room.setState(BleState::PoweredOff);
    room.setState(BleState::PoweredOn);
    settle();
    // Bluetooth going off and on again would restart a request that was still held. The count of 1
    // shows that the failure withdrew it.
    EXPECT_EQ(room.central()->connectAttempts(without.id), 1);
}

TEST_F(BluetoothConnection, LinkLossShowsDisconnectedAndDoesNotReconnect)
{
    auto &monitor = connectedMonitor();
    monitor.sendGeneralStatus();
    settle();
    const Metrics last = store->metrics().value(monitor.id);
    monitor.dropLink();
    settle();
    EXPECT_EQ(state(monitor), State::disconnected);
    // The last values stay on show after the loss, both the metrics and the metre reading.
    EXPECT_EQ(store->metrics().value(monitor.id), last);
    EXPECT_TRUE(store->metreReadings().contains(monitor.id));
    // Long enough for a delayed attempt to reconnect to show itself.
    clock.advance(60);
    settle();
    EXPECT_EQ(room.central()->connectAttempts(monitor.id), 1);
    EXPECT_EQ(state(monitor), State::disconnected);
}

TEST_F(BluetoothConnection, DisconnectWithdrawsTheRequestAndClosesTheLink)
{
    auto &monitor = connectedMonitor();
    // The call only asks the central to close the link. The state follows when the disconnection
    // is reported, so it is unchanged on the next line.
    store->disconnectMonitor(monitor.id);
    EXPECT_EQ(state(monitor), State::connected); // changes when the central reports it
    settle();
    EXPECT_EQ(state(monitor), State::disconnected);
    EXPECT_FALSE(monitor.isLinked());

    // Withdrawing an attempt cancels its time-out too.
    auto &slow = room.addMonitor(u"PM5 slow"_s);
    slow.retrievable = true;
    slow.answersConnect = false;
    store->connectMonitor(slow.id);
    settle();
    store->disconnectMonitor(slow.id);
    settle();
    // Past the 15 s limit: a timer still running would turn disconnected into timedOut.
    clock.advance(20);
    settle();
    EXPECT_EQ(state(slow), State::disconnected);

    // Unknown monitors: nothing to cancel.
    store->disconnectMonitor(QUuid::createUuid());
    settle();
}

TEST_F(BluetoothConnection, ReconnectingDropsTheMetreReadingUntilAFreshStatus)
{
    auto &monitor = connectedMonitor();
    // The distance stays the same across the reconnection, so only the time of receipt can tell
    // the fresh reading from the old one.
    monitor.distance = 321.5;
    monitor.sendGeneralStatus();
    settle();
    ASSERT_TRUE(store->metreReadings().contains(monitor.id));
    const Metrics last = store->metrics().value(monitor.id);
    monitor.dropLink();
    settle();
    store->connectMonitor(monitor.id);
    settle();
    ASSERT_EQ(state(monitor), State::connected);
    // A metre reading from before the loss would pass for a live one, so it goes on reconnecting,
    // while the metrics are kept.
    EXPECT_FALSE(store->metreReadings().contains(monitor.id));
    EXPECT_EQ(store->metrics().value(monitor.id), last);
    clock.advance(1);
    monitor.sendGeneralStatus();
    settle();
    // The reading carries the time after the extra second, which proves that it comes from the new
    // status.
    EXPECT_EQ(store->metreReadings().value(monitor.id), (MetreReading{321.5, clock.now()}));
}

TEST_F(BluetoothConnection, TurnsStatusNotificationsIntoReadings)
{
    auto &monitor = connectedMonitor();
    monitor.elapsed = 12.34;
    monitor.distance = 456.7;
    monitor.workoutType = 3;
    monitor.intervalType = 1;
    monitor.workoutState = 1;
    monitor.workoutDurationRaw = 2000;
    monitor.durationType = 0x80;
    monitor.strokeRate = 28;
    monitor.heartRate = 150;
    monitor.pace = 118.5;
    clock.advance(2);
    const double now = clock.now();
    // The two notifications carry different fields and have to merge into one reading. Stroke
    // rate, heart rate and pace come from the additional status.
    monitor.sendGeneralStatus();
    monitor.sendAdditionalStatus();
    settle();
    Metrics expected;
    expected.elapsed = 12.34;
    expected.distance = 456.7;
    expected.workoutType = 3;
    expected.intervalType = 1;
    expected.workoutState = 1;
    expected.workoutDuration = 2000;
    expected.durationType = 0x80;
    expected.strokeRate = 28;
    expected.heartRate = 150;
    expected.pace = 118.5;
    expected.updatedAt = now;
    EXPECT_EQ(store->metrics().value(monitor.id), expected);
    EXPECT_EQ(store->metreReadings().value(monitor.id), (MetreReading{456.7, now}));

    // A second later the summary is stamped with its own time, but updatedAt in the expected
    // reading stays as it was: a summary does not make the live values look fresher.
    clock.advance(1);
    monitor.sendSummary(2000, 401.2, 29, 100.3);
    settle();
    expected.summary = MonitorSummary{.metres = 2000, .seconds = 401.2, .rate = 29, .pace = 100.3,
                                      .receivedAt = clock.now()};
    EXPECT_EQ(store->metrics().value(monitor.id), expected);
}

TEST_F(BluetoothConnection, AdditionalStatusFirstStartsFromANewReading)
{
    auto &monitor = connectedMonitor();
    monitor.strokeRate = 24;
    monitor.heartRate = 0;
    monitor.pace = 130;
    // Set to show that it does not get through: the additional status has no distance, so neither
    // the metrics nor a metre reading may hold it.
    monitor.distance = 999;
    monitor.sendAdditionalStatus();
    settle();
    // Fields not set here keep their defaults, updatedAt among them, as only the general status
    // stamps the reading. A heart rate of 0 from the monitor likewise leaves the default.
    Metrics expected;
    expected.strokeRate = 24;
    expected.pace = 130;
    EXPECT_EQ(store->metrics().value(monitor.id), expected);
    EXPECT_FALSE(store->metreReadings().contains(monitor.id));
}

TEST_F(BluetoothConnection, IgnoresShortGarbledAndFailedNotifications)
{
    auto &monitor = connectedMonitor();
    monitor.sendGeneralStatus();
    settle();
    const Metrics before = store->metrics().value(monitor.id);
    const MetreReading metresBefore = store->metreReadings().value(monitor.id);
    QSignalSpy metrics(store.get(), &BluetoothStore::metricsChanged);
    // Moves time on, so a value accepted by mistake would also show in the time stamps.
    clock.advance(1);
    // Three values too short for their characteristics. The filler 7F would give plainly different
    // readings if any of it were used.
    monitor.notify(kGeneral, QByteArray(18, '\x7F'));
    monitor.notify(kAdditional, QByteArray(16, '\x7F'));
    monitor.notify(kSummary, QByteArray(19, '\x7F'));
    monitor.notify(kGeneral, QByteArray());
    // These two are a byte longer than the short ones above and come with an error, so the error
    // has to be what rejects them.
    monitor.notify(kGeneral, QByteArray(19, '\x7F'), u"Notification failed."_s);
    monitor.notify(kAdditional, QByteArray(17, '\x7F'), u"Notification failed."_s);
    settle();
    EXPECT_EQ(metrics.count(), 0);
    EXPECT_EQ(store->metrics().value(monitor.id), before);
    EXPECT_EQ(store->metreReadings().value(monitor.id), metresBefore);
    EXPECT_EQ(state(monitor), State::connected);

    // Oversized values are read like any other: the extra bytes are not used.
    QByteArray big(4096, '\0');
    big[8] = 0;
    monitor.notify(kGeneral, big);
    settle();
    // All bytes are zero, so state and distance both read 0, and the 4,096 bytes neither fail nor
    // disturb the fields at the front.
    EXPECT_EQ(store->metrics().value(monitor.id).workoutState, 0);
    EXPECT_EQ(store->metrics().value(monitor.id).distance, 0.0);
}

// Compares two signals: metricsReported names a monitor only when its reading differs from the
// last, while metricsChanged may also fire for an equal one.
TEST_F(BluetoothConnection, ReportsAMonitorOnceForEachChangedReading)
{
    auto &monitor = connectedMonitor();
    auto &other = connectedMonitor(u"PM5 430000002"_s);
    monitor.strokeRate = 28;
    QSignalSpy reported(store.get(), &BluetoothStore::metricsReported);
    QSignalSpy published(store.get(), &BluetoothStore::metricsChanged);

    struct Step
    {
        const char *name;
        // The actions capture the monitors by reference and run in table order. Each builds on the
        // reading left by the step before, so the rows cannot be reordered freely.
        std::function<void()> send;
        QList<QUuid> reported; // the monitors metricsReported names, in order
        int published;         // metricsChanged signals, which may repeat a reading
    };
    // The time stamp is part of a reading. The same status at the same instant is therefore no
    // change, but a second later it is. The additional status sets no stamp, so repeating it
    // changes nothing and publishes nothing.
    const Step steps[] = {
        {"first status", [&] { monitor.sendGeneralStatus(); }, {monitor.id}, 1},
        {"same status, same instant", [&] { monitor.sendGeneralStatus(); }, {}, 1},
        {"same status a second later", [&] { clock.advance(1); monitor.sendGeneralStatus(); }, {monitor.id}, 1},
        {"new stroke rate", [&] { monitor.sendAdditionalStatus(); }, {monitor.id}, 1},
        {"same stroke rate", [&] { monitor.sendAdditionalStatus(); }, {}, 0},
        {"summary", [&] { monitor.sendSummary(2000, 401.2, 29, 100.3); }, {monitor.id}, 1},
        {"same summary, same instant", [&] { monitor.sendSummary(2000, 401.2, 29, 100.3); }, {}, 1},
        {"another monitor", [&] { other.sendAdditionalStatus(); }, {other.id}, 1},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // Cleared before each step, so the counts belong to that step alone and not to the
        // connecting or to earlier rows.
        reported.clear();
        published.clear();
        step.send();
        settle();
        QList<QUuid> ids;
        for (const auto &signal : std::as_const(reported))
            ids.append(signal.at(0).toUuid());
        EXPECT_EQ(ids, step.reported);
        EXPECT_EQ(published.count(), step.published);
    }
}

TEST_F(BluetoothConnection, LogsTheReplyCharacteristicProperties)
{
    // Static because the handler is a plain function pointer and its lambda cannot capture;
    // emptied for a repeated run.
    static QStringList logged;
    logged.clear();
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
        if (QLatin1StringView(context.category) == QLatin1StringView("com.tidewing.app.PM5"))
            logged.append(text);
    });
    // Called with the handler in place, since the line is logged while the monitor connects.
    connectedMonitor();
    qInstallMessageHandler(previous);
    // The properties are logged as a decimal number: 0x02 and 0x10 together make 0x12, which is
    // 18.
    EXPECT_EQ(logged, QStringList{u"PM5 reply characteristic properties: 18"_s}); // read 0x02 | notify 0x10
}

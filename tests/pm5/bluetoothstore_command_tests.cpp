/*
 * Runs workout programming, resets and ready checks against a simulated monitor, and checks both
 * what the caller is told and which bytes reach the monitor. A call on the store is wrapped by
 * track, whose outcome holds the finished flag and the error, if there is one. Simulated time
 * moves only through clock, and settle lets queued confirmations, replies and state changes run,
 * so a test must settle before it looks at queued effects. Where a test checks an outcome without
 * settling first, it proves that the store answered within the call itself.
 */
#include "hexbytes.h"
#include "model/workout.h"
#include "storetesting.h"

#include <QCoreApplication>
#include <QSignalSpy>

namespace {

// The two names take the monitor's side: its replies are notified on kTransmit, and kReceive is
// the characteristic whose write property decides whether commands can be sent.
const QUuid kTransmit = QUuid::fromString(PMProtocol::uuid(u"0022"));
const QUuid kReceive = QUuid::fromString(PMProtocol::uuid(u"0021"));

// The tests compare these texts whole, so a change of wording in the store has to be repeated
// here.
const QString kNotReady = u"Monitor is not ready for programming."_s;
const QString kUnavailable = u"PM5 control channel is unavailable."_s;
const QString kTimedOut = u"PM5 acknowledgement timed out. Check the monitor and resend."_s;
const QString kRejected = u"PM5 rejected the command or returned an unexpected response."_s;
// A lost link has two texts: a command that is running ends with this one, while a ready check
// ends with kConnectionLost.
const QString kDisconnected = u"Monitor disconnected. Reconnect and resend the workout."_s;
const QString kNeverReady = u"PM5 did not become ready. Retry the ready check."_s;
const QString kConnectionLost = u"Connection lost. Reconnect this erg."_s;

// Builds valid and invalid workouts alike, since nothing is checked here. The refusal test relies
// on that for 0 metres and for 21 repetitions.
Workout distance(std::int64_t metres, std::int64_t repetitions = 1)
{
    Workout w;
    w.unit = WorkUnit::metres;
    w.amount = metres;
    w.repetitions = repetitions;
    return w;
}

// The content of each request's frame, as the monitor unframes it.
std::vector<QByteArray> contents(const std::vector<PMProtocol::Request> &requests)
{
    std::vector<QByteArray> out;
    for (const auto &r : requests) {
        // The result is dereferenced directly, so this helper is only for requests whose frames
        // decode.
        const auto bytes = PMProtocol::decode(r.data);
        // This QByteArray constructor copies the bytes, so the entry stays valid after the decoded
        // buffer goes at the end of the pass.
        out.emplace_back(reinterpret_cast<const char *>(bytes->data()), qsizetype(bytes->size()));
    }
    return out;
}

} // namespace

using MonitorCommands = StoreTest;

TEST_F(MonitorCommands, ProgramsAWorkoutOneAcknowledgedCommandAtATime)
{
    auto &monitor = connectedMonitor();
    const auto outcome = track(store->program(distance(2000), monitor.id));
    settle();
    ASSERT_TRUE(outcome->finished);
    EXPECT_FALSE(outcome->error.has_value()) << outcome->error.value_or(QString()).toStdString();
    // Comparing the unframed contents in order catches a command that is left out, repeated or
    // sent out of turn.
    EXPECT_EQ(monitor.commands, contents(PMProtocol::workoutRequests(distance(2000))));
    EXPECT_EQ(monitor.writes.size(), 5u); // every frame of 8 to 12 bytes fits one write
    // One write in flight at most shows that the store waits for each step instead of sending the
    // five frames in a burst.
    EXPECT_EQ(monitor.mostWritesInFlight, 1);
    EXPECT_EQ(clock.activeTimerCount(), 0); // no acknowledgement timer left running
}

TEST_F(MonitorCommands, ProgramsIntervalsToo)
{
    auto &monitor = connectedMonitor();
    const Workout intervals = distance(500, 4);
    const auto outcome = track(store->program(intervals, monitor.id));
    settle();
    EXPECT_TRUE(outcome->succeeded());
    EXPECT_EQ(monitor.commands, contents(PMProtocol::workoutRequests(intervals)));
    // The fixed count guards against a fault shared by both sides of the comparison above, since
    // the expected list comes from the same workoutRequests function.
    EXPECT_EQ(monitor.commands.size(), 22u);
}

TEST_F(MonitorCommands, RefusesToProgramAMonitorThatIsNotReady)
{
    auto &slow = room.addMonitor(u"PM5 slow"_s);
    slow.retrievable = true;
    // The simulated monitor leaves the connection attempt unanswered, which holds the link in the
    // connecting state for the rest of the test.
    slow.answersConnect = false;
    store->connectMonitor(slow.id);
    settle();
    ASSERT_EQ(state(slow), State::connecting);
    auto &ready = connectedMonitor();

    struct Case
    {
        const char *name;
        Workout workout;
        QUuid id;
    };
    // The first two rows vary the monitor and the last two the workout. All four give the same
    // text, so a caller cannot tell an invalid workout from a monitor that is not connected.
    const Case cases[] = {
        {"connecting monitor", distance(2000), slow.id},
        {"unknown monitor", distance(2000), QUuid::createUuid()},
        {"invalid workout on a connected monitor", distance(0), ready.id},
        {"21 repetitions", distance(500, 21), ready.id},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = track(store->program(c.workout, c.id));
        EXPECT_TRUE(outcome->finished); // at once, before anything is sent
        EXPECT_EQ(outcome->error, kNotReady);
    }
    // Settling before the last checks gives a write that was merely queued the chance to show up.
    settle();
    EXPECT_TRUE(slow.writes.empty());
    EXPECT_TRUE(ready.writes.empty());
}

TEST_F(MonitorCommands, RefusesASecondCommandWhileOneIsPending)
{
    auto &monitor = connectedMonitor();
    // Each reply now takes a second, so the first command is still waiting for its reply when the
    // reset is tried.
    monitor.answerDelay = 1.0;
    const auto first = track(store->program(distance(2000), monitor.id));
    settle();
    const auto second = track(store->resetWorkout(monitor.id));
    EXPECT_TRUE(second->finished);
    // The link is connected here, so the refusal is about the busy control channel and not about
    // readiness.
    EXPECT_EQ(second->error, kUnavailable);
    EXPECT_EQ(monitor.writes.size(), 1u); // nothing queued behind the first
    // One pass for each of the five commands: a reply comes after 1 s, and settling lets the next
    // command go out. The refused reset must not have disturbed this sequence.
    for (int i = 0; i < 5; ++i) {
        clock.advance(1.0);
        settle();
    }
    EXPECT_TRUE(first->succeeded());
    EXPECT_EQ(monitor.commands.size(), 5u);
}

TEST_F(MonitorCommands, RefusesCommandsWhenTheCommandCharacteristicCannotBeWritten)
{
    auto &monitor = room.addMonitor(u"PM5 read-only"_s);
    monitor.retrievable = true;
    // Only unconfirmed writes are offered. The store paces its pieces by write confirmations, so
    // it refuses to send commands this way.
    monitor.characteristicProperties[kReceive] = BleProperty::WriteWithoutResponse;
    store->connectMonitor(monitor.id);
    settle();
    // A monitor without a usable command characteristic still connects, so live data does not
    // depend on being able to program it.
    ASSERT_EQ(state(monitor), State::connected);
    const auto outcome = track(store->program(distance(2000), monitor.id));
    EXPECT_EQ(outcome->error, kUnavailable);
    EXPECT_TRUE(monitor.writes.empty());
}

TEST_F(MonitorCommands, WritesPiecesOfTheLinksSizeEachAfterTheLastIsConfirmed)
{
    auto &monitor = connectedMonitor();
    // With 8 bytes to a write, a 12-byte frame goes out as 8 and 4, and the 9-byte frame as 8 and
    // 1.
    monitor.maximumWriteLength = 8;
    const auto outcome = track(store->program(distance(2000), monitor.id));
    settle();
    EXPECT_TRUE(outcome->succeeded());
    // Frames of 8, 12, 12, 8 and 9 bytes.
    std::vector<qsizetype> sizes;
    for (const auto &w : monitor.writes)
        sizes.push_back(w.size());
    // Frame by frame this reads 8, then 8 and 4, 8 and 4, 8, and 8 and 1. Pieces never join the
    // end of one frame to the start of the next, even where a short piece leaves room.
    EXPECT_EQ(sizes, (std::vector<qsizetype>{8, 8, 4, 8, 4, 8, 8, 1}));
    EXPECT_EQ(monitor.mostWritesInFlight, 1);
}

TEST_F(MonitorCommands, GathersAReplySplitOverNotifications)
{
    auto &monitor = connectedMonitor();
    // Each acknowledgement arrives in three notifications, so the store may judge a reply only
    // once its end is there.
    monitor.replyPieces = 3;
    const auto outcome = track(store->program(distance(2000), monitor.id));
    settle();
    EXPECT_TRUE(outcome->succeeded());
}

TEST_F(MonitorCommands, AStartFlagDiscardsWhatWasGathered)
{
    auto &monitor = connectedMonitor();
    monitor.answer = SimulatedPM5::Answer::Silent;
    const auto outcome = track(store->program(distance(2000), monitor.id));
    settle();
    ASSERT_EQ(monitor.commands.size(), 1u); // set workout type, awaiting its reply
    // This opens a frame that never gets its end flag F2. The F1 in the next notification has to
    // throw these bytes away, or they would spoil the reply that follows.
    monitor.notify(kTransmit, hexBytes("F1 05 05"));
    monitor.notify(kTransmit, hexBytes("F1 01 76"));
    // Completes the frame F1 01 76 01 01 77 F2. The checksum is the exclusive or of the content:
    // 01 ^ 76 ^ 01 ^ 01 = 77 in hexadecimal.
    monitor.notify(kTransmit, hexBytes("01 01 77 F2"));
    settle();
    EXPECT_FALSE(outcome->finished);
    EXPECT_EQ(monitor.commands.size(), 2u); // acknowledged: the next command went out
}

TEST_F(MonitorCommands, FailsOnRefusedOrBrokenReplies)
{
    struct Case
    {
        const char *name;
        SimulatedPM5::Answer answer;
    };
    const Case cases[] = {
        {"status with bit 0x20", SimulatedPM5::Answer::Reject},
        {"broken checksum", SimulatedPM5::Answer::Garble},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new monitor for each case keeps the command count at the end of the loop free of
        // earlier cases.
        auto &monitor = connectedMonitor(QString::fromLatin1(c.name));
        monitor.answer = c.answer;
        const auto outcome = track(store->program(distance(2000), monitor.id));
        settle();
        EXPECT_TRUE(outcome->finished);
        EXPECT_EQ(outcome->error, kRejected);
        EXPECT_EQ(monitor.commands.size(), 1u); // nothing after the refused command
    }
}

TEST_F(MonitorCommands, FailsOnEmptyAndFailedReplyNotificationsAndFailedWrites)
{
    struct Case
    {
        const char *name;
        // What happens to the monitor while its first command waits for a reply. The monitor is
        // silent by itself, so this action alone decides the error.
        std::function<void(SimulatedPM5 &)> act;
        QString error;
    };
    // An empty value gets a text of the store's own, while an error reported with a notification
    // is passed on word for word and wins over the bytes that came with it.
    const Case cases[] = {
        {"empty reply", [](SimulatedPM5 &m) { m.notify(kTransmit, QByteArray()); }, u"Empty PM5 response"_s},
        {"reply with an error",
         [](SimulatedPM5 &m) { m.notify(kTransmit, hexBytes("F1"), u"Encryption is insufficient."_s); },
         u"Encryption is insufficient."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto &monitor = connectedMonitor(QString::fromLatin1(c.name));
        monitor.answer = SimulatedPM5::Answer::Silent;
        const auto outcome = track(store->program(distance(2000), monitor.id));
        settle();
        c.act(monitor);
        settle();
        EXPECT_EQ(outcome->error, c.error);
    }

    auto &failing = connectedMonitor(u"write fails"_s);
    failing.writeError = u"Writing is not permitted."_s;
    const auto outcome = track(store->program(distance(2000), failing.id));
    settle();
    EXPECT_EQ(outcome->error, u"Writing is not permitted."_s);
    // The failed write ends the whole workout: it is not tried again, and no later command
    // follows.
    EXPECT_EQ(failing.writes.size(), 1u);
}

TEST_F(MonitorCommands, FailsAReplyThatNeverEnds)
{
    auto &monitor = connectedMonitor();
    monitor.answer = SimulatedPM5::Answer::Silent;
    const auto outcome = track(store->program(distance(2000), monitor.id));
    settle();
    // A frame is opened and then fed 60 times 20 bytes without an end flag, 1,200 bytes in all.
    // The clock stands still, so it must be the length that ends the command and not the time-out.
    monitor.notify(kTransmit, hexBytes("F1 01 76"));
    for (int i = 0; i < 60; ++i)
        monitor.notify(kTransmit, QByteArray(20, '\x01'));
    settle();
    EXPECT_EQ(outcome->error, kRejected);
}

TEST_F(MonitorCommands, TimesOutAfterFiveSecondsWithoutAReply)
{
    auto &monitor = connectedMonitor();
    monitor.answer = SimulatedPM5::Answer::Silent;
    // Taken before the command starts, so that 4.9 and 5.0 fall just before and exactly on the
    // limit.
    const double started = clock.now();
    const auto outcome = track(store->program(distance(2000), monitor.id));
    settle();
    clock.advanceTo(started + 4.9);
    settle();
    EXPECT_FALSE(outcome->finished);
    clock.advanceTo(started + 5.0);
    settle();
    EXPECT_EQ(outcome->error, kTimedOut);
    EXPECT_EQ(monitor.commands.size(), 1u);
    // The monitor is free for the next command.
    monitor.answer = SimulatedPM5::Answer::Acknowledge;
    const auto again = track(store->program(distance(2000), monitor.id));
    settle();
    EXPECT_TRUE(again->succeeded());
}

TEST_F(MonitorCommands, TheTimerCoversAllWritesAndTheReplyAndStopsOnSuccess)
{
    auto &monitor = connectedMonitor();
    // Five replies at 4 s each take 20 s, far more than the 5 s limit. The workout succeeds only
    // if each command gets a fresh timer.
    monitor.answerDelay = 4.0;
    const auto outcome = track(store->program(distance(2000), monitor.id));
    for (int i = 0; i < 5; ++i) {
        clock.advance(4.0);
        settle();
    }
    EXPECT_TRUE(outcome->succeeded());
    // Longer than any timer left over from the five commands would need to fire and turn the
    // success into a failure.
    clock.advance(30);
    settle();
    EXPECT_TRUE(outcome->succeeded());
}

TEST_F(MonitorCommands, AStaleTimeOutCannotEndTheNextCommand)
{
    // The reply to the first command is already on its way when the first command's 5 s are up:
    // the time-out's failure is queued behind the reply, the reply is accepted, and the next
    // command starts before the queued failure runs. That failure belongs to the first command
    // and must not end the second.
    auto &monitor = connectedMonitor();
    const auto outcome = track(store->program(distance(2000), monitor.id));
    ASSERT_EQ(monitor.writes.size(), 1u); // written; confirmation and reply are queued
    // There is deliberately no settle before this line. Settling first would deliver the reply and
    // stop the timer, and the two would no longer race.
    clock.advance(5.0);
    settle();
    EXPECT_TRUE(outcome->succeeded()) << outcome->error.value_or(QString()).toStdString();
    EXPECT_EQ(monitor.commands.size(), 5u);
}

TEST_F(MonitorCommands, DisconnectionEndsTheRunningCommandAndSendsNoMore)
{
    auto &monitor = connectedMonitor();
    // The link drops at the second of the five commands, when the first has already been
    // acknowledged.
    monitor.disconnectOnCommand = 2;
    const auto outcome = track(store->program(distance(2000), monitor.id));
    settle();
    EXPECT_EQ(outcome->error, kDisconnected);
    EXPECT_EQ(monitor.commands.size(), 2u);
    EXPECT_EQ(state(monitor), State::disconnected);
    // Passes the 5 s acknowledgement limit, so neither a left-over timer nor a retry could send a
    // third write unnoticed.
    clock.advance(10);
    settle();
    EXPECT_EQ(monitor.writes.size(), 2u);
}

TEST_F(MonitorCommands, ReplyWithoutACommandIsOnlyLogged)
{
    auto &monitor = connectedMonitor();
    QSignalSpy texts(store.get(), &BluetoothStore::connectionChanged);
    // Three replies nobody asked for: a whole frame, a fragment without a start flag, and an empty
    // value, which would fail a command if one were running.
    monitor.notify(kTransmit, hexBytes("F1 01 76 01 01 77 F2"));
    monitor.notify(kTransmit, hexBytes("01 02"));
    monitor.notify(kTransmit, QByteArray());
    settle();
    EXPECT_EQ(texts.count(), 0);
    EXPECT_EQ(state(monitor), State::connected);
    // Programming afterwards shows that the stray bytes did not stay behind in the buffer for the
    // next reply.
    const auto outcome = track(store->program(distance(2000), monitor.id));
    settle();
    EXPECT_TRUE(outcome->succeeded());
}

TEST_F(MonitorCommands, MonitorsProgramIndependently)
{
    auto &a = connectedMonitor(u"PM5 A"_s);
    auto &b = connectedMonitor(u"PM5 B"_s);
    b.answerDelay = 2.0;
    const auto first = track(store->program(distance(2000), a.id));
    const auto second = track(store->program(distance(1000), b.id));
    settle();
    EXPECT_TRUE(first->succeeded());
    // The second monitor still waits for its first reply while the first has finished, so the busy
    // mark and the timer belong to one monitor and not to the store.
    EXPECT_FALSE(second->finished);
    for (int i = 0; i < 5; ++i) {
        clock.advance(2.0);
        settle();
    }
    EXPECT_TRUE(second->succeeded());
}

using ReadyCheck = StoreTest;

TEST_F(ReadyCheck, ReturnsAtOnceWhenTheMonitorWaits)
{
    auto &monitor = connectedMonitor();
    // Workout state 0 is the one the check waits for. The reading must have arrived before the
    // call for it to succeed at once.
    monitor.workoutState = 0;
    monitor.sendGeneralStatus();
    settle();
    const auto outcome = track(store->waitUntilReady(monitor.id));
    EXPECT_TRUE(outcome->succeeded());
}

TEST_F(ReadyCheck, GivesUpAfterFiftyChecks)
{
    auto &monitor = connectedMonitor();
    const double started = clock.now();
    const auto outcome = track(store->waitUntilReady(monitor.id)); // no reading at all
    // Advancing the clock alone runs the repeated checks. At 4.95 s, 49 pauses have passed and the
    // fiftieth is still running.
    clock.advanceTo(started + 4.95);
    EXPECT_FALSE(outcome->finished);
    clock.advanceTo(started + 5.001); // fifty pauses of 0.1 s, give or take rounding
    settle();
    EXPECT_EQ(outcome->error, kNeverReady);
}

TEST_F(ReadyCheck, NoticesReadinessAtTheNextCheck)
{
    auto &monitor = connectedMonitor();
    monitor.sendGeneralStatus(); // workout state 1
    settle();
    const double started = clock.now();
    const auto outcome = track(store->waitUntilReady(monitor.id));
    // Halfway between the checks at 1.2 s and 1.3 s. The new state arrives here but is only seen
    // at 1.3 s, because a status does not wake the waiting check.
    clock.advanceTo(started + 1.25);
    monitor.workoutState = 0;
    monitor.sendGeneralStatus();
    settle();
    EXPECT_FALSE(outcome->finished);
    clock.advanceTo(started + 1.301);
    EXPECT_TRUE(outcome->succeeded());
}

TEST_F(ReadyCheck, FailsWhenTheConnectionIsLost)
{
    auto &monitor = connectedMonitor();
    // A monitor the store does not know counts as a lost connection at the first check, without
    // any pause.
    const auto never = track(store->waitUntilReady(QUuid::createUuid()));
    EXPECT_EQ(never->error, kConnectionLost);

    const auto outcome = track(store->waitUntilReady(monitor.id));
    monitor.dropLink();
    settle();
    // The loss is noticed at the next check, one pause of 0.1 s later.
    clock.advance(0.1);
    settle();
    EXPECT_EQ(outcome->error, kConnectionLost);
}

TEST_F(ReadyCheck, ResetEndsTheWorkoutAndWaitsUntilReady)
{
    auto &monitor = connectedMonitor();
    // The monitor turns ready 0.35 s after the reset, between the checks at 0.3 s and 0.4 s.
    monitor.readyDelay = 0.35;
    monitor.sendGeneralStatus(); // workout state 1
    settle();
    const auto outcome = track(store->resetWorkout(monitor.id));
    settle();
    EXPECT_FALSE(outcome->finished);
    ASSERT_EQ(monitor.commands.size(), 1u);
    // The first 04 counts the four bytes after it, and the 02 counts the last two. Programming a
    // workout ends with the same command, except that its last byte is 01.
    EXPECT_EQ(monitor.commands.front(), hexBytes("76 04 13 02 01 02"));
    clock.advance(0.35);
    settle();
    EXPECT_FALSE(outcome->finished); // seen at the next check
    clock.advance(0.1);
    settle();
    EXPECT_TRUE(outcome->succeeded());
}

TEST_F(ReadyCheck, RefusedResetDoesNotWait)
{
    auto &monitor = connectedMonitor();
    monitor.answer = SimulatedPM5::Answer::Reject;
    // The monitor already counts as ready, so a wait started in spite of the refusal would succeed
    // at once and hide the error.
    monitor.workoutState = 0;
    monitor.sendGeneralStatus();
    settle();
    const auto outcome = track(store->resetWorkout(monitor.id));
    settle();
    EXPECT_EQ(outcome->error, kRejected);
}

using StoreLifetime = StoreTest;

TEST_F(StoreLifetime, ReleasesRunningOperationsWhenTheStoreGoes)
{
    auto &programmed = connectedMonitor(u"PM5 1"_s);
    auto &waiting = connectedMonitor(u"PM5 2"_s);
    programmed.answer = SimulatedPM5::Answer::Silent;
    const auto program = track(store->program(distance(2000), programmed.id));
    const auto ready = track(store->waitUntilReady(waiting.id));
    settle();
    // Destroying the store must finish both operations, each with its own text, or their callers
    // would wait for ever.
    store.reset();
    settle();
    EXPECT_EQ(program->error, kDisconnected);
    EXPECT_EQ(ready->error, kConnectionLost);
    // Runs past the acknowledgement limit and the fifty ready checks, so a timer that outlived the
    // store would fire here.
    clock.advance(10);
    settle();
}

TEST_F(StoreLifetime, LogsCommandsAndReplies)
{
    // The message handler is a plain function pointer, so its lambda cannot capture. A static list
    // is reachable without that, but has to be emptied in case the test runs again in one process.
    static QStringList logged;
    logged.clear();
    // Connected before the handler is installed, because connecting logs a line in the same
    // category.
    auto &monitor = connectedMonitor();
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
        if (QLatin1StringView(context.category) == QLatin1StringView("com.tidewing.app.PM5"))
            logged.append(text);
    });
    const auto outcome = track(store->resetWorkout(monitor.id));
    settle();
    // Restored before the comparison, so that a failing check does not leave the handler in place
    // for later tests.
    qInstallMessageHandler(previous);
    // The reply's checksum is 01 ^ 76 ^ 01 ^ 13 = 65 in hexadecimal.
    EXPECT_EQ(logged, (QStringList{u"PM5 send commands: 13"_s, u"PM5 reply: F1 01 76 01 13 65 F2"_s}));
}

using MonitorRoundTrip = StoreTest;

TEST_F(MonitorRoundTrip, FindsConnectsReadiesProgramsAndFollowsAMonitor)
{
    auto &monitor = room.addMonitor(u"PM5 430555001"_s);
    monitor.readyDelay = 0.2;
    store->scan();
    settle();
    ASSERT_EQ(store->discovered().value(monitor.id), u"PM5 430555001"_s);
    store->stopScan();

    store->connectMonitor(monitor.id);
    settle();
    ASSERT_EQ(state(monitor), State::connected);
    monitor.sendGeneralStatus(); // a piece still running: workout state 1
    settle();

    const auto reset = track(store->resetWorkout(monitor.id));
    // Up to 0.5 s in steps of one check, which is enough for the 0.2 s the monitor needs after a
    // reset.
    for (int i = 0; i < 5 && !reset->finished; ++i) {
        clock.advance(0.1);
        settle();
    }
    ASSERT_TRUE(reset->succeeded());

    Workout piece;
    piece.unit = WorkUnit::seconds;
    piece.amount = 1800;
    const auto programmed = track(store->program(piece, monitor.id));
    settle();
    ASSERT_TRUE(programmed->succeeded());
    EXPECT_EQ(monitor.commands.back(), hexBytes("76 04 13 02 01 01"));
    const auto ready = track(store->waitUntilReady(monitor.id));
    clock.advance(0.3);
    settle();
    ASSERT_TRUE(ready->succeeded());

    monitor.workoutState = 1;
    monitor.startStreaming(0.1);
    // The extra 0.05 s puts the hundredth notification, due at 10.0 s, clearly inside the interval
    // whatever the rounding.
    clock.advance(10.05); // a hundred notifications of each kind
    settle();
    EXPECT_NEAR(store->metrics().value(monitor.id).elapsed, 10.0, 0.05);
    EXPECT_NEAR(store->metreReadings().value(monitor.id).metres, 40.0, 0.2);
    // The newest reading may be up to one streaming interval old.
    EXPECT_NEAR(store->metreReadings().value(monitor.id).receivedAt, clock.now(), 0.1);
    ASSERT_TRUE(store->metrics().value(monitor.id).summary.has_value());
    monitor.stopStreaming();

    monitor.dropLink();
    settle();
    EXPECT_EQ(state(monitor), State::disconnected);
    const auto lost = track(store->program(piece, monitor.id));
    EXPECT_EQ(lost->error, kNotReady);
}

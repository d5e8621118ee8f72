/*
 * Checks how the header's instruments turn session state into text, tones and flags. Most tests
 * call static functions that map a plain input struct to a finished reading, so a case names just
 * the inputs that matter and leaves the rest at their defaults. One test instead runs a session in
 * a store, with a timer model and a header model attached to it, and counts the change signals
 * that each tick causes. The case tables also show precedence, where one input overrides another.
 */
#include "control/broadcastindicatormodel.h"
#include "control/connectionstatusboxmodel.h"
#include "control/headermodel.h"
#include "control/racestatusstripmodel.h"
#include "control/sessiontimermodel.h"

#include "session/enginetesting.h"
#include "session/sessionrun.h"
#include "shell/windowcontext.h"
#include "support/storecontext.h"

#include <QSignalSpy>
#include <QUuid>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The inputs decide in turn which clock is shown: a warm-up, a countdown, the time left or the
// time elapsed. Time left is rounded up and time elapsed down, so a running limit doesn't show
// zero early and an elapsed second appears once it is complete.
TEST(SessionTimer, ValueCaptionAndDigits)
{
    // Worked values: 299.2 s of warm-up becomes 300, shown as 5:00; 538.5 s left becomes 539, or
    // 8:59; 125.9 s elapsed becomes 125, or 2:05. With a limit of 600 and 100.5 elapsed, 499.5 s
    // are left and 8:20 is shown. At 700 elapsed the difference is negative and is held at zero.
    struct Case
    {
        const char *name;
        SessionTimerInputs in;
        QString label;
        // Six digits, two each for hours, minutes and seconds, padded with zeros: 3725.2 s gives
        // 010205. 400000 s is over 111 hours, which doesn't fit, so the display stops at 995959.
        QString digits;
        // Separate from the digits: 000000 appears both for an inactive timer and for an active
        // one, such as a race that is ready but not started.
        bool active;
        // Set in the warm-up cases, and still set when the remaining time has reached zero.
        bool warm;
    } const cases[] = {
        {"nothing ready", {}, u"TIMER"_s, u"000000"_s, false, false},
        {"countdown 3", {.phase = Phase::countdown, .countdown = 3, .isActive = true}, u"START IN"_s, u"000003"_s, true, false},
        {"countdown 1", {.phase = Phase::countdown, .countdown = 1, .isActive = true}, u"START IN"_s, u"000001"_s, true, false},
        {"warm-up rounds up", {.warmupSelected = true, .warmupRemaining = 299.2}, u"WARM-UP"_s, u"000500"_s, true, true},
        {"group workout time left", {.phase = Phase::rowing, .isActive = true, .workoutTimeRemaining = 538.5, .elapsed = 61.5, .durationLimit = 600},
         u"REMAINING"_s, u"000859"_s, true, false},
        {"distance piece elapsed rounds down", {.phase = Phase::rowing, .isActive = true, .elapsed = 125.9}, u"ELAPSED"_s, u"000205"_s, true, false},
        {"paused distance piece", {.phase = Phase::paused, .elapsed = 61}, u"ELAPSED"_s, u"000101"_s, true, false},
        {"ready without a limit", {.raceReady = true}, u"ELAPSED"_s, u"000000"_s, true, false},
        {"ready with a limit", {.raceReady = true, .durationLimit = 1200}, u"REMAINING"_s, u"002000"_s, true, false},
        {"a race under a limit shows the time left", {.phase = Phase::rowing, .isActive = true, .elapsed = 100.5, .durationLimit = 600},
         u"REMAINING"_s, u"000820"_s, true, false},
        {"a limited race paused past its limit", {.phase = Phase::paused, .elapsed = 700, .durationLimit = 600},
         u"REMAINING"_s, u"000000"_s, true, false},
        {"a piece paused past an hour", {.phase = Phase::paused, .elapsed = 3725.2}, u"ELAPSED"_s, u"010205"_s, true, false},
        {"a hundred hours", {.phase = Phase::rowing, .isActive = true, .elapsed = 400'000}, u"ELAPSED"_s, u"995959"_s, true, false},
        {"below one second", {.warmupSelected = true, .warmupRemaining = 0.0}, u"WARM-UP"_s, u"000000"_s, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SessionTimerReading reading = SessionTimerModel::read(c.in);
        EXPECT_EQ(reading.label, c.label);
        EXPECT_EQ(reading.digits, c.digits);
        EXPECT_EQ(reading.active(), c.active);
        EXPECT_EQ(reading.warm, c.warm);
    }
    EXPECT_EQ(SessionTimerModel::read({}).accessibleName, u"Timer inactive"_s);
    // The spoken form drops leading zeros and uses a colon, so it is 2:05 where the digits are
    // 000205.
    EXPECT_EQ(SessionTimerModel::read({.phase = Phase::rowing, .isActive = true, .elapsed = 125.9}).accessibleName,
              u"ELAPSED: 2:05"_s);
    // One bit per segment: 8 sets all seven low bits, 0 lacks bit 6 and 9 lacks bit 4.
    EXPECT_EQ(SessionTimerModel::segmentMask(u'0'), 0x3F);
    EXPECT_EQ(SessionTimerModel::segmentMask(u'8'), 0x7F);
    EXPECT_EQ(SessionTimerModel::segmentMask(u'9'), 0x6F);
}

class SessionClocks : public EngineTest
{
};

// Ticks arrive far more often than the shown second changes, so both models must stay silent until
// their text differs. A signal for each tick would make listeners update for nothing.
TEST_F(SessionClocks, ATickInsideTheShownSecondSaysNothingAndTheNextSecondSaysItOnce)
{
    // The session must be open before the models take their context and before the run is fetched,
    // since both come from the store.
    open(demoSetup(2, Workout{.amount = 2000}));
    SessionTimerModel timer;
    timer.setContext(contextOf(*store));
    HeaderModel header;
    header.setContext(contextOf(*store));
    SessionRun &run = *store->run();
    const double t = clock.now();
    run.start(t, false);
    run.tick(t + 3.0); // the start signal: rowing from 0 s, ten seconds of piece a second in demo
    ASSERT_EQ(store->phase(), Phase::rowing);
    // The spies are attached after the start signal, so changes during the countdown don't enter
    // the counts.
    QSignalSpy timerSaid(&timer, &SessionTimerModel::readingChanged);
    QSignalSpy clockSaid(&header, &HeaderModel::raceClockChanged);
    EXPECT_EQ(timer.digits(), u"000000"_s);
    EXPECT_EQ(header.raceClock(), u"0:00"_s);

    // The field "at" is measured in real seconds from the start call, and "said" is the number of
    // signals expected from that single tick.
    struct Step { const char *name; double at; int said; QString digits; QString raceClock; QString accessibleName; };
    // Piece time is ten times what has passed since 3.0: 3.098 gives 0.98 s and stays at zero,
    // 3.12 gives 1.2 s, and 9.05 gives 60.5 s. That last jump skips many seconds but must still
    // cause one signal, because it is one tick.
    const Step kSteps[] = {
        {"a tenth in", 3.01, 0, u"000000"_s, u"0:00"_s, u"ELAPSED: 0:00"_s},
        {"nearly a second", 3.098, 0, u"000000"_s, u"0:00"_s, u"ELAPSED: 0:00"_s},
        {"past a second", 3.12, 1, u"000001"_s, u"0:01"_s, u"ELAPSED: 0:01"_s},
        {"inside that second", 3.15, 0, u"000001"_s, u"0:01"_s, u"ELAPSED: 0:01"_s},
        {"past a minute", 9.05, 1, u"000100"_s, u"1:00"_s, u"ELAPSED: 1:00"_s},
        {"inside that minute's first second", 9.09, 0, u"000100"_s, u"1:00"_s, u"ELAPSED: 1:00"_s},
    };
    for (const Step &step : kSteps) {
        SCOPED_TRACE(step.name);
        run.tick(t + step.at);
        EXPECT_EQ(timerSaid.count(), step.said);
        EXPECT_EQ(clockSaid.count(), step.said);
        EXPECT_EQ(timer.digits(), step.digits);
        EXPECT_EQ(header.raceClock(), step.raceClock);
        EXPECT_EQ(timer.accessibleName(), step.accessibleName);
        // Cleared after each step, so that the next count covers one tick and not the sum so far.
        timerSaid.clear();
        clockSaid.clear();
    }
}

// Connecting takes the label even while an earlier event is still publishing, but the chip's first
// flag and its detail text keep following the publishing. While publishing, the detail is a fixed
// sentence; otherwise the given status is passed through, as with "Offline · 3 queued".
TEST(BroadcastIndicator, ChipByConnectionPublishingAndSwitch)
{
    struct Case
    {
        const char *name;
        BroadcastChipInputs in;
        BroadcastChip chip;
    } const cases[] = {
        {"never connected", {}, {false, u"Local only · Connect"_s, false, {}}},
        {"connecting", {.connecting = true, .enabled = true, .status = u"Reconnecting…"_s},
         {false, u"Connecting…"_s, true, u"Reconnecting…"_s}},
        {"connecting while an earlier event publishes", {.connecting = true, .isPublishing = true, .enabled = true, .eventName = u"Regatta"_s},
         {true, u"Connecting…"_s, true, u"Updates received online"_s}},
        {"publishing", {.isPublishing = true, .enabled = true, .eventName = u"Regatta"_s},
         {true, u"Live · Regatta"_s, true, u"Updates received online"_s}},
        {"switched on, not updating", {.enabled = true, .status = u"Offline · 3 queued"_s},
         {false, u"Not updating online"_s, true, u"Offline · 3 queued"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BroadcastIndicatorModel::chip(c.in), c.chip);
    }
}

// A monitor counts once its link is connected; the steps on the way there, such as connecting or
// discovering services, count as zero. The loops cover ten states with four numbers of monitors.
TEST(ConnectionStatusBox, CountsConnectedMonitorsInEveryLinkState)
{
    using State = MonitorLink::State;
    const State states[] = {State::waitingForBluetooth, State::bluetoothOff, State::bluetoothDenied, State::searching,
                            State::connecting,          State::discoveringServices, State::connected,
                            State::disconnected,        State::timedOut,     State::failed};
    for (int monitors : {0, 1, 8, 60}) {
        for (State state : states) {
            SCOPED_TRACE(testing::Message() << monitors << " monitors, state " << int(state));
            // Each link gets a fresh random key, because inserting under a repeated key would
            // replace the earlier link and lower the count.
            MonitorLinks links;
            for (int i = 0; i < monitors; ++i)
                links.insert(QUuid::createUuid(), MonitorLink{state, {}});
            const int count = ConnectionStatusBoxModel::physicalErgCount(links);
            EXPECT_EQ(count, state == State::connected ? monitors : 0);
            const ConnectionBox box = ConnectionStatusBoxModel::box({.physicalErgCount = count});
            EXPECT_EQ(box.bluetoothText, QString::number(count) + u" ergs connected"_s);
            // The tone turns positive from the first connected erg; at zero it stays secondary,
            // not attention.
            EXPECT_EQ(box.bluetoothTone, count > 0 ? StatusTone::positive : StatusTone::secondary);
            // Denied permission wins over the count: even with 60 ergs connected the row asks for
            // permission.
            const ConnectionBox denied = ConnectionStatusBoxModel::box({.bluetoothDenied = true, .physicalErgCount = count});
            EXPECT_EQ(denied.bluetoothText, u"Permission needed"_s);
            EXPECT_EQ(denied.bluetoothTone, StatusTone::attention);
        }
    }
}

// Publishing decides first and reads as synced with or without a destination. When not publishing,
// a bound destination asks for attention, and the connection then chooses between "Syncing" and
// "Disconnected". A connection without a destination stays local and neutral.
TEST(ConnectionStatusBox, LiveRowByPublishingDestinationAndConnection)
{
    struct Case
    {
        const char *name;
        ConnectionBoxInputs in;
        StatusTone tone;
        QString text;
    } const cases[] = {
        {"publishing", {.isPublishing = true}, StatusTone::positive, u"Synced"_s},
        {"publishing, bound", {.isPublishing = true, .hasLiveDestination = true}, StatusTone::positive, u"Synced"_s},
        {"local", {.connected = true}, StatusTone::secondary, u"Local only"_s},
        {"bound, reachable", {.hasLiveDestination = true, .connected = true}, StatusTone::attention, u"Syncing"_s},
        {"bound, unreachable", {.hasLiveDestination = true}, StatusTone::attention, u"Disconnected"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ConnectionBox box = ConnectionStatusBoxModel::box(c.in);
        EXPECT_EQ(box.liveTone, c.tone);
        EXPECT_EQ(box.liveText, c.text);
    }
}

// Ready is measured against the ergs expected, not against those connected, so eight connected
// with seven ready isn't complete. None expected doesn't count as ready either, although 0 of 0
// would match.
TEST(RaceStatusStrip, ReadinessForNoneOneEightAndSixtyErgs)
{
    struct Case
    {
        const char *name;
        // By position, the first number is the total in the ready text, the second the connected
        // ergs and the fourth the ready ones.
        ErgStatusCounts counts;
        bool allReady;
        QString ready;
        QString connected;
    } const cases[] = {
        {"none expected", {0, 0, 0, 0}, false, u"0 of 0 ergs ready"_s, u"0 connected"_s},
        {"one ready", {1, 1, 1, 1}, true, u"1 of 1 ergs ready"_s, u"1 connected"_s},
        {"one connected, not ready", {1, 1, 0, 0}, false, u"0 of 1 ergs ready"_s, u"1 connected"_s},
        {"eight of eight", {8, 8, 8, 8}, true, u"8 of 8 ergs ready"_s, u"8 connected"_s},
        {"seven of eight", {8, 8, 8, 7}, false, u"7 of 8 ergs ready"_s, u"8 connected"_s},
        {"sixty, none connected", {60, 0, 0, 0}, false, u"0 of 60 ergs ready"_s, u"0 connected"_s},
        {"sixty ready", {60, 60, 60, 60}, true, u"60 of 60 ergs ready"_s, u"60 connected"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const StatusStrip strip = RaceStatusStripModel::strip({.counts = c.counts});
        EXPECT_EQ(strip.allReady, c.allReady);
        // The symbol must follow the same flag as the text, so a filled check mark can't stand
        // beside an incomplete count.
        EXPECT_EQ(strip.readinessSymbol, c.allReady ? u"checkmark.circle.fill"_s : u"circle.dashed"_s);
        EXPECT_EQ(strip.readyText, c.ready);
        EXPECT_EQ(strip.connectedText, c.connected);
    }
}

// Under the ready-check sheet the strip shows the sheet's count of ergs ready of the ergs in its
// check, whatever the store's counts; the connected ergs stay the store's.
TEST(RaceStatusStrip, UnderTheReadyCheckSheetTheStripShowsTheSheetsCount)
{
    // In the crew case the store expects 5 ergs but the sheet checks 4, so 4 of 4 is ready where
    // the store's counts would give 4 of 5. An empty check of 0 of 0 again isn't ready.
    struct Case
    {
        const char *name;
        ErgStatusCounts counts;
        RootViewState::ReadyCheckCount sheet;
        bool allReady;
        QString ready;
    } const cases[] = {
        {"receiving but not checked", {48, 48, 48, 48}, {0, 48}, false, u"0 of 48 ergs ready"_s},
        {"checked, one gone stale", {48, 48, 48, 48}, {47, 48}, false, u"47 of 48 ergs ready"_s},
        {"a crew without an erg", {5, 4, 4, 4}, {4, 4}, true, u"4 of 4 ergs ready"_s},
        {"no ergs in the check", {0, 0, 0, 0}, {0, 0}, false, u"0 of 0 ergs ready"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const StatusStrip strip = RaceStatusStripModel::strip({.counts = c.counts, .readyCheckCount = c.sheet});
        EXPECT_EQ(strip.allReady, c.allReady);
        EXPECT_EQ(strip.readyText, c.ready);
        EXPECT_EQ(strip.connectedText, u"%1 connected"_s.arg(c.counts.connected));
    }
}

TEST(RaceStatusStrip, HelpIssuesBluetoothAndFundraising)
{
    // Looks for a phrase instead of the whole sentence, so other wording in the help can change
    // without breaking this check.
    EXPECT_TRUE(RaceStatusStripModel::strip({.preparationStage = EventStage::readyCheck}).readinessHelp.contains(u"accepted workout"_s));
    EXPECT_FALSE(RaceStatusStripModel::strip({.preparationStage = EventStage::warmUp}).readinessHelp.contains(u"accepted workout"_s));
    EXPECT_FALSE(RaceStatusStripModel::strip({.busy = true}).readinessEnabled);

    // Two issues go in and the first is shown, so the order of the list decides what the user
    // reads. With the controls hidden the issue is held back, even though the list is the same.
    const QStringList issues{u"Enter a race name."_s, u"Add a workout."_s};
    const StatusStrip expanded = RaceStatusStripModel::strip({.configurationIssues = issues, .controlsVisible = true});
    EXPECT_TRUE(expanded.showsIssue);
    EXPECT_EQ(expanded.issueText, u"Enter a race name."_s);
    EXPECT_FALSE(RaceStatusStripModel::strip({.configurationIssues = issues, .controlsVisible = false}).showsIssue);

    const StatusStrip denied = RaceStatusStripModel::strip({.bluetoothDenied = true, .bluetoothLabel = u"Bluetooth permission denied"_s});
    EXPECT_EQ(denied.bluetoothSymbol, u"exclamationmark.triangle.fill"_s);
    EXPECT_TRUE(denied.bluetoothDenied);
    EXPECT_EQ(RaceStatusStripModel::strip({}).bluetoothSymbol, u"antenna.radiowaves.left.and.right"_s);

    // The pledged amount decides whether fundraising is shown, and zero hides it just as a missing
    // amount does. The money strings arrive already formatted and are placed into the sentences as
    // they are.
    EXPECT_FALSE(RaceStatusStripModel::strip({}).showsFundraising);
    EXPECT_FALSE(RaceStatusStripModel::strip({.pledged = 0.0}).showsFundraising);
    const StatusStrip money = RaceStatusStripModel::strip({.pledged = 500.0, .earnedMoney = u"$120.00"_s, .pledgedMoney = u"$500.00"_s});
    EXPECT_TRUE(money.showsFundraising);
    EXPECT_EQ(money.earnedText, u"$120.00 earned"_s);
    EXPECT_EQ(money.pledgedText, u"of $500.00 pledged"_s);
    EXPECT_EQ(money.fundraisingAccessibleName, u"Fundraising: $120.00 earned of $500.00 pledged"_s);
}

/*
 * Drives the header, its status strip and the group workout panel through a `ScreenHarness`: items
 * are clicked by object name, a simulated clock is advanced by hand, and the result is read both
 * from the screen and from the session store. A race goes through a named setup, a passed ready
 * check and a countdown before it rows; tests either click along that path or jump into it with
 * `enterState()`. After a flag or the store is changed directly, `settle()` lets the window catch
 * up before its items are read or clicked. The `WindowReactions` tests show no view and look only
 * at the state that those reactions change.
 */
#include "sessionwindowtesting.h"

#include "shell/displaysettings.h"
#include "workouts/groupworkoutcontrolsmodel.h"
#include "control/racecontrolpanelmodel.h"
#include "shell/rootviewstate.h"
#include "app/sessionwindows.h"
#include "app/windowreactions.h"
#include "live/connectioncode.h"
#include "session/sessionstates.h"
#include "session/sessionstore.h"
#include "session/sessionbinding.h"
#include "session/sessionmonitors.h"
#include "session/sessionreadiness.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "support/drive.h"
#include "support/fakeliveservice.h"
#include "support/screenharness.h"

#include <QFile>
#include <QQmlComponent>
#include <QQuickItem>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A demo race whose setup has no problems, so "Prepare Ergs" opens the ready check.
void nameTheRace(SessionStore &store)
{
    // The whole workout is replaced, not just its name, so anything a test set on the workout
    // earlier is lost.
    Workout workout = shortPiece();
    workout.name = u"Harbour sprint"_s;
    store.setWorkout(workout);
}

// Reads the tile's property, not its drawn text, so a shortened label does not matter. The tile
// must already exist, because the result of `find()` is used directly.
QString tileAction(ScreenHarness &screen, int stage)
{
    return screen.find(u"stageTile"_s + QString::number(stage))->property("actionTitle").toString();
}

// What the ready-check sheet does once it opens: loads the workout and checks the ergs.
void runReadyCheck(ScreenHarness &screen, SessionStore &store)
{
    // The probe holds the running task while the room and the clock move it on. `done()` says only
    // that the task ended, not that the ergs passed, so callers check `raceReady()` afterwards.
    TaskProbe<void> run(store.monitors()->sendWorkout());
    screen.room.settle();
    screen.advance(0.5);
    EXPECT_TRUE(run.done());
}

} // namespace

// Compiles each view without creating it: this catches a file or type that cannot be resolved, but
// not a binding that fails once the view has data.
TEST(HeaderScreens, EveryInstrumentLoadsOnItsOwn)
{
    ScreenHarness screen;
    for (const char *view : {"App/RootView", "Control/RaceControlPanel", "Workouts/GroupWorkoutControls",
                             "Control/SessionTimerDisplay", "App/WindowOverlays", "Control/RaceStatusStrip",
                             "Control/ConnectionStatusBox", "Control/BroadcastIndicator"}) {
        // "Control/RaceStatusStrip" becomes qrc:/Catchboard/Control/RaceStatusStrip.qml.
        QQmlComponent component(&screen.engine, QUrl(u"qrc:/Catchboard/"_s + QString::fromLatin1(view) + u".qml"_s));
        ASSERT_FALSE(component.isError()) << component.errorString().toStdString();
    }
}

TEST(HeaderScreens, ADemoRaceIsPreparedStartedPausedResumedAndFinishedFromTheHeader)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.openDemoSession();
    SessionStore &store = main.store();
    RootViewState &state = main.state();
    nameTheRace(store);
    screen.settle();
    EXPECT_EQ(tileAction(screen, 1), u"Start Warm-up"_s);
    screen.screenshot(u"pre-event"_s);

    screen.click(u"stageTile1"_s);
    EXPECT_EQ(store.eventStage(), EventStage::warmUp);
    // A tile's action depends on the current stage: from warm-up, the tile behind offers the way
    // back and the tile ahead the next step.
    EXPECT_EQ(tileAction(screen, 0), u"Back to Pre-Event"_s);
    EXPECT_EQ(tileAction(screen, 2), u"Prepare Ergs"_s);

    screen.click(u"stageTile2"_s);
    EXPECT_TRUE(state.readinessSheet()) << "a setup without problems opens the ready check";
    EXPECT_FALSE(state.raceSetup());
    // Opening the sheet only sets a flag as far as this test relies on it; the check is run here,
    // and the flag is then cleared before the header is clicked again.
    runReadyCheck(screen, store);
    state.setReadinessSheet(false);
    ASSERT_TRUE(store.readiness()->raceReady()) << store.errorText().toStdString();
    EXPECT_EQ(tileAction(screen, 3), u"Start Race"_s);
    EXPECT_EQ(screen.text(u"timerLabel"_s), u"ELAPSED"_s);

    screen.click(u"stageTile3"_s);
    EXPECT_EQ(store.phase(), Phase::countdown);
    EXPECT_EQ(screen.text(u"timerLabel"_s), u"START IN"_s);
    EXPECT_TRUE(screen.isShown(u"countdownLayer"_s));
    screen.screenshot(u"countdown"_s);

    // The count takes every click, the race control panel's under its veil included; the
    // countdown's own "Cancel start" is the way back.
    screen.click(u"stageTile1"_s);
    EXPECT_FALSE(screen.isShown(u"returnConfirmation"_s)) << "the click went through the countdown";
    EXPECT_FALSE(state.competitionConfirmation());
    EXPECT_EQ(store.phase(), Phase::countdown);
    EXPECT_TRUE(screen.isShown(u"cancelStartButton"_s));

    // The countdown is over after a little more than 3 seconds, so 3.5 leaves some margin without
    // rowing for long.
    screen.advance(3.5);
    ASSERT_EQ(store.phase(), Phase::rowing);
    // The operator's pointer rests on the header, which keeps it expanded while the race runs.
    state.setToolbarHover(true);
    screen.settle();
    EXPECT_EQ(tileAction(screen, 3), u"Pause Race"_s);
    // The same tile starts, pauses and resumes: what a click does follows from the phase, so these
    // clicks must come in this order.
    screen.click(u"stageTile3"_s);
    EXPECT_EQ(store.phase(), Phase::paused);
    EXPECT_EQ(screen.find(u"stageTile3"_s)->property("name").toString(), u"Racing · Paused"_s);
    screen.screenshot(u"paused"_s);

    screen.click(u"stageTile3"_s);
    EXPECT_EQ(store.phase(), Phase::rowing);
    screen.advance(1.0);

    // Finishing takes two clicks: the tile only opens the question, and the phase changes when it
    // is confirmed.
    screen.click(u"stageTile4"_s);
    ASSERT_TRUE(screen.isShown(u"finishConfirmation"_s));
    screen.click(u"confirmFinishButton"_s);
    EXPECT_EQ(store.phase(), Phase::results);
    // Both optionals are asserted before their ids are read, since dereferencing an empty one is
    // undefined. Equal ids show that the sheet holds the race just finished.
    ASSERT_TRUE(store.results()->latest().has_value());
    ASSERT_TRUE(state.summaryResult().has_value()) << "a new race result opens the results sheet";
    EXPECT_EQ(state.summaryResult()->id, store.results()->latest()->id);
    EXPECT_EQ(tileAction(screen, 5), u"Review & Certify"_s);
    screen.screenshot(u"finished"_s);
}

TEST(HeaderScreens, ARefusedStartLeavesTheStoresSentence)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.openDemoSession();
    SessionStore &store = main.store();
    nameTheRace(store);
    // Moves on to warm-up only; no ready check has run, which is what the store refuses further
    // down.
    screen.click(u"stageTile1"_s);
    // The model comes out of a `QVariant`, which yields null when the stored type does not match;
    // hence the assertion on the next line.
    auto *panel = screen.find(u"raceControlsSlot"_s)->property("model").value<RaceControlPanelModel *>();
    ASSERT_NE(panel, nullptr);
    // Empty beforehand, so the sentence read at the end can only come from the refused start.
    EXPECT_TRUE(panel->error().isEmpty());
    // A start the ready check has not passed, as a stale click would ask for it: the store
    // refuses and the panel passes on its sentence.
    store.run()->startCheckedRace();
    EXPECT_EQ(store.phase(), Phase::ready);
    EXPECT_EQ(panel->error(), u"Race is not ready. Check each erg's workout and live metre signal."_s);
}

TEST(HeaderScreens, TheHeaderCollapsedDuringARaceShowsTheBroadcastChip)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.openDemoSession();
    // Jumps straight to rowing. With the pointer also marked as off the header, nothing keeps the
    // header expanded.
    enterState(main.store(), screen.clock, screen.room, SessionState::rowing);
    main.state().setToolbarHover(false);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"collapsedHeader"_s))
        << "error: " << main.store().errorText().toStdString() << " hover " << main.state().toolbarHover()
        << " confirmation " << main.state().competitionConfirmation() << " phase " << int(main.store().phase());
    EXPECT_EQ(screen.text(u"broadcastStatus"_s), u"Local only · Connect"_s);
    EXPECT_FALSE(screen.isShown(u"broadcastCaption"_s));
    screen.screenshot(u"collapsed"_s);
    // A pointer that reaches the chip expands the header first (it hovers it), so the chip is
    // worked from the keyboard here.
    screen.item(u"broadcastChipSlot"_s)->forceActiveFocus();
    // The key press goes to the item with focus, so the chip must be given the focus first.
    screen.press(Qt::Key_Space);
    EXPECT_TRUE(main.state().broadcastSettings());

    // Cleared so that the later check proves the click on the live row opened the settings, and
    // not the key press before it.
    main.state().setBroadcastSettings(false);
    screen.click(u"showRaceControlsButton"_s);
    ASSERT_TRUE(screen.isShown(u"expandedHeader"_s));
    screen.click(u"liveRow"_s);
    EXPECT_TRUE(main.state().broadcastSettings());
    EXPECT_EQ(screen.text(u"liveState"_s), u"Local only"_s);
    screen.screenshot(u"expanded"_s);
}

// The collapsed row shows only during a race, so a launch does not make it; the first race that
// collapses the header makes it, and it is kept, working, as the header expands and collapses again.
TEST(HeaderScreens, TheCollapsedRowIsMadeWhenARaceFirstCollapsesTheHeader)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.settle();
    // `find()` is used because null means the item was never made; `isShown()` would also be false
    // for one that exists but is hidden.
    for (const QString &name : {u"collapsedHeader"_s, u"showRaceControlsButton"_s, u"broadcastChipSlot"_s})
        EXPECT_EQ(screen.find(name), nullptr) << name.toStdString() << " is made at launch";
    screen.openDemoSession();
    EXPECT_EQ(screen.find(u"collapsedHeader"_s), nullptr) << "made before a race collapses the header";

    enterState(main.store(), screen.clock, screen.room, SessionState::rowing);
    main.state().setToolbarHover(false);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"collapsedHeader"_s));
    EXPECT_FALSE(screen.isShown(u"expandedHeader"_s));
    EXPECT_TRUE(screen.isShown(u"showRaceControlsButton"_s));
    EXPECT_TRUE(screen.isShown(u"broadcastChipSlot"_s));
    // Laid out in the header's place: across the window's top, at least its 32 points high.
    QQuickItem *row = screen.item(u"collapsedHeader"_s);
    // The row's own position is relative to its parent, so its rectangle is mapped to window
    // coordinates before it is compared with the window.
    const QRectF placed = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
    EXPECT_GE(placed.height(), 32.0);
    // The bounds are loose on purpose of layout changes: in a window of 1200 by 800 the row must
    // be wider than 600 and start above 200, and lie wholly inside the window.
    EXPECT_GT(placed.width(), screen.window()->width() / 2.0);
    EXPECT_LT(placed.top(), screen.window()->height() / 4.0);
    EXPECT_TRUE(QRectF(0, 0, screen.window()->width(), screen.window()->height()).contains(placed));

    screen.click(u"showRaceControlsButton"_s);
    EXPECT_TRUE(screen.isShown(u"expandedHeader"_s));
    EXPECT_FALSE(screen.isShown(u"collapsedHeader"_s));
    // Comparing pointers shows that expanding the header hides the row and does not destroy it;
    // the second collapse below must bring back the same object.
    EXPECT_EQ(screen.find(u"collapsedHeader"_s), row) << "the row is kept once made";

    main.state().setToolbarHover(false);
    screen.settle();
    EXPECT_TRUE(screen.isShown(u"collapsedHeader"_s));
    EXPECT_EQ(screen.item(u"collapsedHeader"_s), row);
}

// The strip's setup problem shows only while the setup has one, so a launch does not make it; the
// first problem makes it, in the strip, and it opens the setup; it goes with the problem and is
// kept for the next.
TEST(HeaderScreens, TheStripsSetupProblemIsMadeWhenTheSetupFirstHasOne)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.settle();
    EXPECT_EQ(screen.find(u"setupIssueButton"_s), nullptr) << "made at launch";

    screen.openDemoSession();
    SessionStore &store = main.store();
    // A race with no name is a problem of its setup.
    Workout unnamed = store.workout();
    // Only the name is emptied on a copy of the current workout, so the other fields stay as the
    // demo session set them.
    unnamed.name.clear();
    store.setWorkout(unnamed);
    screen.settle();
    ASSERT_FALSE(store.readiness()->raceConfigurationIssues().isEmpty());
    ASSERT_TRUE(screen.isShown(u"setupIssueButton"_s));
    // The strip shows the first problem of the list. `value(0)` gives an empty string for an empty
    // list, where indexing would be out of range.
    EXPECT_EQ(screen.text(u"setupIssueText"_s), store.readiness()->raceConfigurationIssues().value(0));
    QQuickItem *button = screen.item(u"setupIssueButton"_s);
    const QRectF placed = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
    QQuickItem *strip = screen.item(u"bluetoothElement"_s);
    // Both edges are in window coordinates: the button has to start to the right of where the
    // Bluetooth status ends.
    EXPECT_GT(placed.left(), strip->mapToScene(QPointF(strip->width(), 0)).x()) << "not after the Bluetooth status";
    EXPECT_GT(placed.width(), 0.0);
    screen.screenshot(u"problem"_s);
    screen.click(u"setupIssueButton"_s);
    EXPECT_TRUE(main.state().raceSetup());
    // The setup is put away by its flag, with the problem still there; the button must go because
    // of the name set next, not because the setup closed.
    main.state().setRaceSetup(false);
    screen.settle();

    nameTheRace(store);
    screen.settle();
    ASSERT_TRUE(store.readiness()->raceConfigurationIssues().isEmpty());
    EXPECT_FALSE(screen.isShown(u"setupIssueButton"_s));
    EXPECT_EQ(screen.find(u"setupIssueButton"_s), button) << "the button is kept once made";
}

TEST(HeaderScreens, TheStatusStripFollowsTheLiveLinkAsItDropsAndReturns)
{
    using Endpoint = FakeLiveService::Endpoint;
    using Fault = FakeLiveService::Fault;
    // The same id and key go to the fake service and into the connection code; they have to agree
    // for the connection to be accepted.
    const QString event = u"6F1C2A4E-8D3B-4C5A-9E7F-0A1B2C3D4E5F"_s;
    const QString key = u"publisher-key-123"_s;
    const QString connectIssue = u"Connect this event to Keelwise Live."_s;
    ScreenHarness screen;
    FakeLiveService live;
    live.addEvent(event, key, FakeLiveService::settings(u"Spring Regatta"_s));
    SessionWindow &main = screen.mainWindow();
    screen.openDemoSession();
    SessionStore &store = main.store();
    // With the race named, the list of setup problems is empty once connected, so one that appears
    // later must come from the link.
    nameTheRace(store);
    ConnectionCode code;
    code.server = live.server();
    code.eventId = event;
    code.key = key;
    code.eventName = u"Spring Regatta"_s;
    code.club = u"LRC"_s;
    // The binding is handed the encoded text of the code, not the struct, so the encoding is
    // exercised as well.
    TaskProbe<Result<void>> connected(store.binding()->connectEvent(encodeConnectionCode(code), std::nullopt, {}));
    // The task must be done before its result is read, so a connection that never completes stops
    // the test here.
    ASSERT_TRUE(spinUntil([&] { return connected.done(); }, 10));
    ASSERT_TRUE(connected.result().ok()) << connected.result().error().toStdString();
    screen.settle();
    ASSERT_EQ(store.sessionKind(), SessionKind::event);
    ASSERT_TRUE(store.readiness()->raceConfigurationIssues().isEmpty()) << store.readiness()->raceConfigurationIssues().value(0).toStdString();
    EXPECT_FALSE(screen.isShown(u"setupIssueButton"_s));

    // Moves the clock until the live link is as asked, letting the local service answer between
    // steps.
    const auto runUntilConnected = [&](bool wanted) {
        const auto reached = [&] { return store.broadcast().connected() == wanted; };
        // The limit is 40 seconds on the simulated clock; at half a second a step, that is about
        // 80 steps before giving up.
        const double end = screen.clock.now() + 40;
        while (!reached() && screen.clock.now() < end) {
            // When a step is not answered the loop stops early, and the return value below then
            // reports whether the wanted state was reached anyway.
            if (!stepAnswered(screen, live, 0.5))
                break;
        }
        // Needed even when the link is already as wanted, so that the header's texts are up to
        // date when the caller reads them.
        screen.settle();
        return store.broadcast().connected() == wanted;
    };

    // The heartbeat fails: the header says so and the strip names the problem the setup has now.
    live.setFault(Endpoint::Status, Fault::withStatus(503));
    // Both faults are in place before the clock moves, so no step sees one endpoint failing while
    // the other still answers.
    live.setFault(Endpoint::Ingest, Fault::withStatus(503));
    ASSERT_TRUE(runUntilConnected(false));
    EXPECT_EQ(screen.text(u"liveState"_s), u"Disconnected"_s);
    // Nothing in the workout has changed since the strip was clear, so it must follow the link
    // itself and not only edits to the setup.
    ASSERT_TRUE(screen.isShown(u"setupIssueButton"_s)) << "the strip kept the setup of a connected session";
    EXPECT_EQ(screen.text(u"setupIssueText"_s), connectIssue);
    screen.screenshot(u"status-strip-live-lost"_s);

    // Reconnected: the problem leaves the strip again.
    live.clearFault(Endpoint::Status);
    live.clearFault(Endpoint::Ingest);
    // The test does not connect again: once the faults are cleared, the link has to come back by
    // itself as the clock runs.
    ASSERT_TRUE(runUntilConnected(true));
    EXPECT_FALSE(screen.isShown(u"setupIssueButton"_s)) << "the strip kept the problem of a lost link";
}

TEST(HeaderScreens, AfterARelaunchInDemoModeTheStripSaysBluetoothIsNotInUse)
{
    // The first run leaves a demo session behind.
    QByteArray state;
    {
        ScreenHarness first;
        first.mainWindow();
        first.openDemoSession();
        ASSERT_TRUE(first.mainWindow().store().demoMode());
        // Saved explicitly so that the file is complete when it is read below. Its bytes outlive
        // this scope, while the first harness does not.
        first.mainWindow().store().save();
        QFile file(first.paths.file(u"state.json"_s));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        state = file.readAll();
    }

    ScreenHarness screen;
    {
        // The file has to be in place before `mainWindow()` is first called on this harness. The
        // block closes it, which writes out what is still buffered.
        QFile file(screen.paths.file(u"state.json"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(state), state.size());
    }
    SessionWindow &main = screen.mainWindow();
    // No demo session is opened on this harness, so demo mode can only come from the saved file.
    ASSERT_TRUE(main.store().demoMode());
    // Five simulated minutes, so that a Bluetooth start that comes late would be noticed too.
    screen.advance(300);
    // Nothing asked for Bluetooth, and the strip says so rather than that it is starting.
    EXPECT_EQ(screen.room.centralCount(), 0);
    EXPECT_EQ(screen.text(u"bluetoothStatus"_s), u"Bluetooth not in use"_s);
    screen.screenshot(u"demo-relaunched"_s);
}

TEST(HeaderScreens, AGroupWorkoutRunsFromItsPanelAndTakesTheNextWorkout)
{
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    SessionStore &store = window.store();
    store.roster()->setMode(RosterMode::demo);
    // The queue holds only what comes after the current workout: one current and one queued make
    // the "#1 OF 2" checked below.
    editState(store, [](SavedState &s) {
        s.sessionKind = SessionKind::groupWorkout;
        s.workoutQueue = QList<Workout>{Workout{.workoutTitle = u"Second piece"_s, .amount = 100}};
    });
    store.setWorkout(Workout{.workoutTitle = u"First piece"_s, .amount = 100});
    ErgIds all;
    for (const Erg &erg : store.roster()->available())
        all.insert(erg.id);
    // Selects every available erg, so the workout is loaded on all of them.
    store.setSelected(all);
    screen.show(u"qrc:/Catchboard/Workouts/GroupWorkoutControls.qml"_s, QSize(360, 320),
                {{u"context"_s, QVariant::fromValue(&window.context())}});
    EXPECT_EQ(screen.text(u"nowLine"_s), u"NOW · #1 OF 2"_s);
    EXPECT_EQ(screen.text(u"nextLine"_s), u"Next · #2 Second piece"_s);
    EXPECT_EQ(screen.text(u"workoutHeading"_s), u"PREPARE WORKOUT"_s);
    screen.screenshot(u"idle"_s);

    screen.click(u"playPauseButton"_s); // loads the ergs and opens the ready check
    EXPECT_TRUE(window.state().readinessSheet());
    // The same two steps as in `runReadyCheck()`, but without sending the workout, because the
    // button has already done that.
    screen.room.settle();
    screen.advance(0.5);
    ASSERT_TRUE(store.readiness()->raceReady()) << store.errorText().toStdString();
    EXPECT_EQ(screen.text(u"workoutHeading"_s), u"READY TO START"_s);

    screen.click(u"playPauseButton"_s);
    EXPECT_EQ(store.phase(), Phase::countdown);
    // During the count there is nothing to pause, so only the finish button works and serves as
    // the way to stop.
    EXPECT_FALSE(screen.item(u"playPauseButton"_s)->isEnabled());
    EXPECT_TRUE(screen.item(u"finishButton"_s)->isEnabled());
    screen.advance(3.5);
    ASSERT_EQ(store.phase(), Phase::rowing);
    EXPECT_EQ(screen.text(u"workoutHeading"_s), u"WORKOUT"_s);

    screen.click(u"playPauseButton"_s);
    EXPECT_EQ(store.phase(), Phase::paused);
    EXPECT_EQ(screen.text(u"workoutHeading"_s), u"PAUSED"_s);
    screen.screenshot(u"paused"_s);
    screen.click(u"playPauseButton"_s);
    EXPECT_EQ(store.phase(), Phase::rowing);
    screen.advance(1.0);

    // One click is enough here, with no question as in a race. The result goes into the history
    // and the queued workout becomes the current one; the finished one still counts, hence "#2 OF
    // 2".
    screen.click(u"finishButton"_s);
    EXPECT_EQ(store.saved().history.size(), 1);
    EXPECT_EQ(screen.text(u"nowLine"_s), u"NOW · #2 OF 2"_s);
    EXPECT_EQ(screen.text(u"workoutTitle"_s), u"Second piece"_s);
    EXPECT_EQ(screen.text(u"nextLine"_s), u"Last workout"_s);
    EXPECT_FALSE(window.state().summaryResult().has_value()) << "a group workout does not open the results sheet";
    screen.screenshot(u"next"_s);

    // Restarting asks first, and cancelling only closes the question.
    screen.click(u"restartButton"_s);
    ASSERT_TRUE(screen.isShown(u"restartConfirmation"_s));
    screen.click(u"cancelRestartButton"_s);
    EXPECT_FALSE(screen.isShown(u"restartConfirmation"_s));
}

TEST(HeaderScreens, AStopDuringTheGroupCountdownKeepsNoResult)
{
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    SessionStore &store = window.store();
    enterState(store, screen.clock, screen.room, SessionState::countdown);
    editState(store, [](SavedState &s) { s.sessionKind = SessionKind::groupWorkout; });
    screen.show(u"qrc:/Catchboard/Workouts/GroupWorkoutControls.qml"_s, QSize(360, 320),
                {{u"context"_s, QVariant::fromValue(&window.context())}});
    // The shown view is the first child of the window's content. With no child, `value(0)` is null
    // and the cast passes null on, so one assertion covers both a missing view and one of the
    // wrong type.
    auto *panel = qobject_cast<QQuickItem *>(screen.window()->contentItem()->childItems().value(0));
    ASSERT_NE(panel, nullptr);
    auto *controls = panel->property("model").value<GroupWorkoutControlsModel *>();
    ASSERT_NE(controls, nullptr);
    // The button's help promises that nothing is kept; the click below must hold to it, with the
    // phase back at ready and the history empty.
    EXPECT_TRUE(controls->finishHelp().contains(u"no result is kept"_s));
    screen.click(u"finishButton"_s);
    EXPECT_EQ(store.phase(), Phase::ready);
    EXPECT_TRUE(store.saved().history.isEmpty());
}

TEST(WindowReactionsRules, ResetsOnPhaseResultsTeamViewAndZoomMode)
{
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    SessionStore &store = window.store();
    RootViewState &state = window.state();
    // With the chooser up, or in a group workout, no results sheet opens. Both are ruled out here
    // because this test expects one after the finish.
    state.setEventWelcome(false);
    editState(store, [](SavedState &s) { s.sessionKind = SessionKind::localEvent; });
    // Declared after the harness and so destroyed before it, while the context it was given still
    // exists.
    WindowReactions reactions;
    reactions.setContext(&window.context());

    // Page 3 and two seconds on the clock move both values away from where a reset puts them;
    // without this the checks below could pass with no reset at all.
    state.setStatsPage(3);
    screen.advance(2.0);
    enterState(store, screen.clock, screen.room, SessionState::countdown);
    EXPECT_EQ(state.statsPage(), 0) << "a race becoming active goes back to the first page";
    // The position in the zoom cycle is the distance between these two, so equal values mean that
    // the cycle has just restarted.
    EXPECT_EQ(state.zoomClock(), state.zoomCycleStart());
    EXPECT_TRUE(reactions.countdownShown());
    EXPECT_TRUE(reactions.countdownBlocksInput());

    // Just long enough to end the count, yet early enough that the start signal is still up.
    screen.advance(3.05);
    EXPECT_EQ(store.phase(), Phase::rowing);
    EXPECT_TRUE(reactions.showGo());
    EXPECT_FALSE(reactions.countdownBlocksInput()) << "clicks pass during the start signal";
    // Set to a page other than 0 so that the pause, which must keep it, and the resume, which must
    // reset it, can be told apart.
    state.setStatsPage(2);
    store.run()->pauseWorkout();
    EXPECT_EQ(state.statsPage(), 2) << "a pause changes nothing";
    store.run()->resumeWorkout();
    EXPECT_EQ(state.statsPage(), 0) << "a resume is a race becoming active again";

    store.run()->finish(AfterFinish::sameWorkout);
    ASSERT_TRUE(store.results()->latest().has_value());
    ASSERT_TRUE(state.summaryResult().has_value());
    // The sheet holds its own copy of the result, so it has to be emptied when the store's results
    // go.
    store.results()->clearResults();
    EXPECT_FALSE(state.summaryResult().has_value()) << "a cleared result closes the sheet";

    // Two switches of the course mode within a second each leave the cycle at 0.
    for (const RaceZoomMode mode : {RaceZoomMode::track, RaceZoomMode::dynamic}) {
        // Moves the clock on before each switch, so the equality below can hold only if the switch
        // restarted the cycle.
        screen.advance(0.4);
        window.context().displaySettings()->setZoomMode(mode);
        EXPECT_EQ(state.zoomClock(), state.zoomCycleStart()) << int(mode);
    }

    // A crew added in this window switches the lane layout of every window.
    window.context().displaySettings()->setTeamDisplay(TeamDisplay::grouped);
    // The starting point matters: the change is expected when the first crew turns the team view
    // on.
    ASSERT_FALSE(store.teamView());
    store.roster()->addRaceTeam(u"Harbour"_s);
    ASSERT_TRUE(store.teamView());
    // Read through the harness's settings and not the window's context, to show that the change
    // reached the settings the windows share.
    EXPECT_EQ(screen.displaySettings.teamDisplay(), TeamDisplay::teams);
}

TEST(WindowReactionsRules, NoResultsSheetBehindTheChooserOrInAGroupWorkout)
{
    // Each round has just one reason to keep the sheet closed: the chooser in the first, the
    // session kind in the second. A new harness keeps the first round's result out of the second.
    for (const bool chooser : {true, false}) {
        ScreenHarness screen;
        SessionWindow &window = screen.viewWindow();
        window.state().setEventWelcome(chooser);
        WindowReactions reactions;
        reactions.setContext(&window.context());
        if (!chooser)
            editState(window.store(), [](SavedState &s) { s.sessionKind = SessionKind::groupWorkout; });
        enterState(window.store(), screen.clock, screen.room, SessionState::results);
        EXPECT_FALSE(window.state().summaryResult().has_value()) << (chooser ? "chooser" : "group workout");
    }
}

// At the smallest window every stage tile shows its stage and its action whole, in each stage
// of a race: nothing ends in "…".
TEST(HeaderScreens, NoStageTileCutsItsTextsAtTheSmallestWindow)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.openDemoSession();
    SessionStore &store = main.store();
    RootViewState &state = main.state();
    screen.displaySettings.setAutoHideControls(false); // the tiles stay while the race rows
    nameTheRace(store);
    const auto *menuBar = screen.window()->property("menuBar").value<QQuickItem *>();
    // The menu bar takes its height from the window, so it is added to leave 800 for the content:
    // a bar of 30 makes the window 830 high, and no bar adds nothing.
    screen.window()->resize(1200, 800 + (menuBar ? int(menuBar->height()) : 0));
    screen.settle();

    const auto noneCut = [&](const char *stage) {
        SCOPED_TRACE(stage);
        for (int tile = 0; tile < 6; ++tile) {
            // A `std::function`, because the walk calls itself by name, which a plain lambda held
            // in `auto` cannot do through a capture.
            const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
                // A hidden item is skipped with everything below it, so a text that is not on
                // screen cannot fail the check.
                if (!item->isVisible())
                    return;
                // The class is matched by name because Qt keeps its header private; `truncated` is
                // likewise read as a property.
                if (item->inherits("QQuickText")) {
                    EXPECT_FALSE(item->property("truncated").toBool())
                        << "tile " << tile << " cuts \"" << item->property("text").toString().toStdString() << '"';
                }
                for (QQuickItem *child : item->childItems())
                    walk(child);
            };
            QQuickItem *found = screen.item(u"stageTile"_s + QString::number(tile));
            // A failed assertion leaves only this lambda, so the stages after it are still
            // checked.
            ASSERT_NE(found, nullptr);
            walk(found);
        }
        screen.screenshot(QString::fromLatin1(stage).replace(u' ', u'-'));
    };

    noneCut("pre-event");
    screen.click(u"stageTile1"_s);
    noneCut("warm-up"); // "Back to Pre-Event", "Prepare Ergs"
    screen.click(u"stageTile2"_s);
    runReadyCheck(screen, store);
    state.setReadinessSheet(false);
    // The sheet was closed through its flag, so the tiles need a turn to update before their texts
    // are examined.
    screen.settle();
    ASSERT_TRUE(store.readiness()->raceReady()) << store.errorText().toStdString();
    noneCut("ready check"); // "Back to Warm-up", "Start Race"
    screen.click(u"stageTile3"_s);
    screen.advance(3.5);
    ASSERT_EQ(store.phase(), Phase::rowing);
    noneCut("racing"); // "Pause Race", "Finish Race"
    screen.click(u"stageTile3"_s);
    noneCut("paused"); // "Racing · Paused", "Resume Race"
    // Resumes the race first, so that the finish is asked for while it rows.
    screen.click(u"stageTile3"_s);
    screen.click(u"stageTile4"_s);
    screen.click(u"confirmFinishButton"_s);
    // The finish opened the results sheet; it is closed here so that the header is in view for the
    // last check.
    state.setSummaryResult(std::nullopt);
    screen.settle();
    noneCut("race complete"); // "Review & Certify"
}

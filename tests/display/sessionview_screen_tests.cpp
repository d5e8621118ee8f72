/*
 * Drives the session screen through clicks and keys, with the QML view running on a window's own
 * session store and simulated monitors. Each test prepares the store, shows the screen, then finds
 * items by name and checks both what is visible and what the store holds. Where a click or key
 * opens or closes a sheet, the test settles the screen before it looks.
 */
#include "../session/sessionstates.h"
#include "../session/sessiontesting.h"
#include "shell/windowcontext.h"
#include "display/sessionviewmodel.h"
#include "support/screenharness.h"
#include "session/sessionreadiness.h"
#include "session/sessionroster.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// GoogleTest builds a new fixture for each test, so no test sees the store or room another one
// changed. The window and store are references into the harness, which is why the harness is
// declared first: members are initialized in declaration order.
class SessionViewScreen : public ::testing::Test
{
protected:
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    SessionStore &store = window.store();

    // A demo room with every erg chosen, shown on the standalone screen.
    void showDemoRoom()
    {
        editState(store, [](SavedState &s) { s.sessionKind = SessionKind::localEvent; });
        // The mode comes before the list is read, so that the ids collected below are those of the
        // demo roster.
        store.roster()->setMode(RosterMode::demo);
        ErgIds all;
        for (const Erg &erg : store.roster()->available())
            all.insert(erg.id);
        store.setSelected(all);
        show();
    }

    // Stays null until show() has run; the signal spies need it.
    QQuickItem *root = nullptr;

    // Call this after the store is prepared. A failed assertion here leaves only this helper, not
    // the test that called it.
    void show()
    {
        root = screen.show(u"qrc:/Catchboard/Display/SessionView.qml"_s, QSize(1100, 800),
                           {{u"context"_s, QVariant::fromValue(&window.context())}});
        ASSERT_NE(root, nullptr);
        screen.settle();
    }
};

} // namespace

TEST_F(SessionViewScreen, AnUnnamedSessionWithoutErgsCannotCheck)
{
    // An empty workout name is what makes the title fall back to "Untitled event".
    store.setWorkout(Workout{.name = QString()});
    store.setSelected({});
    show();
    EXPECT_EQ(screen.text(u"sessionTitle"_s), u"Untitled event"_s);
    EXPECT_FALSE(screen.item(u"readyCheckButton"_s)->isEnabled());
    EXPECT_FALSE(screen.isShown(u"demoSpeedButton"_s));
    EXPECT_TRUE(screen.isShown(u"setupCard"_s));
    screen.screenshot(u"empty"_s);
}

TEST_F(SessionViewScreen, ADemoPieceRunsFromTheReadyCheckToTheResult)
{
    showDemoRoom();
    EXPECT_EQ(screen.text(u"readyCheckButton"_s), u"Race Ready Check"_s);
    ASSERT_TRUE(screen.item(u"readyCheckButton"_s)->isEnabled());
    EXPECT_EQ(screen.text(u"chosenName0"_s), store.chosenErgs().first().displayName());

    // Demo speed 10 → 1 → 10; the team view's button names the other view.
    EXPECT_EQ(screen.text(u"demoSpeedButton"_s), u"Demo speed: 10×"_s);
    screen.click(u"demoSpeedButton"_s);
    // The store is read directly, so this shows that the click reached it and not just that the
    // button text changed.
    EXPECT_EQ(store.demoSpeed(), 1.0);
    screen.click(u"demoSpeedButton"_s);
    EXPECT_EQ(store.demoSpeed(), 10.0);
    // The starting view is read rather than assumed, so the two clicks are checked as a switch and
    // a switch back.
    const bool teams = store.teamView();
    screen.click(u"teamViewButton"_s);
    EXPECT_EQ(store.teamView(), !teams);
    screen.click(u"teamViewButton"_s);
    EXPECT_EQ(store.teamView(), teams);
    // Fixes the lane view, so that the later click on the same button is known to turn the team
    // view on.
    store.setTeamView(false);
    screen.settle();

    // The "← Workout" and "Edit crew" buttons are the presenter's.
    QSignalSpy chooseWorkout(root, SIGNAL(chooseWorkout()));
    QSignalSpy manageErgs(root, SIGNAL(manageErgs()));
    // The root item only emits a signal for these two buttons. The spies look the signals up by
    // name at run time because QQuickItem does not declare them.
    screen.click(u"chooseWorkoutButton"_s);
    screen.click(u"editCrewButton"_s);
    EXPECT_EQ(chooseWorkout.size(), 1);
    EXPECT_EQ(manageErgs.size(), 1);

    // The ready check opens its sheet over the screen.
    screen.click(u"readyCheckButton"_s);
    screen.settle();
    EXPECT_TRUE(screen.isShown(u"raceReadyCheckSheet"_s));
    screen.screenshot(u"ready-check"_s);
    // Escape has to close the sheet without starting anything, since the next step puts the store
    // into its countdown from here.
    screen.press(Qt::Key_Escape);
    screen.settle();
    EXPECT_FALSE(screen.isShown(u"raceReadyCheckSheet"_s));

    // Countdown, then rowing with live lanes.
    enterState(store, screen.clock, screen.room, SessionState::countdown);
    screen.settle();
    EXPECT_TRUE(screen.isShown(u"countdownBlock"_s));
    EXPECT_FALSE(screen.isShown(u"setupCard"_s));
    screen.advance(4);
    screen.advance(20);
    // The live block, the lanes and the end button checked below need a running piece, so the test
    // stops here if the countdown has not given way to rowing.
    ASSERT_EQ(store.phase(), Phase::rowing);
    EXPECT_TRUE(screen.isShown(u"liveBlock"_s));
    EXPECT_TRUE(screen.isShown(u"endSessionButton"_s));
    EXPECT_EQ(screen.text(u"phaseValue"_s), u"ROWING"_s);
    EXPECT_EQ(screen.text(u"phaseLabel"_s), u"SIMULATED SESSION"_s);
    EXPECT_EQ(screen.text(u"laneStatus0"_s), u"ROWING"_s);
    // The speed is 10 again because the button was clicked twice above. Only the start of the note
    // is compared.
    EXPECT_TRUE(screen.text(u"liveNote"_s).startsWith(u"Demo runs at 10× speed."_s));
    screen.screenshot(u"rowing"_s);

    // The team view groups the lanes by crew.
    screen.click(u"teamViewButton"_s);
    screen.settle();
    // Either kind of lane may come first: a crew shows its rowers and average progress, a lone erg
    // shows "Individual".
    EXPECT_TRUE(screen.text(u"laneDetail0"_s).contains(u"rowers · average progress"_s)
                || screen.text(u"laneDetail0"_s) == u"Individual"_s);
    screen.screenshot(u"teams"_s);

    // "End session" asks first; "Keep rowing" keeps the piece, "End & save results" ends it.
    screen.click(u"endSessionButton"_s);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"keepRowingButton"_s));
    screen.click(u"keepRowingButton"_s);
    screen.settle();
    EXPECT_EQ(store.phase(), Phase::rowing);
    // "Keep rowing" closed the question, so it has to be opened again before the piece can be
    // ended.
    screen.click(u"endSessionButton"_s);
    screen.settle();
    screen.click(u"endAndSaveButton"_s);
    screen.settle();
    EXPECT_EQ(store.phase(), Phase::results);
    EXPECT_TRUE(screen.isShown(u"resultBoard"_s));
    EXPECT_FALSE(screen.isShown(u"setupCard"_s));
    screen.screenshot(u"result"_s);
}

TEST_F(SessionViewScreen, AMonitorHoldingAWorkoutAsksBeforeTheReadyCheck)
{
    SimulatedPM5 &monitor = screen.room.addMonitor(u"PM5 430000201"_s);
    monitor.retrievable = true;
    store.bluetooth().connectMonitor(monitor.id);
    // The connection is completed by settling the room; the check after it confirms the link
    // before the test builds on it.
    screen.room.settle();
    ASSERT_TRUE(store.bluetooth().isConnected(monitor.id));
    // The roster entry takes the monitor's own id, which ties the chosen erg to the connected
    // monitor. Demo mode is switched off so that the monitor's real state counts.
    editState(store, [&](SavedState &s) {
        s.demoMode = false;
        s.ergs = {Erg{.id = monitor.id, .name = u"Bay 1"_s}};
    });
    store.setSelected({monitor.id});
    monitor.workoutState = 1; // a workout runs on the monitor
    monitor.sendGeneralStatus();
    monitor.sendAdditionalStatus();
    // The status messages have to arrive before the screen is shown, since they tell the store
    // that a workout is running.
    screen.room.settle();
    show();
    // Without this condition the click would open the ready check directly, as in the demo test,
    // and the question would never appear.
    ASSERT_TRUE(store.readiness()->needsReplacement());
    ASSERT_TRUE(screen.item(u"readyCheckButton"_s)->isEnabled());

    screen.click(u"readyCheckButton"_s);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"reviewErgsButton"_s));
    // The sheet must wait until the question is answered.
    EXPECT_FALSE(screen.isShown(u"raceReadyCheckSheet"_s));
    screen.screenshot(u"replace"_s);
    screen.click(u"reviewErgsButton"_s);
    screen.settle();
    EXPECT_TRUE(screen.isShown(u"raceReadyCheckSheet"_s));
}

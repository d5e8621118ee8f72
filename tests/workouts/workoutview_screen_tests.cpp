#include "../session/sessiontesting.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"
#include "support/screenharness.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Scrolls the sheet's list to its end, as the wheel would: the game controls sit below the rows.
void scrollListToEnd(ScreenHarness &screen)
{
    auto *flickable = screen.item(u"workoutList"_s)->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(flickable, nullptr);
    flickable->setProperty("contentY", flickable->property("contentHeight").toDouble() - flickable->height());
    screen.settle();
}

} // namespace

// The window presents the sheet only through its view state; a coach picks a preset, sets a game,
// then builds intervals of her own and files them.
TEST(WorkoutsSheetScreens, TheWindowPresentsTheSheetAndACoachFilesANewWorkout)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.window()->resize({1100, 900});
    screen.openLocalSession();
    SessionStore &store = main.store();
    EXPECT_FALSE(screen.isShown(u"workoutsSheet"_s));

    main.context().state()->setCustomWorkout(true);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"workoutsSheet"_s));
    EXPECT_EQ(screen.text(u"workoutRowName3"_s), u"4 × 500 m"_s);

    // A preset row becomes the current workout; the saved list stays as it was.
    screen.click(u"workoutRow3"_s);
    EXPECT_EQ(store.workout().name, u"4 × 500 m"_s);
    EXPECT_TRUE(screen.isShown(u"workoutRowCheck3"_s));
    EXPECT_TRUE(store.saved().workouts.isEmpty());
    // A game on it files the preset.
    scrollListToEnd(screen);
    screen.click(u"gameMode1"_s);
    EXPECT_EQ(store.workout().specialMode, SpecialMode::strokeSeat);
    EXPECT_TRUE(screen.isShown(u"gameModeHint"_s));
    ASSERT_EQ(store.saved().workouts.size(), 1);
    screen.screenshot(u"browse"_s);

    // Intervals of time: back from the form keeps the interval chooser.
    screen.item(u"workoutList"_s)->property("contentItem").value<QQuickItem *>()->setProperty("contentY", 0);
    screen.settle();
    screen.click(u"createWorkoutButton"_s);
    screen.settle();
    EXPECT_EQ(screen.text(u"editorTitle"_s), u"New Workout"_s);
    screen.click(u"chooser2"_s);
    EXPECT_EQ(screen.text(u"editorTitle"_s), u"Intervals"_s);
    screen.click(u"chooser1"_s);
    EXPECT_EQ(screen.text(u"editorTitle"_s), u"Intervals: Time"_s);
    EXPECT_EQ(screen.text(u"newAmountField"_s), u"2:00"_s);
    screen.click(u"editorBack"_s);
    EXPECT_EQ(screen.text(u"editorTitle"_s), u"Intervals"_s);
    screen.click(u"chooser1"_s);

    // A rest that does not read keeps Save disabled; a good one saves under its summary.
    screen.click(u"newRestField"_s);
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type(u"1:75"_s);
    EXPECT_FALSE(screen.item(u"saveWorkoutButton"_s)->isEnabled());
    EXPECT_EQ(screen.text(u"preparedSummary"_s), u"4 × 2:00 · — rest"_s);
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type(u"0:45"_s);
    ASSERT_TRUE(screen.item(u"saveWorkoutButton"_s)->isEnabled());
    screen.screenshot(u"editor"_s);
    screen.click(u"saveWorkoutButton"_s);
    screen.settle();
    EXPECT_FALSE(screen.isShown(u"workoutEditorSheet"_s));
    ASSERT_EQ(store.saved().workouts.size(), 2);
    EXPECT_EQ(store.workout().name, u"4 × 2:00 · 0:45 rest"_s);
    EXPECT_EQ(store.workout().rest, 45);
    EXPECT_TRUE(screen.isShown(u"workoutRowCheck5"_s));
    scrollListToEnd(screen);
    screen.screenshot(u"filed"_s);

    screen.click(u"workoutsDone"_s);
    screen.settle();
    EXPECT_FALSE(main.context().state()->customWorkout());
    EXPECT_FALSE(screen.isShown(u"workoutsSheet"_s));
}

TEST(WorkoutsSheetScreens, StartCreatingModeIsTheEditorAloneAndClosesOnSave)
{
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    SessionStore &store = window.store();
    QQuickItem *view = screen.show(u"qrc:/Catchboard/Workouts/WorkoutView.qml"_s, QSize(600, 640),
                                   {{u"context"_s, QVariant::fromValue(&window.context())}, {u"startCreating"_s, true}});
    ASSERT_NE(view, nullptr);
    QSignalSpy dismissed(view, SIGNAL(dismissed()));
    EXPECT_FALSE(screen.isShown(u"workoutList"_s));
    screen.click(u"chooser1"_s); // "Single Time"
    screen.click(u"newAmountField"_s);
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type(u"24:00:00"_s);
    screen.click(u"newWorkoutNameField"_s);
    screen.type(u"All day"_s);
    screen.screenshot(u"creating"_s);
    screen.click(u"saveWorkoutButton"_s);
    EXPECT_EQ(dismissed.size(), 1);
    EXPECT_EQ(store.workout().name, u"All day"_s);
    EXPECT_EQ(store.workout().amount, 86400);
    ASSERT_EQ(store.saved().workouts.size(), 1);
}

#include "app/displaysettings.h"
#include "app/rootviewstate.h"
#include "app/sessionwindows.h"
#include "session/sessionstates.h"
#include "session/sessionstore.h"
#include "support/screenharness.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QRectF frameIn(QQuickItem *item, QQuickItem *in)
{
    return item->mapRectToItem(in, QRectF(0, 0, item->width(), item->height()));
}

} // namespace

// The group workout's queue sits left of the lanes at 240 points; hidden, a 30-point button
// brings it back, in every window, and neither shows behind the chooser or in a race.
TEST(WindowControls, AHiddenWorkoutQueueComesBackFromItsButton)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.window()->resize(1200, 800);
    DisplaySettings &settings = *main.context().displaySettings();
    editState(main.store(), [](SavedState &s) { s.sessionKind = SessionKind::groupWorkout; });
    screen.settle();
    ASSERT_TRUE(main.state().eventWelcome());
    EXPECT_FALSE(screen.isShown(u"workoutQueueSidebar"_s)) << "the queue shows behind the chooser";
    EXPECT_FALSE(screen.isShown(u"showWorkoutQueueButton"_s));

    screen.openLocalSession(u"newGroupWorkoutTile"_s, u"Tuesday Intervals"_s);
    ASSERT_EQ(main.store().sessionKind(), SessionKind::groupWorkout);
    ASSERT_TRUE(screen.isShown(u"workoutQueueSidebar"_s));
    QQuickItem *sidebar = screen.item(u"workoutQueueSidebar"_s);
    QQuickItem *content = screen.item(u"contentSlot"_s);
    EXPECT_DOUBLE_EQ(sidebar->width(), 240);
    EXPECT_LE(frameIn(sidebar, screen.window()->contentItem()).right(),
              frameIn(content, screen.window()->contentItem()).left())
        << "the queue is not on the left of the lanes";
    screen.screenshot(u"shown"_s);

    screen.click(u"hideQueueButton"_s);
    EXPECT_FALSE(settings.workoutQueueVisible());
    EXPECT_FALSE(screen.isShown(u"workoutQueueSidebar"_s));
    ASSERT_TRUE(screen.isShown(u"showWorkoutQueueButton"_s)) << "nothing brings the queue back";
    QQuickItem *button = screen.item(u"showWorkoutQueueButton"_s);
    EXPECT_EQ(button->size(), QSizeF(30, 30));
    EXPECT_EQ(button->property("contentItem").value<QObject *>()->property("symbol").toString(), u"sidebar.left"_s);
    EXPECT_LT(frameIn(button, screen.window()->contentItem()).left(),
              frameIn(content, screen.window()->contentItem()).left());
    screen.screenshot(u"hidden"_s);

    // Another window follows the shared setting.
    main.context().openNewWindow();
    SessionWindow *further = screen.windows.furtherWindows().back().get();
    screen.use(further->window());
    editState(further->store(), [](SavedState &s) { s.sessionKind = SessionKind::groupWorkout; });
    further->state().setEventWelcome(false);
    screen.settle();
    EXPECT_TRUE(screen.isShown(u"showWorkoutQueueButton"_s));
    EXPECT_FALSE(screen.isShown(u"workoutQueueSidebar"_s));
    screen.click(u"showWorkoutQueueButton"_s);
    EXPECT_TRUE(settings.workoutQueueVisible());
    EXPECT_TRUE(screen.isShown(u"workoutQueueSidebar"_s));

    screen.use(main.window());
    EXPECT_TRUE(screen.isShown(u"workoutQueueSidebar"_s));
    EXPECT_FALSE(screen.isShown(u"showWorkoutQueueButton"_s));

    // A race shows neither.
    editState(main.store(), [](SavedState &s) { s.sessionKind = SessionKind::localEvent; });
    screen.settle();
    EXPECT_FALSE(screen.isShown(u"workoutQueueSidebar"_s));
    EXPECT_FALSE(screen.isShown(u"showWorkoutQueueButton"_s));
}

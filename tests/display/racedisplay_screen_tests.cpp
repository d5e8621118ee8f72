#include "app/displaysettings.h"
#include "app/rootviewstate.h"
#include "app/sessionwindows.h"
#include "display/racedisplaymodel.h"
#include "session/sessionstates.h"
#include "session/sessionstore.h"
#include "support/screenharness.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class RaceDisplayScreen : public ::testing::Test
{
protected:
    ScreenHarness screen;

    // The demo room opened from the chooser, with a piece long enough to watch and every erg in.
    SessionWindow &openDemoRace(QSize size)
    {
        SessionWindow &main = screen.mainWindow();
        screen.window()->resize(size);
        screen.openDemoSession();
        SessionStore &store = main.store();
        Workout workout = shortPiece();
        workout.name = u"Harbour sprint"_s;
        workout.amount = 1000;
        store.setWorkout(workout);
        screen.settle();
        return main;
    }

    RaceDisplayModel &display() const
    {
        auto *model = screen.item(u"contentSlot"_s)->property("display").value<RaceDisplayModel *>();
        EXPECT_NE(model, nullptr);
        return *model;
    }
};

} // namespace

TEST(RaceDisplayViews, EveryViewLoads)
{
    ScreenHarness screen;
    for (const char *view : {"ContentArea", "LaneRow", "DenseLane", "RowingShell", "DistanceRuler", "ZoomRaceBoard",
                             "StatsSection", "CoachCard", "DisplaySettingsPopover", "RaceCountdown",
                             "AnnouncementCaption", "InsertionZone"}) {
        SCOPED_TRACE(view);
        QQmlComponent component(&screen.engine,
                                QUrl(u"qrc:/Catchboard/Display/"_s + QString::fromLatin1(view) + u".qml"_s));
        EXPECT_FALSE(component.isError()) << component.errorString().toStdString();
    }
}

TEST_F(RaceDisplayScreen, ADemoRaceRowsFromCountdownToFinish)
{
    SessionWindow &main = openDemoRace({1200, 800});
    SessionStore &store = main.store();
    ASSERT_GT(display().lanes()->rowCount(), 0);
    EXPECT_TRUE(screen.isShown(u"laneList"_s));
    screen.screenshot(u"ready"_s);

    sessionstates_detail::startDemoPiece(store);
    screen.settle();
    ASSERT_EQ(store.phase(), Phase::countdown);
    ASSERT_TRUE(screen.isShown(u"countdownSlot"_s));
    EXPECT_EQ(screen.text(u"countdownHeading"_s), u"GET READY"_s);
    EXPECT_EQ(screen.text(u"countdownCount"_s), u"3"_s);
    screen.screenshot(u"countdown"_s);
    // The count shows the whole seconds left, rounded up, at each tick of the session clock.
    screen.advance(1.1);
    EXPECT_EQ(screen.text(u"countdownCount"_s), u"2"_s);
    screen.advance(1.0);
    EXPECT_EQ(screen.text(u"countdownCount"_s), u"1"_s);
    screen.advance(1.0);
    EXPECT_EQ(screen.text(u"countdownCount"_s), u"ROW!"_s);
    EXPECT_FALSE(screen.isShown(u"cancelStartButton"_s));
    screen.advance(1.1);
    EXPECT_FALSE(screen.isShown(u"countdownSlot"_s)) << "the gun leaves after a second";
    ASSERT_EQ(store.phase(), Phase::rowing);

    screen.advance(20);
    // The lane places follow the standings: the first row leads and the places count up.
    const LaneListModel &lanes = *display().lanes();
    const QString leader = display().standings()->rowAt(0).id;
    EXPECT_EQ(screen.text(u"place:"_s + leader), u"#1"_s);
    EXPECT_EQ(screen.text(u"distance:"_s + leader), display().standings()->rowAt(0).metresText + u" m"_s);
    EXPECT_GT(lanes.rowCount(), 1);
    screen.screenshot(u"mid-race"_s);

    // The course board in place of the lanes, with the top three boats in standing order.
    main.context().displaySettings()->setZoomMode(u"track"_s);
    screen.advance(1.0);
    ASSERT_TRUE(screen.isShown(u"courseBoard"_s));
    EXPECT_FALSE(screen.isShown(u"laneList"_s));
    EXPECT_EQ(display().courseBoats()->rowCount(), std::min(3, display().standings()->rowCount()));
    const BoardBoat first = display().courseBoats()->rowAt(0);
    EXPECT_EQ(screen.text(u"courseTitle:"_s + first.id), u"#1 · "_s + first.name);
    QQuickItem *leadBoat = screen.item(u"courseBoat:"_s + first.id);
    QQuickItem *lastBoat = screen.item(u"courseBoat:"_s + display().courseBoats()->rows().last().id);
    ASSERT_TRUE(leadBoat && lastBoat);
    EXPECT_GE(leadBoat->x(), lastBoat->x()) << "the leader's boat lies ahead";
    screen.screenshot(u"zoomed-board"_s);

    main.context().displaySettings()->setZoomMode(u"fit"_s);
    main.context().displaySettings()->setStatBoardEnabled(true);
    screen.advance(1.0);
    ASSERT_TRUE(screen.isShown(u"statsBoard"_s));
    const BoardBoat card = display().cards()->rowAt(0);
    EXPECT_EQ(screen.text(u"cardMetres:"_s + card.id), card.metresText);
    EXPECT_EQ(screen.text(u"cardBehind:"_s + card.id), u"--"_s) << "the first card is nobody's behind";
    screen.screenshot(u"statistics-board"_s);

    screen.advance(400);
    EXPECT_NE(store.phase(), Phase::rowing) << "every boat has finished the piece";
    screen.settle();
    screen.screenshot(u"finish"_s);
}

TEST_F(RaceDisplayScreen, TheViewButtonsPopoverChangesTheDisplayLive)
{
    SessionWindow &main = openDemoRace({1920, 1080});
    DisplaySettings &settings = *main.context().displaySettings();
    EXPECT_EQ(screen.text(u"viewSettingsButton"_s), u"View · Fit"_s);

    screen.click(u"viewSettingsButton"_s);
    ASSERT_TRUE(main.state().viewSettings());
    ASSERT_TRUE(screen.isShown(u"displaySettingsPopover"_s));
    screen.screenshot(u"popover"_s);

    screen.click(u"zoomModePicker:track"_s);
    EXPECT_EQ(settings.zoomMode(), u"track"_s);
    EXPECT_EQ(screen.text(u"viewSettingsButton"_s), u"View · Track"_s);
    screen.settle();
    EXPECT_TRUE(screen.isShown(u"courseBoard"_s));
    screen.click(u"zoomModePicker:fit"_s);
    screen.settle();
    EXPECT_TRUE(screen.isShown(u"laneList"_s));

    screen.click(u"statBoardSwitch"_s);
    EXPECT_TRUE(settings.statBoardEnabled());
    screen.settle();
    EXPECT_TRUE(screen.isShown(u"statsBoard"_s));

    const double rowHeight = display().rowHeight();
    settings.setRowsPerPage(4);
    screen.settle();
    EXPECT_EQ(display().visibleRowTarget(), std::min(4, int(display().lanes()->rowCount())));
    EXPECT_GE(display().rowHeight(), rowHeight) << "fewer rows a page make taller rows";

    screen.click(u"teamDisplayPicker:rowers"_s);
    EXPECT_EQ(settings.teamDisplay(), u"rowers"_s);
    screen.settle();
    for (int i = 0; i < display().lanes()->rowCount(); ++i)
        EXPECT_NE(display().lanes()->rowAt(i).kind, LaneKind::team) << "no crew rows in team colours";

    screen.click(u"autoHideSwitch"_s);
    EXPECT_FALSE(settings.autoHideControls()) << "on by default, the switch turns it off";

    EXPECT_TRUE(main.store().saved().autoOrder);
    screen.click(u"autoOrderSwitch"_s);
    EXPECT_FALSE(main.store().saved().autoOrder) << "the order on screen is frozen";
}

TEST_F(RaceDisplayScreen, DraggingTheStatsEdgeResizesTheBoard)
{
    SessionWindow &main = openDemoRace({1200, 800});
    DisplaySettings &settings = *main.context().displaySettings();
    screen.click(u"statsChevron"_s);
    ASSERT_TRUE(settings.statBoardEnabled());
    const double before = settings.statsHeight();

    QQuickItem *edge = screen.item(u"statsResizeHandle"_s);
    const QPoint start = edge->mapToScene(QPointF(edge->width() / 2, edge->height() / 2)).toPoint();
    QTest::mousePress(screen.window(), Qt::LeftButton, {}, start);
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(screen.window(), start - QPoint(0, step * 10));
    QTest::mouseRelease(screen.window(), Qt::LeftButton, {}, start - QPoint(0, 80));
    screen.settle();
    EXPECT_GT(settings.statsHeight(), before) << "dragging up makes the board taller";
    EXPECT_LE(settings.statsHeight(), 420);
    EXPECT_FALSE(main.state().resizeStart()) << "the drag has ended";
}

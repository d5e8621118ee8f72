#include "shell/displaysettings.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"
#include "app/sessionwindows.h"
#include "display/racedisplaymodel.h"
#include "session/sessionrun.h"
#include "session/sessionstore.h"
#include "session/uuidtext.h"
#include "session/sessionroster.h"
#include "support/screenharness.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

// The room of a big race, rowed by the demo from the gun to Race Complete in the window of the
// application: 44 single ergs, two crews of two demo ergs scored by their team total and three
// pace boats, crews shown as teams ("Fit" view). Its crews row slowest, so the singles finish while
// they still row. At every tick of the session clock the lane list's places read 1, 2, 3… down the
// list, and where the screen shows the rows it shows them so. After the piece no boat shows more
// than its piece, and a crew whose ergs have all finished reads "Finished".
class LanePlacesScreen : public ::testing::Test
{
protected:
    ScreenHarness screen;

    RaceDisplayModel &display() const
    {
        auto *model = screen.item(u"contentSlot"_s)->property("display").value<RaceDisplayModel *>();
        EXPECT_NE(model, nullptr);
        return *model;
    }

    SessionWindow &openBigRace()
    {
        SessionWindow &main = screen.mainWindow();
        screen.window()->resize({1920, 1080});
        screen.openDemoSession();
        SessionStore &store = main.store();
        Workout workout = store.workout();
        workout.name = u"Big race"_s;
        workout.unit = WorkUnit::metres;
        workout.amount = 2000;
        workout.repetitions = 1;
        workout.teamScoring = TeamScoring::cumulative;
        store.setWorkout(workout);
        SavedState saved = store.saved();
        saved.teams.clear();
        saved.ergs.removeIf([](const Erg &erg) { return erg.isDemo; });
        // The crews' members first: the demo rows the first positions slowest.
        for (const QString &name : {u"Harbor"_s, u"Tide"_s}) {
            const Crew crew{.name = name, .isDemo = true};
            saved.teams.append(crew);
            for (int seat = 1; seat <= 2; ++seat)
                saved.ergs.append(Erg{.id = QUuid::createUuid(), .name = name + u" "_s + QString::number(seat),
                                       .teamId = crew.id, .isDemo = true});
        }
        for (int n = 1; n <= 44; ++n)
            saved.ergs.append(Erg{.id = QUuid::createUuid(), .name = u"Rower %1"_s.arg(n), .isDemo = true});
        saved.paceErgs = {PaceErg{.name = u"Rocket"_s, .pace = 95}, PaceErg{.name = u"Steady"_s, .pace = 115},
                          PaceErg{.name = u"Drifter"_s, .pace = 125}};
        store.setSaved(saved);
        store.roster()->setMode(RosterMode::demo); // selects the whole new roster
        main.context().displaySettings()->setTeamDisplay(TeamDisplay::teams);
        main.context().displaySettings()->setZoomMode(RaceZoomMode::fit);
        screen.settle();
        return main;
    }

    // The lane list's places against its order: read down the top-level rows, every boat of the
    // board has its row, so the places are 1, 2, 3… in order, each its boat's card position.
    void expectPlacesReadDown(const char *when)
    {
        SCOPED_TRACE(when);
        const QList<BoardBoat> &boats = display().statsBoard()->standings()->rows();
        QStringList places;
        QStringList expected;
        for (const LaneRow &row : display().lanes()->rows()) {
            if (row.id != row.groupId)
                continue;
            places.append(row.place + u" "_s + row.name);
            expected.append(u"#"_s + QString::number(expected.size() + 1) + u" "_s + row.name);
        }
        ASSERT_EQ(places.size(), boats.size()) << "one row a boat";
        EXPECT_EQ(places.join(u", "_s).toStdString(), expected.join(u", "_s).toStdString());
        for (qsizetype i = 0; i < boats.size(); ++i)
            EXPECT_EQ(display().lanes()->rows().at(i).id.toStdString(), boats.at(i).id.toStdString())
                << "the board's boat " << i;
    }

    // The rows the screen draws, from the top of the list down: their place labels read on, from
    // the leader's "#1" when the list is at its top.
    void expectScreenReadsDown(const char *when, bool atTop = true)
    {
        SCOPED_TRACE(when);
        screen.settle();
        QQuickItem *list = screen.item(u"laneList"_s);
        ASSERT_NE(list, nullptr);
        std::map<double, QString> shown; // by the row's y on the screen
        for (const LaneRow &row : display().lanes()->rows()) {
            QQuickItem *place = screen.item(u"place:"_s + row.id);
            if (!place || !screen.isShown(u"place:"_s + row.id))
                continue;
            const double y = place->mapToScene(QPointF(0, 0)).y();
            const QPointF inList = list->mapFromScene(QPointF(0, y));
            if (inList.y() < 0 || inList.y() > list->height())
                continue;
            shown.emplace(y, place->property("text").toString());
        }
        ASSERT_GE(shown.size(), 8u) << "a screenful of rows";
        int expected = atTop ? 1 : shown.begin()->second.mid(1).toInt();
        EXPECT_GT(expected, 0) << "a numbered place: " << shown.begin()->second.toStdString();
        for (const auto &[y, text] : shown) {
            EXPECT_EQ(text, u"#"_s + QString::number(expected)) << "at y = " << y;
            ++expected;
        }
    }
};

TEST_F(LanePlacesScreen, PlacesReadDownTheListFromTheGunToRaceComplete)
{
    SessionWindow &main = openBigRace();
    SessionStore &store = main.store();
    ASSERT_EQ(store.roster()->raceTeams().size(), 2);
    ASSERT_EQ(display().lanes()->rowCount(), 49) << "44 singles, 2 crews, 3 pace boats";
    store.run()->start(std::nullopt, false);
    ASSERT_EQ(store.phase(), Phase::countdown) << store.errorText().toStdString();

    bool sawSinglesDoneCrewsRowing = false;
    int ticks = 0;
    while (store.phase() != Phase::results) {
        ASSERT_LT(++ticks, 20000) << "the race never ends";
        screen.clock.advanceTo(screen.clock.now() + SessionRun::kClockPeriod);
        QCoreApplication::processEvents();
        display().refresh();
        expectPlacesReadDown("a tick");
        if (::testing::Test::HasFailure())
            return; // the first tick that fails tells the story
        const bool singlesDone = std::ranges::all_of(store.roster()->available(), [&](const Erg &erg) {
            return erg.teamId || store.run()->finishTime(erg.id).has_value();
        });
        const bool crewsRowing = std::ranges::any_of(store.roster()->available(), [&](const Erg &erg) {
            return erg.teamId && !store.run()->finishTime(erg.id).has_value();
        });
        if (singlesDone && crewsRowing && !sawSinglesDoneCrewsRowing) {
            sawSinglesDoneCrewsRowing = true;
            expectScreenReadsDown("the singles done, the crews rowing");
            screen.screenshot(u"crews-rowing"_s);
        }
    }
    EXPECT_TRUE(sawSinglesDoneCrewsRowing);

    screen.advance(1);
    main.state().setSummaryResult(std::nullopt);
    screen.settle();
    display().refresh();
    expectPlacesReadDown("Race Complete");
    expectScreenReadsDown("Race Complete");
    for (const LaneRow &row : display().lanes()->rows()) {
        SCOPED_TRACE(row.name.toStdString());
        if (row.kind == LaneKind::pace) {
            EXPECT_EQ(row.distance, u"2,000 m"_s) << "a boat never shows more than its piece";
            EXPECT_EQ(row.distanceLeft, u"0 m left"_s);
        }
        if (row.kind == LaneKind::team) {
            EXPECT_EQ(row.distance, u"4,000 m"_s) << "two members' 2,000 m";
            EXPECT_EQ(row.figures, u"Team total"_s);
            EXPECT_EQ(row.teamState, u"Finished"_s) << "not the demo monitors' last state";
        }
    }
    screen.screenshot(u"race-complete"_s);

    // The foot of the list: the crews and the last singles, still in order.
    QMetaObject::invokeMethod(screen.item(u"laneList"_s), "positionViewAtIndex", Q_ARG(int, 48), Q_ARG(int, 2 /* End */));
    expectScreenReadsDown("Race Complete, the foot of the list", false);
    screen.screenshot(u"race-complete-foot"_s);
}

#include "shell/displaysettings.h"
#include "shell/rootviewstate.h"
#include "app/sessionwindows.h"
#include "shell/windowcontext.h"
#include "display/racedisplaymodel.h"
#include "session/sessionstates.h"
#include "session/sessionstore.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "support/lanepicture.h"
#include "support/manualanimationdriver.h"
#include "support/screenharness.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// A demo room: crews of demo ergs, single demo ergs, and four pace boats.
struct Room
{
    int crews = 0;
    int ergsPerCrew = 0;
    int singles = 0;
    // The demo ergs settle into their order within the first seconds; the pace boats replay a
    // race that weaves through the field around the demo erg of this number (the demo erg n rows
    // 3.5 + 0.17 n m/s), so that rows keep changing places at nearly every reading, and a row
    // moves again before its last slide has ended.
    double weaveAround = 55.5;
};

// A recorded race that weaves 3.5 demo ergs either side of `around`, once every 4 s of race.
QList<ReplayPoint> weavingRace(double around, double phase)
{
    QList<ReplayPoint> points;
    for (double t = 0; t <= 600; t += 0.25) {
        const double erg = around + 3.5 * std::sin(2 * M_PI * t / 4 + phase);
        points.append({.seconds = t, .metres = (3.5 + 0.17 * erg) * t});
    }
    return points;
}

// The race display of a demo race at 60 ergs, every frame of it drawn on an animation clock the
// test moves: 0.1 s readings, six frames of 16 ms after each, as a 60 Hz display draws them.
struct RaceOnScreen
{
    ScreenHarness screen;

    SessionWindow &openRace(const Room &room)
    {
        SessionWindow &main = screen.mainWindow();
        screen.window()->resize({1440, 900});
        screen.openDemoSession();
        SessionStore &store = main.store();
        Workout workout = shortPiece();
        workout.name = u"Head race"_s;
        workout.amount = 5000; // nobody finishes while the test watches
        store.setWorkout(workout);
        SavedState saved = store.saved();
        saved.teams.removeIf([](const Crew &crew) { return crew.isDemo.value_or(false); });
        saved.ergs.removeIf([](const Erg &erg) { return erg.isDemo; });
        int n = 0;
        for (int c = 0; c < room.crews; ++c) {
            const Crew crew{.id = QUuid::createUuid(), .name = u"Crew %1"_s.arg(c + 1), .color = c, .isDemo = true};
            saved.teams.append(crew);
            for (int e = 0; e < room.ergsPerCrew; ++e) {
                saved.ergs.append(Erg{.id = QUuid::createUuid(), .name = u"Rower %1"_s.arg(++n), .teamId = crew.id,
                                      .isDemo = true});
            }
        }
        for (int e = 0; e < room.singles; ++e)
            saved.ergs.append(Erg{.id = QUuid::createUuid(), .name = u"Rower %1"_s.arg(++n), .isDemo = true});
        saved.paceErgs.clear();
        for (int p = 0; p < 4; ++p) {
            saved.paceErgs.append(PaceErg{.name = u"Pace %1"_s.arg(p + 1), .pace = 100, .recording = weavingRace(room.weaveAround, p * M_PI / 2),
                                          .strokeRate = 24});
        }
        store.setSaved(saved);
        store.roster()->setMode(RosterMode::demo); // selects the whole new roster
        main.context().displaySettings()->setTeamDisplay(TeamDisplay::grouped);
        screen.settle();
        return main;
    }

    RaceDisplayModel &display() const
    {
        auto *model = screen.item(u"contentSlot"_s)->property("display").value<RaceDisplayModel *>();
        EXPECT_NE(model, nullptr);
        return *model;
    }

    [[nodiscard]] QStringList rowIds() const
    {
        QStringList ids;
        for (const LaneRow &row : display().lanes()->rows())
            ids.append(row.id);
        return ids;
    }

    // One frame: the animations move on 16 ms and the window draws. As between a display's
    // frames, the events come first: an animation started while the last frame was laid out (a
    // row's slide) begins on that turn of the event loop, so this frame already moves it.
    void drawFrame()
    {
        QCoreApplication::processEvents();
        screen.animations().frame();
        QCoreApplication::processEvents();
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(screen.window(), &request);
    }
};

} // namespace

// Every frame lays every row out in the place its rank gives it, one under the other with no
// overlap and no gap, and draws every row in view; a row's body slides from where it stood
// towards its place, also when the next reading moves it again before it got there; once the
// readings stop, every row is drawn in its place.
TEST(EveryLane, AtSixtyErgsEveryFrameHoldsEveryRowInItsPlace)
{
    struct Case
    {
        const char *name;
        Room room;
        bool scrolled; // the list shown from the middle of the field
    };
    const Case cases[] = {
        {"60 single ergs", {.singles = 60}, false},
        {"60 single ergs, the middle of the field", {.singles = 60, .weaveAround = 35.5}, true},
        {"10 crews of 6, members under their crews", {.crews = 10, .ergsPerCrew = 6}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RaceOnScreen race;
        ScreenHarness &screen = race.screen;
        SessionWindow &main = race.openRace(c.room);
        SessionStore &store = main.store();
        ASSERT_EQ(store.roster()->available().size(), 60);
        // From the countdown: the field sorts itself out at the gun.
        enterState(store, screen.clock, screen.room, SessionState::countdown);
        screen.settle();
        ASSERT_EQ(store.phase(), Phase::countdown);
        ASSERT_EQ(store.entries().size(), 60);
        QQuickItem *list = screen.item(u"laneList"_s);
        ASSERT_NE(list, nullptr);
        const LanePicture before = lanePicture(list);
        const auto first = std::ranges::find(before.lanes, 0, &DrawnLane::index);
        ASSERT_NE(first, before.lanes.end());
        const double firstRowY = first->laidOutY - before.originY; // from the start of the list's content
        race.screen.moveAnimationsByHand();

        int framesWithSlides = 0;
        int slidesRedirected = 0; // a row moved again while its body was still on its way
        QHash<QString, int> heldAt;
        QHash<QString, double> offsetBefore;
        bool reported = false;
        for (int tick = 0; tick < 130; ++tick) {
            screen.clock.advanceTo(screen.clock.now() + SessionRun::kClockPeriod);
            QCoreApplication::processEvents();
            if (c.scrolled && tick == 40) {
                // Once the field has found its order, rows 20 on, where the pace boats weave.
                QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 19), Q_ARG(int, 0 /* Beginning */));
            }
            for (int frame = 0; frame < 6; ++frame) {
                race.drawFrame();
                const LanePicture picture = lanePicture(list);
                const QStringList faults = laneFaults(picture, race.rowIds(), race.display().sizing()->rowHeight(), race.display().sizing()->rowSpacing(),
                                                      firstRowY, false);
                if (!faults.isEmpty() && !reported) {
                    reported = true;
                    ADD_FAILURE() << "tick " << tick << ", frame " << frame << ": "
                                  << faults.mid(0, 5).join(u"; "_s).toStdString();
                    screen.screenshot(u"fault"_s);
                }
                bool sliding = false;
                for (const DrawnLane &lane : picture.lanes) {
                    const double offset = lane.drawnY - lane.laidOutY;
                    sliding = sliding || std::abs(offset) > 0.5;
                    if (heldAt.contains(lane.id) && heldAt.value(lane.id) != lane.index
                        && std::abs(offsetBefore.value(lane.id)) > 0.5)
                        ++slidesRedirected;
                    heldAt.insert(lane.id, lane.index);
                    offsetBefore.insert(lane.id, offset);
                }
                framesWithSlides += sliding ? 1 : 0;
            }
        }
        if (c.scrolled) {
            EXPECT_GT(list->property("contentY").toDouble() - list->property("originY").toDouble(),
                      10 * race.display().sizing()->rowHeight())
                << "the middle of the field is in view";
        }
        ASSERT_EQ(store.phase(), Phase::rowing);
        EXPECT_GT(framesWithSlides, 0) << "rows changed places";
        EXPECT_GT(slidesRedirected, 0) << "some row moved again before its slide ended";

        // The readings stop: a little over the length of a slide later every row is in its place.
        for (int frame = 0; frame < 30; ++frame)
            race.drawFrame();
        const QStringList ids = race.rowIds();
        const QStringList settled =
            laneFaults(lanePicture(list), ids, race.display().sizing()->rowHeight(), race.display().sizing()->rowSpacing(), firstRowY, true);
        EXPECT_TRUE(settled.isEmpty()) << settled.join(u"; "_s).toStdString();
        const QImage picture = screen.window()->grabWindow();
        const QStringList missing = namesMissingFromPicture(picture, list, ids, race.display().sizing()->rowHeight(),
                                                            race.display().sizing()->rowSpacing(), firstRowY,
                                                            QColor::fromRgbF(0.063f, 0.145f, 0.235f));
        EXPECT_TRUE(missing.isEmpty()) << "the picture shows every row in view; missing: "
                                       << missing.join(u", "_s).toStdString();
        screen.screenshot(c.scrolled ? u"scrolled"_s : c.room.crews > 0 ? u"crews"_s : u"singles"_s);
    }
}

// A row dropped from the bottom of the list onto the top row slides up over a third of a second,
// easing in and out: slow at first, half way at half time, in its place at the end; the rows it
// passes slide down one place each.
TEST(EveryLane, ARowMoveEasesInAndOutOverAThirdOfASecond)
{
    RaceOnScreen race;
    ScreenHarness &screen = race.screen;
    race.openRace({.singles = 4});
    SavedState saved = race.screen.sessionWindow()->store().saved();
    saved.paceErgs.clear();
    race.screen.sessionWindow()->store().setSaved(saved);
    screen.settle();
    const QStringList before = race.rowIds();
    ASSERT_EQ(before.size(), 4);
    race.screen.moveAnimationsByHand();
    race.drawFrame();
    const LanePicture still = lanePicture(screen.item(u"laneList"_s));
    const auto first = std::ranges::find(still.lanes, 0, &DrawnLane::index);
    ASSERT_NE(first, still.lanes.end());
    const double firstRow = first->laidOutY - still.originY;

    // The last row's handle, dragged by the pointer onto the first row.
    QQuickItem *handle = screen.item(u"dragHandle:"_s + before.last());
    QQuickItem *target = screen.item(u"laneRowBody:"_s + before.first());
    ASSERT_TRUE(handle && target);
    const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    const QPoint end = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mousePress(screen.window(), Qt::LeftButton, {}, start);
    for (int step = 1; step <= 10; ++step)
        QTest::mouseMove(screen.window(), start + (end - start) * step / 10);
    QTest::mouseRelease(screen.window(), Qt::LeftButton, {}, end);
    QCoreApplication::processEvents();
    ASSERT_EQ(race.rowIds(), (QStringList{before.at(3), before.at(0), before.at(1), before.at(2)}));

    const double pitch = race.display().sizing()->rowHeight() + race.display().sizing()->rowSpacing();
    const auto offset = [&](const QString &id) {
        const LanePicture picture = lanePicture(screen.item(u"laneList"_s));
        const auto lane = std::ranges::find(picture.lanes, id, &DrawnLane::id);
        return lane == picture.lanes.end() ? std::nan("") : lane->drawnY - lane->laidOutY;
    };
    // The frame that lays the rows out anew: each is drawn where it stood.
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(screen.window(), &request);
    EXPECT_NEAR(offset(before.at(3)), 3 * pitch, 0.5);
    EXPECT_NEAR(offset(before.at(0)), -pitch, 0.5);

    double elapsed = 0;
    const auto runFor = [&](double ms) {
        for (; elapsed + ManualAnimationDriver::kFrameMs <= ms + 1e-9; elapsed += ManualAnimationDriver::kFrameMs)
            race.drawFrame();
    };
    runFor(48);
    EXPECT_GT(offset(before.at(3)), 3 * pitch * (1 - 48.0 / 350)) << "eases in: slower than an even slide at first";
    // Half way at half time, give or take the frame the slide starts in.
    runFor(144);
    EXPECT_GT(offset(before.at(3)), 3 * pitch / 2);
    runFor(208);
    EXPECT_LT(offset(before.at(3)), 3 * pitch / 2);
    runFor(320);
    EXPECT_LT(offset(before.at(3)), 3 * pitch * (1 - 320.0 / 350)) << "eases out: slower than an even slide at the end";
    EXPECT_GT(offset(before.at(3)), 0);
    runFor(352);
    for (const QString &id : before)
        EXPECT_EQ(offset(id), 0) << id.toStdString();
    const QStringList faults = laneFaults(lanePicture(screen.item(u"laneList"_s)), race.rowIds(), race.display().sizing()->rowHeight(),
                                          race.display().sizing()->rowSpacing(), firstRow, true);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u"; "_s).toStdString();
    screen.screenshot();
}

// Folding a crew away is no new order: the rows under it take their places at once.
TEST(EveryLane, FoldingACrewPutsTheRowsUnderItInPlaceAtOnce)
{
    RaceOnScreen race;
    ScreenHarness &screen = race.screen;
    race.openRace({.crews = 2, .ergsPerCrew = 2, .singles = 1});
    race.screen.moveAnimationsByHand();
    race.drawFrame();
    const LanePicture still = lanePicture(screen.item(u"laneList"_s));
    const auto first = std::ranges::find(still.lanes, 0, &DrawnLane::index);
    ASSERT_NE(first, still.lanes.end());
    const double firstRow = first->laidOutY - still.originY;
    const QStringList rows = race.rowIds();
    const auto crewAt = std::ranges::find_if(rows, [](const QString &id) { return id.startsWith(u"team:"_s); });
    ASSERT_NE(crewAt, rows.end());
    const QString crew = *crewAt;
    const qsizetype rowsBefore = race.rowIds().size();

    screen.click(u"chevron:"_s + crew);
    race.drawFrame();
    ASSERT_EQ(race.rowIds().size(), rowsBefore - 2) << "the crew's two members folded away";
    const QStringList faults = laneFaults(lanePicture(screen.item(u"laneList"_s)), race.rowIds(),
                                          race.display().sizing()->rowHeight(), race.display().sizing()->rowSpacing(), firstRow, true);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u"; "_s).toStdString();
}

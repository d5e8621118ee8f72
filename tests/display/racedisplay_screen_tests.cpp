#include "shell/displaysettings.h"
#include "audio/raceannouncer.h"
#include "shell/rootviewstate.h"
#include "app/sessionwindows.h"
#include "display/racedisplaymodel.h"
#include "display/racedisplayparts.h"
#include "model/rawvalue.h"
#include "session/sessionstates.h"
#include "session/sessionstore.h"
#include "session/uuidtext.h"
#include "session/sessionmonitors.h"
#include "session/sessionreadiness.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "support/drive.h"
#include "support/screenharness.h"

#include <QFont>
#include <QImage>
#include <QQmlComponent>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

class RaceDisplayScreen : public ::testing::Test
{
public: // the picture test runs one room after another on it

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

    // The demo room as single ergs: `ergs` demo ergs, no crews, and one pace boat at 1:50.0.
    SessionWindow &openSingleErgRace(QSize size, int ergs)
    {
        SessionWindow &main = openDemoRace(size);
        SessionStore &store = main.store();
        Workout workout = store.workout();
        workout.amount = 2000; // long enough to watch the calls mid-course
        store.setWorkout(workout);
        SavedState saved = store.saved();
        saved.teams.removeIf([](const Crew &crew) { return crew.isDemo.value_or(false); });
        saved.ergs.removeIf([](const Erg &erg) { return erg.isDemo; });
        for (int n = 1; n <= ergs; ++n)
            saved.ergs.append(Erg{.id = QUuid::createUuid(), .name = u"Rower %1"_s.arg(n), .isDemo = true});
        saved.paceErgs = {PaceErg{.name = u"Pace boat"_s, .pace = 110}};
        store.setSaved(saved);
        store.roster()->setMode(RosterMode::demo); // selects the whole new roster
        screen.settle();
        return main;
    }

    // From the ready state to the gun by the header's race control panel: warm-up, the ready
    // check (which the sheet would run), then "Start Race".
    void startByClicks(SessionWindow &main)
    {
        SessionStore &store = main.store();
        screen.click(u"stageTile1"_s);
        ASSERT_EQ(store.eventStage(), EventStage::warmUp);
        screen.click(u"stageTile2"_s);
        ASSERT_TRUE(main.state().readinessSheet());
        TaskProbe<void> run(store.monitors()->sendWorkout());
        screen.room.settle();
        screen.advance(0.5);
        ASSERT_TRUE(run.done());
        main.state().setReadinessSheet(false);
        screen.settle();
        ASSERT_TRUE(store.readiness()->raceReady()) << store.errorText().toStdString();
        screen.click(u"stageTile3"_s);
        ASSERT_EQ(store.phase(), Phase::countdown);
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
    SessionWindow &main = openSingleErgRace({1200, 800}, 8);
    SessionStore &store = main.store();
    RaceAnnouncer &announcer = store.announcer();
    announcer.setSoundEnabled(false);
    announcer.setCaptionsEnabled(true);
    ASSERT_EQ(display().lanes()->rowCount(), 9) << "eight ergs and the pace boat";
    EXPECT_TRUE(screen.isShown(u"laneList"_s));
    EXPECT_FALSE(screen.isShown(u"captionSlot"_s)) << "no phrase yet";
    screen.screenshot(u"ready"_s);

    // Every change of the announcer's caption with the session time it came at (none: cleared).
    struct CaptionChange { double at; std::optional<QString> caption; };
    QList<CaptionChange> captions;
    QObject::connect(&announcer, &RaceAnnouncer::captionChanged, &announcer,
                     [&] { captions.append({screen.clock.now(), announcer.caption()}); });

    startByClicks(main);
    screen.settle();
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

    // The next 30 s tick by tick: the strip shows each caption as it is delivered and goes
    // when the announcer clears it.
    std::optional<QString> shown = announcer.caption();
    const double watchEnd = screen.clock.now() + 30;
    while (screen.clock.now() < watchEnd - 1e-9) {
        screen.clock.advanceTo(screen.clock.now() + SessionRun::kClockPeriod);
        QCoreApplication::processEvents();
        if (announcer.caption() == shown)
            continue;
        shown = announcer.caption();
        screen.settle();
        EXPECT_EQ(screen.isShown(u"captionSlot"_s), shown.has_value());
        if (shown) {
            EXPECT_EQ(screen.text(u"captionText"_s), *shown);
            screen.screenshot(u"caption"_s);
        }
    }
    // The first call's caption stays for its reading time (half a second a word, 8 to 30 s).
    ASSERT_GE(captions.size(), 2) << "the race was called";
    ASSERT_TRUE(captions.at(0).caption.has_value());
    EXPECT_FALSE(captions.at(1).caption.has_value());
    const auto words = captions.at(0).caption->split(u' ', Qt::SkipEmptyParts).size();
    EXPECT_NEAR(captions.at(1).at - captions.at(0).at, std::clamp(0.5 * double(words), 8.0, 30.0), 0.15);
    screen.settle();

    // The board in standing order: the lanes follow the standings, the places count up from the
    // leader's "#1" and every boat lies no further ahead than the one above it.
    const LaneListModel &lanes = *display().lanes();
    const BoardBoatListModel &standings = *display().statsBoard()->standings();
    ASSERT_EQ(standings.rowCount(), 9);
    ASSERT_EQ(lanes.rowCount(), 9);
    double ahead = 2;
    for (int i = 0; i < standings.rowCount(); ++i) {
        const QString id = standings.rowAt(i).id;
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(lanes.rowAt(i).id, id);
        EXPECT_EQ(screen.text(u"place:"_s + id), u"#"_s + QString::number(i + 1));
        const double progress = screen.find(u"lane:"_s + id)->property("progress").toDouble();
        EXPECT_LE(progress, ahead);
        ahead = progress;
    }
    EXPECT_EQ(screen.text(u"distance:"_s + standings.rowAt(0).id), standings.rowAt(0).metresText + u" m"_s);
    screen.screenshot(u"mid-race"_s);

    // The course board in place of the lanes, with the top three boats in standing order.
    main.context().displaySettings()->setZoomMode(RaceZoomMode::track);
    screen.advance(1.0);
    ASSERT_TRUE(screen.isShown(u"courseBoard"_s));
    EXPECT_FALSE(screen.isShown(u"laneList"_s));
    EXPECT_EQ(display().course()->courseBoats()->rowCount(), std::min(3, display().statsBoard()->standings()->rowCount()));
    const BoardBoat first = display().course()->courseBoats()->rowAt(0);
    EXPECT_EQ(screen.text(u"courseTitle:"_s + first.id), u"#1 · "_s + first.name);
    QQuickItem *leadBoat = screen.item(u"courseBoat:"_s + first.id);
    QQuickItem *lastBoat = screen.item(u"courseBoat:"_s + display().course()->courseBoats()->rows().last().id);
    ASSERT_TRUE(leadBoat && lastBoat);
    EXPECT_GE(leadBoat->x(), lastBoat->x()) << "the leader's boat lies ahead";
    screen.screenshot(u"zoomed-board"_s);

    main.context().displaySettings()->setZoomMode(RaceZoomMode::fit);
    main.context().displaySettings()->setStatBoardEnabled(true);
    screen.advance(1.0);
    ASSERT_TRUE(screen.isShown(u"statsBoard"_s));
    const BoardBoat card = display().statsBoard()->cards()->rowAt(0);
    EXPECT_EQ(screen.text(u"cardMetres:"_s + card.id), card.metresText);
    EXPECT_EQ(screen.text(u"cardBehind:"_s + card.id), u"--"_s) << "the first card is nobody's behind";
    EXPECT_EQ(screen.textsShowing(u"SPLIT /500 M"_s), display().statsBoard()->cards()->rowCount()) << "each card's split title";
    screen.screenshot(u"statistics-board"_s);

    screen.advance(400);
    EXPECT_NE(store.phase(), Phase::rowing) << "every boat has finished the piece";
    ASSERT_TRUE(store.results()->latest().has_value());
    screen.settle();
    // The commentary, and with it the last caption, ended when the first boat rowed the distance.
    EXPECT_FALSE(announcer.hasCaption());
    EXPECT_FALSE(screen.isShown(u"captionSlot"_s));
    screen.screenshot(u"finish"_s);

    // With the results sheet put away, the result stays under the lanes.
    main.state().setSummaryResult(std::nullopt);
    main.context().displaySettings()->setStatBoardEnabled(false);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"lastResult"_s));
    auto *lanesView = screen.item(u"laneList"_s);
    QMetaObject::invokeMethod(lanesView, "positionViewAtEnd");
    screen.settle();
    QObject *board = screen.find(u"lastResult"_s)->property("item").value<QObject *>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->objectName(), u"resultBoard"_s);
    QObject *title = board->findChild<QObject *>(u"boardTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), store.results()->latest()->workout.name);
    screen.screenshot(u"last-result"_s);
}

// The ruler as it is drawn on its canvas (the strip less 40 pt before and 20 pt
// after): labels in 22 pt semibold white at 0.9 centred on y = 14, the 2 pt baseline on y = 38
// from the start to the finish, the leader's triangle through (x ± 12, 28) and (x, 42) in the
// leader's colour, and the checkered flag; and the leader line over the lanes, 3 pt wide in the
// leader's colour at 0.65, from 38 pt down.
TEST_F(RaceDisplayScreen, TheRulerAndTheLeaderLineStandWhereTheLeaderIs)
{
    SessionWindow &main = openSingleErgRace({1200, 800}, 8);
    screen.item(u"contentSlot"_s)->setProperty("reduceMotion", true); // the marker on its leader
    enterState(main.store(), screen.clock, screen.room, SessionState::rowing);
    screen.advance(3);
    const RaceDisplayModel &model = display();
    ASSERT_GT(model.ruler()->leaderProgress(), 0);
    const RulerGeometry &ruler = model.ruler()->ruler();
    ASSERT_FALSE(ruler.labels.isEmpty());

    QQuickItem *baseline = screen.item(u"rulerBaseline"_s);
    ASSERT_NE(baseline, nullptr);
    EXPECT_EQ(baseline->position(), QPointF(32, 37));
    EXPECT_EQ(baseline->size(), QSizeF(ruler.finishX - 32, 2));
    const auto whiteAt = [](const QColor &colour, double opacity) {
        return colour.red() == 255 && colour.green() == 255 && colour.blue() == 255
            && std::abs(colour.alphaF() - opacity) < 0.01;
    };
    EXPECT_TRUE(whiteAt(baseline->property("color").value<QColor>(), 0.7));

    for (qsizetype i = 0; i < ruler.labels.size(); ++i) {
        SCOPED_TRACE(i);
        QQuickItem *label = screen.item(u"rulerLabel:"_s + QString::number(i));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->property("text").toString(), ruler.labels.at(i).text);
        const QFont font = label->property("font").value<QFont>();
        EXPECT_EQ(font.pixelSize(), 22);
        EXPECT_EQ(font.weight(), QFont::DemiBold);
        EXPECT_TRUE(whiteAt(label->property("color").value<QColor>(), 0.9));
        EXPECT_NEAR(label->x() + label->width() / 2, ruler.labels.at(i).x, 0.5);
        EXPECT_NEAR(label->y() + label->height() / 2, 14, 0.5);
    }
    QQuickItem *endLabel = screen.item(u"rulerEndLabel"_s);
    ASSERT_NE(endLabel, nullptr);
    EXPECT_EQ(endLabel->property("text").toString(), u"2,000 m"_s);
    EXPECT_NEAR(endLabel->x() + endLabel->width(), ruler.endLabelRight, 0.5);
    EXPECT_EQ(endLabel->property("font").value<QFont>().pixelSize(), 22);

    // The marker's path, and its colour where the picture shows it.
    QQuickItem *marker = screen.item(u"rulerMarker"_s);
    ASSERT_NE(marker, nullptr);
    EXPECT_DOUBLE_EQ(marker->property("tipX").toDouble(), ruler.markerX);
    QObject *path = nullptr;
    for (QObject *child : marker->children()) {
        if (QByteArrayView(child->metaObject()->className()).contains("ShapePath"))
            path = child;
    }
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->property("fillColor").value<QColor>(), model.ruler()->leaderColor());
    EXPECT_DOUBLE_EQ(path->property("startX").toDouble(), ruler.markerX - 12);
    EXPECT_DOUBLE_EQ(path->property("startY").toDouble(), 28);
    QList<QPointF> corners;
    const QQmlListReference elements(path, "pathElements");
    for (qsizetype i = 0; i < elements.count(); ++i)
        corners.append({elements.at(i)->property("x").toDouble(), elements.at(i)->property("y").toDouble()});
    EXPECT_EQ(corners, (QList<QPointF>{{ruler.markerX + 12, 28}, {ruler.markerX, 42}, {ruler.markerX - 12, 28}}));
    const QImage picture = screen.window()->grabWindow();
    const QPoint inMarker = marker->mapToScene(QPointF(ruler.markerX, 32)).toPoint();
    const QColor drawn = picture.pixelColor(inMarker);
    EXPECT_NEAR(drawn.redF(), model.ruler()->leaderColor().redF(), 0.02);
    EXPECT_NEAR(drawn.greenF(), model.ruler()->leaderColor().greenF(), 0.02);
    EXPECT_NEAR(drawn.blueF(), model.ruler()->leaderColor().blueF(), 0.02);

    // The flag: white, black, white down the left column; black, white, black down the right.
    for (int square = 0; square < 6; ++square) {
        SCOPED_TRACE(square);
        QQuickItem *cell = screen.item(u"rulerFlagSquare:"_s + QString::number(square));
        ASSERT_NE(cell, nullptr);
        const QPointF at = cell->mapToItem(marker, QPointF(0, 0));
        EXPECT_EQ(at, QPointF(ruler.flagLeft + 6 * (square % 2), 32 + 6 * (square / 2)));
        EXPECT_EQ(cell->size(), QSizeF(6, 6));
        const bool white = (square % 2 == 0) == (square / 2 != 1);
        EXPECT_EQ(cell->property("color").value<QColor>(), white ? QColor(Qt::white) : QColor(Qt::black));
    }

    QQuickItem *lanes = screen.item(u"laneList"_s);
    QQuickItem *line = screen.item(u"leaderLine"_s);
    ASSERT_TRUE(lanes && line);
    EXPECT_EQ(line->parentItem(), lanes) << "over the rows, still while they scroll";
    EXPECT_NEAR(line->x(), model.ruler()->leaderProgress() * std::max(lanes->width() - 204, 0.0) + 72 - 1.5, 0.01);
    EXPECT_EQ(line->y(), 38);
    EXPECT_EQ(line->size(), QSizeF(3, lanes->height() - 38));
    EXPECT_EQ(line->property("color").value<QColor>(), model.ruler()->leaderColor());
    EXPECT_DOUBLE_EQ(line->opacity(), 0.65);
    EXPECT_GT(line->z(), 0);
    screen.screenshot();
}

namespace {

// Where an item's point lies across the window.
double sceneX(const QQuickItem *item, double x)
{
    return item->mapToScene(QPointF(x, 0)).x();
}

QQuickItem *childNamed(QQuickItem *item, const QString &name)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name)
            return child;
    }
    return nullptr;
}

} // namespace

// The leader stands in one place: the ruler's triangle, the leader line and the leading boat's
// bow mark one x across the window (the bow 4 % of its boat past the end of its bar, where the
// other two stand), at rest and at every frame of the glide to the next reading.
TEST_F(RaceDisplayScreen, TheLeadersTriangleLineAndBowStandTogether)
{
    SessionWindow &main = openSingleErgRace({1200, 800}, 8);
    enterState(main.store(), screen.clock, screen.room, SessionState::rowing);
    screen.advance(3);
    screen.moveAnimationsByHand();
    for (const QSize size : {QSize(1200, 800), QSize(1440, 900), QSize(1920, 1080)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "×" << size.height());
        screen.window()->resize(size);
        screen.advance(0.5);
        screen.animations().frame(1000); // every glide to its end
        screen.settle();
        RaceDisplayModel &model = display();
        QQuickItem *marker = screen.item(u"rulerMarker"_s);
        QQuickItem *line = screen.item(u"leaderLine"_s);
        ASSERT_TRUE(marker && line);

        // The row whose lane leads, and its boat.
        const auto leadingBoat = [&]() -> QQuickItem * {
            const LaneRow *leader = nullptr;
            for (const LaneRow &row : model.lanes()->rows()) {
                if (row.hasLane && (!leader || row.progress > leader->progress))
                    leader = &row;
            }
            EXPECT_TRUE(leader && leader->progress == model.ruler()->leaderProgress());
            QQuickItem *lane = leader ? screen.item(u"lane:"_s + leader->id) : nullptr;
            return lane ? childNamed(lane, u"laneBoat"_s) : nullptr;
        };
        const auto expectTogether = [&](const char *when) -> double {
            SCOPED_TRACE(when);
            QQuickItem *boat = leadingBoat();
            if (!boat) {
                ADD_FAILURE() << "no leading boat on the screen";
                return 0;
            }
            const double tip = sceneX(marker, marker->property("tipX").toDouble());
            const double middle = sceneX(line, line->width() / 2);
            const double bow = sceneX(boat, boat->width());
            EXPECT_NEAR(middle, tip, 0.5) << "the leader line under the triangle";
            EXPECT_NEAR(bow, tip + 0.04 * boat->width(), 0.5) << "the bow just past them";
            return tip;
        };

        expectTogether("at rest");
        // The next readings, frame by frame: the three glide as one.
        screen.advance(0.2);
        double first = 0;
        double last = 0;
        for (int frame = 0; frame <= 16; ++frame) {
            SCOPED_TRACE(frame);
            const double tip = expectTogether("gliding");
            (frame == 0 ? first : last) = tip;
            screen.animations().frame();
            screen.settle();
        }
        EXPECT_GT(last, first) << "the leader moved on while it was watched";
        screen.screenshot(QString::number(size.width()));
    }
}

// With the statistics board on, every card on show lies wholly inside its board: each boat's row
// of the course board (in Dynamic the lane list and the course board take turns over the
// statistics board) and each coach card, at the window sizes of a race room. Where fewer rows
// fit than the boats asked for, the board shows fewer boats rather than half of one.
TEST_F(RaceDisplayScreen, EveryCardOnShowLiesWhollyInsideItsBoard)
{
    SessionWindow &main = openSingleErgRace({1200, 800}, 8);
    DisplaySettings &settings = *main.context().displaySettings();
    settings.setStatBoardEnabled(true);
    enterState(main.store(), screen.clock, screen.room, SessionState::rowing);
    screen.advance(1);
    const auto sceneRect = [](const QQuickItem *item) {
        return item->mapRectToScene(QRectF(QPointF(0, 0), item->size()));
    };
    const auto expectInside = [](const QRectF &inner, const QRectF &outer, const char *what) {
        EXPECT_TRUE(inner.width() > 0 && inner.height() > 0) << what << " has no size";
        EXPECT_TRUE(outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(inner))
            << what << " at " << inner.x() << "," << inner.y() << " " << inner.width() << "×" << inner.height()
            << " on a board at " << outer.x() << "," << outer.y() << " " << outer.width() << "×" << outer.height();
    };
    struct View
    {
        const char *name;
        RaceZoomMode mode;
        double into; // seconds into the mode's cycle
        bool course; // the course board shows, not the lanes
    };
    const View views[] = {
        {"fit", RaceZoomMode::fit, 1, false},
        {"dynamic, the lanes' turn", RaceZoomMode::dynamic, 1, false},
        {"dynamic, the course board's turn", RaceZoomMode::dynamic, 12, true},
        {"track", RaceZoomMode::track, 1, true},
    };
    for (const bool boardOn : {true, false}) {
        settings.setStatBoardEnabled(boardOn);
        for (const QSize size : {QSize(1200, 800), QSize(1440, 900), QSize(1920, 1080)}) {
            screen.window()->resize(size);
            for (const View &view : views) {
                SCOPED_TRACE(testing::Message() << size.width() << "×" << size.height() << ", " << view.name
                                                << (boardOn ? ", statistics on" : ", statistics off"));
                settings.setZoomMode(view.mode); // a new cycle, the lanes first
                screen.advance(view.into);
                ASSERT_EQ(display().zoomEnabled(), view.course);
                const QRectF window(QPointF(0, 0), QSizeF(size));

                if (view.course) {
                    QQuickItem *course = screen.item(u"courseBoard"_s);
                    ASSERT_TRUE(course && screen.isShown(u"courseBoard"_s));
                    const QRectF courseRect = sceneRect(course);
                    expectInside(courseRect, window, "the course board");
                    const QList<BoardBoat> &rows = display().course()->courseBoats()->rows();
                    ASSERT_GE(rows.size(), 1);
                    EXPECT_LE(rows.size(), 3) << "no more than the stored count";
                    if (!boardOn || size.height() >= 900) {
                        EXPECT_EQ(rows.size(), 3) << "room for the three boats asked for";
                    }
                    for (const BoardBoat &row : rows) {
                        SCOPED_TRACE(row.id.toStdString());
                        QQuickItem *item = screen.item(u"courseRow:"_s + row.id);
                        ASSERT_NE(item, nullptr);
                        expectInside(sceneRect(item), courseRect, "a course row");
                    }
                }
                if (boardOn) {
                    ASSERT_TRUE(screen.isShown(u"statsBoard"_s));
                    const QRectF boardRect = sceneRect(screen.item(u"statsBoard"_s));
                    expectInside(boardRect, window, "the statistics board");
                    const QList<BoardBoat> &cards = display().statsBoard()->cards()->rows();
                    ASSERT_EQ(cards.size(), 4) << "a full page of four";
                    for (const BoardBoat &card : cards) {
                        SCOPED_TRACE(card.id.toStdString());
                        QQuickItem *item = screen.item(u"coachCard:"_s + card.id);
                        ASSERT_NE(item, nullptr);
                        EXPECT_TRUE(screen.isShown(u"coachCard:"_s + card.id));
                        expectInside(sceneRect(item), boardRect, "a coach card");
                    }
                }
                if (view.course || view.mode == RaceZoomMode::fit)
                    screen.screenshot(QString::number(size.width()) + (boardOn ? u"-stats-"_s : u"-"_s)
                                      + QString::fromLatin1(view.name).section(u',', 0, 0));
            }
        }
    }
}

// A crew with no erg rowing for it is scratched at the start: its rows are greyed (no
// saturation) at 0.4 opacity, with the "Scratched" capsule on the crew's row; the handle and the
// capsule are not dimmed. Other rows keep their colours.
TEST_F(RaceDisplayScreen, AScratchedEntryIsGreyedWithItsCapsule)
{
    SessionWindow &main = openDemoRace({1200, 800});
    SessionStore &store = main.store();
    main.context().displaySettings()->setTeamDisplay(TeamDisplay::grouped);
    ASSERT_GE(store.roster()->raceTeams().size(), 2);
    const Crew scratchedCrew = store.roster()->raceTeams().first();
    ErgIds rowing;
    for (const Erg &erg : store.roster()->available()) {
        if (erg.teamId != scratchedCrew.id)
            rowing.insert(erg.id);
    }
    store.setSelected(rowing);
    enterState(store, screen.clock, screen.room, SessionState::rowing);
    screen.advance(2);
    const QString crewRow = u"team:"_s + uuidText(scratchedCrew.id);
    ASSERT_TRUE(store.run()->scratchedEntries().contains(crewRow));
    const QString otherRow = u"team:"_s + uuidText(store.roster()->raceTeams().at(1).id);
    // At 0 m the scratched crew stands last: the list is scrolled to it.
    int crewIndex = -1;
    for (int i = 0; i < display().lanes()->rowCount(); ++i) {
        if (display().lanes()->rowAt(i).id == crewRow)
            crewIndex = i;
    }
    ASSERT_GE(crewIndex, 0);

    struct Case
    {
        QString row;
        bool scratched;
    };
    for (const Case &c : {Case{otherRow, false}, Case{crewRow, true}}) {
        SCOPED_TRACE(c.row.toStdString());
        if (c.scratched) {
            QMetaObject::invokeMethod(screen.item(u"laneList"_s), "positionViewAtIndex", Q_ARG(int, crewIndex), Q_ARG(int, 0));
            screen.settle();
        }
        QQuickItem *tint = screen.item(u"laneRowTint:"_s + c.row);
        ASSERT_NE(tint, nullptr);
        EXPECT_DOUBLE_EQ(tint->opacity(), c.scratched ? 0.4 : 1.0);
        EXPECT_EQ(screen.isShown(u"scratchedCapsule:"_s + c.row), c.scratched);
        const QColor crewColour = store.roster()->color(readUuid(QStringView(c.row).mid(5)));
        const QColor name = screen.find(u"name:"_s + c.row)->property("color").value<QColor>();
        const QColor expected = c.scratched ? display().scratchedColor(crewColour) : crewColour;
        EXPECT_NEAR(name.redF(), expected.redF(), 0.005) << name.name().toStdString() << " for " << expected.name().toStdString();
        EXPECT_NEAR(name.greenF(), expected.greenF(), 0.005);
        EXPECT_NEAR(name.blueF(), expected.blueF(), 0.005);
        EXPECT_EQ(name.red() == name.green() && name.green() == name.blue(), c.scratched) << "grey only when scratched";
        QQuickItem *handle = screen.item(u"dragHandle:"_s + c.row);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->property("color").value<QColor>(), crewColour) << "the handle keeps its colour";
        EXPECT_DOUBLE_EQ(handle->opacity(), 1.0);
    }
    EXPECT_EQ(screen.text(u"scratchedText:"_s + crewRow), u"Scratched"_s);
    QQuickItem *capsule = screen.item(u"scratchedCapsule:"_s + crewRow);
    ASSERT_NE(capsule, nullptr);
    EXPECT_DOUBLE_EQ(capsule->opacity(), 1.0);
    EXPECT_EQ(capsule->parentItem(), screen.item(u"laneRowTint:"_s + crewRow)->parentItem())
        << "beside the dimmed part of the row, not in it";
    // Its members in view are greyed with it.
    int membersSeen = 0;
    for (const LaneRow &row : display().lanes()->rows()) {
        QQuickItem *tint = screen.item(u"laneRowTint:"_s + row.id);
        if (row.groupId == crewRow && row.id != crewRow && tint) {
            ++membersSeen;
            EXPECT_DOUBLE_EQ(tint->opacity(), 0.4) << row.id.toStdString();
        }
    }
    EXPECT_GT(membersSeen, 0);
    screen.screenshot();
}

// The display settings are built the first time the view button opens them, not with the
// window, and the same popover serves every later opening.
TEST_F(RaceDisplayScreen, TheDisplaySettingsAreMadeWhenFirstOpenedAndKept)
{
    SessionWindow &main = openDemoRace({1920, 1080});
    EXPECT_EQ(screen.find(u"displaySettingsPopover"_s), nullptr) << "the window built the display settings unopened";

    screen.click(u"viewSettingsButton"_s);
    ASSERT_TRUE(main.state().viewSettings());
    ASSERT_TRUE(screen.isShown(u"displaySettingsPopover"_s));
    QObject *first = screen.find(u"displaySettingsPopover"_s);

    screen.press(Qt::Key_Escape);
    ASSERT_FALSE(main.state().viewSettings()) << "Escape left the display settings open";
    EXPECT_FALSE(screen.isShown(u"displaySettingsPopover"_s));
    EXPECT_EQ(screen.find(u"displaySettingsPopover"_s), first) << "closing threw the display settings away";

    screen.click(u"viewSettingsButton"_s);
    ASSERT_TRUE(screen.isShown(u"displaySettingsPopover"_s));
    EXPECT_EQ(screen.find(u"displaySettingsPopover"_s), first);
    screen.screenshot(u"reopened"_s);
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
    EXPECT_EQ(settings.zoomMode(), RaceZoomMode::track);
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

    const double rowHeight = display().sizing()->rowHeight();
    settings.setRowsPerPage(4);
    screen.settle();
    EXPECT_EQ(display().sizing()->visibleRowTarget(), std::min(4, int(display().lanes()->rowCount())));
    EXPECT_GE(display().sizing()->rowHeight(), rowHeight) << "fewer rows a page make taller rows";

    screen.click(u"teamDisplayPicker:rowers"_s);
    EXPECT_EQ(settings.teamDisplay(), TeamDisplay::rowers);
    screen.settle();
    for (int i = 0; i < display().lanes()->rowCount(); ++i)
        EXPECT_NE(display().lanes()->rowAt(i).kind, LaneKind::team) << "no crew rows in team colours";

    screen.click(u"autoHideSwitch"_s);
    EXPECT_FALSE(settings.autoHideControls()) << "on by default, the switch turns it off";

    EXPECT_TRUE(main.store().saved().autoOrder);
    screen.click(u"autoOrderSwitch"_s);
    EXPECT_FALSE(main.store().saved().autoOrder) << "the order on screen is frozen";
}

// Each segmented row shows its setting's value as chosen, keeps it chosen when it is clicked
// again, marks it apart from the others, and reads each label as written; the pop-up picker and
// the two room buttons show whole, with their symbols.
TEST_F(RaceDisplayScreen, ThePopoversSegmentsKeepTheChoiceAndReadAsWritten)
{
    for (const QSize size : {QSize(1200, 800), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        ScreenHarness screen;
        SessionWindow &main = screen.mainWindow();
        screen.window()->resize(size);
        screen.openDemoSession();
        DisplaySettings &settings = *main.context().displaySettings();
        screen.click(u"viewSettingsButton"_s);
        ASSERT_TRUE(screen.isShown(u"displaySettingsPopover"_s));

        struct Picker
        {
            QString name;
            QStringList values;
            QStringList labels;
            std::function<QString()> current;
        } const pickers[] = {
            {u"zoomModePicker"_s, {u"fit"_s, u"track"_s, u"dynamic"_s}, {u"Fit"_s, u"Track"_s, u"Dynamic"_s},
             [&] { return rawValue(settings.zoomMode()); }},
            {u"teamDisplayPicker"_s, {u"grouped"_s, u"teams"_s, u"rowers"_s},
             {u"Teams & rowers"_s, u"Race entries"_s, u"Team colors"_s}, [&] { return rawValue(settings.teamDisplay()); }},
            {u"boatMeasurementPicker"_s, {u"metres"_s, u"time"_s}, {u"Metres"_s, u"Time"_s},
             [&] { return rawValue(settings.boatMeasurement()); }},
        };
        for (const Picker &picker : pickers) {
            SCOPED_TRACE(picker.name.toStdString());
            for (qsizetype i = 0; i < picker.values.size(); ++i) {
                const QString segment = picker.name + u':' + picker.values.at(i);
                auto *label = screen.item(segment)->property("contentItem").value<QQuickItem *>();
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->property("text").toString(), picker.labels.at(i)) << "shown otherwise than written";
            }
            for (const QString &value : picker.values) {
                const QString segment = picker.name + u':' + value;
                for (int click = 0; click < 2; ++click) { // the second lands on the chosen one
                    screen.click(segment);
                    EXPECT_EQ(picker.current(), value);
                    for (const QString &other : picker.values) {
                        QQuickItem *item = screen.item(picker.name + u':' + other);
                        EXPECT_EQ(item->property("checked").toBool(), other == value) << other.toStdString();
                        const auto *background = item->property("background").value<QQuickItem *>();
                        const auto *chosen = screen.item(segment)->property("background").value<QQuickItem *>();
                        if (other != value) {
                            EXPECT_NE(background->property("color"), chosen->property("color"))
                                << "the chosen segment looks like the others";
                        }
                    }
                }
            }
        }

        // "Rows on screen" shows its longest choice whole, inside the popover.
        settings.setRowsPerPage(0);
        screen.settle();
        QQuickItem *rows = screen.item(u"rowsPerPagePicker"_s);
        auto *shown = rows->property("contentItem").value<QQuickItem *>();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->property("text").toString(), u"Auto · 4 teams / 8 rowers"_s);
        EXPECT_LE(shown->implicitWidth(), shown->width() + 0.5) << "the choice is clipped";
        auto *popover = screen.find(u"displaySettingsPopover"_s)->property("background").value<QQuickItem *>();
        ASSERT_NE(popover, nullptr);
        const QRectF inPopover = rows->mapRectToItem(popover, QRectF(0, 0, rows->width(), rows->height()));
        EXPECT_LE(inPopover.right(), popover->width() + 0.5) << "the picker runs out of the popover";
        const QRectF inWindow = popover->mapRectToScene(QRectF(0, 0, popover->width(), popover->height()));
        EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(size)).contains(inWindow)) << "the popover runs out of the window";

        for (const auto &[symbol, name] : {std::pair{u"searchSymbol"_s, u"antenna.radiowaves.left.and.right"_s},
                                            std::pair{u"modeSymbol"_s, u"play.rectangle"_s}}) {
            EXPECT_TRUE(screen.isShown(symbol));
            EXPECT_EQ(screen.find(symbol)->property("symbol").toString(), name);
        }
        settings.setTeamDisplay(TeamDisplay::grouped);
        settings.setZoomMode(RaceZoomMode::fit);
        screen.settle();
        screen.screenshot(QString::number(size.width()));
    }
}

// Display settings a later version stored show no choice in their pickers, while the views go by
// what they take them for: the course view by "Fit", the lanes as "teams" lays them out (crew
// rows without their rowers), the course board by ten boats. A click chooses again.
TEST_F(RaceDisplayScreen, ThePopoverShowsNoChoiceForAStoredValueItDoesNotKnow)
{
    // Stored once the race is open: a new race sets its own layout.
    SessionWindow &main = openDemoRace({1200, 800});
    DisplaySettings &settings = *main.context().displaySettings();
    screen.preferences.setRaw(u"raceZoomMode"_s, u"orbit"_s);
    screen.preferences.setRaw(u"liveTeamDisplay"_s, u"mosaic"_s);
    screen.preferences.setRaw(u"boatMeasurement"_s, u"furlongs"_s);
    screen.preferences.setRaw(u"raceZoomCount"_s, 25);
    screen.preferences.setRaw(u"liveRowsPerPage"_s, 10);
    settings.reload();
    screen.settle();
    ASSERT_GE(main.store().roster()->raceTeams().size(), 2);

    EXPECT_EQ(screen.text(u"viewSettingsButton"_s), u"View · Fit"_s);
    EXPECT_TRUE(screen.isShown(u"laneList"_s));
    EXPECT_EQ(settings.zoomCount(), 10);
    const auto layout = [&] {
        QStringList rows;
        for (const LaneRow &row : display().lanes()->rows())
            rows.append(row.id + u" in "_s + row.groupId);
        return rows;
    };
    const QStringList unknownLayout = layout();
    int crews = 0;
    for (const LaneRow &row : display().lanes()->rows()) {
        if (row.kind == LaneKind::team) {
            ++crews;
            EXPECT_FALSE(screen.isShown(u"chevron:"_s + row.id)) << "only crews shown with their rowers fold";
        } else {
            EXPECT_EQ(row.groupId, row.id) << "a rower shown under a crew: " << row.name.toStdString();
        }
    }
    EXPECT_GE(crews, 2);

    screen.click(u"viewSettingsButton"_s);
    ASSERT_TRUE(screen.isShown(u"displaySettingsPopover"_s));
    screen.settle();
    for (const auto &[picker, values] :
         {std::pair{u"zoomModePicker"_s, QStringList{u"fit"_s, u"track"_s, u"dynamic"_s}},
          std::pair{u"teamDisplayPicker"_s, QStringList{u"grouped"_s, u"teams"_s, u"rowers"_s}},
          std::pair{u"boatMeasurementPicker"_s, QStringList{u"metres"_s, u"time"_s}}}) {
        for (const QString &value : values)
            EXPECT_FALSE(screen.item(picker + u':' + value)->property("checked").toBool())
                << picker.toStdString() << ':' << value.toStdString() << " shown as chosen";
    }
    EXPECT_EQ(screen.item(u"zoomCountPicker"_s)->property("currentIndex").toInt(), -1);
    EXPECT_EQ(screen.item(u"zoomCountPicker"_s)->property("displayText").toString(), QString());
    EXPECT_EQ(screen.item(u"rowsPerPagePicker"_s)->property("currentIndex").toInt(), -1);
    screen.screenshot(u"unknown"_s);

    screen.click(u"teamDisplayPicker:teams"_s);
    EXPECT_TRUE(screen.item(u"teamDisplayPicker:teams"_s)->property("checked").toBool());
    EXPECT_EQ(screen.preferences.stringValue(u"liveTeamDisplay"_s), u"teams"_s);
    screen.settle();
    EXPECT_EQ(layout(), unknownLayout) << "the lanes moved although the layout stayed";
    screen.click(u"zoomModePicker:fit"_s);
    EXPECT_TRUE(screen.item(u"zoomModePicker:fit"_s)->property("checked").toBool());
}

// A choice the user defaults do not take shows at once, and the popover says it will not be kept.
TEST_F(RaceDisplayScreen, ThePopoverSaysWhenAChoiceIsNotKept)
{
    SessionWindow &main = openDemoRace({1200, 800});
    DisplaySettings &settings = *main.context().displaySettings();
    screen.click(u"viewSettingsButton"_s);
    ASSERT_TRUE(screen.isShown(u"displaySettingsPopover"_s));
    EXPECT_FALSE(screen.isShown(u"displaySettingsError"_s));
    const QString reason = u"The settings file \u201C/home/coach/.config/Tidewing/Keelwise Catchboard.json\u201D "
                           u"could not be written."_s;
    screen.preferences.setWriteFailure(reason);
    screen.click(u"zoomModePicker:track"_s);
    screen.settle();
    EXPECT_EQ(settings.zoomMode(), RaceZoomMode::track);
    EXPECT_EQ(screen.text(u"viewSettingsButton"_s), u"View · Track"_s);
    ASSERT_TRUE(screen.isShown(u"displaySettingsError"_s));
    EXPECT_EQ(screen.text(u"displaySettingsError"_s), u"This setting will be lost when the app quits. "_s + reason);
    EXPECT_FALSE(screen.preferences.stringValue(u"raceZoomMode"_s).has_value());
    // The sentence lies inside the popover, inside the window.
    auto *background = screen.find(u"displaySettingsPopover"_s)->property("background").value<QQuickItem *>();
    QQuickItem *line = screen.item(u"displaySettingsError"_s);
    const QRectF inPopover = line->mapRectToItem(background, QRectF(0, 0, line->width(), line->height()));
    EXPECT_TRUE(QRectF(0, 0, background->width(), background->height()).contains(inPopover));
    screen.screenshot();

    screen.preferences.setWriteFailure(std::nullopt);
    screen.click(u"zoomModePicker:fit"_s);
    screen.settle();
    EXPECT_FALSE(screen.isShown(u"displaySettingsError"_s));
    EXPECT_EQ(screen.preferences.stringValue(u"raceZoomMode"_s), u"fit"_s);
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

TEST_F(RaceDisplayScreen, TheNameColumnHoldsEveryNameCellWhole)
{
    // A crew's row carries its name and its member count in the name column; the figures after
    // the column must not touch them at any window size, and the rows keep apart.
    for (const QSize size : {QSize(1200, 800), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        ScreenHarness screen;
        SessionWindow &main = screen.mainWindow();
        screen.window()->resize(size);
        screen.openDemoSession();
        enterState(main.store(), screen.clock, screen.room, SessionState::rowing);
        screen.advance(5);
        auto *display = screen.item(u"contentSlot"_s)->property("display").value<RaceDisplayModel *>();
        ASSERT_NE(display, nullptr);
        ASSERT_GT(display->lanes()->rowCount(), 0);
        for (const LaneRow &row : display->lanes()->rows()) {
            SCOPED_TRACE(row.id.toStdString());
            QQuickItem *cell = screen.item(u"nameCell:"_s + row.id);
            ASSERT_NE(cell, nullptr);
            EXPECT_LE(cell->implicitWidth(), cell->width() + 0.5) << "the cell fits its column";
            QQuickItem *figures = screen.item(u"figures:"_s + row.id);
            if (figures && figures->isVisible()) {
                // Measured in the cell's row: the figures sit in a positioner of their own.
                EXPECT_GE(figures->mapToItem(cell->parentItem(), QPointF()).x(), cell->x() + cell->width() + 10)
                    << "the figures keep clear of the name";
            }
        }
        // The header hid itself at the start and the rows grew while lead changes slid them:
        // the slides ran to their end as the screen settled, and the rows are laid out at their
        // new height, one under the other.
        double bottom = -1;
        for (const LaneRow &row : display->lanes()->rows()) {
            QQuickItem *item = screen.item(u"laneRow:"_s + row.id);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(screen.item(u"laneRowBody:"_s + row.id)->y(), 0) << "the row's slide is over";
            EXPECT_DOUBLE_EQ(item->height(), display->sizing()->rowHeight());
            EXPECT_GE(item->y(), bottom) << "rows do not overlap";
            bottom = item->y() + item->height();
        }
        screen.screenshot(size.width() == 1200 ? u"1200"_s : u"1920"_s);
    }
}

// A frame drawn after the store has moved on but before the display refreshes (a busy machine
// draws one there) lays the crew rows out once more for their warm-up signal; the refresh then
// swaps the signal for the figures and "Team total", which belong after the name column, not at
// the row's left edge over the place and the name.
TEST_F(RaceDisplayScreen, ACrewRowLaysOutTheCellsItShowsAfterAFrameBeforeTheRefresh)
{
    SessionWindow &main = screen.mainWindow();
    screen.window()->resize(1200, 800);
    screen.openDemoSession();
    screen.settle();
    // The store's clock only: the display's refresh waits for the event loop.
    enterState(main.store(), screen.clock, screen.room, SessionState::rowing);
    QEvent frame(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(screen.window(), &frame);
    screen.settle();

    const auto left = [](const QQuickItem *item) { return item->mapToScene(QPointF()).x(); };
    int crews = 0;
    for (const LaneRow &row : display().lanes()->rows()) {
        if (row.kind != LaneKind::team)
            continue;
        SCOPED_TRACE(row.id.toStdString());
        ++crews;
        QQuickItem *name = screen.item(u"nameCell:"_s + row.id);
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(screen.isShown(u"teamState:"_s + row.id)) << "a crew's row shows its state while it rows";
        EXPECT_FALSE(screen.isShown(u"signal:"_s + row.id));
        for (const QString &cell : {u"figures:"_s, u"teamState:"_s}) {
            QQuickItem *shown = screen.item(cell + row.id);
            if (shown && shown->isVisible()) {
                EXPECT_GE(left(shown), left(name) + name->width()) << cell.toStdString() << " is drawn over the name";
            }
        }
    }
    EXPECT_GT(crews, 0) << "the demo room rows in crews";
    screen.advance(2); // the start's call has faded
    screen.screenshot();
}

namespace {

// Every item under `item`, the item itself left out.
QList<QQuickItem *> itemsUnder(QQuickItem *item)
{
    QList<QQuickItem *> items;
    for (QQuickItem *child : item->childItems()) {
        items.append(child);
        items.append(itemsUnder(child));
    }
    return items;
}

// `item`'s rectangle in `in`'s coordinates.
QRectF rectIn(const QQuickItem *item, const QQuickItem *in)
{
    return item->mapRectToItem(in, QRectF(0, 0, item->width(), item->height()));
}

} // namespace

// The lane list makes its rows as the window opens, so a row makes only the parts it shows: an
// erg's row with no description, in no crew and no stroke-seat game holds no scroll view, no
// scroll bar and no push button, hidden or not. Each part is made when its case comes, laid out
// in its place and works; and it goes again, leaving no gap, when the case is over. The row menu
// is made the first time it opens.
TEST_F(RaceDisplayScreen, ARowMakesOnlyThePartsItShows)
{
    SessionWindow &main = openSingleErgRace({1200, 800}, 3);
    SessionStore &store = main.store();
    const QList<Erg> ergs = store.roster()->available();
    ASSERT_EQ(ergs.size(), 3);
    const auto ergRow = [](const Erg &erg) -> QString { return u"erg:"_s + uuidText(erg.id); };
    const auto rowItem = [&](const Erg &erg) { return screen.item(u"laneRow:"_s + ergRow(erg)); };
    const auto ofType = [](QQuickItem *row, const char *type) {
        const QList<QQuickItem *> items = itemsUnder(row);
        return std::count_if(items.begin(), items.end(), [type](const QQuickItem *item) { return item->inherits(type); });
    };
    // Where a row's lane stands in it, to see that no part leaves a gap or moves it.
    const auto laneRect = [&](const Erg &erg) { return rectIn(screen.item(u"lane:"_s + ergRow(erg)), rowItem(erg)); };

    for (const Erg &erg : ergs) {
        SCOPED_TRACE(erg.name.toStdString());
        QQuickItem *row = rowItem(erg);
        ASSERT_NE(row, nullptr);
        for (const char *type : {"QQuickScrollView", "QQuickScrollBar", "QQuickButton"})
            EXPECT_EQ(ofType(row, type), 0) << type << " made for a row that does not show one";
        for (const QString &part : {u"description:"_s, u"makeStrokeSeat:"_s, u"crewButton:"_s, u"chevron:"_s,
                                    u"memberCount:"_s, u"scratchedCapsule:"_s, u"figures:"_s, u"teamState:"_s})
            EXPECT_EQ(screen.item(part + ergRow(erg)), nullptr) << part.toStdString() << " made while hidden";
        EXPECT_TRUE(screen.isShown(u"signal:"_s + ergRow(erg))) << "before a piece the row shows its signal";
    }
    const QRectF laneBefore = laneRect(ergs.first());
    screen.screenshot(u"plain"_s);

    // A description: its scroll view under the lane and across its width, the row's cells centred
    // with it.
    SavedState saved = store.saved();
    for (Erg &erg : saved.ergs) {
        if (erg.id == ergs.first().id)
            erg.longName = u"Harbour Rowing Club, lightweight women, entered by the coach at the gate"_s;
    }
    store.setSaved(saved);
    screen.settle();
    {
        const QString described = u"description:"_s + ergRow(ergs.first());
        ASSERT_TRUE(screen.isShown(described));
        QQuickItem *view = screen.item(described);
        QQuickItem *row = rowItem(ergs.first());
        EXPECT_EQ(screen.textsShowing(u"entered by the coach"_s), 1);
        EXPECT_GE(ofType(row, "QQuickScrollBar"), 1) << "the description scrolls";
        const QRectF lane = laneRect(ergs.first());
        const QRectF text = rectIn(view, row);
        EXPECT_NEAR(text.top(), lane.bottom() + 1, 0.5) << "under the lane, a point apart";
        EXPECT_NEAR(text.height(), display().sizing()->descriptionHeight(), 0.5);
        EXPECT_NEAR(text.left(), lane.left(), 0.5);
        EXPECT_NEAR(text.width(), lane.width(), 0.5);
        EXPECT_LT(lane.top(), laneBefore.top()) << "the row's cells make room for it";
        for (const Erg &other : ergs.mid(1))
            EXPECT_EQ(ofType(rowItem(other), "QQuickScrollView"), 0) << "only the described row has one";
        screen.screenshot(u"description"_s);
    }
    saved = store.saved();
    for (Erg &erg : saved.ergs)
        erg.longName.reset();
    store.setSaved(saved);
    screen.settle();
    EXPECT_EQ(screen.item(u"description:"_s + ergRow(ergs.first())), nullptr) << "gone with its description";
    EXPECT_EQ(laneRect(ergs.first()), laneBefore) << "and the lane stands where it stood";

    // A stroke-seat game: every other rower's "Make stroke seat" button, after the name, works.
    Workout workout = store.workout();
    workout.specialMode = SpecialMode::strokeSeat;
    workout.strokeSeatId = ergs.first().id;
    store.setWorkout(workout);
    screen.settle();
    EXPECT_EQ(screen.item(u"makeStrokeSeat:"_s + ergRow(ergs.first())), nullptr) << "the seat has no button";
    const QString button = u"makeStrokeSeat:"_s + ergRow(ergs.at(1));
    ASSERT_TRUE(screen.isShown(button));
    {
        QQuickItem *row = rowItem(ergs.at(1));
        QQuickItem *name = screen.item(u"nameCell:"_s + ergRow(ergs.at(1)));
        const QRectF seat = rectIn(screen.item(button), row);
        EXPECT_GE(seat.left(), rectIn(name, row).right()) << "after the name";
        EXPECT_GE(seat.top(), 0);
        EXPECT_LE(seat.bottom(), laneRect(ergs.at(1)).top() + 0.5) << "on the name line";
        EXPECT_LT(seat.right(), row->width());
    }
    screen.screenshot(u"stroke-seat"_s);
    screen.click(button);
    EXPECT_EQ(store.sessionWorkout().strokeSeat(ergs.at(1)), ergs.at(1).id);
    EXPECT_FALSE(screen.isShown(button)) << "the new seat has no button";
    EXPECT_TRUE(screen.isShown(u"makeStrokeSeat:"_s + ergRow(ergs.first()))) << "the old seat has one";

    // The row menu: made by the first click on its button, under the button, and kept once made.
    const QString menuName = u"rowMenu:"_s + ergRow(ergs.at(2));
    for (const Erg &erg : ergs)
        EXPECT_EQ(screen.find(u"rowMenu:"_s + ergRow(erg)), nullptr) << "no menu before its button is clicked";
    screen.click(u"rowMenuButton:"_s + ergRow(ergs.at(2)));
    ASSERT_TRUE(screen.isShown(menuName));
    QObject *menu = screen.find(menuName);
    QQuickItem *menuButton = screen.item(u"rowMenuButton:"_s + ergRow(ergs.at(2)));
    auto *menuItem = menu->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(menuItem, nullptr);
    EXPECT_NEAR(menuItem->mapToScene(QPointF()).y(), menuButton->mapToScene(QPointF(0, menuButton->height())).y(), 20)
        << "the menu opens under its button";
    EXPECT_EQ(screen.text(u"rowMenuEdit:"_s + ergRow(ergs.at(2))), u"Edit screen name…"_s);
    screen.press(Qt::Key_Escape);
    EXPECT_FALSE(screen.isShown(menuName));
    screen.click(u"rowMenuButton:"_s + ergRow(ergs.at(2)));
    EXPECT_TRUE(screen.isShown(menuName));
    EXPECT_EQ(screen.find(menuName), menu) << "the same menu opens again";
    EXPECT_EQ(screen.find(u"rowMenu:"_s + ergRow(ergs.first())), nullptr) << "other rows still have none";
}

TEST_F(RaceDisplayScreen, ReducedMotionMovesBoatsWithoutGliding)
{
    SessionWindow &main = openSingleErgRace({1200, 800}, 8);
    enterState(main.store(), screen.clock, screen.room, SessionState::rowing);
    screen.advance(5);
    QQuickItem *content = screen.item(u"contentSlot"_s);

    // One reading of the session clock, and the frames that follow it at once: a gliding boat
    // is still behind its reading, a boat under reduced motion is on it.
    const auto oneReading = [&] {
        screen.clock.advanceTo(screen.clock.now() + SessionRun::kClockPeriod);
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    };
    const auto courseFraction = [&](const QString &id) {
        for (const BoardBoat &boat : display().course()->courseBoats()->rows()) {
            if (boat.id == id)
                return boat.courseFraction;
        }
        return -1.0;
    };
    struct Case { const char *name; bool reduce; bool onTarget; };
    const Case cases[] = {{"gliding", false, false}, {"reduced motion", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        content->setProperty("reduceMotion", c.reduce);
        main.context().displaySettings()->setZoomMode(RaceZoomMode::fit);
        screen.advance(1);
        const QString leader = display().statsBoard()->standings()->rowAt(0).id;
        oneReading();
        QObject *lane = screen.find(u"lane:"_s + leader);
        ASSERT_NE(lane, nullptr);
        const double laneShown = lane->property("shownProgress").toDouble();
        const double laneTarget = lane->property("progress").toDouble();
        EXPECT_EQ(laneShown == laneTarget, c.onTarget) << laneShown << " for " << laneTarget;

        main.context().displaySettings()->setZoomMode(RaceZoomMode::track);
        screen.advance(1);
        const QString first = display().course()->courseBoats()->rowAt(0).id;
        oneReading();
        QObject *track = screen.find(u"courseTrack:"_s + first);
        ASSERT_NE(track, nullptr);
        const double courseShown = track->property("shownFraction").toDouble();
        EXPECT_EQ(courseShown == courseFraction(first), c.onTarget) << courseShown << " for " << courseFraction(first);
    }
}

// Pictures for a person to look at: the board as a projector shows it, at two window sizes with
// a small and a full room, in the countdown and with a caption up.
TEST(RaceDisplayPictures, TheBoardAtTwoSizesWithEightAndSixtyFourErgs)
{
    struct Case { QSize size; int ergs; };
    const Case cases[] = {{{1200, 800}, 8}, {{1200, 800}, 64}, {{1920, 1080}, 8}, {{1920, 1080}, 64}};
    for (const Case &c : cases) {
        const QString name = u"%1x%2-%3"_s.arg(c.size.width()).arg(c.size.height()).arg(c.ergs);
        SCOPED_TRACE(name.toStdString());
        struct Screen : RaceDisplayScreen { void TestBody() override {} } room;
        SessionWindow &main = room.openSingleErgRace(c.size, c.ergs);
        SessionStore &store = main.store();
        store.announcer().setSoundEnabled(false);
        store.announcer().setCaptionsEnabled(true);
        room.startByClicks(main);
        room.screen.advance(1.1);
        ASSERT_TRUE(room.screen.isShown(u"countdownSlot"_s));
        room.screen.screenshot(name + u"-countdown"_s);

        room.screen.advance(2.5);
        ASSERT_EQ(store.phase(), Phase::rowing);
        for (int tick = 0; tick < 600 && !store.announcer().hasCaption(); ++tick) {
            room.screen.clock.advanceTo(room.screen.clock.now() + SessionRun::kClockPeriod);
            QCoreApplication::processEvents();
        }
        room.screen.advance(2);
        EXPECT_TRUE(room.screen.isShown(u"captionSlot"_s));
        room.screen.screenshot(name + u"-caption"_s);
    }
}

namespace {

QStringList laneLayout(const ScreenHarness &screen)
{
    auto *display = screen.item(u"contentSlot"_s)->property("display").value<RaceDisplayModel *>();
    QStringList rows;
    if (!display)
        return rows;
    for (const LaneRow &row : display->lanes()->rows())
        rows.append(row.name + u" in "_s + row.groupId);
    return rows;
}

} // namespace

// The lane layout is a setting of the application, kept in the user defaults, and the team view
// is the session's own, kept in its state. A relaunch reads both as they were left and rewrites
// neither: whichever session comes back, of either kind and with either team view, the layout
// chosen last is the one chosen and the lanes are laid out as before the relaunch.
TEST(DisplayAfterARelaunch, TheLayoutChosenLastStaysWhateverTheSessionKindAndTeamView)
{
    struct Case
    {
        const char *name;
        const char16_t *tile;
        bool teamView;
        QString layout; // the picker's segment, as stored
        QString label;  // its label in the session's wording
    } const cases[] = {
        {"group workout in team colours, team view on", u"newGroupWorkoutTile", true, u"rowers"_s, u"Team colors"_s},
        {"group workout in team colours, team view off", u"newGroupWorkoutTile", false, u"rowers"_s, u"Team colors"_s},
        {"group workout as its entries", u"newGroupWorkoutTile", false, u"teams"_s, u"Workout entries"_s},
        {"group workout with teams and rowers", u"newGroupWorkoutTile", true, u"grouped"_s, u"Teams & rowers"_s},
        {"race in team colours", u"newCompetitionTile", true, u"rowers"_s, u"Team colors"_s},
        {"race as its entries", u"newCompetitionTile", false, u"teams"_s, u"Race entries"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray state;
        std::optional<QString> stored;
        QStringList lanes;
        {
            ScreenHarness first;
            SessionWindow &main = first.mainWindow();
            first.window()->resize(1200, 800);
            first.openLocalSession(QString::fromUtf16(c.tile));
            SessionStore &store = main.store();
            store.roster()->setMode(RosterMode::demo);
            first.settle();
            // Two crews of two among the demo ergs, the only ergs in the session.
            const Crew harbor{.name = u"Harbor"_s}, tide{.name = u"Tide"_s};
            ErgIds four;
            editState(store, [&](SavedState &s) {
                s.resumeSession = true;
                s.teams = {harbor, tide};
                for (qsizetype i = 0; i < s.ergs.size(); ++i) {
                    s.ergs[i].teamId = i < 2 ? std::optional(harbor.id) : i < 4 ? std::optional(tide.id) : std::nullopt;
                    if (i < 4)
                        four.insert(s.ergs[i].id);
                }
            });
            ASSERT_EQ(four.size(), 4);
            store.setSelected(four);
            store.setTeamView(c.teamView);
            first.settle();
            first.click(u"viewSettingsButton"_s);
            first.click(u"teamDisplayPicker:"_s + c.layout);
            first.press(Qt::Key_Escape);
            first.settle();
            lanes = laneLayout(first);
            ASSERT_FALSE(lanes.isEmpty());
            store.save();
            QFile file(first.paths.file(u"state.json"_s));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            state = file.readAll();
            stored = first.preferences.stringValue(u"liveTeamDisplay"_s);
            ASSERT_EQ(stored, c.layout);
        }

        ScreenHarness screen;
        {
            QFile file(screen.paths.file(u"state.json"_s));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(state), state.size());
        }
        EXPECT_TRUE(screen.preferences.setString(u"liveTeamDisplay"_s, *stored));
        screen.displaySettings.reload();
        SessionWindow &main = screen.mainWindow();
        screen.window()->resize(1200, 800);
        screen.settle();
        EXPECT_EQ(main.store().teamView(), c.teamView);
        ASSERT_TRUE(screen.isShown(u"continueButton"_s));
        screen.click(u"continueButton"_s);
        screen.settle();
        ASSERT_FALSE(main.state().eventWelcome());
        EXPECT_EQ(screen.preferences.stringValue(u"liveTeamDisplay"_s), c.layout) << "the relaunch rewrote the layout";
        EXPECT_EQ(laneLayout(screen), lanes);
        screen.click(u"viewSettingsButton"_s);
        QQuickItem *chosen = screen.item(u"teamDisplayPicker:"_s + c.layout);
        ASSERT_NE(chosen, nullptr);
        EXPECT_TRUE(chosen->property("checked").toBool());
        const auto *label = chosen->property("contentItem").value<QQuickItem *>();
        EXPECT_EQ(label->property("text").toString(), c.label);
        if (c.layout == u"rowers"_s)
            screen.screenshot(QString::fromLatin1(c.tile == std::u16string_view(u"newGroupWorkoutTile") ? "workout" : "race"));
    }
}

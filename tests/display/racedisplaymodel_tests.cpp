/*
 * Feeds hand-built races to a RaceDisplayModel and checks what its parts hold afterwards and which
 * change signals they sent on the way. A test builds a race, hands it to show(), edits the race,
 * shows it again and reads the lanes, ruler, stats board and course board. Spies are made just
 * before the update they watch, because they record only from their construction on. Where a test
 * is about later updates it often shows the race twice first, so that the effects of a first show
 * are not counted. The tests that need a store, settings or a drag take a window from
 * ScreenHarness and reach the model through setContext().
 */
#include "raceviews.h"

#include "control/broadcastindicatormodel.h"
#include "display/racedisplaymodel.h"
#include "control/sessiontimermodel.h"
#include "session/sessionstates.h"
#include "session/sessionroster.h"

#include "shell/rootviewstate.h"
#include "app/sessionwindows.h"
#include "shell/windowcontext.h"
#include "support/screenharness.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Eight single ergs rowing, erg n at 100 × n metres: erg 8 leads.
RaceBuilder eightRowing()
{
    RaceBuilder race;
    for (int n = 1; n <= 8; ++n)
        race.erg(n, u"Erg %1"_s.arg(n));
    race.phase(Phase::rowing, 60);
    // The boats lie 100 m apart with no ties, so a test can move one by less than that without
    // changing the order, or by more to force a pass.
    for (int n = 1; n <= 8; ++n)
        race.metres(n, 100.0 * n);
    return race;
}

// The signals of a list model during one update.
struct ListSignals
{
    // All five spies start recording here, so build this after the show() that sets the scene and
    // before the one under test. The model must outlive the update being watched.
    explicit ListSignals(QAbstractItemModel *model)
        : changed(model, &QAbstractItemModel::dataChanged), moved(model, &QAbstractItemModel::rowsMoved),
          inserted(model, &QAbstractItemModel::rowsInserted), removed(model, &QAbstractItemModel::rowsRemoved),
          reset(model, &QAbstractItemModel::modelReset)
    {
    }
    QSignalSpy changed, moved, inserted, removed, reset;
};

// Every change signal of the race display and its parts, to tell which fired during one update.
class PartSignals
{
public:
    // Finds the signals through the meta-object instead of a written list, so a property added to
    // one of these parts with a ...Changed signal is watched without a change here. The parts
    // themselves are listed by hand: a new part has to be added to the loop to be seen.
    explicit PartSignals(const RaceDisplayModel &model)
    {
        // The cast only serves the list's element type, a plain QObject pointer; watching a signal
        // does not alter the model.
        for (QObject *part : std::initializer_list<QObject *>{const_cast<RaceDisplayModel *>(&model), model.sizing(),
                                                               model.ruler(), model.statsBoard(), model.course()}) {
            const QMetaObject *meta = part->metaObject();
            // Starting after QObject's own methods leaves out objectNameChanged, which would
            // otherwise pass the name test below. Signals inherited from classes between QObject
            // and the part still count.
            for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
                const QMetaMethod method = meta->method(i);
                if (method.methodType() == QMetaMethod::Signal && method.name().endsWith("Changed"))
                    m_spies.push_back({QString::fromLatin1(method.name()), std::make_unique<QSignalSpy>(part, method)});
            }
        }
    }
    // Tells which signals fired, not how often. A name that two parts share appears twice if both
    // fired.
    [[nodiscard]] QStringList fired() const
    {
        QStringList names;
        for (const auto &[name, spy] : m_spies) {
            if (!spy->isEmpty())
                names.append(name);
        }
        // Sorted by name, so the result does not depend on the order of parts or declarations;
        // expected lists must be written in alphabetical order too.
        names.sort();
        return names;
    }

private:
    // Held by pointer because a QSignalSpy can be neither copied nor moved, while the vector moves
    // its elements as it grows.
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> m_spies;
};

} // namespace

// Pins down the exact set of change signals for each kind of update, so both a missing signal and
// a needless one fail the test.
TEST(RaceDisplayModel, EachPartAnnouncesOnlyWhatChanged)
{
    RaceDisplayModel model;
    RaceBuilder race = eightRowing();
    race.v.statBoardEnabled = true;
    race.v.statsPage = 1; // the second page: erg 4 to erg 1
    model.show(race);
    // Without this second show the first step would also report orderMovedChanged: the first rows
    // count as a new order, and the next update that keeps it turns the answer back to false.
    model.show(race); // the order stands from now on
    // A known width to start from, so that the later step to 800 is a real change.
    model.ruler()->setRulerWidth(1000);
    ASSERT_EQ(model.statsBoard()->statsPageCount(), 2);
    ASSERT_EQ(model.statsBoard()->statsPage(), 1);

    // The steps run in order on one model and one race, and each starts from what the last one
    // left. Switching the board off, for instance, happens with page 0 already showing, so
    // statsPageChanged is not among its signals. Moving or inserting a step can change what the
    // later ones announce.
    struct Step
    {
        const char *name;
        std::function<void()> change;
        QStringList fired;
    } const steps[] = {
        {"a tick that moves no boat", [&] { model.show(race); }, {}},
        {"the leader rows on",
         [&] {
             race.metres(8, 900);
             model.show(race);
         },
         {u"leaderChanged"_s, u"scaleChanged"_s}},
        {"the ruler's width", [&] { model.ruler()->setRulerWidth(800); },
         {u"drawingChanged"_s, u"leaderChanged"_s, u"rulerWidthChanged"_s}},
        {"the lane list's width", [&] { model.ruler()->setLaneListWidth(900); },
         {u"laneListWidthChanged"_s, u"leaderChanged"_s}},
        {"the board's column height", [&] { model.statsBoard()->setStatsColumnHeight(600); },
         {u"statsBoardHeightChanged"_s, u"statsColumnHeightChanged"_s}},
        {"the first page of the board",
         [&] {
             race.v.statsPage = 0;
             model.show(race);
         },
         {u"statsPageChanged"_s}},
        {"the board switched off",
         [&] {
             race.v.statBoardEnabled = false;
             model.show(race);
         },
         {u"chevronChanged"_s, u"statsBoardShownChanged"_s}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // New spies for each step, so signals from earlier steps are not counted again.
        PartSignals spies(model);
        step.change();
        // Compared as joined text so that a failure prints both sets of names in full.
        EXPECT_EQ(spies.fired().join(u", "_s).toStdString(), step.fired.join(u", "_s).toStdString());
    }
}

// Takes one model through three ticks, each built on the last: nothing changes, one boat moves
// within its place, then the lead changes.
TEST(RaceDisplayModel, TickUpdatesOnlyTheRowsThatMoved)
{
    RaceDisplayModel model;
    // The testers check the model's own signals and indexes throughout the test, and in Fatal mode
    // they abort at the first inconsistency, such as a move announced with wrong rows.
    QAbstractItemModelTester laneTester(model.lanes(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester boardTester(model.statsBoard()->standings(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    RaceBuilder race = eightRowing();
    model.show(race);
    ASSERT_EQ(model.lanes()->rowCount(), 8);
    EXPECT_EQ(model.lanes()->rowAt(0).id, ergKey(8));

    {
        SCOPED_TRACE("a tick that changes nothing emits nothing");
        ListSignals lanes(model.lanes());
        QSignalSpy leader(model.ruler(), &RaceRuler::leaderChanged);
        model.show(race);
        EXPECT_EQ(lanes.changed.count() + lanes.moved.count() + lanes.inserted.count() + lanes.removed.count()
                      + lanes.reset.count(), 0);
        EXPECT_EQ(leader.count(), 0);
    }
    {
        SCOPED_TRACE("one boat moves without passing anyone: one row, the roles that changed");
        ListSignals lanes(model.lanes());
        // From 300 to 310 m erg 3 stays between erg 2 at 200 and erg 4 at 400, so no place
        // changes.
        race.metres(3, 310);
        model.show(race);
        ASSERT_EQ(lanes.changed.count(), 1);
        // The arguments of dataChanged are the top-left index, the bottom-right index and the
        // roles, here read at positions 0 and 2.
        const QModelIndex at = lanes.changed.first().at(0).value<QModelIndex>();
        EXPECT_EQ(model.lanes()->rowAt(at.row()).id, ergKey(3));
        const auto roles = lanes.changed.first().at(2).value<QList<int>>();
        const auto names = model.lanes()->roleNames();
        QStringList changedNames;
        for (const int role : roles)
            changedNames.append(QString::fromUtf8(names.value(role)));
        // The order of roles within the signal is not part of what is tested.
        changedNames.sort();
        // Place and name must be missing from this list: a view then redraws only what depends on
        // the distance.
        EXPECT_EQ(changedNames, (QStringList{u"distance"_s, u"distanceLeft"_s, u"progress"_s}));
        EXPECT_EQ(lanes.moved.count(), 0);
        EXPECT_EQ(lanes.reset.count(), 0);
    }
    {
        SCOPED_TRACE("a lead change is a move, never a reset");
        ListSignals lanes(model.lanes());
        ListSignals board(model.statsBoard()->standings());
        QSignalSpy leader(model.ruler(), &RaceRuler::leaderChanged);
        // Erg 7 goes from 700 to 850 m and passes erg 8 at 800; the other six keep their places.
        race.metres(7, 850);
        model.show(race);
        EXPECT_EQ(lanes.moved.count(), 1);
        EXPECT_EQ(lanes.reset.count() + lanes.inserted.count() + lanes.removed.count(), 0);
        EXPECT_EQ(board.moved.count(), 1);
        EXPECT_EQ(board.reset.count(), 0);
        EXPECT_EQ(model.lanes()->rowAt(0).id, ergKey(7));
        EXPECT_EQ(model.lanes()->rowAt(0).place, u"#1"_s);
        EXPECT_EQ(model.lanes()->rowAt(1).place, u"#2"_s);
        // The two boats that swapped change their places; nobody else does.
        EXPECT_EQ(lanes.changed.count(), 2);
        // At least one, since the test does not fix how many times the ruler may announce a single
        // lead change.
        EXPECT_GE(leader.count(), 1);
        // 850 m over a race distance of 2000 m gives 0.425.
        EXPECT_DOUBLE_EQ(model.ruler()->leaderProgress(), 0.425);
    }
}

// A title joins place and name, so it goes stale when either changes. The steps alter distance
// alone, then place, then name alone, and the course board and the standings must agree after
// each.
TEST(RaceDisplayModel, TheBoardsTitlesFollowThePlacesAndNamesFromTickToTick)
{
    RaceDisplayModel model;
    RaceBuilder race = eightRowing();
    race.v.statBoardEnabled = true;
    model.show(race);
    model.show(race);
    // Reads the titles of the first two rows, or fewer if the list is shorter, so a short list
    // fails the comparison instead of being read past its end.
    const auto titles = [&model](BoardBoatListModel *boats) {
        QStringList texts;
        for (qsizetype i = 0; i < std::min<qsizetype>(boats->rows().size(), 2); ++i)
            texts.append(boats->rows().at(i).boardTitle);
        return texts;
    };
    ASSERT_EQ(titles(model.course()->courseBoats()), (QStringList{u"#1 · Erg 8"_s, u"#2 · Erg 7"_s}));

    struct Step
    {
        const char *name;
        std::function<void()> change;
        QStringList titles;
    } const steps[] = {
        {"the leader rows on", [&] { race.metres(8, 900); }, {u"#1 · Erg 8"_s, u"#2 · Erg 7"_s}},
        {"erg 7 takes the lead", [&] { race.metres(7, 950); }, {u"#1 · Erg 7"_s, u"#2 · Erg 8"_s}},
        {"the leader renamed",
         [&] {
             // Index 6 is erg 7, since the ergs were added in order from 1, and it leads after the
             // step before. The title takes the nickname in place of "Erg 7".
             race.v.available[6].nickname = u"Swift"_s;
         },
         {u"#1 · Swift"_s, u"#2 · Erg 8"_s}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        model.show(race);
        EXPECT_EQ(titles(model.course()->courseBoats()), step.titles);
        EXPECT_EQ(titles(model.statsBoard()->standings()), step.titles);
    }
}

// Seven boats at four cards a page leave erg 3, erg 2 and erg 1 on page index 1, with one slot
// free. An eighth boat fills that slot without adding a page, so the empty count has to change
// while the page count stands.
TEST(RaceDisplayModel, ABoatFillingTheLastPageOfTheBoardTakesAnEmptyCardSlot)
{
    RaceDisplayModel model;
    RaceBuilder race;
    for (int n = 1; n <= 7; ++n)
        race.erg(n, u"Erg %1"_s.arg(n));
    race.phase(Phase::rowing, 60);
    for (int n = 1; n <= 7; ++n)
        race.metres(n, 100.0 * n);
    race.v.statBoardEnabled = true;
    race.v.statsPage = 1;
    model.show(race);
    ASSERT_EQ(model.statsBoard()->statsPageCount(), 2);
    ASSERT_EQ(model.statsBoard()->emptyCardSlots(), 1);

    QSignalSpy empty(model.statsBoard(), &RaceStatsBoard::emptyCardSlotsChanged);
    // At 50 m erg 8 is behind erg 1 at 100 m, so it comes last and lands on the page being shown.
    race.erg(8, u"Erg 8"_s).metres(8, 50);
    model.show(race);
    EXPECT_EQ(model.statsBoard()->statsPageCount(), 2);
    EXPECT_EQ(model.statsBoard()->emptyCardSlots(), 0);
    EXPECT_EQ(empty.count(), 1) << "the view's empty slots follow the cards on the page";
}

// A tick rebuilds only the rows' live part; anything else that changes while the readings stand
// still must still reach every row it touches, as a model that never saw the race before shows it.
TEST(RaceDisplayModel, ChangesBesideTheReadingsReachTheRows)
{
    // A new race for each case, so one case's edit cannot leak into the next. It has a crew of
    // two, a single erg and a pace boat, which gives every case below a row to act on.
    const auto crewRace = [] {
        RaceBuilder race;
        race.crew(20, u"Blue Crew"_s).erg(1, u"Ann"_s, 20).erg(2, u"Ben"_s, 20).erg(3, u"Cal"_s);
        race.pace(30, u"Pacer"_s, 110);
        race.phase(Phase::rowing, 60).metres(1, 300).metres(2, 250).metres(3, 280);
        return race;
    };
    struct Case
    {
        const char *name;
        std::function<void(RaceView &)> change;
        QString row;  // a row that must show the change
        QString role; // among the roles it reports
    };
    // Each edit leaves the metres alone. A crew's name is set in both teams and raceTeams, because
    // the view holds the crew in each list.
    const QList<Case> cases = {
        {"an erg renamed", [](RaceView &v) { v.available[0].name = u"Anna"_s; }, ergKey(1), u"name"_s},
        {"a crew renamed", [](RaceView &v) { v.teams[0].name = u"Red Crew"_s; v.raceTeams[0].name = u"Red Crew"_s; },
         teamKey(20), u"chevronAccessibleName"_s},
        {"a crew's colour", [](RaceView &v) { v.colors.insert(idOf(20), kGreen); }, ergKey(1), u"rowColor"_s},
        {"the team display", [](RaceView &v) { v.teamDisplay = TeamDisplay::rowers; }, ergKey(2), u"crewName"_s},
        {"a crew collapsed", [](RaceView &v) { v.collapsedTeams.insert(idOf(20)); },
         teamKey(20), u"chevronSymbol"_s},
        {"a pace boat renamed", [](RaceView &v) { v.paceErgs[0].name = u"Ghost"_s; }, paceKey(30), u"name"_s},
        {"a crew member deselected", [](RaceView &v) { v.selected.remove(idOf(1)); }, ergKey(1), u"participationTitle"_s},
        {"a pace boat disabled", [](RaceView &v) { v.paceErgs[0].enabled = false; }, paceKey(30),
         u"hasLane"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RaceDisplayModel model;
        RaceBuilder race = crewRace();
        model.show(race);
        model.show(race); // a tick in between: the rows now keep their fixed parts
        c.change(race.v);
        // Made after the edit but before the show: changing the race by itself sends nothing, so
        // what is recorded belongs to the next update.
        ListSignals lanes(model.lanes());
        model.show(race);

        // The reference: this model has no earlier rows to reuse, so a fixed part wrongly kept by
        // the first model shows up as a difference. Equal rows alone do not prove that a view was
        // told, which is why the reported roles are checked as well.
        RaceDisplayModel fresh;
        fresh.show(race);
        EXPECT_EQ(model.lanes()->rows(), fresh.lanes()->rows());
        EXPECT_EQ(lanes.reset.count(), 0);
        QStringList reported;
        const auto names = model.lanes()->roleNames();
        for (const QList<QVariant> &signal : std::as_const(lanes.changed)) {
            // The row number is looked up in the list as it stands after the update, so it names
            // the right row only if no later insert, removal or move has shifted it.
            const int row = signal.at(0).value<QModelIndex>().row();
            if (model.lanes()->rowAt(row).id != c.row)
                continue;
            for (const int role : signal.at(2).value<QList<int>>())
                reported.append(QString::fromUtf8(names.value(role)));
        }
        EXPECT_TRUE(reported.contains(c.role)) << reported.join(u", "_s).toStdString();
    }
}

namespace {

// Every role value of every row of a list, by the row's id role.
QHash<QString, QList<QVariant>> roleValues(const QAbstractItemModel &model)
{
    QHash<QString, QList<QVariant>> rows;
    const QList<int> roles = model.roleNames().keys();
    // The keys of a hash come in no fixed order, so the loop below starts at the lowest role and
    // counts up. This relies on the model having at least one role, on role numbers without gaps
    // and on the id being the lowest, as it is read back from position 0.
    const int first = *std::ranges::min_element(roles);
    for (int row = 0; row < model.rowCount(); ++row) {
        QList<QVariant> values;
        for (int role = first; role < first + int(roles.size()); ++role)
            values.append(model.data(model.index(row, 0), role));
        rows.insert(values.at(0).toString(), values);
    }
    return rows;
}

// The roles whose values differ between `before` and the list now, of the rows kept, that no
// dataChanged in `changes` reported: what a view showing the list would never redraw.
QStringList unreported(const QAbstractItemModel &model, const QHash<QString, QList<QVariant>> &before,
                       const QSignalSpy &changes)
{
    // Pairs of row and role. Only the top row of a signal is noted, so a signal spanning several
    // rows vouches for its first alone, and a changed row further down would be listed as missed.
    QSet<std::pair<int, int>> reported;
    for (const QList<QVariant> &change : changes) {
        for (const int role : change.at(2).value<QList<int>>())
            reported.insert({change.at(0).value<QModelIndex>().row(), role});
    }
    const QHash<int, QByteArray> names = model.roleNames();
    const QList<int> roles = names.keys();
    const int first = *std::ranges::min_element(roles);
    QStringList missed;
    const QHash<QString, QList<QVariant>> after = roleValues(model);
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString id = model.data(model.index(row, 0), first).toString();
        // A row that was not there before has no old values to compare; it reaches a view as an
        // inserted row, not through dataChanged.
        if (!before.contains(id))
            continue;
        // Position r in the values stands for role first + r, the same numbering roleValues() used
        // to collect them.
        for (qsizetype r = 0; r < after.value(id).size(); ++r) {
            if (after.value(id).at(r) != before.value(id).at(r) && !reported.contains({row, first + int(r)}))
                missed.append(id + u' ' + QString::fromUtf8(names.value(first + int(r))));
        }
    }
    return missed;
}

} // namespace

// The boat lists too compare only their live roles on a tick: a name or colour that changes
// while the readings stand still must reach the standings, the cards and the course board.
TEST(RaceDisplayModel, ChangesBesideTheReadingsReachTheBoats)
{
    struct Case
    {
        const char *name;
        std::function<void(RaceView &)> change;
    };
    const QList<Case> cases = {
        {"an erg renamed", [](RaceView &v) { v.available[2].name = u"Cora"_s; }},
        {"a crew renamed", [](RaceView &v) { v.teams[0].name = u"Red Crew"_s; v.raceTeams[0].name = u"Red Crew"_s; }},
        {"an erg's colour", [](RaceView &v) { v.colors.insert(idOf(3), kGreen); }},
        {"a pace boat renamed", [](RaceView &v) { v.paceErgs[0].name = u"Hare"_s; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RaceBuilder race;
        race.crew(20, u"Blue Crew"_s).erg(1, u"Ann"_s, 20).erg(2, u"Ben"_s, 20).erg(3, u"Cal"_s);
        race.pace(30, u"Pacer"_s, 110);
        race.phase(Phase::rowing, 60).metres(1, 300).metres(2, 250).metres(3, 280);
        race.v.statBoardEnabled = true;
        RaceDisplayModel model;
        model.show(race);
        model.show(race); // a tick in between: the boats now compare only their live roles
        c.change(race.v);
        const QList<BoardBoatListModel *> lists = {model.statsBoard()->standings(), model.statsBoard()->cards(), model.course()->courseBoats()};
        QList<QHash<QString, QList<QVariant>>> before;
        // Shared pointers because a QSignalSpy cannot be copied and QList copies its elements.
        QList<std::shared_ptr<QSignalSpy>> changes;
        for (BoardBoatListModel *list : lists) {
            // Taken before the second model sees the edit, so these are the old values although
            // race.v already holds the new ones.
            before.append(roleValues(*list));
            changes.append(std::make_shared<QSignalSpy>(list, &QAbstractItemModel::dataChanged));
        }
        model.show(race);

        RaceDisplayModel fresh;
        fresh.show(race);
        EXPECT_EQ(model.statsBoard()->standings()->rows(), fresh.statsBoard()->standings()->rows());
        EXPECT_EQ(model.statsBoard()->cards()->rows(), fresh.statsBoard()->cards()->rows());
        EXPECT_EQ(model.course()->courseBoats()->rows(), fresh.course()->courseBoats()->rows());
        // Guards the test itself: if an edit altered nothing, unreported() would return an empty
        // list and the loop below would pass without proving anything.
        EXPECT_TRUE(before.at(0) != roleValues(*model.statsBoard()->standings())) << "the case changes nothing on the board";
        for (qsizetype i = 0; i < lists.size(); ++i) {
            const QStringList missed = unreported(*lists.at(i), before.at(i), *changes.at(i));
            EXPECT_TRUE(missed.isEmpty()) << "list " << i << ": " << missed.join(u", "_s).toStdString();
        }
    }
}

// Covers a single boat, a part-filled last page, a full last page and a page number past the end.
TEST(RaceDisplayModel, StatisticsBoardPagesAndCards)
{
    struct Case { int boats; int page; int pages; QStringList cards; int empty; };
    // Four cards to a page. With 7 boats there are two pages, and page index 1 holds places 5 to
    // 7, which are ergs 3, 2 and 1, leaving one slot empty. With 64 boats the last index is 15, so
    // a stored page of 40 shows the same cards as 15.
    const Case cases[] = {
        {1, 0, 1, {ergKey(1)}, 3},
        {7, 1, 2, {ergKey(3), ergKey(2), ergKey(1)}, 1},
        {64, 15, 16, {ergKey(4), ergKey(3), ergKey(2), ergKey(1)}, 0},
        {64, 40, 16, {ergKey(4), ergKey(3), ergKey(2), ergKey(1)}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.boats << " boats, page " << c.page);
        RaceBuilder race;
        // All ergs share one name, so only their ids tell the cards apart.
        for (int n = 1; n <= c.boats; ++n)
            race.erg(n, u"E"_s);
        race.phase(Phase::rowing, 60);
        for (int n = 1; n <= c.boats; ++n)
            race.metres(n, 10.0 * n);
        race.v.statsPage = c.page;
        race.v.statBoardEnabled = true;
        RaceDisplayModel model;
        model.show(race);
        EXPECT_TRUE(model.statsBoard()->statsBoardShown());
        EXPECT_EQ(model.statsBoard()->statsPageCount(), c.pages);
        EXPECT_EQ(model.statsBoard()->pageDots()->rowCount(), c.pages);
        EXPECT_EQ(model.statsBoard()->emptyCardSlots(), c.empty);
        QStringList cards;
        for (const BoardBoat &card : model.statsBoard()->cards()->rows())
            cards.append(card.id);
        EXPECT_EQ(cards, c.cards);
        const BoardBoat &last = model.statsBoard()->cards()->rows().last();
        // Places count through the whole list, not within the page: for 7 boats 1 * 4 + 3 = 7, and
        // for page 40 of 64 boats 15 * 4 + 4 = 64.
        EXPECT_EQ(last.position, std::min(c.page, c.pages - 1) * 4 + int(c.cards.size()));
        // With 7 boats the last card is erg 1 at 10 m and the first boat is at 70 m, a gap of 60,
        // although that first boat is on another page.
        EXPECT_DOUBLE_EQ(last.gap, 10.0 * c.boats - last.metres) << "behind the first boat of the whole list";
        EXPECT_TRUE(model.statsBoard()->pageDots()->rows().at(std::min(c.page, c.pages - 1)).current);
    }
}

// Nothing calls show() here: the model, the timer and the indicator get a window's context and
// have to follow its store as the harness moves the clock on.
TEST(RaceDisplayModel, FollowsTheStoreThroughADemoRace)
{
    ScreenHarness harness;
    SessionWindow &window = harness.viewWindow();
    RaceDisplayModel model;
    SessionTimerModel timer;
    BroadcastIndicatorModel chip;
    model.setContext(&window.context());
    timer.setContext(&window.context());
    chip.setContext(&window.context());
    // Read before any session starts, so these are the idle texts; the timer's label has to change
    // once the state is rowing.
    EXPECT_EQ(chip.statusLine(), u"Local only · Connect"_s);
    EXPECT_EQ(timer.label(), u"TIMER"_s);

    enterState(window.store(), harness.clock, harness.room, SessionState::rowing);
    harness.advance(2);
    ASSERT_GT(model.lanes()->rowCount(), 0);
    EXPECT_TRUE(model.hasRaceDistance());
    EXPECT_EQ(timer.label(), u"ELAPSED"_s);
    EXPECT_GT(model.ruler()->leaderProgress(), 0);

    ListSignals lanes(model.lanes());
    harness.advance(0.1);
    EXPECT_EQ(lanes.reset.count(), 0);
    // At most one dataChanged for each row in a tick.
    EXPECT_LE(lanes.changed.count(), model.lanes()->rowCount());
    EXPECT_EQ(model.lanes()->rowAt(0).place, u"#1"_s);

    // A drop freezes the order on screen, switches performance order off and saves.
    const QString last = model.lanes()->rows().last().groupId;
    const QString first = model.lanes()->rowAt(0).groupId;
    EXPECT_FALSE(model.dropBetween(first, first)) << "onto the zone directly above itself";
    // Dropping the last row's group at the first one puts it in front, in the saved order and on
    // screen. The rows are read straight after the drop, with no refresh or clock step between.
    EXPECT_TRUE(model.dropBetween(last, first));
    EXPECT_FALSE(window.store().saved().autoOrder);
    EXPECT_EQ(window.store().saved().roomOrder.first(), last);
    EXPECT_EQ(model.lanes()->rowAt(0).groupId, last);
}

// Covers the state a user changes by hand: folded crews, the measured name column, the drop zone
// under the pointer and the height of the stats board.
TEST(RaceDisplayModel, CollapsingACrewAndTheNameColumn)
{
    ScreenHarness harness;
    SessionWindow &window = harness.viewWindow();
    window.store().roster()->setMode(RosterMode::demo);
    RaceDisplayModel model;
    model.setContext(&window.context());
    const QList<Crew> crews = window.store().roster()->raceTeams();
    ASSERT_FALSE(crews.isEmpty()) << "the demo roster has crews";
    const QString crewId = uuidText(crews.first().id);
    const int before = model.lanes()->rowCount();
    model.toggleTeamCollapsed(crewId);
    // Brings the rows up to date before they are counted, so the check does not depend on when the
    // toggle would reach the model by itself.
    model.refresh();
    EXPECT_LT(model.lanes()->rowCount(), before);
    model.toggleTeamCollapsed(crewId);
    model.refresh();
    EXPECT_EQ(model.lanes()->rowCount(), before);

    model.reportNameWidth(model.lanes()->rowAt(0).id, 40);
    model.refresh();
    EXPECT_EQ(model.sizing()->nameColumnWidth(), 80) << "never narrower than 80 pt";
    // The same row reports again and its new width replaces the old one; 500 is then cut to the
    // upper limit of 360.
    model.reportNameWidth(model.lanes()->rowAt(0).id, 500);
    model.refresh();
    EXPECT_EQ(model.sizing()->nameColumnWidth(), 360);

    model.enterInsertionZone(u"end"_s);
    EXPECT_EQ(model.insertionTarget(), u"end"_s);
    // When a drag crosses from one zone to the next, a late leave from the old zone must not wipe
    // the one entered since.
    model.leaveInsertionZone(u"other"_s);
    EXPECT_EQ(model.insertionTarget(), u"end"_s) << "only the zone that holds it clears it";
    model.leaveInsertionZone(u"end"_s);
    EXPECT_EQ(model.insertionTarget(), QString());

    // A negative offset makes the board taller, and 500 is far enough to stop at the ceiling of
    // 420.
    model.statsBoard()->resizeStats(-500);
    EXPECT_TRUE(window.context().displaySettings()->statBoardEnabled()) << "a resize drag shows the board";
    EXPECT_EQ(window.context().displaySettings()->statsHeight(), 420);
    model.statsBoard()->endStatsResize();
}

// The stats board's edge moved from the keyboard: 10 pt a step, within the drag's bounds, and
// each step a drag of its own that has ended.
TEST(RaceDisplayModel, TheStatsEdgeStepsFromTheKeyboardWithinItsBounds)
{
    struct Case
    {
        const char *name;
        double from;
        int steps;
        double height;
    };
    // The bounds are 230 and 420. From 415 one step would reach 425 and is cut to 420, so a step
    // may be shorter than 10 pt; at a bound the height stays put.
    const Case cases[] = {
        {"one step up", 280, 1, 290},
        {"one step down", 280, -1, 270},
        {"up at the ceiling", 420, 1, 420},
        {"down at the floor", 230, -1, 230},
        {"up past the ceiling", 415, 1, 420},
    };
    ScreenHarness harness;
    SessionWindow &window = harness.viewWindow();
    RaceDisplayModel model;
    model.setContext(&window.context());
    DisplaySettings &settings = *window.context().displaySettings();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Switched off before each case, otherwise the check that a step shows the board would
        // pass on what the case before had left.
        settings.setStatBoardEnabled(false);
        settings.setStatsHeight(c.from);
        model.statsBoard()->stepStatsHeight(c.steps);
        EXPECT_EQ(settings.statsHeight(), c.height);
        EXPECT_TRUE(settings.statBoardEnabled()) << "a step shows the board, as a drag does";
        EXPECT_FALSE(window.state().resizeStart()) << "the step's drag has not ended";
    }
}

// A scratched entry's row draws every colour without saturation: a grey of the colour's own
// luminance, at the colour's own opacity.
TEST(RaceDisplayModel, AScratchedRowsColoursAreGrey)
{
    struct Case
    {
        const char *name;
        QColor colour;
        double grey;
    };
    // The weights for red, green and blue are 0.2126, 0.7152 and 0.0722. They add up to 1, which
    // is why white stays at 1 and a grey of 0.4 stays at 0.4. The purple works out at about 0.618.
    const Case cases[] = {
        {"red", QColor::fromRgbF(1, 0, 0), 0.2126},
        {"green", QColor::fromRgbF(0, 1, 0), 0.7152},
        {"blue at half opacity", QColor::fromRgbF(0, 0, 1, 0.5f), 0.0722},
        {"white", QColor(Qt::white), 1},
        {"a grey stays itself", QColor::fromRgbF(0.4f, 0.4f, 0.4f), 0.4},
        {"pace boat purple", DisplayColors::purple, 0.2126 * 0xc0 / 255.0 + 0.7152 * 0x8a / 255.0 + 0.0722 * 0xfa / 255.0},
    };
    // No race is shown first: the conversion depends on the colour passed in alone.
    const RaceDisplayModel model;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QColor grey = model.scratchedColor(c.colour);
        // The tolerance covers the rounding of stored colour channels. The three channels are
        // compared with each other exactly, since any difference would leave a tint.
        EXPECT_NEAR(grey.redF(), c.grey, 1e-3);
        EXPECT_EQ(grey.redF(), grey.greenF());
        EXPECT_EQ(grey.greenF(), grey.blueF());
        EXPECT_FLOAT_EQ(grey.alphaF(), c.colour.alphaF());
    }
}

// Rows slide only when an update puts the top-level rows in a new order; a crew folded away or
// a tick that keeps the order puts them in place at once.
TEST(RaceDisplayModel, SaysWhenTheTopLevelRowsTookANewOrder)
{
    RaceBuilder race;
    race.crew(10, u"Harbor"_s).erg(1, u"A"_s, 10).erg(2, u"B"_s, 10).erg(3, u"Single"_s);
    race.phase(Phase::rowing, 60).metres(1, 300).metres(2, 250).metres(3, 200);
    RaceDisplayModel model;
    // Connected before the first show, so the very first change of the answer is counted as well.
    QSignalSpy changed(&model, &RaceDisplayModel::orderMovedChanged);
    struct Step
    {
        const char *name;
        std::function<void(RaceBuilder &)> change;
        bool moved;
    };
    // The steps build on one race, so the crew stays folded from the fourth on and its member
    // passes the other out of sight. With members at 300 and 350 m the crew remains behind the
    // single erg's 400; it goes ahead once one of them reaches 500.
    const Step steps[] = {
        {"the first rows", [](RaceBuilder &) {}, true},
        {"a tick that keeps the order", [](RaceBuilder &r) { r.metres(3, 210); }, false},
        {"the single erg passes the crew", [](RaceBuilder &r) { r.metres(3, 400); }, true},
        {"the crew folded away", [](RaceBuilder &r) { r.v.collapsedTeams.insert(idOf(10)); }, false},
        {"a member passes the other inside the crew", [](RaceBuilder &r) { r.metres(2, 350); }, false},
        {"the crew passes back", [](RaceBuilder &r) { r.metres(1, 500); }, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change(race);
        model.show(race);
        EXPECT_EQ(model.orderMoved(), step.moved);
    }
    // From false at the start the answers run true, false, true, false, false, true. The fifth
    // step repeats the fourth, which leaves five changes for six updates.
    EXPECT_EQ(changed.count(), 5) << "announced at each change of the answer only";
}

// The course board shows as many of the leading boats as its board holds wholly, up to the
// stored count.
TEST(CourseRows, TheRaceDisplayShowsAsManyAsItsBoardHolds)
{
    RaceDisplayModel model;
    RaceBuilder race;
    for (int n = 1; n <= 6; ++n)
        race.erg(n, u"Erg %1"_s.arg(n));
    race.phase(Phase::rowing, 60);
    for (int n = 1; n <= 6; ++n)
        race.metres(n, 100.0 * n);
    race.v.zoomCount = 5;
    model.show(race);
    RaceCourseBoard &course = *model.course();
    EXPECT_EQ(course.courseBoats()->rowCount(), 5) << "the stored count while no height is known";

    QSignalSpy sizing(&course, &RaceCourseBoard::rowSizingChanged);
    course.setCourseHeight(250);
    // The rows are cut as soon as the height is set, without another show().
    EXPECT_EQ(course.courseBoats()->rowCount(), 2) << "two rows fit a 250 pt board";
    EXPECT_EQ(course.courseBoats()->rowAt(0).id, ergKey(6)) << "the leaders";
    EXPECT_DOUBLE_EQ(course.rowHeight(), 85);
    course.setCourseHeight(700);
    EXPECT_EQ(course.courseBoats()->rowCount(), 5);
    // (700 - 76) / 5 is 124.8, less 10 makes rows of 114.8 pt: at this height the five rows grow
    // to fill the board, and the sixth boat stays off it.
    EXPECT_DOUBLE_EQ(course.rowHeight(), (700.0 - 76) / 5 - 10);
    EXPECT_EQ(sizing.count(), 1) << "85 pt rows at first, taller ones at 700 pt";
    model.show(race);
    EXPECT_EQ(course.courseBoats()->rowCount(), 5) << "the next update keeps to the board's height";
}

#include "raceviews.h"

#include "display/racedisplaymodel.h"

#include <QAbstractItemModelTester>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

// The lane list's place labels and its order come from one standing: while the list orders by
// performance, the places read 1, 2, 3… down it at every tick, and every place is the boat's
// place on the statistics and course boards. Races made up by a seeded generator check it over
// single ergs, crews in every team scoring, fixed and replayed pace boats (some disabled),
// distance and time pieces with intervals, every team display, finishes, a pause, ergs that join,
// leave or are deactivated while rowing, and the results.

namespace {

// A race made up from a seed, moved on one tick at a time as the stores would publish it.
class GeneratedRace
{
public:
    explicit GeneratedRace(unsigned seed) : m_random(seed)
    {
        m_description << "seed " << seed;
        buildRoom();
    }

    [[nodiscard]] const RaceView &view() const { return m_race.v; }
    [[nodiscard]] std::string description() const { return m_description.str(); }
    [[nodiscard]] QString moment() const
    {
        return u"%1 at %2 s"_s.arg(QString::fromLatin1(kPhaseNames[int(m_race.v.phase)])).arg(m_race.v.elapsed);
    }

    // The next tick; false once the results have been on show for a few ticks.
    bool tick()
    {
        RaceView &v = m_race.v;
        switch (v.phase) {
        case Phase::ready:
            if (++m_ticksInPhase >= 2)
                startCountdown();
            return true;
        case Phase::countdown:
            if (--v.countdown <= 0)
                enter(Phase::rowing);
            return true;
        case Phase::rowing:
            row();
            return true;
        case Phase::paused:
            if (++m_ticksInPhase >= m_pauseTicks)
                enter(Phase::rowing);
            return true;
        case Phase::results:
            return ++m_ticksInPhase < 3;
        default:
            return false;
        }
    }

private:
    static constexpr double kLongest = 2000; // seconds: every erg that moves has finished by then
    static constexpr const char *kPhaseNames[] = {"ready", "programming", "countdown", "rowing", "paused", "results"};

    std::mt19937 m_random;
    RaceBuilder m_race;
    std::ostringstream m_description;
    QHash<QUuid, double> m_speed;   // metres a second; 0: never starts
    QList<QUuid> m_singles;
    int m_ticksInPhase = 0;
    int m_pauseTicks = 0;
    double m_pauseAt = -1;          // the elapsed time of the pause; none below 0
    double m_stopAt = -1;           // the operator finishes the piece by hand then; never below 0
    double m_changeAt = -1;         // an erg joins, leaves or is deactivated then

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    double real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(m_random); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_random); }

    // Ids at random, so that the order of their text (which breaks ties) is not the roster's.
    QUuid newId()
    {
        std::uniform_int_distribution<quint32> word;
        return QUuid(word(m_random), quint16(word(m_random)), quint16(word(m_random)), quint8(word(m_random)),
                     quint8(word(m_random)), quint8(word(m_random)), quint8(word(m_random)), quint8(word(m_random)),
                     quint8(word(m_random)), quint8(word(m_random)), quint8(word(m_random)));
    }

    QUuid addErg(std::optional<QUuid> crew)
    {
        const QUuid id = newId();
        RaceView &v = m_race.v;
        v.available.append(Erg{.id = id, .name = u"Rower %1"_s.arg(v.available.size() + 1), .teamId = crew,
                               .isDemo = true});
        v.colors.insert(id, QColor::fromHsv(pick(0, 359), 200, 230));
        if (!crew || chance(0.9))
            v.selected.insert(id);
        // Some never start; some row at exactly the same speed as another, to tie.
        const double speed = chance(0.08) ? 0.0
                             : (!m_speed.isEmpty() && chance(0.15)) ? m_speed.begin().value()
                                                                     : real(3.0, 6.0);
        m_speed.insert(id, speed);
        return id;
    }

    void buildRoom()
    {
        RaceView &v = m_race.v;
        Workout workout;
        if (chance(0.7)) {
            workout.unit = WorkUnit::metres;
            workout.amount = pick(3, 20) * 100;
        } else {
            workout.unit = WorkUnit::seconds;
            workout.amount = pick(1, 6) * 60;
        }
        workout.repetitions = chance(0.3) ? pick(2, 3) : 1;
        workout.rest = pick(0, 4) * 15;
        const TeamScoring scorings[] = {TeamScoring::best, TeamScoring::slowest, TeamScoring::average,
                                        TeamScoring::cumulative};
        if (chance(0.8))
            workout.teamScoring = scorings[pick(0, 3)];
        v.sessionWorkout = workout;
        v.totalGoal = double(workout.amount * workout.repetitions);

        const int singles = pick(0, 12);
        for (int i = 0; i < singles; ++i)
            m_singles.append(addErg(std::nullopt));
        const int crews = pick(0, 3);
        for (int c = 0; c < crews; ++c) {
            const Crew crew{.id = newId(), .name = u"Crew %1"_s.arg(c + 1)};
            v.teams.append(crew);
            v.raceTeams.append(crew);
            v.colors.insert(crew.id, QColor::fromHsv(pick(0, 359), 200, 230));
            const int members = pick(0, 4);
            for (int m = 0; m < members; ++m)
                addErg(crew.id);
            if (chance(0.3))
                v.collapsedTeams.insert(crew.id);
        }
        if (chance(0.3)) { // a crew saved but not raced, with an erg rowing for it
            const Crew unraced{.id = newId(), .name = u"Unraced"_s};
            v.teams.append(unraced);
            addErg(unraced.id);
        }
        const int paces = pick(0, 3);
        for (int p = 0; p < paces; ++p) {
            PaceErg boat{.id = newId(), .name = u"Pace %1"_s.arg(p + 1), .pace = real(80, 140),
                         .enabled = !chance(0.2)};
            if (chance(0.25)) {
                const double seconds = real(200, 900);
                boat.recording = QList<ReplayPoint>{{0, 0}, {seconds, seconds * real(3, 6)}};
            }
            v.paceErgs.append(boat);
        }
        const TeamDisplay displays[] = {TeamDisplay::grouped, TeamDisplay::teams, TeamDisplay::rowers};
        v.teamDisplay = displays[pick(0, 2)];
        v.autoOrder = !chance(0.15);
        v.statBoardEnabled = true;
        m_pauseAt = chance(0.6) ? real(5, 200) : -1;
        m_pauseTicks = pick(1, 3);
        m_stopAt = chance(0.2) ? real(20, 300) : -1;
        m_changeAt = chance(0.5) ? real(5, 150) : -1;

        m_description << ": " << singles << " singles, " << crews << " crews, " << paces << " pace boats, "
                      << (workout.unit == WorkUnit::metres ? "metres " : "seconds ") << workout.amount << " × "
                      << workout.repetitions << ", display " << int(v.teamDisplay) << ", scoring "
                      << int(workout.resolvedTeamScoring()) << (v.autoOrder ? "" : ", room order");
    }

    void enter(Phase phase)
    {
        m_race.phase(phase, m_race.v.elapsed);
        m_ticksInPhase = 0;
    }

    void startCountdown()
    {
        RaceView &v = m_race.v;
        enter(Phase::countdown);
        v.countdown = 3;
        v.entryIds.clear();
        for (const Erg &erg : std::as_const(v.available)) {
            // A single erg whose monitor is not there at the start is scratched.
            if (!erg.teamId && v.selected.contains(erg.id) && chance(0.08))
                v.scratched.insert(rowId(u"erg:", erg.id));
            else if (v.selected.contains(erg.id))
                v.entryIds.insert(erg.id);
        }
        // So is a crew without an erg rowing for it.
        for (const Crew &crew : std::as_const(v.raceTeams)) {
            const bool rows = std::ranges::any_of(v.available, [&](const Erg &erg) {
                return erg.teamId == crew.id && v.entryIds.contains(erg.id);
            });
            if (!rows)
                v.scratched.insert(rowId(u"team:", crew.id));
        }
    }

    double pieceSeconds() const
    {
        const Workout &w = m_race.v.sessionWorkout;
        return double(w.amount * w.repetitions) + double(w.rest * (w.repetitions - 1));
    }

    void row()
    {
        RaceView &v = m_race.v;
        const double before = v.elapsed;
        const double dt = real(0.5, 8);
        v.elapsed += dt;
        const bool metresPiece = v.metresPiece();
        if (!metresPiece)
            v.elapsed = std::min(v.elapsed, pieceSeconds());
        for (const Erg &erg : std::as_const(v.available)) {
            if (!v.entryIds.contains(erg.id) || v.finishTimes.contains(erg.id))
                continue;
            const double speed = m_speed.value(erg.id);
            double metres = v.metres.value(erg.id) + speed * (v.elapsed - before);
            if (metresPiece && metres >= v.totalGoal) {
                v.finishTimes.insert(erg.id, v.elapsed - (metres - v.totalGoal) / speed);
                metres = v.totalGoal;
            } else if (!metresPiece && v.elapsed >= pieceSeconds()) {
                v.finishTimes.insert(erg.id, v.elapsed);
            }
            v.metres.insert(erg.id, metres);
            v.progress.insert(erg.id, std::clamp(metresPiece ? metres / v.totalGoal : v.elapsed / v.totalGoal, 0.0, 1.0));
            v.current.insert(erg.id, Metrics{.distance = metres, .pace = speed > 0 ? 500 / speed : 0,
                                             .strokeRate = 28, .workoutState = 1});
        }

        if (m_changeAt >= 0 && v.elapsed >= m_changeAt) {
            m_changeAt = -1;
            changeAnEntry();
        }
        const bool everyoneFinished = std::ranges::all_of(v.entryIds, [&](const QUuid &id) {
            return v.finishTimes.contains(id);
        });
        // An erg that never starts keeps the piece going: the operator finishes it by hand.
        const bool byHand = (m_stopAt >= 0 && v.elapsed >= m_stopAt) || v.elapsed >= kLongest;
        if (everyoneFinished || byHand) {
            enter(Phase::results);
        } else if (m_pauseAt >= 0 && v.elapsed >= m_pauseAt) {
            m_pauseAt = -1;
            enter(Phase::paused);
        }
    }

    // An erg joins the piece, leaves it, or is deactivated while it rows on.
    void changeAnEntry()
    {
        RaceView &v = m_race.v;
        if (v.available.isEmpty())
            return;
        const Erg &erg = v.available.at(pick(0, int(v.available.size()) - 1));
        switch (pick(0, 2)) {
        case 0:
            if (v.selected.contains(erg.id) && !v.entryIds.contains(erg.id)) {
                v.entryIds.insert(erg.id);
                v.scratched.remove(rowId(u"erg:", erg.id));
            }
            break;
        case 1:
            v.entryIds.remove(erg.id);
            break;
        default:
            v.selected.remove(erg.id);
            break;
        }
    }
};

// The places of the lane list against the board's standing and the list's order.
void expectPlacesReadDownTheList(RaceDisplayModel &model, bool byPerformance)
{
    QHash<QString, int> standing;
    const QList<BoardBoat> &boats = model.statsBoard()->standings()->rows();
    for (qsizetype i = 0; i < boats.size(); ++i) {
        standing.insert(boats.at(i).id, int(i));
        EXPECT_EQ(boats.at(i).position, i + 1) << "the board numbers its boats in order";
    }

    QList<int> numbered; // the places shown down the list's top-level rows
    qsizetype boatsWithRows = 0;
    for (const LaneRow &row : model.lanes()->rows()) {
        SCOPED_TRACE(row.id.toStdString() + " " + row.name.toStdString());
        const auto at = standing.constFind(row.id);
        if (at == standing.cend()) {
            EXPECT_EQ(row.place, u"—"_s) << "a row without a boat on the board has no place";
            EXPECT_FALSE(row.placeLeads);
            continue;
        }
        EXPECT_EQ(row.place, placeText(*at)) << "a row's place is its boat's place on the board";
        EXPECT_EQ(row.placeLeads, *at == 0);
        if (row.id == row.groupId) {
            numbered.append(*at + 1);
            ++boatsWithRows;
        }
    }
    if (!byPerformance)
        return;
    EXPECT_TRUE(std::ranges::adjacent_find(numbered, std::greater_equal<>()) == numbered.end())
        << "the places read down the list, no two alike: " << testing::PrintToString(numbered);
    if (boatsWithRows == boats.size()) {
        // Every boat of the board has its row: the places are 1, 2, 3… without a gap.
        for (qsizetype i = 0; i < numbered.size(); ++i)
            EXPECT_EQ(numbered.at(i), i + 1) << "row " << i;
    }
}

} // namespace

TEST(LanePlaces, ReadDownTheListAtEveryTickOfGeneratedRaces)
{
    // What the races went through, so that a generator that stopped making them shows.
    QSet<QString> seen;
    for (unsigned seed = 1; seed <= 120; ++seed) {
        GeneratedRace race(seed);
        SCOPED_TRACE(race.description());
        RaceDisplayModel model;
        QAbstractItemModelTester tester(model.lanes(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        int ticks = 0;
        do {
            SCOPED_TRACE(race.moment().toStdString());
            const RaceView &v = race.view();
            model.show(v);
            expectPlacesReadDownTheList(model, v.autoOrder);
            if (::testing::Test::HasFailure())
                return; // the first tick that fails tells the story; the rest repeat it
            ASSERT_LT(++ticks, 1000) << "the race never ends";

            seen.insert(u"phase %1"_s.arg(int(v.phase)));
            seen.insert(u"display %1"_s.arg(int(v.teamDisplay)));
            for (const BoardBoat &boat : model.statsBoard()->standings()->rows()) {
                if (boat.finishSeconds)
                    seen.insert(boat.id.section(u':', 0, 0) + u" finished"_s);
                if (boat.id.startsWith(u"team:") && v.hasRaceDistance())
                    seen.insert(u"crew scored %1"_s.arg(int(v.sessionWorkout.resolvedTeamScoring())));
            }
        } while (race.tick());
    }
    for (const QString &what : {u"phase 0"_s, u"phase 2"_s, u"phase 3"_s, u"phase 4"_s, u"phase 5"_s, u"display 0"_s,
                                u"display 1"_s, u"display 2"_s, u"erg finished"_s, u"team finished"_s,
                                u"pace finished"_s, u"crew scored 0"_s, u"crew scored 1"_s, u"crew scored 2"_s,
                                u"crew scored 3"_s})
        EXPECT_TRUE(seen.contains(what)) << "no race had " << what.toStdString();
}

#include "session/rosteredits.h"

#include "model/modelsamples.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using samples::id;

namespace {

Erg placeholder(int n, const QString &name, std::optional<QUuid> team = std::nullopt)
{
    return Erg{.id = id(n), .name = name, .teamId = team, .isPlaceholder = true};
}

SavedState roster()
{
    SavedState state;
    state.teams = {samples::crew(1)};
    state.ergs = {samples::erg(1), samples::erg(2, samples::crew(1).id)};
    return state;
}

} // namespace

// Every refusal leaves the document as it was; a refused edit that changed it anyway would
// still be saved by the next edit that went through.
TEST(RosterEdits, RefusalsChangeNothing)
{
    struct Case
    {
        const char *name;
        std::function<bool(SavedState &)> edit; // true: it went through
    };
    const Case cases[] = {
        {"register an id in the roster", [](SavedState &s) { return RosterEdits::registerErg(s, id(1), u"PM5"_s, {}).ok(); }},
        {"crew of an unknown erg", [](SavedState &s) { return RosterEdits::assignTeam(s, id(9), std::nullopt).ok(); }},
        {"unknown crew", [](SavedState &s) { return RosterEdits::assignTeam(s, id(1), id(99)).ok(); }},
        {"nickname of an unknown erg", [](SavedState &s) { return RosterEdits::setNickname(s, id(9), u"Robin"_s).ok(); }},
        {"no new monitor", [](SavedState &s) { return RosterEdits::addDiscovered(s, {{id(1), u"PM5 1"_s}}).ok(); }},
        {"advertised name of an unknown monitor", [](SavedState &s) { return RosterEdits::followAdvertisedName(s, id(9), u"PM5 9"_s).ok(); }},
        {"advertised name unchanged", [](SavedState &s) { return RosterEdits::followAdvertisedName(s, id(1), u"Erg 1"_s).ok(); }},
        {"nothing usable advertised", [](SavedState &s) { return RosterEdits::followAdvertisedName(s, id(1), u"\u0001\u0002"_s).ok(); }},
        {"seat that is not in the roster", [](SavedState &s) { return RosterEdits::assignDevice(s, id(7), id(9), u"PM5 7"_s).ok(); }},
        {"seat that has a monitor", [](SavedState &s) { return RosterEdits::assignDevice(s, id(7), id(1), u"PM5 7"_s).ok(); }},
        {"monitor without a name", [](SavedState &s) { return RosterEdits::assignDevice(s, id(7), id(5), std::nullopt).ok(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state = roster();
        state.ergs.append(placeholder(5, u"Robin"_s));
        const SavedState before = state;
        EXPECT_FALSE(c.edit(state));
        EXPECT_EQ(state.ergs, before.ergs);
        EXPECT_EQ(state.teams, before.teams);
    }
}

TEST(RosterEdits, RegistersRealErgWithTrimmedNickname)
{
    struct Case
    {
        const char *name;
        std::optional<QString> nickname;
        std::optional<QString> stored;
    };
    const Case cases[] = {
        {"none", std::nullopt, std::nullopt},
        {"blank", u"   "_s, std::nullopt},
        {"padded", u"  Robin\n"_s, u"Robin"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state = roster();
        const auto erg = RosterEdits::registerErg(state, id(5), u"PM5 430000005"_s, c.nickname);
        ASSERT_TRUE(erg.ok());
        EXPECT_EQ(erg.value().nickname, c.stored);
        EXPECT_FALSE(erg.value().isDemo);
        ASSERT_EQ(state.ergs.size(), 3);
        EXPECT_EQ(state.ergs.last(), erg.value());
    }
}

TEST(RosterEdits, SetsAndClearsNicknames)
{
    SavedState state = roster();
    EXPECT_EQ(RosterEdits::setNickname(state, id(1), u"  Robin\n"_s).value(), u"Robin"_s);
    EXPECT_EQ(state.ergs.first().nickname, u"Robin"_s);
    EXPECT_EQ(RosterEdits::setNickname(state, id(1), u"   "_s).value(), std::nullopt);
    EXPECT_EQ(state.ergs.first().nickname, std::nullopt);
}

TEST(RosterEdits, AssignsAndReleasesCrews)
{
    SavedState state = roster();
    ASSERT_TRUE(RosterEdits::assignTeam(state, id(1), samples::crew(1).id).ok());
    EXPECT_EQ(state.ergs.first().teamId, samples::crew(1).id);
    ASSERT_TRUE(RosterEdits::assignTeam(state, id(1), std::nullopt).ok());
    EXPECT_EQ(state.ergs.first().teamId, std::nullopt);

    RosterEdits::removeTeam(state, samples::crew(1).id);
    EXPECT_TRUE(state.teams.isEmpty());
    EXPECT_EQ(state.ergs.at(1).teamId, std::nullopt); // its erg stays, as a single erg
}

TEST(RosterEdits, RemovesErgsAndSaysWhetherThereWasOne)
{
    SavedState state = roster();
    EXPECT_FALSE(RosterEdits::removeErg(state, id(9)));
    EXPECT_EQ(state.ergs.size(), 2);
    EXPECT_TRUE(RosterEdits::removeErg(state, id(1)));
    ASSERT_EQ(state.ergs.size(), 1);
    EXPECT_EQ(state.ergs.first().id, id(2));
}

TEST(RosterEdits, AddsOnlyNewDiscoveredMonitors)
{
    SavedState state = roster();
    const auto added = RosterEdits::addDiscovered(state, {{id(1), u"PM5 1"_s}, {id(5), u"PM5 5"_s}});
    ASSERT_TRUE(added.ok());
    ASSERT_EQ(added.value().size(), 1);
    EXPECT_EQ(added.value().first().id, id(5));
    EXPECT_EQ(added.value().first().name, u"PM5 5"_s);
    EXPECT_FALSE(added.value().first().isDemo);
    EXPECT_EQ(state.ergs.size(), 3);
}

TEST(RosterEdits, FollowsAdvertisedNamesKeepingTheShownName)
{
    struct Case
    {
        const char *name;
        std::optional<QString> nickname;
        std::optional<QString> kept;
    };
    const Case cases[] = {
        {"no nickname: the old monitor name is shown on", std::nullopt, u"Erg 1"_s},
        {"a rower's name stays", u"Robin"_s, u"Robin"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state = roster();
        state.ergs.first().nickname = c.nickname;
        const auto erg = RosterEdits::followAdvertisedName(state, id(1), u"PM5 430000001"_s);
        ASSERT_TRUE(erg.ok());
        EXPECT_EQ(state.ergs.first().name, u"PM5 430000001"_s);
        EXPECT_EQ(state.ergs.first().nickname, c.kept);
        EXPECT_EQ(erg.value(), state.ergs.first());
    }

    SavedState demo = roster();
    demo.ergs.first().isDemo = true;
    EXPECT_FALSE(RosterEdits::followAdvertisedName(demo, id(1), u"PM5 430000001"_s).ok());
}

TEST(RosterEdits, KeepsMonitorNamesShortAndPrintable)
{
    EXPECT_EQ(RosterEdits::monitorName(u"PM5 430000001"_s), u"PM5 430000001"_s);
    EXPECT_EQ(RosterEdits::monitorName(u"  PM5 7 "_s), u"PM5 7"_s);
    // Nothing printable left: the name the Bluetooth store shows for an unnamed monitor.
    EXPECT_EQ(RosterEdits::monitorName(u"\u0001"_s), u"Concept2 PM5"_s);
    EXPECT_EQ(RosterEdits::monitorName(QString()), u"Concept2 PM5"_s);
    EXPECT_EQ(RosterEdits::monitorName(u" \u202E\t"_s), u"Concept2 PM5"_s);
}

TEST(RosterEdits, AddsTheDemoRosterOnce)
{
    SavedState state;
    ASSERT_TRUE(RosterEdits::addDemoRoster(state).ok());
    ASSERT_EQ(state.teams.size(), 2);
    EXPECT_EQ(state.teams.at(0).name, u"Harbor"_s);
    EXPECT_EQ(state.teams.at(1).name, u"Tide"_s);
    QStringList names;
    for (const Erg &erg : state.ergs) {
        EXPECT_TRUE(erg.isDemo);
        names.append(erg.name);
    }
    EXPECT_EQ(names, (QStringList{u"Alex"_s, u"Sam"_s, u"Jordan"_s, u"Casey"_s}));
    EXPECT_FALSE(RosterEdits::addDemoRoster(state).ok());
    EXPECT_EQ(state.ergs.size(), 4);
}

TEST(RosterEdits, MonitorTakesASeatAndTheRowerKeepsName)
{
    struct Case
    {
        const char *name;
        std::optional<QString> advertised;
        QString monitorName;
    };
    const Case cases[] = {
        {"discovered monitor", u"PM5 430000007"_s, u"PM5 430000007"_s},
        {"registered monitor", std::nullopt, u"Erg 1"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state = roster();
        Erg seat = placeholder(5, u"Robin"_s, samples::crew(1).id);
        seat.longName = u"Robin Rowe"_s;
        seat.club = u"LRC"_s;
        state.ergs.append(seat);
        const auto erg = RosterEdits::assignDevice(state, id(1), id(5), c.advertised);
        ASSERT_TRUE(erg.ok());
        EXPECT_EQ(erg.value().id, id(1));
        EXPECT_EQ(erg.value().name, c.monitorName);
        EXPECT_EQ(erg.value().nickname, u"Robin"_s);
        EXPECT_EQ(erg.value().longName, u"Robin Rowe"_s);
        EXPECT_EQ(erg.value().teamId, samples::crew(1).id);
        EXPECT_EQ(erg.value().club, u"LRC"_s);
        EXPECT_FALSE(erg.value().isPlaceholder.value_or(false));
        // The seat and the monitor's earlier erg give way to the one erg.
        ASSERT_EQ(state.ergs.size(), 2);
        EXPECT_EQ(state.ergs.last(), erg.value());
    }
}

TEST(RosterEdits, StoresWorkoutsByName)
{
    SavedState state;
    state.workouts = {Workout{.name = u"Heat"_s, .amount = 500}};
    RosterEdits::storeWorkout(state, Workout{.name = u"Heat"_s, .amount = 1000});
    RosterEdits::storeWorkout(state, Workout{.name = u"Final"_s, .amount = 2000});
    ASSERT_EQ(state.workouts.size(), 2);
    EXPECT_EQ(state.workouts.at(0).amount, 1000);
    EXPECT_EQ(state.workouts.at(1).name, u"Final"_s);
}

TEST(RosterEdits, StrokeSeatOfTheWholeRaceOrOfTheCrew)
{
    const Erg erg = samples::erg(2, samples::crew(1).id);
    const Workout plain = RosterEdits::withStrokeSeat(Workout{.name = u"Heat"_s}, erg);
    EXPECT_EQ(plain.strokeSeatId, id(2));

    Workout team{.name = u"Heat"_s, .specialMode = SpecialMode::teamStrokeSeat,
                 .teamStrokeSeats = std::map<QString, QUuid>{}};
    team = RosterEdits::withStrokeSeat(team, erg);
    EXPECT_EQ(team.strokeSeatId, std::nullopt);
    ASSERT_TRUE(team.teamStrokeSeats);
    EXPECT_EQ(team.teamStrokeSeats->at(teamStrokeSeatKey(erg.teamId)), id(2));
}

/*
 * Exercises the roster edits on a plain saved state: adding crews and single ergs by name,
 * removing an entry, combining entries into one crew and splitting a crew. Combining and splitting
 * take two steps, a plan worked out from the state and a second call that applies it and returns a
 * set of erg ids. Each test builds its own state and checks what comes back, in most cases
 * together with what the state holds afterwards.
 */
#include "session/raceentries.h"

#include "model/modelsamples.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using samples::id;

namespace {

// The placeholder flag matters to the combination test, where this kind of seat leaves the roster
// while other ergs stay.
Erg seatNamed(int n, const QString &name, std::optional<QUuid> team = std::nullopt)
{
    Erg erg{.id = id(n), .name = name, .teamId = team};
    erg.isPlaceholder = true;
    return erg;
}

// Keeps roster order, so comparing the list checks the order of the ergs as well as their names.
QStringList namesOf(const QList<Erg> &ergs)
{
    QStringList names;
    for (const Erg &erg : ergs)
        names.append(erg.displayName());
    return names;
}

} // namespace

TEST(RaceEntries, TypedNamesAreTrimmedCutOrRefused)
{
    struct Case
    {
        const char *name;
        QString typed;
        std::optional<QString> stored; // absent: refused
    };
    // The last case needs kMaxEntryName to be below 100, or there would be nothing to cut.
    const Case cases[] = {
        {"padded", u"  Harbor \n"_s, u"Harbor"_s},
        {"blank", u" \t "_s, std::nullopt},
        {"empty", QString(), std::nullopt},
        {"too long", QString(100, u'x'), QString(RaceEntries::kMaxEntryName, u'x')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state;
        const auto crew = RaceEntries::addTeam(state, c.typed);
        const auto erg = RaceEntries::addIndividual(state, c.typed, RosterMode::live);
        // Both results are settled before value() is read below; a wrong outcome ends the test
        // here.
        ASSERT_EQ(crew.ok(), c.stored.has_value());
        ASSERT_EQ(erg.ok(), c.stored.has_value());
        if (!c.stored) {
            // Both calls worked on the same state, so a refusal must leave neither a crew nor an
            // erg behind.
            EXPECT_TRUE(state.teams.isEmpty());
            EXPECT_TRUE(state.ergs.isEmpty());
            continue;
        }
        EXPECT_EQ(crew.value().name, *c.stored);
        EXPECT_EQ(erg.value().name, *c.stored);
    }
}

TEST(RaceEntries, HandEnteredCrewIsLiveAndTakesTheNextColour)
{
    SavedState state;
    for (int n = 0; n < 6; ++n)
        state.teams.append(samples::crew(n));
    const auto crew = RaceEntries::addTeam(state, u"Harbor"_s);
    ASSERT_TRUE(crew.ok());
    EXPECT_EQ(crew.value().color, 0); // six colours, then round again
    EXPECT_EQ(crew.value().isDemo, false);
    EXPECT_EQ(crew.value().inRace, true);
    EXPECT_EQ(crew.value().lineup, QStringList{});
    EXPECT_EQ(state.teams.last(), crew.value());
}

TEST(RaceEntries, SeatEnteredByNameIsAPlaceholderOrADemoErg)
{
    struct Case
    {
        const char *name;
        RosterMode mode;
        bool demo;
    };
    const Case cases[] = {{"live", RosterMode::live, false}, {"demo", RosterMode::demo, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state;
        const auto erg = RaceEntries::addIndividual(state, u"Robin"_s, c.mode);
        ASSERT_TRUE(erg.ok());
        EXPECT_EQ(erg.value().isDemo, c.demo);
        // The flags are opposites: a live seat is a placeholder and no demo erg, a demo seat the
        // reverse.
        EXPECT_EQ(erg.value().isPlaceholder, !c.demo);
        EXPECT_EQ(state.ergs, QList<Erg>{erg.value()});
    }
}

TEST(RaceEntries, RemovingACrewTakesItsErgs)
{
    SavedState state;
    state.teams = {samples::crew(1)};
    state.ergs = {samples::erg(1), samples::erg(2, samples::crew(1).id), samples::erg(3, samples::crew(1).id)};
    // The result names the removed ergs, 2 and 3, and not the crew itself.
    EXPECT_EQ(RaceEntries::removeEntry(state, samples::crew(1).id), (QSet<QUuid>{id(2), id(3)}));
    EXPECT_TRUE(state.teams.isEmpty());
    EXPECT_EQ(state.ergs, QList<Erg>{samples::erg(1)});

    // The same call takes an erg's id, and then returns just that one.
    EXPECT_EQ(RaceEntries::removeEntry(state, id(1)), QSet<QUuid>{id(1)});
    EXPECT_TRUE(state.ergs.isEmpty());
}

TEST(RaceEntries, CombinationRefusals)
{
    SavedState state;
    state.teams = {samples::crew(1), samples::crew(2)};
    // With empty lineups and no ergs in the state, nothing can supply a rower's name for the last
    // case.
    state.teams[0].lineup = QStringList{};
    state.teams[1].lineup = QStringList{};
    struct Case
    {
        const char *name;
        QSet<QUuid> ids;
    };
    const Case cases[] = {
        {"one entry", {samples::crew(1).id}},
        {"nothing known", {id(50), id(51)}},
        {"crews without rowers", {samples::crew(1).id, samples::crew(2).id}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(RaceEntries::planCombination(state, state.ergs, c.ids, RosterMode::live).ok());
    }
}

TEST(RaceEntries, CombinesSinglesAndCrewsIntoOneCrew)
{
    SavedState state;
    Crew crew = samples::crew(1);
    crew.lineup = QStringList{u"Kim"_s, u"Lee"_s};
    Crew unnamed = samples::crew(2); // no lineup: its ergs' names count
    state.teams = {crew, unnamed};
    // Erg 3 and erg 4 are not picked by id below; they come in through their crews. Erg 9 belongs
    // to nothing picked and must stay untouched.
    state.ergs = {samples::erg(1), seatNamed(2, u"Robin"_s), samples::erg(3, unnamed.id),
                  samples::erg(4, crew.id), samples::erg(9)};

    const QSet<QUuid> ids{id(1), id(2), crew.id, unnamed.id};
    const auto planned = RaceEntries::planCombination(state, state.ergs, ids, RosterMode::live);
    ASSERT_TRUE(planned.ok());
    const Crew &combined = planned.value().crew;
    // The ids are an unordered set, so the order has to come from the state: single ergs first
    // (Erg 1, Robin), then the crews in turn (Kim and Lee from the lineup, Erg 3 from its erg).
    // Erg 4 adds no name because its crew has a lineup.
    EXPECT_EQ(combined.lineup, (QStringList{u"Erg 1"_s, u"Robin"_s, u"Kim"_s, u"Lee"_s, u"Erg 3"_s}));
    // The crew's name and its leader both come from the first name in the lineup.
    EXPECT_EQ(combined.name, u"Erg 1"_s);
    EXPECT_EQ(combined.leaderName, u"Erg 1"_s);
    EXPECT_EQ(combined.leaderRole, u"Bow"_s);
    EXPECT_EQ(combined.nameFromLineup, true);
    EXPECT_EQ(combined.isDemo, false);
    // The two crews being replaced are still in the state when the plan is made.
    EXPECT_EQ(combined.color, 2);
    EXPECT_EQ(planned.value().members, (QSet<QUuid>{id(1), id(2), id(3), id(4)}));
    EXPECT_EQ(planned.value().replacedCrews, (QSet<QUuid>{crew.id, unnamed.id}));
    // Planning changes nothing.
    EXPECT_EQ(state.teams.size(), 2);

    // Only Robin's placeholder seat is dropped and reported; the name lives on in the lineup. The
    // other three members stay in the roster and move to the new crew.
    EXPECT_EQ(RaceEntries::combine(state, planned.value()), QSet<QUuid>{id(2)});
    EXPECT_EQ(state.teams, QList<Crew>{combined});
    EXPECT_EQ(namesOf(state.ergs), (QStringList{u"Erg 1"_s, u"Erg 3"_s, u"Erg 4"_s, u"Erg 9"_s}));
    for (const Erg &erg : std::as_const(state.ergs))
        EXPECT_EQ(erg.teamId, erg.id == id(9) ? std::nullopt : std::optional<QUuid>(combined.id));
}

TEST(RaceEntries, CombinedDescriptionIsCutToTheLongNameLimit)
{
    SavedState state;
    Erg first = samples::erg(1);
    // The first description fills the limit by itself, so whatever the second erg adds must be
    // cut.
    first.longName = QString(RaceEntries::kMaxLongName, u'a');
    state.ergs = {first, samples::erg(2)};
    const auto planned = RaceEntries::planCombination(state, state.ergs, {id(1), id(2)}, RosterMode::demo);
    ASSERT_TRUE(planned.ok());
    EXPECT_EQ(planned.value().crew.longName->size(), RaceEntries::kMaxLongName);
    EXPECT_EQ(planned.value().crew.isDemo, true);
}

TEST(RaceEntries, SplitNamesMembersFromTheLineup)
{
    struct Case
    {
        const char *name;
        QStringList lineup;
        QStringList names; // in roster order after the split
        // The size of the set split() returns, one erg for each lineup name. With one name for two
        // ergs it is 1, although both ergs stay in the roster.
        qsizetype rowing;
    };
    const Case cases[] = {
        {"as many names as ergs", {u"Kim"_s, u"Lee"_s}, {u"Kim"_s, u"Lee"_s}, 2},
        {"more names: new seats", {u"Kim"_s, u"Lee"_s, u"Max"_s}, {u"Kim"_s, u"Lee"_s, u"Max"_s}, 3},
        {"fewer names: the rest released as they are", {u"Kim"_s}, {u"Kim"_s, u"Erg 2"_s}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state;
        Crew crew = samples::crew(1);
        crew.lineup = c.lineup;
        state.teams = {crew};
        // Two ergs in every case, so three names need one new seat and one name leaves an erg
        // over.
        state.ergs = {samples::erg(1, crew.id), samples::erg(2, crew.id)};
        const auto planned = RaceEntries::planSplit(state, crew.id, RosterMode::live);
        ASSERT_TRUE(planned.ok());
        const QSet<QUuid> rowing = RaceEntries::split(state, planned.value());
        EXPECT_EQ(rowing.size(), c.rowing);
        EXPECT_TRUE(state.teams.isEmpty());
        EXPECT_EQ(namesOf(state.ergs), c.names);
        // Ergs released without a name leave the crew too.
        for (const Erg &erg : std::as_const(state.ergs))
            EXPECT_EQ(erg.teamId, std::nullopt);
        // Only the case with three names gets here; its new seat comes last and has no monitor of
        // the old crew behind it, so it is a placeholder.
        if (state.ergs.size() > 2) {
            EXPECT_EQ(state.ergs.last().isPlaceholder, true);
        }
    }
    // A crew the state doesn't hold is refused at planning, before there is anything to apply.
    EXPECT_FALSE(RaceEntries::planSplit(SavedState{}, samples::crew(1).id, RosterMode::live).ok());
}

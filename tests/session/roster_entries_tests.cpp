/*
 * Checks how the roster adds, removes, combines and splits entries and how far each edit reaches:
 * crews, ergs, selection, scoring, the state file and the broadcast. A test writes a SavedState,
 * makes a store from it, calls the store's roster and looks at what the store then holds.
 * Removing, combining and splitting also put the earlier setup in previousConfiguration, so an
 * unset one is a sign, beside a missing state file, that such a call was refused. Later tests
 * repeat the edits in the busy states, and the last one counts the roster's change signals.
 */
#include "session/sessionroster.h"
#include "sessionstates.h"

#include <QSignalSpy>

namespace {

using samples::id;

// The result points into the list, so it holds as long as the list is not changed; nullptr means
// that no erg has the name. With two of one name the first is returned.
const Erg *ergNamed(const QList<Erg> &ergs, const QString &name)
{
    for (const Erg &erg : ergs) {
        if (erg.name == name)
            return &erg;
    }
    return nullptr;
}

Erg placeholder(int n, const QString &name, std::optional<QUuid> team = std::nullopt)
{
    return Erg{.id = id(n), .name = name, .teamId = team, .isPlaceholder = true};
}

Erg demoNamed(int n, const QString &name, std::optional<QUuid> team = std::nullopt)
{
    return Erg{.id = id(n), .name = name, .teamId = team, .isDemo = true};
}

} // namespace

class EntriesTest : public SessionTest
{
protected:
    // Written in the constructor so that broadcasting is configured before a test makes its first
    // store; the sequence numbers compared below rely on it.
    EntriesTest() { writeBroadcastState(enabledBroadcast()); }

    [[nodiscard]] static std::int64_t published(const SessionStore &store) { return lastSequence(store); }

    // storeWith() writes this file too, so a test that wants to know whether an edit was saved
    // removes it first.
    [[nodiscard]] bool stateWritten() const { return QFile::exists(stateFile()); }
    void forgetStateFile() { QFile::remove(stateFile()); }

    std::unique_ptr<SessionStore> storeWith(const SavedState &state)
    {
        // The selection is passed on as given: when a test leaves raceSelection unset, the store
        // settles the selection itself.
        writeState(state);
        return make();
    }
};

// ---------------------------------------------------------------------------------------------
// Adding entries by name

TEST_F(EntriesTest, AddingACrewStoresAnEmptyLiveCrewAndShowsTeams)
{
    SavedState state;
    state.demoMode = false;
    auto store = storeWith(state);
    const auto before = published(*store);

    store->roster()->addRaceTeam(u"  Harbor Eight \n"_s);
    ASSERT_EQ(store->saved().teams.size(), 1);
    const Crew &crew = store->saved().teams.first();
    // The id is made up during the call, so it is copied from the result and the comparison covers
    // the remaining fields.
    EXPECT_EQ(crew, (Crew{.id = crew.id, .name = u"Harbor Eight"_s, .color = 0, .lineup = QStringList{},
                          .inRace = true, .isDemo = false}));
    EXPECT_TRUE(store->teamView());
    EXPECT_EQ(readState().teams, store->saved().teams);
    EXPECT_EQ(readState().raceTeamMode, true);
    EXPECT_GT(published(*store), before);
}

TEST_F(EntriesTest, CrewColoursFollowTheNumberOfCrewsAndWrapAfterSix)
{
    SavedState state;
    for (int n = 1; n <= 5; ++n)
        state.teams.append(samples::crew(n));
    auto store = storeWith(state);
    store->roster()->addRaceTeam(u"Sixth"_s);
    // The colour is the number of crews before the addition, modulo 6: 5 gives 5, 6 gives 0 and 7
    // gives 1.
    EXPECT_EQ(store->saved().teams.at(5).color, 5);
    store->roster()->addRaceTeam(u"Seventh"_s);
    EXPECT_EQ(store->saved().teams.at(6).color, 0);
    store->roster()->addRaceTeam(u"Eighth"_s);
    EXPECT_EQ(store->saved().teams.at(7).color, 1);
}

TEST_F(EntriesTest, ACrewAddedInDemoModeIsLiveAndStillRaces)
{
    SavedState state;
    state.demoMode = true;
    auto store = storeWith(state);
    store->roster()->addRaceTeam(u"Harbor"_s);
    // A typed crew is not marked as demo even in demo mode, while a combined one takes its mark
    // from the mode. raceTeams() lists it all the same.
    EXPECT_EQ(store->saved().teams.first().isDemo, false);
    ASSERT_EQ(store->roster()->raceTeams().size(), 1);
    EXPECT_EQ(store->roster()->raceTeams().first().name, u"Harbor"_s);
}

TEST_F(EntriesTest, TypedNamesAreTrimmedCutToEightyCharactersAndBlankOnesRefused)
{
    struct Case
    {
        const char *name;
        QString typed;
        QString stored; // empty: nothing is added
    };
    const QString hundred(100, u'a');
    // Eighty characters as a reader counts them, one of them a letter with a combining accent.
    const QString accented = QString(79, u'b') + u"e\u0301"_s + u"tail"_s;
    // The accented text is 79 letters plus e and a combining mark, 81 UTF-16 units for 80
    // characters, so a cut at 80 units would drop the accent. The surrounding space row fixes the
    // order: trimming comes before cutting, or two of the eighty places would go to leading spaces
    // and 78 letters would remain.
    const Case cases[] = {
        {"spaces only", u"   \t\n "_s, QString()},
        {"empty", QString(), QString()},
        {"hundred letters", hundred, hundred.left(80)},
        {"eighty exactly", hundred.left(80), hundred.left(80)},
        {"surrounding space", u"  "_s + hundred + u"  "_s, hundred.left(80)},
        {"combining accent kept whole", accented, QString(79, u'b') + u"e\u0301"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state;
        state.demoMode = false;
        auto store = storeWith(state);
        forgetStateFile();
        store->roster()->addRaceTeam(c.typed);
        store->roster()->addIndividual(c.typed);
        if (c.stored.isEmpty()) {
            EXPECT_TRUE(store->saved().teams.isEmpty());
            EXPECT_TRUE(store->saved().ergs.isEmpty());
            EXPECT_FALSE(stateWritten());
            continue;
        }
        ASSERT_EQ(store->saved().teams.size(), 1);
        ASSERT_EQ(store->saved().ergs.size(), 1);
        EXPECT_EQ(store->saved().teams.first().name, c.stored);
        EXPECT_EQ(store->saved().ergs.first().name, c.stored);
    }
}

TEST_F(EntriesTest, AnIndividualIsASelectedPlaceholderOutsideDemoModeAndADemoErgInIt)
{
    struct Case
    {
        const char *name;
        bool demo;
    };
    for (const Case &c : {Case{"real", false}, Case{"demo", true}}) {
        SCOPED_TRACE(c.name);
        SavedState state;
        state.demoMode = c.demo;
        auto store = storeWith(state);
        const auto before = published(*store);
        store->roster()->addIndividual(u"Robin"_s);
        ASSERT_EQ(store->saved().ergs.size(), 1);
        const Erg &erg = store->saved().ergs.first();
        // The two flags are opposites: in live mode the entry is a seat waiting for a monitor, in
        // demo mode it is a demo erg and needs none.
        EXPECT_EQ(erg, (Erg{.id = erg.id, .name = u"Robin"_s, .isDemo = c.demo, .isPlaceholder = !c.demo}));
        EXPECT_EQ(store->selected(), ErgIds{erg.id});
        EXPECT_FALSE(store->teamView());
        EXPECT_EQ(readState().ergs, store->saved().ergs);
        EXPECT_GT(published(*store), before);
    }
}

// ---------------------------------------------------------------------------------------------
// Removing entries

TEST_F(EntriesTest, RemovingACrewRemovesItsErgsFromRosterAndSelectionAndKeepsThePreviousSetup)
{
    SavedState state;
    state.demoMode = false;
    state.teams = {samples::crew(1), samples::crew(2)};
    // Erg 3 is a demo erg in a live session. It is removed with its crew although the mode does
    // not use it, or it would be left pointing at a crew that is gone.
    state.ergs = {samples::erg(1, id(101)), samples::erg(2), demoErg(3, id(101)), samples::erg(4, id(102))};
    state.raceSelection = QList<QUuid>{id(1), id(2), id(4)};
    auto store = storeWith(state);
    const auto before = published(*store);

    store->roster()->removeRaceEntry(id(101));
    EXPECT_EQ(idsOf(store->saved().ergs), (QList<QUuid>{id(2), id(4)})); // in every mode
    EXPECT_EQ(store->saved().teams.size(), 1);
    EXPECT_EQ(store->selected(), (ErgIds{id(2), id(4)}));
    EXPECT_GT(published(*store), before);

    const auto &previous = store->saved().previousConfiguration;
    ASSERT_TRUE(previous);
    // No configuration is active, so the fallback name is used; the next test has one active and
    // finds its name, Heats, here.
    EXPECT_EQ(previous->name, u"Previous setup"_s);
    EXPECT_EQ(previous->ergs, state.ergs);
    EXPECT_EQ(previous->teams, state.teams);
    EXPECT_EQ(previous->selected, (ErgIds{id(1), id(2), id(4)}));
    EXPECT_EQ(readState().previousConfiguration, previous);
}

TEST_F(EntriesTest, RemovingASingleErgOrNothingKnownStillKeepsThePreviousSetup)
{
    SavedState state;
    state.ergs = {demoErg(1), demoErg(2)};
    RaceConfiguration active;
    active.id = id(300);
    active.name = u"Heats"_s;
    state.configurations = {active};
    state.activeConfigurationId = id(300);
    auto store = storeWith(state);

    store->roster()->removeRaceEntry(id(1));
    EXPECT_EQ(idsOf(store->saved().ergs), QList<QUuid>{id(2)});
    EXPECT_EQ(store->saved().previousConfiguration->name, u"Heats"_s);

    const auto before = published(*store);
    forgetStateFile();
    // An unknown id removes nothing but still counts as an edit. The kept setup is replaced by the
    // current one, so it now lists erg 2 alone where it held ergs 1 and 2 after the first removal,
    // and the state is saved and published again.
    store->roster()->removeRaceEntry(id(9));
    EXPECT_EQ(idsOf(store->saved().ergs), QList<QUuid>{id(2)});
    EXPECT_EQ(idsOf(store->saved().previousConfiguration->ergs), QList<QUuid>{id(2)});
    EXPECT_TRUE(stateWritten());
    EXPECT_GT(published(*store), before);
}

// ---------------------------------------------------------------------------------------------
// Combining entries

TEST_F(EntriesTest, CombiningAlexAndSamInDemoModeMakesACrewLedByAlex)
{
    SavedState state;
    state.demoMode = true;
    state.teams = {samples::crew(1), samples::crew(2), samples::crew(3)};
    state.ergs = {demoNamed(1, u"Alex"_s), demoNamed(2, u"Sam"_s)};
    state.selectedWorkout = Workout{.name = u"Final"_s};
    auto store = storeWith(state);
    const auto before = published(*store);

    store->roster()->combineRaceEntries({id(1), id(2)});
    ASSERT_EQ(store->saved().teams.size(), 4);
    const Crew &crew = store->saved().teams.last();
    // The first name gives the crew its name and its leader, and both names, one a line, give the
    // long name. Three crews were there before, so the colour is 3. The crew is marked as demo
    // because the mode is.
    EXPECT_EQ(crew, (Crew{.id = crew.id, .name = u"Alex"_s, .longName = u"Alex\nSam"_s, .color = 3,
                          .nameFromLineup = true, .leaderName = u"Alex"_s, .leaderRole = u"Bow"_s,
                          .lineup = QStringList{u"Alex"_s, u"Sam"_s}, .inRace = true, .isDemo = true}));
    EXPECT_EQ(store->saved().ergs.at(0).teamId, crew.id);
    EXPECT_EQ(store->saved().ergs.at(1).teamId, crew.id);
    EXPECT_EQ(store->selected(), (ErgIds{id(1), id(2)}));
    EXPECT_TRUE(store->teamView());
    EXPECT_EQ(store->workout().teamScoring, TeamScoring::cumulative);
    EXPECT_EQ(readState().selectedWorkout.teamScoring, TeamScoring::cumulative);
    ASSERT_TRUE(store->saved().previousConfiguration);
    EXPECT_EQ(store->saved().previousConfiguration->ergs, state.ergs);
    EXPECT_GT(published(*store), before);
}

TEST_F(EntriesTest, CombiningAlexAndSamOutsideDemoModeKeepsOnlyTheirNames)
{
    SavedState state;
    state.demoMode = false;
    state.ergs = {placeholder(1, u"Alex"_s), placeholder(2, u"Sam"_s), samples::erg(3)};
    state.raceSelection = QList<QUuid>{id(1), id(2), id(3)};
    auto store = storeWith(state);

    store->roster()->combineRaceEntries({id(1), id(2)});
    ASSERT_EQ(store->saved().teams.size(), 1);
    const Crew &crew = store->saved().teams.first();
    EXPECT_EQ(crew.name, u"Alex"_s);
    EXPECT_EQ(crew.leaderName, u"Alex"_s);
    EXPECT_EQ(crew.lineup, (QStringList{u"Alex"_s, u"Sam"_s}));
    EXPECT_EQ(crew.longName, u"Alex\nSam"_s);
    EXPECT_EQ(crew.color, 0);
    EXPECT_EQ(crew.isDemo, false);
    // Seats have no monitor to keep, so they end with the merge: their names go on in the lineup,
    // and their ids leave both roster and selection. Erg 3 was not passed in and stays.
    EXPECT_EQ(idsOf(store->saved().ergs), QList<QUuid>{id(3)});
    EXPECT_EQ(store->selected(), ErgIds{id(3)});
}

TEST_F(EntriesTest, CombiningACrewWithoutLineupPutsTheSingleErgFirstThenTheCrewsErgs)
{
    SavedState state;
    state.demoMode = false;
    Crew crew = samples::crew(1);
    // With an empty lineup the names have to come from the members, nickname before name: Kim for
    // erg 1, Erg 3 for erg 3.
    crew.lineup = QStringList{};
    state.teams = {crew};
    Erg nicknamed = samples::erg(1, crew.id);
    nicknamed.nickname = u"Kim"_s;
    Erg single = samples::erg(4);
    single.longName = u"Erg four, by the door"_s;
    state.ergs = {nicknamed, demoErg(2, crew.id), samples::erg(3, crew.id), single};
    auto store = storeWith(state);

    // The crew is given first, yet the single erg leads the lineup, so the order of the argument
    // does not decide.
    store->roster()->combineRaceEntries({crew.id, id(4)});
    ASSERT_EQ(store->saved().teams.size(), 1);
    const Crew &combined = store->saved().teams.first();
    // The demo member is not of this mode: it brings no name, but joins the crew all the same.
    EXPECT_EQ(combined.lineup, (QStringList{u"Erg 4"_s, u"Kim"_s, u"Erg 3"_s}));
    // Each part adds one line: the erg has a long name, the crew has neither that nor a lineup and
    // falls back on its name.
    EXPECT_EQ(combined.longName, u"Erg four, by the door\nCrew 1"_s);
    for (const Erg &erg : store->saved().ergs)
        EXPECT_EQ(erg.teamId, combined.id) << erg.name.toStdString();
}

TEST_F(EntriesTest, CombiningCrewsJoinsTheirLineupsAndDescriptions)
{
    SavedState state;
    state.demoMode = false;
    Crew a = samples::crew(1);
    a.lineup = QStringList{u"Ana"_s, u"Ben"_s};
    Crew b = samples::crew(2);
    b.lineup = QStringList{u"Cy"_s};
    b.longName = u"Second crew"_s;
    state.teams = {a, samples::crew(3), b};
    state.ergs = {samples::erg(1, a.id), samples::erg(2, b.id)};
    auto store = storeWith(state);

    // The crews are given as b, a, but Ana and Ben come before Cy because the order in the roster
    // counts. Crew 3 takes no part and moves to the front, and the new crew goes last. Its colour,
    // 3, comes from the three crews present before the merge.
    store->roster()->combineRaceEntries({b.id, a.id});
    ASSERT_EQ(store->saved().teams.size(), 2);
    EXPECT_EQ(store->saved().teams.first().id, id(103));
    const Crew &combined = store->saved().teams.last();
    EXPECT_EQ(combined.lineup, (QStringList{u"Ana"_s, u"Ben"_s, u"Cy"_s}));
    // Crew a has no long name, so its lineup joined by dots stands in; crew b brings its own text.
    EXPECT_EQ(combined.longName, u"Ana · Ben\nSecond crew"_s);
    EXPECT_EQ(combined.color, 3);
    EXPECT_EQ(store->saved().ergs.at(0).teamId, combined.id);
    EXPECT_EQ(store->saved().ergs.at(1).teamId, combined.id);
}

TEST_F(EntriesTest, ALongNameOfACombinationIsCutToEightThousandCharacters)
{
    SavedState state;
    state.demoMode = true;
    Erg a = demoNamed(1, u"A"_s);
    a.longName = QString(7000, u'a');
    Erg b = demoNamed(2, u"B"_s);
    b.longName = QString(7000, u'b');
    state.ergs = {a, b};
    auto store = storeWith(state);
    store->roster()->combineRaceEntries({id(1), id(2)});
    // 7000 letters and one line break leave 999 of the 8000 for the second text, which is cut and
    // not dropped.
    const QString expected = QString(7000, u'a') + u'\n' + QString(999, u'b');
    EXPECT_EQ(store->saved().teams.first().longName, expected);
}

TEST_F(EntriesTest, CombiningOneIdOrEntriesWithoutNamesChangesNothing)
{
    SavedState state;
    state.demoMode = false;
    state.teams = {samples::crew(1), samples::crew(2)};
    state.ergs = {demoErg(1, id(101)), samples::erg(2)}; // crew 1 has only a demo member
    auto store = storeWith(state);
    forgetStateFile();

    // One store takes all three calls, so a change by any of them would show in the comparisons
    // below. A single id is too few even though erg 2 exists.
    store->roster()->combineRaceEntries({id(2)});
    store->roster()->combineRaceEntries({id(101), id(102)}); // empty lineups, no ergs of this mode
    store->roster()->combineRaceEntries({id(1), id(9)});     // a demo erg is no single erg of this mode
    EXPECT_EQ(store->saved().teams, state.teams);
    EXPECT_EQ(store->saved().ergs, state.ergs);
    EXPECT_FALSE(store->saved().previousConfiguration);
    EXPECT_FALSE(stateWritten());
}

TEST_F(EntriesTest, CombiningACrewWithAnUnknownIdStillReplacesTheCrew)
{
    SavedState state;
    Crew crew = samples::crew(1);
    crew.lineup = QStringList{u"Ana"_s};
    state.teams = {crew};
    auto store = storeWith(state);
    // The minimum of two applies to the ids passed, not to those found. Id 9 adds nothing, but Ana
    // is a name to build on, so crew 1 gives way to a new crew with a new id and the same lineup.
    store->roster()->combineRaceEntries({crew.id, id(9)});
    ASSERT_EQ(store->saved().teams.size(), 1);
    EXPECT_NE(store->saved().teams.first().id, crew.id);
    EXPECT_EQ(store->saved().teams.first().lineup, QStringList{u"Ana"_s});
}

TEST_F(EntriesTest, AnErgOfACrewIsNeverTakenAsASingleErg)
{
    SavedState state;
    state.demoMode = true;
    state.teams = {samples::crew(1)};
    state.ergs = {demoNamed(1, u"Alex"_s, id(101)), demoNamed(2, u"Sam"_s)};
    auto store = storeWith(state);
    forgetStateFile();
    // Erg 1 is given by its own id while it belongs to crew 1, so it is passed over and stays
    // there. Sam alone is enough for a new crew.
    store->roster()->combineRaceEntries({id(1), id(2)});
    ASSERT_EQ(store->saved().teams.size(), 2);
    EXPECT_EQ(store->saved().teams.last().lineup, QStringList{u"Sam"_s});
    EXPECT_EQ(store->saved().ergs.at(0).teamId, id(101));
}

// ---------------------------------------------------------------------------------------------
// Splitting a crew

TEST_F(EntriesTest, SplittingWithTwoLineupNamesNamesTwoMembersAndReleasesTheThird)
{
    SavedState state;
    state.demoMode = false;
    Crew crew = samples::crew(1);
    crew.lineup = QStringList{u"Ana"_s, u"Ben"_s};
    state.teams = {crew};
    Erg third = samples::erg(3, crew.id);
    third.nickname = u"Cy"_s;
    state.ergs = {samples::erg(1, crew.id), samples::erg(2, crew.id), third, samples::erg(4)};
    state.raceSelection = QList<QUuid>{id(4)};
    state.selectedWorkout = Workout{.name = u"Final"_s, .teamScoring = TeamScoring::cumulative};
    auto store = storeWith(state);
    const auto before = published(*store);

    // Names go to members in roster order: Ana to erg 1, Ben to erg 2. No name is left for erg 3,
    // which keeps its own nickname Cy and loses just its crew.
    store->roster()->splitRaceTeam(crew.id);
    EXPECT_TRUE(store->saved().teams.isEmpty());
    const QList<Erg> &ergs = store->saved().ergs;
    ASSERT_EQ(ergs.size(), 4);
    EXPECT_EQ(ergs.at(0), (Erg{.id = id(1), .name = u"Erg 1"_s, .nickname = u"Ana"_s}));
    EXPECT_EQ(ergs.at(1), (Erg{.id = id(2), .name = u"Erg 2"_s, .nickname = u"Ben"_s}));
    EXPECT_EQ(ergs.at(2), (Erg{.id = id(3), .name = u"Erg 3"_s, .nickname = u"Cy"_s}));
    // The two named members join the selection, where just erg 4 was before; the third is released
    // without being selected.
    EXPECT_EQ(store->selected(), (ErgIds{id(1), id(2), id(4)}));
    // Splitting leaves the scoring alone, so it is still cumulative although no crew remains.
    EXPECT_EQ(store->workout().teamScoring, TeamScoring::cumulative);
    EXPECT_EQ(store->saved().previousConfiguration->teams, state.teams);
    EXPECT_EQ(readState().ergs, ergs);
    EXPECT_GT(published(*store), before);
}

TEST_F(EntriesTest, SplittingWithFourLineupNamesAddsTwoSeats)
{
    struct Case
    {
        const char *name;
        bool demo;
    };
    for (const Case &c : {Case{"real", false}, Case{"demo", true}}) {
        SCOPED_TRACE(c.name);
        SavedState state;
        state.demoMode = c.demo;
        Crew crew = samples::crew(1);
        crew.lineup = QStringList{u"Ana"_s, u"Ben"_s, u"Cy"_s, u"Di"_s};
        state.teams = {crew};
        state.ergs = {Erg{.id = id(1), .name = u"Erg 1"_s, .teamId = crew.id, .isDemo = c.demo},
                      Erg{.id = id(2), .name = u"Erg 2"_s, .teamId = crew.id, .isDemo = c.demo}};
        state.raceSelection = QList<QUuid>{};
        auto store = storeWith(state);

        store->roster()->splitRaceTeam(crew.id);
        const QList<Erg> &ergs = store->saved().ergs;
        ASSERT_EQ(ergs.size(), 4);
        EXPECT_EQ(ergs.at(0).nickname, u"Ana"_s);
        EXPECT_EQ(ergs.at(1).nickname, u"Ben"_s);
        // Two members take Ana and Ben, so Cy and Di get new entries: seats in live mode, demo
        // ergs in demo mode. They are looked up by name because their position is not checked, and
        // the id is taken from the result.
        for (const QString &name : {u"Cy"_s, u"Di"_s}) {
            const Erg *seat = ergNamed(ergs, name);
            ASSERT_TRUE(seat);
            EXPECT_EQ(*seat, (Erg{.id = seat->id, .name = name, .isDemo = c.demo, .isPlaceholder = !c.demo}));
        }
        ErgIds all;
        for (const Erg &erg : ergs)
            all.insert(erg.id);
        EXPECT_EQ(store->selected(), all);
    }
}

TEST_F(EntriesTest, SplittingAnUnknownCrewChangesNothing)
{
    SavedState state;
    state.teams = {samples::crew(1)};
    auto store = storeWith(state);
    forgetStateFile();
    // Unlike the removal of an unknown id, this stops before anything is kept or saved.
    store->roster()->splitRaceTeam(id(9));
    EXPECT_EQ(store->saved().teams, state.teams);
    EXPECT_FALSE(store->saved().previousConfiguration);
    EXPECT_FALSE(stateWritten());
}

// ---------------------------------------------------------------------------------------------
// Refusals while busy

TEST_F(EntriesTest, EveryEntryEditIsRefusedWhileBusy)
{
    for (const SessionState busy : kBusyStates) {
        SCOPED_TRACE(busy);
        SavedState state;
        Crew crew = samples::crew(1);
        crew.lineup = QStringList{u"Ana"_s};
        state.teams = {crew};
        state.ergs = {demoErg(1, crew.id), demoErg(2), demoErg(3)};
        auto store = storeWith(state);
        enterState(*store, clock, room, busy);
        const SavedState before = store->saved();
        forgetStateFile();

        // The ids name entries that exist, so a refusal here is due to the state and not to an
        // unknown id. Removing, combining and splitting would have set previousConfiguration had
        // they gone through.
        store->roster()->addRaceTeam(u"New"_s);
        store->roster()->addIndividual(u"New"_s);
        store->roster()->removeRaceEntry(id(2));
        store->roster()->combineRaceEntries({id(2), id(3)});
        store->roster()->splitRaceTeam(crew.id);
        EXPECT_EQ(store->saved().teams, before.teams);
        EXPECT_EQ(store->saved().ergs, before.ergs);
        EXPECT_FALSE(store->saved().previousConfiguration);
        EXPECT_FALSE(stateWritten());
    }
}

TEST_F(EntriesTest, PaceBoatsAreDisabledAndRemovedOnlyWhileIdle)
{
    PaceErg first;
    PaceErg second;
    SavedState state;
    state.ergs = {demoErg(1)};
    state.paceErgs = {first, second};

    auto idle = storeWith(state);
    idle->roster()->togglePaceErg(first.id);
    EXPECT_FALSE(idle->saved().paceErgs.at(0).enabled);
    idle->roster()->togglePaceErg(first.id);
    EXPECT_TRUE(idle->saved().paceErgs.at(0).enabled);
    idle->roster()->removePaceErg(second.id);
    ASSERT_EQ(idle->saved().paceErgs.size(), 1);
    EXPECT_EQ(idle->saved().paceErgs.at(0).id, first.id);
    idle.reset();

    // Each round writes the state anew with both boats in it, so nothing the idle store did
    // carries over.
    for (const SessionState busy : kBusyStates) {
        SCOPED_TRACE(busy);
        auto store = storeWith(state);
        enterState(*store, clock, room, busy);
        const QList<PaceErg> before = store->saved().paceErgs;
        forgetStateFile();

        store->roster()->togglePaceErg(first.id);
        store->roster()->removePaceErg(second.id);
        EXPECT_EQ(store->saved().paceErgs, before);
        EXPECT_FALSE(stateWritten());
    }
}

// ---------------------------------------------------------------------------------------------
// The roster's change signal

TEST_F(EntriesTest, RosterSaysChangedWhenItsErgsCrewsPaceBoatsOrModeMoveAndOnlyThen)
{
    PaceErg pace;
    SavedState state;
    state.ergs = {demoErg(1), demoErg(2)};
    state.paceErgs = {pace};
    state.demoMode = true;
    auto store = storeWith(state);
    SessionRoster &roster = *store->roster();
    QSignalSpy changes(&roster, &SessionRoster::changed);
    // The second spy guards the first: without it a step that did nothing at all would pass as one
    // that leaves the roster alone.
    QSignalSpy setup(store.get(), &SessionStore::setupChanged);

    // Setup changes that leave the ergs, crews, pace boats and mode alone say nothing of the
    // roster, edits of ids it does not hold among them.
    const struct
    {
        const char *change;
        std::function<void()> run;
    } unrelated[] = {
        {"workout", [&] {
             Workout workout = store->workout();
             workout.amount += 500;
             store->setWorkout(workout);
         }},
        {"selection", [&] { store->setSelected({id(1)}); }},
        {"an unknown crew removed", [&] { roster.removeTeam(id(99)); }},
        {"an unknown erg removed", [&] { roster.removeErg(id(99)); }},
    };
    for (const auto &u : unrelated) {
        SCOPED_TRACE(u.change);
        setup.clear();
        changes.clear();
        u.run();
        EXPECT_GE(setup.count(), 1);
        EXPECT_EQ(changes.count(), 0);
    }

    // The edits run in this order on one store and build on each other: the crew that erg 2 joins
    // is the one added just before, and erg 2 is removed after the switch to live mode, so a
    // change to a demo erg is announced there too.
    const struct
    {
        const char *change;
        std::function<void()> run;
    } edits[] = {
        {"a nickname", [&] { roster.setNickname(id(1), u"Robin"_s); }},
        {"a crew added", [&] { roster.addRaceTeam(u"Harbor"_s); }},
        {"an erg put in a crew", [&] { roster.assignTeam(id(2), store->saved().teams.constFirst().id); }},
        {"a pace boat disabled", [&] { roster.togglePaceErg(pace.id); }},
        {"the real roster", [&] { roster.setMode(RosterMode::live); }},
        {"an erg removed", [&] { roster.removeErg(id(2)); }},
    };
    for (const auto &e : edits) {
        SCOPED_TRACE(e.change);
        changes.clear();
        e.run();
        EXPECT_GE(changes.count(), 1);
    }
    EXPECT_TRUE(roster.available().isEmpty()) << "the real roster holds no demo ergs";
}

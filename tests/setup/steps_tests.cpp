/*
 * Checks the models behind the setup steps: race settings, entries, lineup editor, erg assignments
 * and review. The usual path is to open a store on a made-up document, hand the model a context on
 * that store, call a setter, and then compare both what the store now holds and what the model
 * shows. Tables of cases reopen the store on each pass, so no case sees another's edits. Where
 * monitors take part, the simulated room has to settle before results are read.
 */
#include "setuptesting.h"
#include "support/storecontext.h"

#include "shell/displaysettings.h"
#include "setup/entriesstepmodel.h"
#include "setup/ergassignmentsmodel.h"
#include "setup/racesettingsmodel.h"
#include "setup/reviewstepmodel.h"
#include "setup/teamlineupeditormodel.h"
#include "session/uuidtext.h"
#include "session/sessionbinding.h"
#include "session/sessionreadiness.h"
#include "session/sessionroster.h"

#include <QSignalSpy>

namespace {

// Adds nothing to its base; it gives these tests a suite name of their own, and the unnamed
// namespace keeps the type local to this source file.
class StepsTest : public SetupModelTest
{
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Race settings

TEST_F(StepsTest, TheSessionNameIsFiledOnceWhenItsEditEnds)
{
    // The store has to be open first, because the context on the next lines is made from the
    // dereferenced store.
    openRace({});
    RaceSettingsModel settings;
    settings.setContext(contextOf(*store));
    // Counted after opening, so the check below is relative and does not depend on how many
    // workouts a fresh document holds.
    const qsizetype saved = store->saved().workouts.size();

    settings.commitSessionName(u"Spring Head"_s);
    settings.commitSessionName(u"Spring Head"_s); // leaving the field again changes nothing
    EXPECT_EQ(store->workout().name, u"Spring Head"_s);
    EXPECT_EQ(store->saved().workouts.size(), saved + 1) << "one saved workout for one committed name";
    EXPECT_EQ(settings.sessionName(), u"Spring Head"_s);
}

TEST_F(StepsTest, RaceSettingsReadTheWorkoutAsTheStepShowsIt)
{
    openRace({});
    RaceSettingsModel settings;
    settings.setContext(contextOf(*store));
    // The spy is attached after setContext, so it counts announcements of the edits and not those
    // of the first load.
    QSignalSpy changed(&settings, &RaceSettingsModel::changed);

    EXPECT_EQ(settings.raceMode(), int(SpecialMode::none));
    EXPECT_EQ(settings.raceModeNote(), QString());
    // No scoring has been chosen here, so the value shown follows from the unit: best for a
    // distance, cumulative once the unit becomes seconds below.
    EXPECT_EQ(settings.teamScoring(), int(TeamScoring::best)) << "a distance race shows Fastest";
    EXPECT_FALSE(settings.showsTeamScoring()) << "no race teams";
    EXPECT_EQ(settings.durationText(), QString());

    // A change of unit gives the same number a new meaning: 2000 is now 2000 seconds, which is 33
    // × 60 + 20 and so reads 33:20.
    settings.setUnit(int(WorkUnit::seconds));
    EXPECT_EQ(store->workout().amount, 2000) << "the number stays";
    EXPECT_EQ(settings.durationText(), u"Duration: 33:20"_s);
    EXPECT_EQ(settings.unitNote(), u"seconds per race"_s);
    EXPECT_EQ(settings.teamScoring(), int(TeamScoring::cumulative)) << "a time race shows Team total";

    // A negative amount still parses and is stored, but has no duration to show, hence the dash.
    // Text that does not parse is dropped, so -5 survives the next call.
    settings.setAmountText(u"-5"_s);
    EXPECT_EQ(settings.durationText(), u"Duration: —"_s);
    settings.setAmountText(u"ten"_s);
    EXPECT_EQ(store->workout().amount, -5) << "text that is no number leaves the value";

    settings.setRaceMode(int(SpecialMode::strokeSeat));
    EXPECT_EQ(settings.raceModeNote(), u"Everyone follows one stroke seat’s stroke rate."_s);
    settings.setRaceMode(int(SpecialMode::none));
    EXPECT_EQ(store->workout().specialMode, SpecialMode::none) << "stored explicitly";

    // The rounds stay within 1 to 20. That is at most 19 steps from end to end, so 25 steps reach
    // the limit from any start in the range, and the surplus steps show that it holds.
    for (int i = 0; i < 25; ++i)
        settings.stepRounds(1);
    EXPECT_EQ(settings.rounds(), 20);
    for (int i = 0; i < 25; ++i)
        settings.stepRounds(-1);
    EXPECT_EQ(settings.rounds(), 1);
    // With a single round there is no pause between rounds to set.
    EXPECT_FALSE(settings.showsRest());
    EXPECT_GT(changed.count(), 0);

    // Cleared so that the count covers just the step tried at the lower limit.
    changed.clear();
    settings.stepRounds(-1);
    EXPECT_EQ(changed.count(), 0) << "a refused step announces nothing";
}

TEST_F(StepsTest, TeamScoringIsWrittenStraightIntoTheWorkout)
{
    // A crew that is in the race is needed, since the scoring choice is hidden without race teams.
    openRace({}, {crew(u"Blue"_s)});
    RaceSettingsModel settings;
    settings.setContext(contextOf(*store));
    ASSERT_TRUE(settings.showsTeamScoring());
    // Unlike a committed session name, a change of scoring edits the current workout without
    // adding to the saved ones, so this count has to stay the same.
    const qsizetype saved = store->saved().workouts.size();
    settings.setTeamScoring(int(TeamScoring::average));
    EXPECT_EQ(store->workout().teamScoring, TeamScoring::average);
    EXPECT_EQ(store->saved().workouts.size(), saved) << "no updateGameSettings";
}

TEST_F(StepsTest, ADonationLinkIsStoredAsTypedAndTheReviewListsOneThatIsNotHttps)
{
    const QString issue = u"Use an HTTPS donation link, or leave it blank."_s;
    // The stored text differs from the typed one by trimmed outer spaces alone, and blank input
    // becomes an empty link. A link the review objects to is stored all the same: committing
    // refuses nothing, and the review is where the user is told. The scheme is compared as typed,
    // so HTTPS in capitals is listed while https is not.
    struct Case
    {
        const char *name;
        QString typed;
        QString stored;
        bool listed; // the review lists the issue
    } const cases[] = {
        {"https with a host", u"  https://give.example.org/row  "_s, u"https://give.example.org/row"_s, false},
        {"cleared", u"   "_s, QString(), false},
        {"plain http", u"http://give.example.org"_s, u"http://give.example.org"_s, true},
        {"no host", u"https:///path"_s, u"https:///path"_s, true},
        {"script", u"javascript:alert(1)"_s, u"javascript:alert(1)"_s, true},
        {"an account in it", u"https://user:pw@give.example.org"_s, u"https://user:pw@give.example.org"_s, true},
        {"upper-case scheme", u"HTTPS://give.example.org"_s, u"HTTPS://give.example.org"_s, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from an acceptable link gives the cleared case something to erase, and lets the
        // issue be absent before the commit.
        openRace({}, {}, [](SavedState &s) { s.donationUrl = u"https://old.example.org"_s; });
        RaceSettingsModel settings;
        settings.setContext(contextOf(*store));
        // The review is built before the commit and read after it, so it has to follow the change
        // in the store by itself.
        ReviewStepModel review;
        review.setContext(contextOf(*store));
        ASSERT_FALSE(review.issues().contains(issue));
        settings.commitDonationLink(c.typed);
        EXPECT_EQ(store->saved().donationUrl, c.stored);
        EXPECT_EQ(settings.donationLink(), c.stored);
        EXPECT_EQ(review.issues().contains(issue), c.listed);
    }
}

TEST_F(StepsTest, FundraisingFieldsBuildTheRecordFromDefaults)
{
    openRace({});
    RaceSettingsModel settings;
    settings.setContext(contextOf(*store));
    EXPECT_EQ(settings.currencyIndex(), 0);
    // The document starts without fundraising details, and the first edit creates the record with
    // zero amounts. Index 3 of the offered currencies is EUR.
    settings.setCurrency(3);
    // Stops the test if there is no record, because the next line dereferences the optional.
    ASSERT_TRUE(store->saved().fundraising);
    EXPECT_EQ(*store->saved().fundraising, (Fundraising{.pledged = 0, .currency = u"EUR"_s, .goalMetres = 0}));
    settings.setPledgedText(u"250.5"_s);
    // Text that is no number keeps the earlier amount. 250.5 has an exact binary form, so
    // comparing for equality is sound.
    settings.setPledgedText(u"lots"_s);
    EXPECT_EQ(store->saved().fundraising->pledged, 250.5);

    // Edits a copy of the whole document and puts it back past the model, which is how a currency
    // outside the offered list gets in.
    SavedState saved = store->saved();
    saved.fundraising->currency = u"JPY"_s;
    store->setSaved(saved);
    EXPECT_EQ(settings.currencyIndex(), -1) << "a currency not offered selects nothing";
}

// ---------------------------------------------------------------------------------------------
// Entries

TEST_F(StepsTest, AddingTrimsCutsAndAlwaysClearsTheField)
{
    // An empty optional means that nothing may be added, and it also sets whether the add button
    // is enabled. Names are trimmed and cut to 80 characters: 100 typed become 80 stored.
    struct Case
    {
        const char *name;
        QString typed;
        std::optional<QString> added;
    } const cases[] = {
        {"a name", u"  Ann Lee "_s, u"Ann Lee"_s},
        {"only spaces", u"   "_s, std::nullopt},
        {"100 characters", QString(100, u'x'), QString(80, u'x')},
        {"markup stays text", u"<b>Bo</b>"_s, u"<b>Bo</b>"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openRace({});
        EntriesStepModel entries;
        // Attached before the context is set, so the tester also watches the model being filled.
        testModel(entries.entries());
        entries.setContext(contextOf(*store));
        EXPECT_TRUE(entries.showsEmptyNotice());
        entries.setEntryName(c.typed);
        EXPECT_EQ(entries.addEnabled(), c.added.has_value());
        entries.add();
        EXPECT_EQ(entries.entryName(), QString());
        ASSERT_EQ(entries.entries()->count(), c.added ? 1 : 0);
        if (c.added) {
            EXPECT_EQ(entries.entries()->rowAt(0).shortName, *c.added);
            // A typed entry goes on the roster as an erg without a monitor. The flag is optional,
            // and a missing one counts as false.
            EXPECT_TRUE(store->roster()->available().at(0).isPlaceholder.value_or(false));
            EXPECT_FALSE(entries.showsEmptyNotice());
        }
    }
}

TEST_F(StepsTest, CombiningTwoEntriesMakesATeamAndShowsTeams)
{
    openRace({placeholder(u"Ann Lee"_s), placeholder(u"Bo Kim"_s), placeholder(u"Cy"_s)});
    // Combining also switches the display to teams, which the model can do once it has been given
    // these settings.
    DisplaySettings display(preferences);
    EntriesStepModel entries;
    testModel(entries.entries());
    entries.setContext(contextOf(*store));
    entries.setDisplaySettings(&display);
    // The helper makes a random id for each placeholder, so the ids are read back from the roster
    // and turned into the text form the model takes.
    const QString ann = uuidText(store->roster()->available().at(0).id);
    const QString bo = uuidText(store->roster()->available().at(1).id);

    entries.setSelected(ann, true);
    EXPECT_FALSE(entries.combineEnabled()) << "one entry";
    entries.setSelected(bo, true);
    EXPECT_TRUE(entries.combineEnabled());
    entries.combine();

    EXPECT_TRUE(entries.combining().isEmpty());
    EXPECT_EQ(display.teamDisplay(), TeamDisplay::teams);
    // Three entries become two: the one left over comes first and the new team after it. The
    // team's short name abbreviates its first member, Ann Lee to A. Lee, and its description has
    // one member on each line.
    ASSERT_EQ(entries.entries()->count(), 2);
    EXPECT_EQ(entries.entries()->rowAt(0).shortName, u"Cy"_s);
    const EntryRow &team = entries.entries()->rowAt(1);
    EXPECT_TRUE(team.team);
    EXPECT_EQ(team.shortName, u"A. Lee"_s);
    EXPECT_EQ(team.description, u"Ann Lee\nBo Kim"_s);
}

TEST_F(StepsTest, TypingATeamsShortNameSwitchesItToThatName)
{
    // The stored name is empty and the team is named after its leader, so the field shows A. Lee.
    Crew blue = crew(QString(), {u"Ann Lee"_s, u"Bo Kim"_s});
    blue.nameFromLineup = true;
    blue.leaderName = u"Ann Lee"_s;
    openRace({}, {blue});
    EntriesStepModel entries;
    entries.setContext(contextOf(*store));
    const QString id = uuidText(blue.id);

    // This text equals the derived name on show, so it does not count as typing and the team goes
    // on taking its name from the lineup. The next text differs and becomes the team's own name.
    entries.setShortName(id, u"A. Lee"_s); // leaving the field unchanged
    EXPECT_TRUE(store->saved().teams.at(0).nameFromLineup.value_or(false));
    entries.setShortName(id, u"  Blue Boat "_s);
    EXPECT_EQ(store->saved().teams.at(0).name, u"  Blue Boat "_s) << "not trimmed";
    EXPECT_EQ(entries.entries()->rowAt(0).shortName, u"  Blue Boat "_s);

    // Until a description is stored, the row shows the lineup joined by dots.
    EXPECT_EQ(entries.entries()->rowAt(0).description, u"Ann Lee · Bo Kim"_s);
    entries.setDescription(id, QString(9000, u'd'));
    EXPECT_EQ(store->saved().teams.at(0).longName->size(), 8000);
    entries.setDescription(id, QString());
    // The comparison passes only if the optional holds a value. A stored empty text is not the
    // same as none: with none, the row would show the lineup again.
    EXPECT_EQ(store->saved().teams.at(0).longName, QString()) << "a cleared description stays stored";
    EXPECT_EQ(entries.entries()->rowAt(0).description, QString());
}

TEST_F(StepsTest, ClearingAnErgsShortNameShowsItsRegisteredName)
{
    openRace({Erg{.id = QUuid::createUuid(), .name = u"PM5 1"_s, .nickname = u"Ann"_s}});
    EntriesStepModel entries;
    entries.setContext(contextOf(*store));
    // A blank short name removes the nickname instead of storing an empty one, and the row then
    // falls back to the erg's name.
    entries.setShortName(uuidText(store->roster()->available().at(0).id), u"  "_s);
    EXPECT_EQ(store->roster()->available().at(0).nickname, std::nullopt);
    EXPECT_EQ(entries.entries()->rowAt(0).shortName, u"PM5 1"_s);
}

TEST_F(StepsTest, RemovingAnEntryRemovesItsErgsAndLeavesTheirMonitorsConnected)
{
    struct Case
    {
        const char *name;
        bool crew; // the crew is removed, else its first erg alone
        qsizetype ergsLeft;
    } const cases[] = {
        {"a crew and its ergs", true, 0},
        {"a single erg", false, 1},
    };
    // Counts on across both cases, so each of the four monitors gets a name of its own.
    int serial = 430000010;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedPM5 &one = connectedMonitor(u"PM5 %1"_s.arg(++serial));
        SimulatedPM5 &two = connectedMonitor(u"PM5 %1"_s.arg(++serial));
        Crew blue = crew(u"Blue"_s);
        // The first erg is in the crew just when the crew is to be removed. In the other case it
        // stands alone, and the second erg stays with its crew, which leaves one.
        openRace({ergFor(one, u"One"_s, c.crew ? std::optional<QUuid>(blue.id) : std::nullopt),
                  ergFor(two, u"Two"_s, blue.id)},
                 {blue});
        EntriesStepModel entries;
        entries.setContext(contextOf(*store));
        // The same call takes the id of a crew or of an erg.
        const QString removed = uuidText(c.crew ? blue.id : one.id);
        entries.setSelected(removed, true);

        entries.remove(removed);
        // Lets pending work in the room finish, so a disconnect started by the removal would show
        // in the checks below.
        room.settle();
        EXPECT_EQ(store->saved().teams.isEmpty(), c.crew);
        EXPECT_EQ(store->saved().ergs.size(), c.ergsLeft);
        EXPECT_TRUE(entries.combining().isEmpty()) << "a removed entry leaves the selection";
        EXPECT_TRUE(bluetooth->isConnected(one.id)) << "removing an entry disconnects nothing";
        EXPECT_TRUE(bluetooth->isConnected(two.id));
    }
}

TEST_F(StepsTest, SeparatingATeamOfTwoErgsWithThreeNamesAddsAPlaceholder)
{
    SimulatedPM5 &one = connectedMonitor(u"PM5 430000021"_s);
    SimulatedPM5 &two = connectedMonitor(u"PM5 430000022"_s);
    Crew blue = crew(u"Blue"_s, {u"Ann"_s, u"Bo"_s, u"Cy"_s});
    openRace({ergFor(one, u"PM5 1"_s, blue.id), ergFor(two, u"PM5 2"_s, blue.id)}, {blue});
    EntriesStepModel entries;
    entries.setContext(contextOf(*store));
    // Names are dealt out in lineup order: Ann and Bo go to the two ergs, and Cy, with no erg
    // left, gets a placeholder as the third.
    entries.separate(uuidText(blue.id));
    QStringList names;
    for (const EntryRow &row : entries.entries()->rows())
        names.append(row.shortName);
    EXPECT_EQ(names, (QStringList{u"Ann"_s, u"Bo"_s, u"Cy"_s}));
    EXPECT_EQ(store->selected().size(), 3);
    EXPECT_TRUE(store->roster()->available().at(2).isPlaceholder.value_or(false));
}

TEST_F(StepsTest, OnlyEnabledPaceBoatsAreListedAndRemovable)
{
    // The number is the pace in seconds for 500 metres: 120 reads 2:00, and 0 has no pace to show,
    // so it gets a dash but is still listed.
    PaceErg enabled = paceBoat(u"Steady"_s, 120);
    PaceErg zero = paceBoat(u"Still"_s, 0);
    PaceErg disabled = paceBoat(u"Off"_s, 110);
    disabled.enabled = false;
    openRace({}, {}, [&](SavedState &s) { s.paceErgs = {enabled, zero, disabled}; });
    EntriesStepModel entries;
    testModel(entries.paceBoats());
    entries.setContext(contextOf(*store));
    ASSERT_EQ(entries.paceBoats()->count(), 2);
    EXPECT_EQ(entries.paceBoats()->rowAt(0).line, u"Steady · 2:00 /500 m"_s);
    EXPECT_EQ(entries.paceBoats()->rowAt(1).line, u"Still · — /500 m"_s);
    entries.removePaceBoat(uuidText(enabled.id));
    // Of three stored boats two remain, the still one and the disabled one, and just the still one
    // is listed.
    EXPECT_EQ(store->saved().paceErgs.size(), 2);
    EXPECT_EQ(entries.paceBoats()->count(), 1);
}

// ---------------------------------------------------------------------------------------------
// Team lineup editor

TEST_F(StepsTest, TheLineupIsCleanedAsItIsStored)
{
    QString many;
    for (int i = 1; i <= 120; ++i)
        many += u"Rower %1\n"_s.arg(i);
    // Lines are trimmed, blank ones dropped and each name cut to 80 characters, so a 90-character
    // line loses its last 10.
    struct Case
    {
        const char *name;
        QString text;
        QStringList lineup;
    } const cases[] = {
        {"spaces and blank lines", u"  Ann Lee \n\n   \nBo Kim\n"_s, {u"Ann Lee"_s, u"Bo Kim"_s}},
        {"carriage returns", u"Ann\r\nBo\r\n"_s, {u"Ann"_s, u"Bo"_s}},
        {"empty", QString(), {}},
        {"a long line", QString(90, u'n'), {QString(80, u'n')}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TeamLineupEditorModel::cleanedLineup(c.text), c.lineup);
    }
    // A lineup holds at most 100 names. The first ones are kept, so Rower 101 to Rower 120 fall
    // away.
    const QStringList hundred = TeamLineupEditorModel::cleanedLineup(many);
    ASSERT_EQ(hundred.size(), 100);
    EXPECT_EQ(hundred.last(), u"Rower 100"_s);
}

// The persons are listed by code point: a name that begins beyond the Basic Multilingual Plane
// comes after one that begins from U+E000 to U+FFFF.
TEST_F(StepsTest, TheLineupEditorListsItsPersonsByCodePoint)
{
    // QString stores UTF-16, where U+1F6A3 is a surrogate pair beginning with 0xD83D. Compared by
    // code unit it would sort before U+FF21; by code point it comes after. Capitals precede small
    // letters, so Bo comes before bo.
    Crew blue = crew(QString(), {u"\U0001F6A3 Kim"_s, u"\uFF21nn"_s, u"bo"_s, u"Bo"_s});
    blue.nameFromLineup = true;
    openRace({}, {blue});
    TeamLineupEditorModel editor;
    editor.setContext(contextOf(*store));
    editor.setTeamId(uuidText(blue.id));
    ASSERT_TRUE(editor.exists());
    EXPECT_EQ(editor.persons(),
              (QStringList{u"Choose from lineup"_s, u"Bo"_s, u"bo"_s, u"\uFF21nn"_s, u"\U0001F6A3 Kim"_s}));
}

TEST_F(StepsTest, TheLineupEditorNamesTheTeamFromItsChosenPerson)
{
    // The repeated name is offered once among the persons but stays twice in the lineup line.
    Crew blue = crew(QString(), {u"Ann Marie Lee"_s, u"bo"_s, u"Ann Marie Lee"_s});
    blue.nameFromLineup = true;
    openRace({}, {blue});
    TeamLineupEditorModel editor;
    editor.setContext(contextOf(*store));
    editor.setTeamId(uuidText(blue.id));
    ASSERT_TRUE(editor.exists());
    EXPECT_EQ(editor.title(), u"Choose bow/cox"_s);
    EXPECT_EQ(editor.roleIndex(), 0) << "no stored role reads Bow";
    EXPECT_EQ(editor.persons(), (QStringList{u"Choose from lineup"_s, u"Ann Marie Lee"_s, u"bo"_s}));
    EXPECT_EQ(editor.lineupLine(), u"A. Marie Lee · bo · A. Marie Lee"_s);

    // Index 0 is the prompt, so 1 is the first person.
    editor.setPerson(1);
    EXPECT_EQ(editor.title(), u"A. Marie Lee"_s);
    editor.setRole(1);
    EXPECT_EQ(store->saved().teams.at(0).leaderRole, u"Cox"_s);
    // The leader is stored apart from the lineup. Dropping her from it leaves the list with no
    // selection, while the title keeps her name.
    editor.setLineupText(u"bo"_s);
    EXPECT_EQ(editor.personIndex(), -1) << "the chosen person left the lineup";
    EXPECT_EQ(editor.title(), u"A. Marie Lee"_s);

    // Without the lineup as its source, the title falls back to the stored name, which is still
    // empty.
    editor.setNameFromLineup(false);
    EXPECT_EQ(editor.title(), u"Unnamed team"_s);
    editor.setCustomName(QString(100, u'c'));
    EXPECT_EQ(store->saved().teams.at(0).name.size(), 80);

    editor.setTeamId(uuidText(QUuid::createUuid()));
    EXPECT_FALSE(editor.exists());
    editor.setCustomName(u"x"_s); // a team that is gone takes no edit
    EXPECT_EQ(store->saved().teams.at(0).name.size(), 80);
}

// ---------------------------------------------------------------------------------------------
// Erg assignments

TEST_F(StepsTest, MonitorSwitchesRegisterAssignAndMoveBetweenTeams)
{
    Crew a = crew(u"Alpha"_s);
    Crew b = crew(u"Bravo"_s);
    SimulatedPM5 &monitor = room.addMonitor(u"PM5 430000031"_s);
    openRace({}, {a, b});
    // The monitor is found by scanning and is not connected: the scan starts, the room advertises,
    // and settling lets the find arrive before the model is built.
    bluetooth->scan();
    room.advertiseAll();
    room.settle();
    ErgAssignmentsModel assignments;
    testModel(assignments.rows());
    assignments.setContext(contextOf(*store));
    EXPECT_TRUE(assignments.showsSearch());
    EXPECT_FALSE(assignments.showsEmptyNotice());

    // There is a row for each pairing of team and monitor, keyed by both ids. The row is looked up
    // anew and returned as a copy, so no reference outlives a change to the model.
    const auto rowOf = [&](const Crew &c) {
        const QString key = u"monitor:"_s + uuidText(c.id) + u':' + uuidText(monitor.id);
        for (const AssignmentRow &row : assignments.rows()->rows()) {
            if (row.id == key)
                return row;
        }
        // Records a failure and goes on, since the fatal assertions of GoogleTest return void and
        // cannot be used in a lambda that returns a row.
        ADD_FAILURE() << "no row " << key.toStdString();
        return AssignmentRow{};
    };
    EXPECT_FALSE(rowOf(a).assigned);
    EXPECT_EQ(rowOf(a).status, u"Not connected"_s);

    // The first assignment also registers the erg, under the monitor's name; the document had none
    // before.
    assignments.setAssigned(uuidText(a.id), uuidText(monitor.id), true);
    room.settle();
    ASSERT_EQ(store->saved().ergs.size(), 1);
    EXPECT_EQ(store->saved().ergs.at(0).name, u"PM5 430000031"_s);
    EXPECT_TRUE(rowOf(a).assigned);
    EXPECT_EQ(rowOf(b).assignedTo, u"Assigned to Alpha"_s);
    EXPECT_FALSE(rowOf(b).assigned);

    // One call moves the monitor: giving it to Bravo takes it from Alpha, with no need to unassign
    // it first.
    assignments.setAssigned(uuidText(b.id), uuidText(monitor.id), true);
    EXPECT_TRUE(rowOf(b).assigned);
    EXPECT_FALSE(rowOf(a).assigned);
    EXPECT_EQ(rowOf(a).assignedTo, u"Assigned to Bravo"_s);

    // Unassigning takes the erg out of the selection but not out of the document.
    assignments.setAssigned(uuidText(b.id), uuidText(monitor.id), false);
    EXPECT_FALSE(store->selected().contains(monitor.id));
    EXPECT_EQ(store->saved().ergs.size(), 1) << "the erg stays registered";
}

TEST_F(StepsTest, APlaceholderTakesTheMonitorChosenFromItsMenu)
{
    SimulatedPM5 &monitor = room.addMonitor(u"PM5 430000041"_s);
    openRace({placeholder(u"Ann"_s)});
    bluetooth->scan();
    room.advertiseAll();
    room.settle();
    ErgAssignmentsModel assignments;
    assignments.setContext(contextOf(*store));
    ASSERT_EQ(assignments.deviceNames(), QStringList{u"PM5 430000041"_s});
    ASSERT_EQ(assignments.rows()->count(), 1);
    EXPECT_TRUE(assignments.rows()->rowAt(0).placeholder);

    // Names and ids of the devices run in parallel, so index 0 is the monitor checked above. The
    // second argument is the placeholder's own id; the row then takes over the monitor's id and
    // keeps the name Ann.
    assignments.assignDevice(assignments.deviceIds().at(0), assignments.rows()->rowAt(0).monitorId);
    room.settle();
    ASSERT_EQ(assignments.rows()->count(), 1);
    // Taken after settling, because the assignment changes the row.
    const AssignmentRow &row = assignments.rows()->rowAt(0);
    EXPECT_FALSE(row.placeholder);
    EXPECT_EQ(row.title, u"Ann"_s);
    EXPECT_EQ(row.detail, u"PM5 430000041"_s);
    EXPECT_EQ(row.monitorId, uuidText(monitor.id));
}

TEST_F(StepsTest, DemoErgsAreListedAsMonitorsWithoutSearchOrConnect)
{
    Crew blue = crew(u"Blue"_s);
    blue.isDemo = true;
    // One demo erg belongs to the crew and one stands alone, to cover monitor rows and single
    // rows. The edit turns demo mode back on, which openRace switches off.
    openRace({demoErg(1, blue.id), demoErg(2)}, {blue}, [](SavedState &s) { s.demoMode = true; });
    ErgAssignmentsModel assignments;
    assignments.setContext(contextOf(*store));
    EXPECT_FALSE(assignments.showsSearch());
    for (const AssignmentRow &row : assignments.rows()->rows()) {
        SCOPED_TRACE(row.id.toStdString());
        EXPECT_FALSE(row.showsConnect);
        if (row.kind == AssignmentRow::Kind::monitor) {
            EXPECT_EQ(row.status, u"Demo"_s);
        }
        if (row.kind == AssignmentRow::Kind::single) {
            EXPECT_EQ(row.detail, u"Demo erg"_s);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Review

TEST_F(StepsTest, TheReviewListsEntriesAndEndsWithTheIssues)
{
    Crew blue = crew(u"Blue"_s, {u"Ann"_s, u"Bo"_s, u"Cy"_s});
    // One entry of each kind, listed in the order team, individual, pace boat. The team's three
    // people come from its lineup, and it has no ergs because the placeholder belongs to no team.
    openRace({placeholder(u"Dee"_s)}, {blue}, [](SavedState &s) { s.paceErgs = {paceBoat(u"Steady"_s, 120)}; });
    ReviewStepModel review;
    testModel(review.lines());
    review.setContext(contextOf(*store));
    ASSERT_EQ(review.lines()->count(), 3);
    EXPECT_EQ(review.lines()->rowAt(0).title, u"Blue"_s);
    EXPECT_EQ(review.lines()->rowAt(0).detail, u"3 people · 0 ergs"_s);
    EXPECT_EQ(review.lines()->rowAt(1).title, u"Dee · Individual"_s);
    EXPECT_EQ(review.lines()->rowAt(2).title, u"Steady · Pace boat"_s);
    EXPECT_EQ(review.broadcastText(), u"Local session"_s);
    EXPECT_EQ(review.issues(), store->readiness()->raceSetupIssues());
    EXPECT_FALSE(review.ready());
}

TEST_F(StepsTest, TheReviewsBroadcastRowFollowsTheBroadcastsConnection)
{
    const QString event = u"6F1C2A4E-8D3B-4C5A-9E7F-0A1B2C3D4E5F"_s;
    FakeLiveService service;
    service.addEvent(event, u"publisher-key-123"_s, FakeLiveService::settings(u"Spring Regatta"_s));
    // Repeats the event id and key the service was given. The service is declared outside the loop
    // and so outlives each connection.
    ConnectionCode code;
    code.server = service.server();
    code.eventId = event;
    code.key = u"publisher-key-123"_s;
    code.eventName = u"Spring Regatta"_s;
    code.club = u"LRC"_s;

    struct Case
    {
        const char *name;
        bool connect;
        std::optional<QString> boundElsewhere; // the session's own live event, not the broadcast's
        QString row;
    } const cases[] = {
        {"not connected", false, std::nullopt, u"Local session"_s},
        {"connected", true, std::nullopt, u"Connected: Spring Regatta"_s},
        {"connected, the session bound to another event", true, u"https://other.example.org/x"_s,
         u"Connected: Spring Regatta"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openRace({});
        ReviewStepModel review;
        review.setContext(contextOf(*store));
        if (c.connect) {
            // Connecting is asynchronous: the loop spins until the task is done, and the result is
            // read only after that.
            TaskProbe<Result<void>> probe(store->broadcast().connect(encodeConnectionCode(code)));
            ASSERT_TRUE(spinUntil([&] { return probe.done(); }));
            ASSERT_TRUE(probe.result().ok()) << probe.result().error().toStdString();
        }
        if (c.boundElsewhere) {
            // Done after connecting, so the session's binding and the broadcast disagree. The
            // assertion confirms this, and the row has to go by the broadcast.
            editState(*store, [&](SavedState &s) { s.liveBinding = *c.boundElsewhere; });
            ASSERT_FALSE(store->binding()->sessionConnected());
        }
        EXPECT_EQ(review.broadcastText(), c.row);
        // Ends the connection before the next case opens a new store.
        store->broadcast().disconnect();
    }
}

TEST_F(StepsTest, AnEmptySetupAsksForAnEntryLast)
{
    openRace({});
    ReviewStepModel review;
    review.setContext(contextOf(*store));
    EXPECT_EQ(review.lines()->count(), 0);
    // The list has to be known not to be empty before its last item is read.
    ASSERT_FALSE(review.issues().isEmpty());
    EXPECT_EQ(review.issues().last(), u"Add a race entry and connect an erg, or enable a pace boat."_s);
}

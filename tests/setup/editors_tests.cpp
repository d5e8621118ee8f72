/*
 * Drives the name editor and the pace boat editor through their models, without any screen. The
 * tests open a race with the fixture's openRace, give an editor the store's context, type into its
 * fields, save, and then read the result from the store's saved state or the state file. An editor
 * gets its subject either from the shared view state, which saving clears, or from a direct call
 * to open. The table-driven tests open a new race for each case, so counts and first entries
 * belong to that case alone.
 */
#include "setuptesting.h"
#include "support/storecontext.h"

#include "shell/rootviewstate.h"
#include "model/characters.h"
#include "setup/entitynameeditormodel.h"
#include "setup/paceergeditormodel.h"

#include <QSignalSpy>

namespace {

class EditorsTest : public SetupModelTest
{
protected:
    // Holds the erg or pace boat being edited. A test sets it before handing it to the editor, and
    // reads it afterwards to see whether the editor has closed.
    RootViewState viewState{clock};
};

// Expected back unchanged wherever it is typed as a name: the models neither strip nor escape
// markup. At 40 characters it also fits the club's limit of 80.
const QString kMarkup = u"<b>x</b><img src=\"file:///etc/hostname\">"_s;

} // namespace

// ---------------------------------------------------------------------------------------------
// Name editor

TEST_F(EditorsTest, AnErgsScreenNameAndClubAreWrittenAsTheEditorCleansThem)
{
    struct Case
    {
        const char *name;
        QString typedName;
        QString typedClub;
        // Absent means the old value is removed: a blank field clears "Old" instead of storing an
        // empty string.
        std::optional<QString> nickname;
        // The club is trimmed first and cut to 80 characters afterwards. Two spaces and 90 letters
        // therefore give 80 letters, where cutting first would leave 78. The screen name has no
        // such cut, so all 300 letters stay.
        std::optional<QString> club;
    } const cases[] = {
        {"valid", u"  Ann "_s, u" LRC "_s, u"Ann"_s, u"LRC"_s},
        {"empty", QString(), QString(), std::nullopt, std::nullopt},
        {"blank", u"   "_s, u"  "_s, std::nullopt, std::nullopt},
        {"too long", QString(300, u'n'), u"  "_s + QString(90, u'c'), QString(300, u'n'), QString(80, u'c')},
        {"hostile", kMarkup, kMarkup, kMarkup, prefixCharacters(kMarkup, 80)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Erg erg{.id = QUuid::createUuid(), .name = u"PM5 1"_s, .nickname = u"Old"_s, .club = u"OLD"_s};
        openRace({erg});
        // Must come before setViewState here, as the title and name are checked right after the
        // editor receives the view state.
        viewState.setEditingErg(erg);
        EntityNameEditorModel editor;
        editor.setContext(contextOf(*store));
        editor.setViewState(&viewState);
        EXPECT_EQ(editor.title(), u"Screen name"_s);
        EXPECT_EQ(editor.name(), u"Old"_s);
        EXPECT_TRUE(editor.saveEnabled());
        editor.setName(c.typedName);
        editor.setClub(c.typedClub);
        editor.save();
        EXPECT_EQ(store->saved().ergs.at(0).nickname, c.nickname);
        EXPECT_EQ(store->saved().ergs.at(0).club, c.club);
        EXPECT_EQ(readState().ergs.at(0).nickname, c.nickname) << "saved";
        EXPECT_FALSE(viewState.editingErg()) << "closed";
    }
}

// Opens the editor directly, so closing shows as the dismissed signal and not as a cleared view
// state. Unlike an erg's screen name, a team's name cannot be blanked: saving then closes the
// editor and leaves both name and colour as they were.
TEST_F(EditorsTest, ACrewRenameWritesTheNameAndColourAndLeavesHowTheCrewIsNamed)
{
    struct Case
    {
        const char *name;
        QString typed;
        bool saveEnabled;
        QString stored;
    } const cases[] = {
        {"valid", u" Blue Boat "_s, true, u"Blue Boat"_s},
        {"empty", QString(), false, u"Old"_s},
        {"blank", u" \n "_s, false, u"Old"_s},
        {"too long", QString(500, u't'), true, QString(500, u't')},
        {"hostile", kMarkup, true, kMarkup},
    };
    // Each case runs with both ways of naming a crew, because a rename must not switch a crew from
    // one to the other.
    for (const bool fromLineup : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(fromLineup ? "named from its lineup" : "named by hand");
            Crew team = crew(u"Old"_s, {u"Ann Lee"_s});
            team.nameFromLineup = fromLineup;
            team.leaderName = u"Ann Lee"_s;
            openRace({}, {team});
            EntityNameEditorModel editor;
            editor.setContext(contextOf(*store));
            QSignalSpy dismissed(&editor, &EntityNameEditorModel::dismissed);
            editor.open(std::nullopt, team);
            EXPECT_EQ(editor.title(), u"Edit team"_s);
            editor.setName(c.typed);
            editor.setColor(4);
            EXPECT_EQ(editor.saveEnabled(), c.saveEnabled);
            editor.save(); // also Return in a blank field: it closes and changes nothing
            EXPECT_EQ(dismissed.count(), 1);
            const Crew &saved = store->saved().teams.at(0);
            EXPECT_EQ(saved.name, c.stored);
            // Colour 4 was picked in every case, so a blank name has to hold back the colour as
            // well and leave it at 0.
            EXPECT_EQ(saved.color, c.saveEnabled ? 4 : 0) << "colour only with a name";
            EXPECT_EQ(saved.nameFromLineup, fromLineup) << "how the crew is named stays";
            // A crew named from its lineup goes on showing "A. Lee" even though "Blue Boat" is now
            // stored. Only a crew named by hand shows the typed name.
            EXPECT_EQ(saved.displayName(), fromLineup ? u"A. Lee"_s : c.stored);
        }
    }
}

// The erg handed to the editor is not in the race, as when it disappears while the editor is open.
// Saving must not add it back. The device name is offered separately and does not fill the empty
// nickname field.
TEST_F(EditorsTest, AnErgWithoutANicknameOpensEmptyAndAGoneErgIsNotWritten)
{
    const Erg erg{.id = QUuid::createUuid(), .name = u"PM5 7"_s};
    openRace({});
    EntityNameEditorModel editor;
    editor.setContext(contextOf(*store));
    editor.open(erg, std::nullopt);
    EXPECT_EQ(editor.name(), QString());
    EXPECT_EQ(editor.ergName(), u"PM5 7"_s);
    editor.setName(u"Ann"_s);
    editor.save();
    EXPECT_TRUE(store->saved().ergs.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Pace boat editor

const QString kPaceAccepted
    = u"Enter a pace per 500 m as minutes and seconds (2:05 or 1:58.5) or as seconds (125), from 1 second to 24 hours."_s;

// A pace with a colon is minutes times 60 plus seconds, so 1:45.7 gives 105.7. The seconds after a
// colon must stay below 60, which refuses 2:60, while a plain 95 is fine. The bounds are 1 second
// and 24 hours, or 86400 seconds: 1440:01 is 86401 and is refused.
TEST_F(EditorsTest, TargetPacesAreParsedWithTheirTenthsAndAnyPaceAPersonMeans)
{
    struct Case
    {
        const char *name;
        QString target;
        std::optional<double> pace;
    } const cases[] = {
        {"minutes and seconds", u"1:45"_s, 105},
        {"tenths", u"1:45.7"_s, 105.7},
        {"plain seconds", u"95"_s, 95},
        {"a minute", u"1:00"_s, 60},
        {"faster than anyone rows", u"0:30"_s, 30},
        {"slower than anyone rows", u"35:00"_s, 2100},
        {"a second", u"0:01"_s, 1},
        {"below a second", u"0:00.5"_s, std::nullopt},
        {"more than a day", u"1440:01"_s, std::nullopt},
        {"spaces around", u" 2:00 "_s, 120},
        {"sixty seconds", u"2:60"_s, std::nullopt},
        {"three parts", u"1:2:3"_s, std::nullopt},
        {"negative", u"-1:00"_s, std::nullopt},
        {"zero", u"0"_s, std::nullopt},
        {"letters", u"fast"_s, std::nullopt},
        {"empty", QString(), std::nullopt},
        {"hostile", kMarkup, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openRace({});
        PaceErgEditorModel editor;
        editor.setContext(contextOf(*store));
        editor.setTarget(c.target);
        EXPECT_EQ(editor.valid(), c.pace.has_value());
        // A refused pace says what is accepted, beside the disabled "Add boat".
        EXPECT_EQ(editor.refusal(), c.pace ? QString() : kPaceAccepted);
        // Called for refused paces too: the model itself must add nothing, whatever the button's
        // state.
        editor.addBoat();
        ASSERT_EQ(store->saved().paceErgs.size(), c.pace ? 1 : 0);
        if (c.pace.has_value()) {
            const PaceErg &boat = store->saved().paceErgs.at(0);
            // Compared with a tolerance because adding 60 and 45.7 need not give exactly the same
            // double as the literal 105.7.
            EXPECT_NEAR(boat.pace, *c.pace, 1e-9);
            // Nothing but the target was set, so these are the defaults of a new boat that holds a
            // constant pace.
            EXPECT_EQ(boat.name, u"Pace boat"_s);
            EXPECT_EQ(boat.strokeRate, 24);
            EXPECT_TRUE(boat.enabled);
            EXPECT_FALSE(boat.recording);
        }
    }
}

// The target is left at its default, which has to be valid by itself, so the name alone decides
// whether the boat can be added. Trimming takes line breaks as well as spaces, and length is not
// limited.
TEST_F(EditorsTest, BoatNamesAreTrimmedAndABlankNameCannotBeSaved)
{
    struct Case
    {
        const char *name;
        QString typed;
        std::optional<QString> saved;
    } const cases[] = {
        {"valid", u"  Steady \n"_s, u"Steady"_s},
        {"empty", QString(), std::nullopt},
        {"blank", u"   "_s, std::nullopt},
        {"long", QString(1000, u'b'), QString(1000, u'b')},
        {"hostile", kMarkup, kMarkup},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openRace({});
        PaceErgEditorModel editor;
        editor.setContext(contextOf(*store));
        editor.setName(c.typed);
        EXPECT_EQ(editor.valid(), c.saved.has_value());
        EXPECT_EQ(editor.refusal(), c.saved ? QString() : u"Enter a name for the boat."_s);
        editor.addBoat();
        ASSERT_EQ(store->saved().paceErgs.size(), c.saved ? 1 : 0);
        if (c.saved) {
            EXPECT_EQ(store->saved().paceErgs.at(0).name, *c.saved);
        }
    }
}

// The field drops the fraction and does not round: 125.7 shows as 2:05, and 59.96 as 0:59, not
// 1:00. Saving takes the pace from the field, so an untouched 125.7 becomes 125. A pace of 0 shows
// as a dash, which is not a pace and blocks saving.
TEST_F(EditorsTest, EditingAPaceBoatShowsWholeSecondsAndKeepsItsPlaceAndEnabledFlag)
{
    struct Case
    {
        const char *name;
        double pace;
        QString shown;
        std::optional<double> saved; // saving the untouched target; absent: it cannot be saved
    } const cases[] = {
        {"tenths", 125.7, u"2:05"_s, 125},
        {"whole seconds", 120, u"2:00"_s, 120},
        {"just under a minute", 59.96, u"0:59"_s, 59},
        {"a slow pace", 2100, u"35:00"_s, 2100},
        {"no pace", 0, u"—"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PaceErg first = paceBoat(u"First"_s, 110);
        PaceErg boat = paceBoat(u"Edited"_s, c.pace, 22);
        // New boats start enabled, so a save that rebuilt the boat from defaults would be caught
        // by this flag.
        boat.enabled = false;
        // The edited boat stands ahead of another one, so removing it and appending the new
        // version would move it and fail the check on the first entry.
        openRace({}, {}, [&](SavedState &s) { s.paceErgs = {boat, first}; });
        viewState.setEditingPace(boat);
        PaceErgEditorModel editor;
        editor.setContext(contextOf(*store));
        editor.setViewState(&viewState);
        EXPECT_EQ(editor.target(), c.shown);
        EXPECT_EQ(editor.strokeRate(), 22);
        EXPECT_EQ(editor.saveTitle(), u"Save"_s);
        EXPECT_EQ(editor.valid(), c.saved.has_value());
        editor.setName(u"Renamed"_s);
        editor.addBoat();
        const PaceErg &saved = store->saved().paceErgs.at(0);
        EXPECT_EQ(saved.id, boat.id);
        EXPECT_FALSE(saved.enabled);
        EXPECT_EQ(store->saved().paceErgs.size(), 2) << "in its place, not added";
        if (c.saved) {
            EXPECT_DOUBLE_EQ(saved.pace, *c.saved) << "the pace the field shows";
            EXPECT_EQ(saved.name, u"Renamed"_s);
            EXPECT_FALSE(viewState.editingPace()) << "closed";
        } else {
            // Compares the whole boat, so the new name must not have been written either.
            EXPECT_EQ(saved, boat) << "nothing written";
            EXPECT_TRUE(viewState.editingPace()) << "still open";
        }
    }
}

TEST_F(EditorsTest, ReplayBoatsComeFromRecordedRowsOrKeepTheirRecording)
{
    SessionResult result;
    result.workout.name = u"2k"_s;
    // Trace points are seconds, then metres. Ann has a trace, Bo has totals only, and the third
    // row has no distance, so the choices are Ann at 0 and Bo at 1.
    result.rows = {ResultRow{.id = QUuid::createUuid(), .name = u"Ann"_s, .metres = 2000, .seconds = 420,
                             .trace = ReplayTrace({{0, 0}, {210, 1000}, {420, 2000}})},
                   ResultRow{.id = QUuid::createUuid(), .name = u"Bo"_s, .metres = 2000, .seconds = 440},
                   ResultRow{.id = QUuid::createUuid(), .name = u"Scratched"_s, .metres = 0, .seconds = 0}};
    openRace({}, {}, [&](SavedState &s) { s.history = {result}; });
    PaceErgEditorModel editor;
    editor.setContext(contextOf(*store));
    editor.setKind(1);
    ASSERT_EQ(editor.choices().size(), 2) << "a row without metres is no choice";
    EXPECT_FALSE(editor.valid()) << "nothing chosen";

    editor.setReplayId(editor.choices().at(1).id);
    EXPECT_EQ(editor.choiceNote(), u"This older result has totals only. The boat will use its average pace."_s);
    editor.addBoat();
    ASSERT_EQ(store->saved().paceErgs.size(), 1);
    const PaceErg average = store->saved().paceErgs.at(0);
    // Without a trace the recording is a straight line from the start to Bo's totals. Its pace is
    // 440 seconds over 2000 m, which is 110 per 500 m.
    EXPECT_EQ(average.recording, (QList<ReplayPoint>{{0, 0}, {440, 2000}}));
    EXPECT_EQ(average.source, u"Bo · average pace replay"_s);
    EXPECT_DOUBLE_EQ(average.pace, 110);

    PaceErgEditorModel traced;
    traced.setContext(contextOf(*store));
    traced.setKind(1);
    traced.setReplayId(traced.choices().at(0).id);
    EXPECT_EQ(traced.choiceNote(), u"Replays recorded distance over time, including rests."_s);
    traced.addBoat();
    // A copy, because this boat is edited and saved again below and the result is compared with
    // these earlier values.
    const PaceErg replay = store->saved().paceErgs.at(1);
    EXPECT_EQ(replay.recording->size(), 3);
    EXPECT_EQ(replay.source, u"Ann · recorded replay"_s);

    PaceErgEditorModel keeping;
    keeping.setContext(contextOf(*store));
    keeping.open(replay);
    EXPECT_EQ(keeping.kind(), 1);
    // The recording the boat already carries is offered as the first option, so it can be kept
    // without choosing a result again.
    EXPECT_EQ(keeping.optionLabels().at(0), u"Ann · recorded replay"_s);
    keeping.setName(u"Ghost"_s);
    keeping.setStrokeRate(99);
    keeping.addBoat();
    const PaceErg kept = store->saved().paceErgs.at(1);
    EXPECT_EQ(kept.id, replay.id);
    EXPECT_EQ(kept.recording, replay.recording);
    EXPECT_EQ(kept.source, replay.source);
    EXPECT_EQ(kept.name, u"Ghost"_s);
    // The typed 99 is brought down to the upper limit of 60, not refused.
    EXPECT_EQ(kept.strokeRate, 60) << "the stepper's range";
}

TEST_F(EditorsTest, AResultWhoseTraceIsFoundDamagedWhenOpenedIsRefusedAndTheSessionStillReads)
{
    const ReplayTrace annTrace({{0, 0}, {210, 1000}, {420, 2000}});
    // Differs from Ann's trace so that its packed text occurs once in the state file and the
    // replacement below hits Bo's row alone.
    const ReplayTrace boTrace({{0, 0}, {215, 1000}, {440, 2000}});
    SessionResult result;
    result.workout.name = u"2k"_s;
    result.rows = {ResultRow{.id = QUuid::createUuid(), .name = u"Ann"_s, .metres = 2000, .seconds = 420, .trace = annTrace},
                   ResultRow{.id = QUuid::createUuid(), .name = u"Bo"_s, .metres = 2000, .seconds = 440, .trace = boTrace}};
    openRace({}, {}, [&](SavedState &s) { s.history = {result}; });

    // Bo's trace as a damaged file holds it: characters of the alphabet in whole pairs of numbers,
    // one of them longer than any number can be.
    const QByteArray damaged = "\"A" + QByteArray(13, 'g') + "BAA\"";
    QByteArray bytes = stateBytes();
    const QByteArray written = '"' + boTrace.packed().toByteArray() + '"';
    ASSERT_EQ(bytes.count(written), 1);
    bytes.replace(written, damaged);
    // The store is closed before the file is changed and then opened anew, so the trace under test
    // comes from disk and not from memory.
    store.reset();
    writeFile(stateFile(), bytes);
    openStateFile();
    ASSERT_EQ(store->saved().history.size(), 1) << "the session reads";
    ASSERT_EQ(store->saved().history.at(0).rows.size(), 2);

    PaceErgEditorModel editor;
    editor.setContext(contextOf(*store));
    editor.setKind(1);
    // The damaged row is still listed as a choice. The refusal comes once it is chosen.
    ASSERT_EQ(editor.choices().size(), 2);
    editor.setReplayId(editor.choices().at(1).id);
    EXPECT_FALSE(editor.valid());
    EXPECT_EQ(editor.refusal(), u"This result’s recorded trace is damaged, so it cannot be replayed."_s);
    EXPECT_EQ(editor.choiceNote(), QString()) << "the refusal says it";
    editor.addBoat();
    EXPECT_TRUE(store->saved().paceErgs.isEmpty()) << "nothing written";

    // The same editor must recover: choosing an intact row clears the refusal and allows saving.
    editor.setReplayId(editor.choices().at(0).id);
    EXPECT_TRUE(editor.valid());
    EXPECT_EQ(editor.refusal(), QString());
    editor.addBoat();
    ASSERT_EQ(store->saved().paceErgs.size(), 1);
    EXPECT_EQ(store->saved().paceErgs.at(0).recording, annTrace.points()) << "every point as it was recorded";
    // Adding a boat to this race must not drop or rewrite the trace that could not be read.
    EXPECT_TRUE(stateBytes().contains(damaged)) << "the damaged trace is kept as the file held it";
}

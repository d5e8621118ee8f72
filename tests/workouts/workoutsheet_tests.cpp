#include "../session/programmingtesting.h"
#include "../session/sessionstates.h"
#include "workouts/workoutsheet.h"
#include "workouts/workoutviewmodel.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"
#include "support/storecontext.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace workoutsheet;

namespace {

QStringList names(const QList<Workout> &list)
{
    QStringList out;
    for (const Workout &w : list)
        out.append(w.name);
    return out;
}

Workout named(const QString &name, std::int64_t amount = 1000)
{
    return Workout{.name = name, .amount = amount};
}

} // namespace

TEST(WorkoutSheetRules, ParsesDurations)
{
    struct Case { const char *name; QString text; std::optional<std::int64_t> seconds; };
    const Case cases[] = {
        {"seconds alone", u"90"_s, 90},
        {"minutes and seconds", u"1:30"_s, 90},
        {"spaces around", u"  2:00 \n"_s, 120},
        {"hours", u"1:00:00"_s, 3600},
        {"minutes past sixty", u"100:00"_s, 6000},
        {"a whole day", u"86400"_s, 86400},
        {"zero", u"0:00"_s, 0},
        {"a plus sign", u"+1:05"_s, 65},
        {"past a day", u"86401"_s, std::nullopt},
        {"sixty seconds", u"2:60"_s, std::nullopt},
        {"empty minutes", u":30"_s, std::nullopt},
        {"empty seconds", u"5:"_s, std::nullopt},
        {"empty middle", u"1::00"_s, std::nullopt},
        {"four parts", u"1:2:3:4"_s, std::nullopt},
        {"negative", u"-1:00"_s, std::nullopt},
        {"empty", u""_s, std::nullopt},
        {"letters", u"2:0a"_s, std::nullopt},
        {"space inside", u"2: 00"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseDuration(c.text), c.seconds);
    }
}

TEST(WorkoutSheetRules, SetupTypesStartFromTheirOwnPiece)
{
    struct Case { SetupType type; const char *title; const char *chooser; WorkUnit unit; std::int64_t amount; std::int64_t reps; const char *amountText; };
    const Case cases[] = {
        {SetupType::distance, "Single Distance", "Single Distance", WorkUnit::metres, 2000, 1, "2000"},
        {SetupType::time, "Single Time", "Single Time", WorkUnit::seconds, 1200, 1, "20:00"},
        {SetupType::intervalDistance, "Intervals: Distance", "Distance", WorkUnit::metres, 500, 4, "500"},
        {SetupType::intervalTime, "Intervals: Time", "Time", WorkUnit::seconds, 120, 4, "2:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(title(c.type), QString::fromUtf8(c.title));
        EXPECT_EQ(chooserText(c.type), QString::fromUtf8(c.chooser));
        EXPECT_EQ(startingAmountText(c.type), QString::fromUtf8(c.amountText));
        const Workout w = startingWorkout(c.type);
        EXPECT_EQ(w.unit, c.unit);
        EXPECT_EQ(w.amount, c.amount);
        EXPECT_EQ(w.repetitions, c.reps);
        EXPECT_EQ(w.rest, 60);
        EXPECT_TRUE(w.name.isEmpty());
        EXPECT_FALSE(w.specialMode || w.teamScoring || w.workoutTitle || w.timeLimitSeconds);
    }
}

TEST(WorkoutSheetRules, PreparedWorkoutReadsTheTypedTexts)
{
    struct Case { const char *name; SetupType type; QString amount; QString rest; std::int64_t wantAmount; std::int64_t wantRest; bool valid; };
    const Case cases[] = {
        {"distance as typed", SetupType::distance, u"2000"_s, u"1:00"_s, 2000, 0, true},
        {"distance with a space", SetupType::distance, u" 2000"_s, u"1:00"_s, 0, 0, false},
        {"distance with grouping", SetupType::distance, u"2,000"_s, u"1:00"_s, 0, 0, false},
        {"time with spaces", SetupType::time, u" 20:00 "_s, u"1:00"_s, 1200, 0, true},
        {"a whole day", SetupType::time, u"24:00:00"_s, u""_s, 86400, 0, true},
        {"past a day", SetupType::time, u"24:00:01"_s, u""_s, 86401, 0, false},
        {"interval rest of zero", SetupType::intervalDistance, u"500"_s, u"0"_s, 500, 0, true},
        {"interval rest 0:00", SetupType::intervalTime, u"2:00"_s, u"0:00"_s, 120, 0, true},
        {"unreadable rest", SetupType::intervalDistance, u"500"_s, u"soon"_s, 500, -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Workout w = preparedWorkout(startingWorkout(c.type), c.type, c.amount, c.rest);
        EXPECT_EQ(w.amount, c.wantAmount);
        EXPECT_EQ(w.rest, c.wantRest);
        EXPECT_EQ(w.isValid(), c.valid);
    }
    const QLocale english(QLocale::English);
    EXPECT_EQ(preparedWorkout(startingWorkout(SetupType::intervalDistance), SetupType::intervalDistance, u"500"_s, u"x"_s)
                  .summary(english),
              u"4 × 500 m · — rest"_s);
    EXPECT_EQ(preparedWorkout(startingWorkout(SetupType::intervalTime), SetupType::intervalTime, u"2:00"_s, u"0"_s)
                  .summary(english),
              u"4 × 2:00 · 0:00 rest"_s);
}

TEST(WorkoutSheetRules, ABlankNameFilesTheWorkoutUnderItsSummary)
{
    const QLocale english(QLocale::English);
    const Workout fresh = preparedWorkout(startingWorkout(SetupType::intervalDistance), SetupType::intervalDistance,
                                          u"500"_s, u"1:00"_s);
    EXPECT_EQ(namedForSaving(fresh, english).name, u"4 × 500 m · 1:00 rest"_s);
    Workout blank = fresh;
    blank.name = u"  \n"_s;
    EXPECT_EQ(namedForSaving(blank, english).name, u"4 × 500 m · 1:00 rest"_s);
    Workout typed = fresh;
    typed.name = u" Tuesday "_s;
    EXPECT_EQ(namedForSaving(typed, english).name, u" Tuesday "_s);
}

TEST(WorkoutSheetRules, SavedWorkoutsHideThePresetsOfTheirName)
{
    const QStringList presets = names(Workout::presets());
    EXPECT_EQ(names(workoutList({})), presets);
    EXPECT_EQ(names(workoutList({named(u"2,000 m race"_s), named(u"Mine"_s)})),
              (QStringList{presets[1], presets[2], presets[3], presets[4], u"2,000 m race"_s, u"Mine"_s}));
    // Names compare exactly: another case hides nothing.
    EXPECT_EQ(names(workoutList({named(u"2,000 M RACE"_s)})).size(), 6);
}

// The sheet over a real store: an idle local race in demo mode (a group workout would give its
// current workout an automatic name index on every save).
class WorkoutViewModelTest : public ProgrammingTest
{
protected:
    WorkoutViewModel sheet;

    void SetUp() override
    {
        open(SessionKind::localEvent, {demoErg(1), demoErg(2)}, [](SavedState &s) { s.demoMode = true; });
        // The model is the content of the window's Workouts sheet, which the editor shows over.
        contextOf(*store)->state()->setCustomWorkout(true);
        sheet.setContext(contextOf(*store));
    }

    void typeAndPick(int chooser)
    {
        sheet.createWorkout();
        sheet.pickChooser(chooser);
    }
};

TEST_F(WorkoutViewModelTest, ChoosingARowMakesItCurrentWithoutFilingIt)
{
    QAbstractItemModelTester tester(sheet.rows());
    ASSERT_EQ(sheet.rows()->rowCount(), 5);
    sheet.chooseRow(3);
    EXPECT_EQ(store->workout(), Workout::presets()[3]);
    EXPECT_TRUE(store->saved().workouts.isEmpty());
    EXPECT_TRUE(sheet.rows()->rows()[3].current);
    EXPECT_EQ(sheet.rows()->rows()[3].symbol, u"repeat"_s);
    EXPECT_EQ(sheet.rows()->rows()[0].symbol, u"flag.checkered"_s);
    EXPECT_EQ(std::count_if(sheet.rows()->rows().cbegin(), sheet.rows()->rows().cend(),
                            [](const auto &r) { return r.current; }),
              1);
}

TEST_F(WorkoutViewModelTest, TheGameModeFilesThePresetAndTheTeamScoreDoesNot)
{
    QAbstractItemModelTester tester(sheet.rows());
    sheet.chooseRow(0);
    Workout current = store->workout();
    current.strokeSeatId = QUuid::createUuid();
    store->setWorkout(current);

    sheet.setSpecialMode(int(SpecialMode::teamStrokeSeat));
    EXPECT_EQ(store->workout().specialMode, SpecialMode::teamStrokeSeat);
    EXPECT_EQ(store->workout().strokeSeatId, current.strokeSeatId); // nothing else changes
    ASSERT_EQ(store->saved().workouts.size(), 1);
    EXPECT_EQ(store->saved().workouts[0].name, u"2,000 m race"_s);
    EXPECT_TRUE(sheet.showsGameHint());
    // The preset's own row is hidden behind the saved one, which now ends the list.
    EXPECT_EQ(sheet.rows()->rows().last().id, u"2,000 m race"_s);
    EXPECT_TRUE(sheet.rows()->rows().last().current);

    sheet.setTeamScoring(2); // "Average"
    EXPECT_EQ(store->workout().teamScoring, TeamScoring::average);
    EXPECT_EQ(store->saved().workouts[0].teamScoring, std::nullopt);
    EXPECT_FALSE(sheet.rows()->rows().last().current); // the check mark leaves the row
    EXPECT_EQ(sheet.teamScoring(), 2);
}

TEST_F(WorkoutViewModelTest, TheEditorWalksItsStagesAndStartsOverOnANewType)
{
    sheet.createWorkout();
    EXPECT_TRUE(sheet.editor());
    EXPECT_EQ(sheet.editorTitle(), u"New Workout"_s);
    EXPECT_FALSE(sheet.showsBack());
    EXPECT_EQ(sheet.chooserTexts(), (QStringList{u"Single Distance"_s, u"Single Time"_s, u"Intervals"_s}));
    sheet.pickChooser(2);
    EXPECT_EQ(sheet.editorTitle(), u"Intervals"_s);
    EXPECT_EQ(sheet.chooserTexts(), (QStringList{u"Distance"_s, u"Time"_s}));
    sheet.pickChooser(1);
    EXPECT_EQ(sheet.editorTitle(), u"Intervals: Time"_s);
    EXPECT_EQ(sheet.amountText(), u"2:00"_s);
    EXPECT_EQ(sheet.restText(), u"1:00"_s);
    EXPECT_TRUE(sheet.showsRest());
    sheet.setDraftName(u"Ladder"_s);
    sheet.setRepetitions(30);
    EXPECT_EQ(sheet.repetitions(), 20);
    sheet.setRepetitions(0);
    EXPECT_EQ(sheet.repetitionsText(), u"Intervals: 2"_s);

    // Back from the form returns to the interval chooser; a type chosen again starts over.
    sheet.goBack();
    EXPECT_EQ(sheet.editorTitle(), u"Intervals"_s);
    sheet.pickChooser(1);
    EXPECT_TRUE(sheet.draftName().isEmpty());
    EXPECT_EQ(sheet.repetitions(), 4);
    sheet.goBack();
    sheet.goBack();
    EXPECT_EQ(sheet.editorTitle(), u"New Workout"_s);
    sheet.cancel();
    EXPECT_FALSE(sheet.editor());
}

TEST_F(WorkoutViewModelTest, SavingFilesByNameAndReplacesInPlace)
{
    editState(*store, [](SavedState &s) { s.workouts = {named(u"First"_s), named(u"4 × 500 m · 1:00 rest"_s, 300), named(u"Last"_s)}; });
    typeAndPick(2);
    sheet.pickChooser(0); // "Distance"
    sheet.setAmountText(u"abc"_s);
    EXPECT_FALSE(sheet.canSave());
    sheet.saveWorkout();
    EXPECT_EQ(store->saved().workouts.size(), 3);
    sheet.setAmountText(u"500"_s);
    ASSERT_TRUE(sheet.canSave());
    sheet.saveWorkout();
    // Filed under its summary, which a saved workout already holds: replaced at its place.
    ASSERT_EQ(store->saved().workouts.size(), 3);
    EXPECT_EQ(store->saved().workouts[1].amount, 500);
    EXPECT_EQ(store->workout(), store->saved().workouts[1]);
    EXPECT_FALSE(sheet.editor());
    EXPECT_TRUE(sheet.rows()->rows().last().id == u"Last"_s);
}

TEST_F(WorkoutViewModelTest, StartCreatingModeDismissesOnSaveAndCancel)
{
    sheet.setStartCreating(true);
    QSignalSpy dismissed(&sheet, &WorkoutViewModel::dismissed);
    sheet.cancel();
    EXPECT_EQ(dismissed.size(), 1);
    sheet.pickChooser(1);
    sheet.setDraftName(u"Long one"_s);
    sheet.saveWorkout();
    EXPECT_EQ(dismissed.size(), 2);
    EXPECT_EQ(store->workout().name, u"Long one"_s);
    EXPECT_EQ(store->workout().amount, 1200);
}

TEST_F(WorkoutViewModelTest, BrowseControlsRefuseWhileBusy)
{
    enterState(*store, clock, room, SessionState::rowing);
    ASSERT_TRUE(sheet.busy());
    const Workout before = store->workout();
    sheet.createWorkout();
    sheet.chooseRow(2);
    sheet.setSpecialMode(int(SpecialMode::strokeSeat));
    sheet.setTeamScoring(3);
    EXPECT_FALSE(sheet.editor());
    // Start-creating mode opens the editor whatever the store does; saving still waits.
    sheet.pickChooser(0);
    sheet.saveWorkout();
    EXPECT_EQ(store->phase(), Phase::rowing);
    EXPECT_EQ(store->workout(), before);
    EXPECT_TRUE(store->saved().workouts.isEmpty());
}

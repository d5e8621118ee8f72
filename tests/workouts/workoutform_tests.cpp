/*
 * Checks the rules for editing a workout at two levels. The free functions take a workout and
 * return the edited one, so they are tested as tables of a start, an edit and the expected value.
 * WorkoutFormModel holds one workout, shows its fields as text and turns text back into edits, and
 * its edited signal is counted to tell a real change from an ignored one.
 */
#include "workouts/workoutform.h"

#include <QLocale>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace Qt::StringLiterals;
using namespace workoutform;

namespace {

// Makes a timed piece from its total in seconds: 450 stands for 7:30.
Workout timePiece(std::int64_t seconds)
{
    return Workout{.unit = WorkUnit::seconds, .amount = seconds};
}

} // namespace

TEST(WorkoutFormRules, EditsAsTheFormMakesThem)
{
    // Whole workouts are compared, so an edit that also touches a field it should leave alone
    // fails its case.
    struct Case { const char *name; Workout from; std::function<Workout(Workout)> edit; Workout expected; };
    // Fields not named keep their defaults, so the two samples differ from a plain workout in one
    // field each.
    const Workout limited{.timeLimitSeconds = 600};
    const Workout indexed{.automaticNameIndex = 2};
    // Minutes and seconds are edited as parts of one total. From 450, seconds 75 clamp to 59 and
    // give 7 × 60 + 59 = 479; minutes 12 keep the 30 and give 750. A third of a tenth of the
    // largest integer, times 60, does not fit, so the amount stays. For limits, 1440 × 60 + 30 =
    // 86,430, seconds of -5 become 0 and leave 600, and a missing limit counts as 300, so 20
    // seconds make 320.
    const Case cases[] = {
        {"seconds 75 on 7:30 clamps to 59", timePiece(450), [](Workout w) { return setAmountSeconds(w, 75); }, timePiece(479)},
        {"minutes 12 on 7:30 keeps the seconds", timePiece(450), [](Workout w) { return setAmountMinutes(w, 12); }, timePiece(750)},
        {"minutes that overflow leave the amount", timePiece(450),
         [](Workout w) { return setAmountMinutes(w, std::numeric_limits<std::int64_t>::max() / 30); }, timePiece(450)},
        {"to time drops the limit", limited, [](Workout w) { return setUnit(w, WorkUnit::seconds); },
         Workout{.unit = WorkUnit::seconds}},
        {"to time clears the name index", indexed, [](Workout w) { return setUnit(w, WorkUnit::seconds); },
         Workout{.unit = WorkUnit::seconds}},
        {"one to two rounds clears the name index", indexed, [](Workout w) { return setRepetitions(w, 2); },
         Workout{.repetitions = 2}},
        {"two to three rounds clears nothing", Workout{.automaticNameIndex = 2, .repetitions = 2},
         [](Workout w) { return setRepetitions(w, 3); }, Workout{.automaticNameIndex = 2, .repetitions = 3}},
        {"rounds stay within 1…20", Workout{}, [](Workout w) { return setRepetitions(w, 21); }, Workout{.repetitions = 20}},
        {"limit on is five minutes", Workout{}, [](Workout w) { return setTimeLimitOn(w, true); }, Workout{.timeLimitSeconds = 300}},
        {"limit minutes clamp to 1440", Workout{.timeLimitSeconds = 30}, [](Workout w) { return setLimitMinutes(w, 2000); },
         Workout{.timeLimitSeconds = 86'430}},
        {"limit seconds below zero give 0", Workout{.timeLimitSeconds = 600}, [](Workout w) { return setLimitSeconds(w, -5); },
         Workout{.timeLimitSeconds = 600}},
        {"limit seconds without a limit start from 5:00", Workout{}, [](Workout w) { return setLimitSeconds(w, 20); },
         Workout{.timeLimitSeconds = 320}},
        {"limit reaches zero", Workout{.timeLimitSeconds = 60}, [](Workout w) { return setLimitMinutes(w, 0); },
         Workout{.timeLimitSeconds = 0}},
        {"2,000 m keeps the rest", Workout{.amount = 500, .repetitions = 4, .rest = 60},
         [](Workout w) { return quickAdd(w, QuickAdd::twoThousandMetres); }, Workout{.amount = 2000}},
        {"10 min from a limited distance", limited, [](Workout w) { return quickAdd(w, QuickAdd::tenMinutes); },
         Workout{.unit = WorkUnit::seconds, .amount = 600}},
        {"4 × 500 m", Workout{.rest = 90}, [](Workout w) { return quickAdd(w, QuickAdd::fourByFiveHundred); },
         Workout{.amount = 500, .repetitions = 4, .rest = 60}},
        {"Use Default clears title and index", Workout{.workoutTitle = u"x"_s, .automaticNameIndex = 3},
         [](Workout w) { return useDefaultTitle(w); }, Workout{}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.edit(c.from), c.expected);
    }
}

TEST(WorkoutFormRules, TitleKeepsItsFirst120CharactersUntrimmedAndBlankMeansNone)
{
    // Text made of blanks alone, a line break included, removes the title instead of storing it.
    EXPECT_EQ(setTitle(Workout{.workoutTitle = u"x"_s}, u"   \n"_s).workoutTitle, std::nullopt);
    // Ten characters over the limit are cut from the end.
    EXPECT_EQ(setTitle(Workout{}, QString(130, u'a')).workoutTitle, QString(120, u'a'));
    // The stored title keeps its leading blanks and the displayed one drops them, so the two must
    // not be used in place of each other.
    const Workout spaced = setTitle(Workout{}, u"  Sprints"_s);
    EXPECT_EQ(spaced.workoutTitle, u"  Sprints"_s);
    EXPECT_EQ(spaced.displayWorkoutTitle(), u"Sprints"_s);
}

// The name field shows what was typed, so that the next keystroke lands where the operator
// left off; only an untitled workout shows its default title.
TEST(WorkoutFormModelTest, TheNameFieldKeepsWhatWasTyped)
{
    struct Case { const char *name; QString typed; QString shown; };
    // The last three rows show the exceptions: blanks or nothing leave the workout untitled, so
    // the default for a distance appears, and 130 characters are cut to 120.
    const Case cases[] = {
        {"a space typed after a word", u"Sprint "_s, u"Sprint "_s},
        {"two words", u"Sprint Intervals"_s, u"Sprint Intervals"_s},
        {"leading blanks", u"  Sprints"_s, u"  Sprints"_s},
        {"blanks only", u"   "_s, u"Distance"_s},
        {"erased", u""_s, u"Distance"_s},
        {"130 characters", QString(130, u'a'), QString(120, u'a')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorkoutFormModel form;
        // Starting from another title shows that the text took effect; a setter that ignored an
        // erased field would still show "Old".
        form.setWorkout(Workout{.workoutTitle = u"Old"_s});
        form.setTitleText(c.typed);
        EXPECT_EQ(form.title(), c.shown);
    }
}

TEST(WorkoutFormRules, ParsesWholeNumbersTheLocaleWay)
{
    struct Case { const char *text; std::optional<std::int64_t> value; };
    // A grouped and a plain number read the same, and outer blanks are dropped. A fraction, a word
    // or an empty text gives no value rather than 0. The minus sign is accepted here, since the
    // range is a matter for the setters.
    const Case cases[] = {{"2,000", 2000}, {"2000", 2000}, {" 45 ", 45}, {"-5", -5}, {"1.5", std::nullopt}, {"ten", std::nullopt}, {"", std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The locale is fixed to English because the comma is a group separator there and a
        // decimal sign in some others.
        EXPECT_EQ(parseWhole(QString::fromUtf8(c.text), QLocale(QLocale::English)), c.value);
    }
}

TEST(WorkoutFormModelTest, ShowsFieldsAsTextAndIgnoresTextThatIsNoNumber)
{
    WorkoutFormModel form;
    // Set before any text is read, so "2,000" does not depend on the machine's own locale.
    form.setLocale(QLocale(QLocale::English));
    form.setWorkout(Workout{});
    // Attached after the workout is loaded, so the count covers the edits made below and not the
    // loading.
    QSignalSpy edited(&form, &WorkoutFormModel::edited);
    EXPECT_EQ(form.metresText(), u"2,000"_s);
    EXPECT_EQ(form.title(), u"Distance"_s);
    EXPECT_FALSE(form.showsUseDefault());
    form.setMetresText(u"abc"_s);
    EXPECT_EQ(edited.size(), 0);
    form.setMetresText(u"5,000"_s);
    EXPECT_EQ(form.workout().amount, 5000);
    form.setTitleText(u""_s); // already untitled: no edit
    form.setTitleText(u"Long one"_s);
    EXPECT_TRUE(form.showsUseDefault());
    // The two edits are the 5,000 m and the title. "abc" and the already empty title add nothing.
    EXPECT_EQ(edited.size(), 2);
    EXPECT_EQ(form.limitMinutesText(), u"5"_s); // no limit shows 5:00
    form.setRepetitions(1);
    EXPECT_EQ(form.roundsText(), u"1 rounds"_s);
}

// The rounds stepper moves one round a press, never past 1 or 20, and a button shows disabled
// where a press would change nothing.
TEST(WorkoutFormModelTest, TheRoundsStepperStepsWithinItsLimits)
{
    struct Case
    {
        const char *name;
        std::int64_t from;
        // The sign alone matters: a step of 7 from 5 gives 6, not 12.
        int step;
        std::int64_t to;
        bool fewerEnabled; // before the step
        bool moreEnabled;
    } const cases[] = {
        {"up from one", 1, 1, 2, false, true},
        {"down from one stays", 1, -1, 1, false, true},
        {"down from two", 2, -1, 1, true, true},
        {"up to twenty", 19, 1, 20, true, true},
        {"up from twenty stays", 20, 1, 20, true, false},
        {"a big step is one step", 5, 7, 6, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WorkoutFormModel form;
        form.setWorkout(Workout{.repetitions = c.from});
        EXPECT_EQ(form.fewerRoundsEnabled(), c.fewerEnabled);
        EXPECT_EQ(form.moreRoundsEnabled(), c.moreEnabled);
        // Created after setWorkout, so that loading the case's start is not counted as an edit.
        QSignalSpy edited(&form, &WorkoutFormModel::edited);
        form.stepRepetitions(c.step);
        EXPECT_EQ(form.workout().repetitions, c.to);
        // At 1 going down and at 20 going up the count stays, and no signal may be sent; the other
        // cases send exactly one.
        EXPECT_EQ(edited.size(), c.to == c.from ? 0 : 1) << "an edit that changes nothing is no edit";
    }
}

#include "../session/programmingtesting.h"
#include "../session/sessionstates.h"
#include "workouts/groupworkoutsetupmodel.h"
#include "workouts/localplans.h"
#include "workouts/queueeditors.h"
#include "workouts/workoutplanbuildermodel.h"
#include "workouts/workoutqueuesidebarmodel.h"
#include "support/storecontext.h"
#include "session/sessionqueue.h"
#include "session/sessionroster.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

const Workout A = titled(u"A"_s, 500);
const Workout B = titled(u"B"_s, 600);
const Workout C = titled(u"C"_s, 700);
const Workout D = titled(u"D"_s, 800);

QList<Workout> many(int count)
{
    QList<Workout> list;
    for (int n = 0; n < count; ++n)
        list.append(titled(u"W%1"_s.arg(n), 100 + n));
    return list;
}

} // namespace

// A group workout in demo mode: previous A; current B; queue C, D.
class QueueModelsTest : public ProgrammingTest
{
protected:
    void SetUp() override { openSequence({A}, B, {C, D}); }

    void openSequence(const QList<Workout> &previous, const Workout &current, const QList<Workout> &queue,
                      std::optional<bool> complete = std::nullopt)
    {
        open(SessionKind::groupWorkout, {demoErg(1), demoErg(2)}, [&](SavedState &s) {
            s.demoMode = true;
            s.previousWorkouts = previous;
            s.selectedWorkout = current;
            s.workoutQueue = queue;
            s.workoutSequenceComplete = complete;
        });
        sidebar.setContext(contextOf(*store));
    }

    [[nodiscard]] QList<Workout> ordered() const { return store->queue()->ordered(); }
    [[nodiscard]] QStringList titles()
    {
        QStringList out;
        for (const auto &card : sidebar.cards()->cards())
            out.append(card.title);
        return out;
    }

    WorkoutQueueSidebarModel sidebar;
    QAbstractItemModelTester tester{sidebar.cards(), QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(QueueModelsTest, CardsCarryTitlesNumberedInTheSessionSequence)
{
    EXPECT_EQ(titles(), (QStringList{u"CURRENT · #2"_s, u"NEXT · #3"_s, u"QUEUED · #4"_s}));
    const auto &cards = sidebar.cards()->cards();
    EXPECT_EQ(cards[0].editLabel, u"Edit workout 2"_s);
    EXPECT_EQ(cards[0].reorderLabel, u"Reorder workout 1"_s);
    EXPECT_FALSE(cards[0].removable);
    EXPECT_FALSE(cards[2].canMoveDown);
    EXPECT_EQ(sidebar.earlierTitles(), QStringList{u"#1 A"_s});
    EXPECT_EQ(sidebar.warmupHeader(), u"WARM-UP"_s);
    EXPECT_TRUE(sidebar.warmupDescription().startsWith(u"Just Row · "_s));
    EXPECT_EQ(sidebar.emptyText(), QString());
    EXPECT_EQ(sidebar.copyText(1), u"C — "_s + C.summary(QLocale()));
}

TEST_F(QueueModelsTest, EmptyAndCompletedQueuesSayWhy)
{
    openSequence({}, B, {});
    EXPECT_EQ(sidebar.emptyText(), u"No workouts queued after this"_s);
    EXPECT_TRUE(sidebar.earlierTitles().isEmpty());
    openSequence({A}, B, {}, true);
    EXPECT_EQ(sidebar.emptyText(), u"Queue complete"_s);
    EXPECT_TRUE(titles().first().startsWith(u"COMPLETED"_s));
}

TEST_F(QueueModelsTest, MenuMovesRemovesAndDuplicatesThroughTheStore)
{
    sidebar.moveDown(1);
    EXPECT_EQ(ordered(), (QList<Workout>{B, D, C}));
    sidebar.moveUp(2);
    EXPECT_EQ(ordered(), (QList<Workout>{B, C, D}));
    sidebar.remove(0); // the current workout is never removed
    sidebar.remove(2);
    EXPECT_EQ(ordered(), (QList<Workout>{B, C}));
    sidebar.duplicate(1);
    EXPECT_EQ(ordered(), (QList<Workout>{B, C, C}));
}

TEST_F(QueueModelsTest, DuplicateAppendsTheCopyWhichACompletedSequenceMakesCurrent)
{
    struct Case
    {
        const char *name;
        std::optional<bool> complete;
        QList<Workout> previous, queue;
    } const cases[] = {
        {"a sequence under way", std::nullopt, {A}, {B}},
        {"a completed sequence", true, {A, B}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openSequence({A}, B, {}, c.complete);
        sidebar.duplicate(0);
        EXPECT_EQ(store->workout().displayWorkoutTitle(), u"B"_s);
        EXPECT_EQ(store->saved().previousWorkouts, c.previous);
        EXPECT_EQ(store->saved().workoutQueue.value_or(QList<Workout>{}), c.queue);
        EXPECT_FALSE(store->saved().workoutSequenceComplete.value_or(false));
    }
}

TEST_F(QueueModelsTest, EveryPathThatAddsWorkoutsStopsAtFifty)
{
    openSequence({}, B, many(48));
    ASSERT_EQ(ordered().size(), 49);
    EXPECT_TRUE(sidebar.canAdd());
    sidebar.duplicate(0);
    EXPECT_EQ(ordered().size(), 50);
    EXPECT_FALSE(sidebar.canAdd());
    EXPECT_FALSE(sidebar.cards()->cards()[3].canDuplicate);
    sidebar.duplicate(0);
    EXPECT_EQ(ordered().size(), 50);

    QueueWorkoutEditorModel editor;
    editor.setContext(contextOf(*store));
    editor.begin(-1);
    EXPECT_FALSE(editor.canApply());

    WorkoutPlanBuilderModel library;
    library.setContext(contextOf(*store));
    library.setDirectLibrary(true);
    (void)localplans::insert(preferences, WorkoutPlan{.id = QUuid::createUuid(), .name = u"One"_s, .workouts = {A}});
    library.open();
    ASSERT_EQ(library.localPlans()->rowCount(), 1);
    EXPECT_FALSE(library.localPlans()->rowAt(0).canAdd);
    library.addPlan(false, 0);
    EXPECT_EQ(ordered().size(), 50);

    // In the builder: drafts stop at 50 whether added, duplicated or taken from a plan.
    WorkoutPlanBuilderModel builder;
    builder.setContext(contextOf(*store));
    builder.open();
    EXPECT_FALSE(builder.canAddWorkout());
    builder.duplicate(0);
    builder.addWorkout();
    EXPECT_EQ(builder.drafts()->rowCount(), 50);
    EXPECT_TRUE(builder.valid());
    (void)localplans::insert(preferences, WorkoutPlan{.id = QUuid::createUuid(), .name = u"Huge"_s, .workouts = many(51)});
    builder.open();
    builder.usePlan(false, 0);
    EXPECT_EQ(builder.drafts()->rowCount(), 50);
}

TEST_F(QueueModelsTest, DragMovesOnTheSnapshotAndAChangedQueueCancelsIt)
{
    for (int i = 0; i < 3; ++i)
        sidebar.setCardFrame(i, i * 100, 80);
    sidebar.dragChanged(2, 10); // pointer over card 0
    EXPECT_EQ(sidebar.dropIndex(), 0);
    EXPECT_EQ(sidebar.cards()->cards()[0].dropEdge, 1);
    sidebar.dragChanged(2, 150);
    EXPECT_EQ(sidebar.dropIndex(), 1);
    sidebar.dragEnded();
    EXPECT_EQ(ordered(), (QList<Workout>{B, D, C}));

    // The queue changes during a drag: releasing moves nothing.
    sidebar.dragChanged(1, 250);
    store->queue()->append({A});
    EXPECT_EQ(sidebar.draggedIndex(), std::nullopt);
    sidebar.dragEnded();
    EXPECT_EQ(ordered(), (QList<Workout>{B, D, C, A}));

    // Dropped on itself: nothing.
    sidebar.dragChanged(1, 130);
    sidebar.dragEnded();
    EXPECT_EQ(ordered(), (QList<Workout>{B, D, C, A}));
}

TEST_F(QueueModelsTest, WhileBusyTheCurrentCardIsLockedButTheQueueMoves)
{
    enterState(*store, clock, room, SessionState::rowing);
    const auto &cards = sidebar.cards()->cards();
    EXPECT_EQ(cards[0].handleSymbol, u"lock.fill"_s);
    EXPECT_FALSE(cards[0].canEdit);
    EXPECT_FALSE(cards[0].canMoveDown);
    EXPECT_FALSE(cards[1].canMoveUp);
    EXPECT_TRUE(cards[1].canMoveDown);
    EXPECT_TRUE(titles().first().startsWith(u"IN PROGRESS"_s));
    for (int i = 0; i < 3; ++i)
        sidebar.setCardFrame(i, i * 100, 80);
    sidebar.dragChanged(0, 250);
    EXPECT_EQ(sidebar.draggedIndex(), std::nullopt);
    sidebar.dragChanged(2, 10); // card 0 is no target while busy
    EXPECT_EQ(sidebar.dropIndex(), 1);
    sidebar.dragEnded();
    EXPECT_EQ(ordered().mid(1), (QList<Workout>{D, C}));
}

TEST_F(QueueModelsTest, WorkoutEditorStaysOpenWithTheRefusal)
{
    QueueWorkoutEditorModel editor;
    editor.setContext(contextOf(*store));
    editor.begin(1);
    EXPECT_EQ(editor.title(), u"Edit Workout"_s);
    editor.form()->setMetresText(u"900"_s);
    sidebar.moveDown(1); // another action moves the edited workout
    editor.apply();
    EXPECT_FALSE(editor.done());
    EXPECT_EQ(editor.error(), QueueWorkoutEditorModel::kChangedMessage);
    editor.begin(2);
    editor.form()->setMetresText(u"900"_s);
    editor.apply();
    EXPECT_TRUE(editor.done());
    EXPECT_EQ(ordered()[2].amount, 900);

    // "Add to Queue" that the store refuses (a closed event would too) keeps the sheet open.
    editor.begin(-1);
    EXPECT_EQ(editor.applyTitle(), u"Add to Queue"_s);
    editor.apply();
    EXPECT_TRUE(editor.done());
    openSequence({}, B, many(48));
    editor.begin(-1);
    store->queue()->append({A}); // the queue filled up after the sheet opened
    EXPECT_FALSE(editor.canApply());
}

TEST_F(QueueModelsTest, TheEditorsAndTheSidebarFollowTheEventClosingAndReopening)
{
    QueueWorkoutEditorModel editor;
    editor.setContext(contextOf(*store));
    editor.begin(-1);
    QueueWarmupEditorModel warmup;
    warmup.setContext(contextOf(*store));
    QSignalSpy editorState(&editor, &QueueWorkoutEditorModel::stateChanged);
    QSignalSpy warmupState(&warmup, &QueueWarmupEditorModel::stateChanged);
    QSignalSpy sidebarChanged(&sidebar, &WorkoutQueueSidebarModel::changed);

    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "reopened");
        editorState.clear();
        warmupState.clear();
        sidebarChanged.clear();
        editState(*store, [&](SavedState &s) { s.eventReadOnly = closed; });
        EXPECT_EQ(editorState.count(), 1);
        EXPECT_EQ(warmupState.count(), 1);
        EXPECT_GE(sidebarChanged.count(), 1);
        EXPECT_EQ(editor.canApply(), !closed);
        EXPECT_EQ(warmup.canApply(), !closed);
        EXPECT_EQ(sidebar.canAdd(), !closed);
        EXPECT_EQ(sidebar.canEditWarmup(), !closed);
    }
}

TEST_F(QueueModelsTest, WarmupEditorStartsFromWhatIsSavedAndClampsTheDuration)
{
    QueueWarmupEditorModel warmup;
    warmup.setContext(contextOf(*store));
    EXPECT_TRUE(warmup.justRow());
    EXPECT_EQ(warmup.timeLimit(), 300);
    EXPECT_TRUE(warmup.showsDuration());
    warmup.setMinutesText(u"2000"_s);
    warmup.setSecondsText(u"75"_s);
    EXPECT_EQ(warmup.timeLimit(), 1440 * 60 + 59);
    warmup.setMinutesText(u"0"_s);
    warmup.setSecondsText(u"-5"_s);
    EXPECT_FALSE(warmup.canApply());
    warmup.setMinutesText(u"4"_s);
    warmup.setJustRow(false);
    EXPECT_FALSE(warmup.showsDuration()); // a 300-second time piece
    warmup.apply();
    EXPECT_EQ(store->saved().warmupWorkout, QueueWarmupEditorModel::defaultDraft());
    EXPECT_EQ(store->saved().warmupTimeLimitSeconds, 240);

    // Opening again starts from the saved warm-up, with "Just Row" off.
    warmup.setJustRow(true);
    warmup.load();
    EXPECT_FALSE(warmup.justRow());
}

TEST_F(QueueModelsTest, BuilderSavesAPlanAndUsesItAgain)
{
    WorkoutPlanBuilderModel builder;
    builder.setContext(contextOf(*store));
    builder.open();
    EXPECT_EQ(builder.drafts()->rowCount(), 3);
    // The sheet stays open through every step below: its lists change row by row.
    QAbstractItemModelTester draftsTester(builder.drafts(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester plansTester(builder.localPlans(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy draftResets(builder.drafts(), &QAbstractItemModel::modelReset);
    QSignalSpy planResets(builder.localPlans(), &QAbstractItemModel::modelReset);
    builder.setJustRow(false);
    builder.setPlanName(u"\n\n"_s);
    EXPECT_FALSE(builder.canSaveLocal()); // line breaks alone are no name
    builder.setPlanName(u"  Tuesday  "_s);
    builder.saveLocal();
    EXPECT_EQ(builder.message(), u"Saved on this "_s + WorkoutPlanBuilderModel::kComputerNoun);
    const auto saved = localplans::read(preferences);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].name, u"Tuesday"_s);
    EXPECT_EQ(saved[0].workouts, (QList<Workout>{B, C, D}));
    EXPECT_TRUE(saved[0].warmup.has_value());
    EXPECT_EQ(builder.localPlans()->rowCount(), 1);

    // Another day: one workout left; the plan brings the three back.
    builder.removeDraft(2);
    builder.removeDraft(1);
    builder.setJustRow(true);
    builder.usePlan(false, 0);
    EXPECT_FALSE(builder.justRow());
    EXPECT_EQ(builder.drafts()->rowCount(), 3);
    EXPECT_EQ(draftResets.size(), 0);
    EXPECT_EQ(planResets.size(), 0);
    builder.apply();
    EXPECT_EQ(ordered().size(), 3);
    EXPECT_EQ(store->saved().previousWorkouts, std::nullopt);
    EXPECT_TRUE(store->saved().warmupWorkout.has_value());
}

// A plan the user defaults do not take is not reported as saved: the library says why, the
// name stays for another try and the list shows what is stored. A deletion likewise.
TEST_F(QueueModelsTest, BuilderSaysWhenThePlansAreNotWritten)
{
    const QString reason = u"The settings file \u201C/nowhere/prefs.json\u201D could not be written."_s;
    WorkoutPlanBuilderModel builder;
    builder.setContext(contextOf(*store));
    builder.open();
    QAbstractItemModelTester plansTester(builder.localPlans(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    preferences.setWriteFailure(reason);
    builder.setPlanName(u"Tuesday"_s);
    builder.saveLocal();
    EXPECT_EQ(builder.message(), u"Not saved on this "_s + WorkoutPlanBuilderModel::kComputerNoun + u". "_s + reason);
    EXPECT_EQ(builder.planName(), u"Tuesday"_s);
    EXPECT_EQ(builder.localPlans()->rowCount(), 0);
    EXPECT_TRUE(localplans::read(preferences).isEmpty());

    preferences.setWriteFailure(std::nullopt);
    builder.saveLocal();
    EXPECT_EQ(builder.message(), u"Saved on this "_s + WorkoutPlanBuilderModel::kComputerNoun);
    EXPECT_EQ(builder.planName(), QString());
    ASSERT_EQ(builder.localPlans()->rowCount(), 1);

    preferences.setWriteFailure(reason);
    builder.deletePlan(false, 0);
    EXPECT_EQ(builder.message(), u"Not deleted from this "_s + WorkoutPlanBuilderModel::kComputerNoun + u". "_s + reason);
    EXPECT_EQ(builder.localPlans()->rowCount(), 1);
    EXPECT_EQ(localplans::read(preferences).size(), 1);

    preferences.setWriteFailure(std::nullopt);
    builder.deletePlan(false, 0);
    EXPECT_EQ(builder.localPlans()->rowCount(), 0);
    EXPECT_TRUE(localplans::read(preferences).isEmpty());
}

TEST_F(QueueModelsTest, BuilderDragAndDropLandsOnTheTargetsPlace)
{
    WorkoutPlanBuilderModel builder;
    builder.setContext(contextOf(*store));
    QAbstractItemModelTester draftsTester(builder.drafts(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    store->queue()->append({A});
    builder.open(); // B C D A
    const auto idOf = [&](int row) { return builder.drafts()->drafts()[row].id.toString(QUuid::WithoutBraces); };
    builder.drop(idOf(0), 2);
    EXPECT_EQ(builder.draftWorkouts(), (QList<Workout>{C, D, B, A}));
    builder.drop(idOf(3), 1);
    EXPECT_EQ(builder.draftWorkouts(), (QList<Workout>{C, A, D, B}));
    builder.drop(u"not a draft"_s, 1);
    builder.drop(idOf(1), 1);
    EXPECT_EQ(builder.draftWorkouts(), (QList<Workout>{C, A, D, B}));

    // A drag by the handle marks its card and the one under the pointer, and carries the
    // draft's id: a draft removed while it is dragged moves nothing.
    for (int row = 0; row < 4; ++row)
        builder.setCardFrame(row, row * 100, 80);
    const auto card = [&](int row) { return builder.drafts()->rowAt(row); };
    builder.dragChanged(3, 120);
    EXPECT_TRUE(card(3).dragged);
    EXPECT_TRUE(card(1).dropTarget);
    builder.dragEnded();
    EXPECT_EQ(builder.draftWorkouts(), (QList<Workout>{C, B, A, D}));
    EXPECT_FALSE(card(1).dragged);
    EXPECT_FALSE(card(2).dropTarget);
    builder.dragChanged(2, 10);
    builder.removeDraft(2);
    builder.dragEnded();
    EXPECT_EQ(builder.draftWorkouts(), (QList<Workout>{C, B, D}));
}

TEST_F(QueueModelsTest, TheSetupSheetsErgListLosesAGoneErgsRowWithoutStartingAgain)
{
    GroupWorkoutSetupModel setup;
    setup.setContext(contextOf(*store));
    QAbstractItemModelTester ergsTester(setup.ergs(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(setup.ergs()->rowCount(), 2);
    QSignalSpy resets(setup.ergs(), &QAbstractItemModel::modelReset);
    QSignalSpy removals(setup.ergs(), &QAbstractItemModel::rowsRemoved);
    store->roster()->removeErg(demoErg(1).id);
    ASSERT_EQ(setup.ergs()->rowCount(), 1);
    EXPECT_EQ(setup.ergs()->rowAt(0).id, demoErg(2).id);
    EXPECT_EQ(removals.size(), 1);
    EXPECT_EQ(resets.size(), 0);
}

/*
 * Drives a sheet that lists workouts to choose from and an editor that builds a new one. refresh
 * fills the rows from the store, and choosing a row makes it the session's workout. The editor
 * steps through a first chooser, an interval chooser and a form, told apart by m_setupType and
 * m_choosingIntervals. Form input goes into m_draft, m_amount and m_rest, which preparedWorkout
 * combines for the summary and for saving. Whether the editor shows is kept here in start-creating
 * mode and otherwise follows the window's presented sheets.
 */
#include "workouts/workoutviewmodel.h"

#include "session/sessionrun.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"

#include "session/rosteredits.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;
using workoutsheet::SetupType;

namespace {

// The name under which the window presents browse mode's editor sheet, over the Workouts sheet.
constexpr QStringView kWorkoutEditor = u"workoutEditor";

// The position in this table is the index the view uses: teamScoringTitles lists it in this order,
// and scoringAt and indexOf convert both ways.
constexpr TeamScoring kTeamScorings[] = {TeamScoring::best, TeamScoring::slowest, TeamScoring::average,
                                         TeamScoring::cumulative};

std::optional<TeamScoring> scoringAt(int index)
{
    if (index < 0 || index >= int(std::size(kTeamScorings)))
        return std::nullopt;
    return kTeamScorings[index];
}

// Gives the table's length, 4, for a scoring that is not in it.
int indexOf(TeamScoring scoring)
{
    return int(std::find(std::begin(kTeamScorings), std::end(kTeamScorings), scoring) - std::begin(kTeamScorings));
}

// Checks the number from the view against the known modes, so no cast produces an enum value that
// does not exist.
std::optional<SpecialMode> modeAt(int mode)
{
    switch (mode) {
    case int(SpecialMode::none): return SpecialMode::none;
    case int(SpecialMode::strokeSeat): return SpecialMode::strokeSeat;
    case int(SpecialMode::teamStrokeSeat): return SpecialMode::teamStrokeSeat;
    default: return std::nullopt;
    }
}

} // namespace

// --- the sheet ----------------------------------------------------------------------------------

WorkoutViewModel::WorkoutViewModel(QObject *parent) : WindowModel(parent)
{
    // The setters emit draftChanged directly. Updating m_canSave here keeps refresh from taking
    // their change for a new one and signalling it again.
    connect(this, &WorkoutViewModel::draftChanged, this, [this] { m_canSave = canSave(); });
}

void WorkoutViewModel::followInputs(WindowContext &context)
{
    for (auto signal : {&SessionStore::workoutChanged, &SessionStore::workoutsChanged, &SessionStore::phaseChanged})
        follow(context.store(), signal, &WorkoutViewModel::refresh);
    for (auto signal : {&SessionWarmup::runningChanged, &SessionWarmup::pausedChanged})
        follow(warmup(), signal, &WorkoutViewModel::refresh);
    // A change of sheets affects only the editor flag, so the rows are not rebuilt for it.
    follow(context.state(), &RootViewState::presentedSheetsChanged, &WorkoutViewModel::followEditor);
}

void WorkoutViewModel::setStartCreating(bool startCreating)
{
    if (m_startCreating == startCreating)
        return;
    m_startCreating = startCreating;
    emit startCreatingChanged();
}

void WorkoutViewModel::refresh()
{
    QList<WorkoutRowsModel::Row> rows;
    if (store()) {
        const QLocale locale;
        for (const Workout &w : workoutsheet::workoutList(store()->saved().workouts)) {
            // The current mark needs the whole workout to equal the session's, not just its name.
            // Fewer than two repetitions count as a single piece and get the flag.
            rows.append({.id = w.name,
                         .summary = w.summary(locale),
                         .symbol = w.repetitions < 2 ? u"flag.checkered"_s : u"repeat"_s,
                         .current = w == store()->workout()});
        }
    }
    m_rows.update(rows);
    followEditor();
    updateShown(m_session, session(), &WorkoutViewModel::sessionChanged);
    updateShown(m_canSave, canSave(), &WorkoutViewModel::draftChanged);
}

bool WorkoutViewModel::busy() const { return store() && store()->busy(); }

QStringList WorkoutViewModel::teamScoringTitles()
{
    QStringList titles;
    for (TeamScoring scoring : kTeamScorings)
        titles.append(title(scoring));
    return titles;
}

int WorkoutViewModel::specialMode() const
{
    return store() ? int(store()->workout().resolvedSpecialMode()) : int(SpecialMode::none);
}

int WorkoutViewModel::teamScoring() const
{
    return store() ? indexOf(store()->workout().resolvedTeamScoring()) : 0;
}

QString WorkoutViewModel::editorTitle() const
{
    // The type is tested first because m_choosingIntervals stays true while an interval type's
    // form is open.
    if (m_setupType)
        return workoutsheet::title(*m_setupType);
    return m_choosingIntervals ? u"Intervals"_s : u"New Workout"_s;
}

QStringList WorkoutViewModel::chooserTexts() const
{
    // The order of the texts must match the indexes that pickChooser expects.
    if (m_setupType)
        return {};
    if (m_choosingIntervals)
        return {workoutsheet::chooserText(SetupType::intervalDistance), workoutsheet::chooserText(SetupType::intervalTime)};
    return {workoutsheet::chooserText(SetupType::distance), workoutsheet::chooserText(SetupType::time), u"Intervals"_s};
}

QString WorkoutViewModel::repetitionsText() const { return u"Intervals: "_s + QString::number(m_draft.repetitions); }

Workout WorkoutViewModel::preparedWorkout() const
{
    // Works from the raw texts on every call, so the summary and the saved workout cannot differ
    // from what the form holds.
    return workoutsheet::preparedWorkout(m_draft, m_setupType, m_amount, m_rest);
}

QString WorkoutViewModel::summaryText() const { return preparedWorkout().summary(QLocale()); }

void WorkoutViewModel::setEditor(bool editor)
{
    // Browse mode's editor is a sheet of the window; start-creating mode's is the whole sheet,
    // with no second sheet to present.
    if (context() && !m_startCreating) {
        // m_editor is not set here; it changes in followEditor once the window reports its sheets.
        if (editor)
            context()->state()->present(kWorkoutEditor.toString());
        else
            context()->state()->dismiss(kWorkoutEditor.toString());
        return;
    }
    if (m_editor == editor)
        return;
    m_editor = editor;
    emit editorChanged();
}

void WorkoutViewModel::followEditor()
{
    // In start-creating mode setEditor owns m_editor, and the window's sheets must not overwrite
    // it.
    if (!context() || m_startCreating)
        return;
    const bool shown = context()->state()->presents(kWorkoutEditor.toString());
    if (m_editor == shown)
        return;
    m_editor = shown;
    emit editorChanged();
}

void WorkoutViewModel::createWorkout()
{
    if (busy())
        return;
    // Returns to the first chooser before the editor appears. The old draft may stay, since
    // chooseType replaces it.
    m_setupType.reset();
    m_choosingIntervals = false;
    setEditor(true);
    // Already presented: the chooser starts over all the same.
    emit editorChanged();
}

void WorkoutViewModel::chooseRow(int row)
{
    if (!store() || busy() || row < 0)
        return;
    // Builds the list as refresh does, so a row number means the same workout: the remaining
    // presets first, then the saved ones.
    const QList<Workout> list = workoutsheet::workoutList(store()->saved().workouts);
    if (row >= list.size())
        return;
    store()->setWorkout(list[row]);
    run()->invalidateWorkout();
    // Saving comes last so that it covers the new workout and the reset piece.
    store()->save();
}

void WorkoutViewModel::setSpecialMode(int mode)
{
    const std::optional<SpecialMode> chosen = modeAt(mode);
    if (!store() || busy() || !chosen)
        return;
    // Edits a copy and hands it back, so the change passes through the store.
    Workout changed = store()->workout();
    changed.specialMode = *chosen;
    store()->updateGameSettings(changed);
}

void WorkoutViewModel::setTeamScoring(int index)
{
    const std::optional<TeamScoring> chosen = scoringAt(index);
    if (!store() || busy() || !chosen)
        return;
    Workout changed = store()->workout();
    changed.teamScoring = *chosen;
    store()->setWorkout(changed);
    store()->save();
}

void WorkoutViewModel::goBack()
{
    // One step back per call: from the form to the chooser it came from, or from the interval
    // chooser to the first one. Draft and texts stay until a type is picked again.
    if (m_setupType)
        m_setupType.reset(); // an interval type returns to the interval chooser
    else
        m_choosingIntervals = false;
    emit editorChanged();
}

void WorkoutViewModel::cancel()
{
    if (m_startCreating)
        emit dismissed();
    else
        setEditor(false);
}

void WorkoutViewModel::pickChooser(int index)
{
    // With a type chosen the form is open and no chooser is left to pick from.
    if (m_setupType)
        return;
    // The same index means different types in the two choosers: 1 is intervalTime here and time
    // below.
    if (m_choosingIntervals) {
        if (index == 0)
            chooseType(SetupType::intervalDistance);
        else if (index == 1)
            chooseType(SetupType::intervalTime);
        return;
    }
    switch (index) {
    case 0: chooseType(SetupType::distance); break;
    case 1: chooseType(SetupType::time); break;
    case 2:
        m_choosingIntervals = true;
        emit editorChanged();
        break;
    default: break;
    }
}

void WorkoutViewModel::chooseType(SetupType type)
{
    // Type, draft and both texts are all set before the first signal, so a handler never sees a
    // new type with the old amount.
    m_setupType = type;
    m_draft = workoutsheet::startingWorkout(type);
    m_amount = workoutsheet::startingAmountText(type);
    m_rest = workoutsheet::kStartingRestText;
    emit editorChanged();
    emit draftChanged();
}

void WorkoutViewModel::setAmountText(const QString &text)
{
    if (m_amount == text)
        return;
    // Keeps the text as typed, even if unreadable; it is parsed only in preparedWorkout.
    m_amount = text;
    emit draftChanged();
}

void WorkoutViewModel::setRestText(const QString &text)
{
    if (m_rest == text)
        return;
    m_rest = text;
    emit draftChanged();
}

void WorkoutViewModel::setRepetitions(int repetitions)
{
    // Clamping comes before the comparison, so a value beyond a limit already reached emits
    // nothing.
    const int clamped = std::clamp(repetitions, kFewestIntervals, kMostIntervals);
    if (m_draft.repetitions == clamped)
        return;
    m_draft.repetitions = clamped;
    emit draftChanged();
}

void WorkoutViewModel::setDraftSpecialMode(int mode)
{
    const std::optional<SpecialMode> chosen = modeAt(mode);
    if (!chosen)
        return;
    // Changes only the draft; the session's workout stays as it is until saveWorkout.
    m_draft.specialMode = *chosen;
    emit draftChanged();
}

void WorkoutViewModel::setDraftTeamScoring(int index)
{
    const std::optional<TeamScoring> chosen = scoringAt(index);
    if (!chosen)
        return;
    m_draft.teamScoring = *chosen;
    emit draftChanged();
}

void WorkoutViewModel::setDraftName(const QString &name)
{
    if (m_draft.name == name)
        return;
    m_draft.name = name;
    emit draftChanged();
}

void WorkoutViewModel::saveWorkout()
{
    const Workout prepared = preparedWorkout();
    // Filing a workout resets the piece (invalidateWorkout); during a running piece that would
    // drop it without a result, so the editor, whichever mode opened it, waits until idle.
    if (!store() || !prepared.isValid() || busy())
        return;
    // The name is settled before filing because the list and the session both receive this same
    // value, and refresh marks a row as current only if the two are equal.
    const Workout filed = workoutsheet::namedForSaving(prepared, QLocale());
    // The saved state is edited as a copy and set in one go, so the store never holds a half-made
    // change.
    SavedState saved = store()->saved();
    RosterEdits::storeWorkout(saved, filed);
    store()->setSaved(std::move(saved));
    store()->setWorkout(filed);
    run()->invalidateWorkout();
    store()->save();
    // Start-creating mode closes the whole sheet; otherwise only the editor goes and the list
    // beneath it remains.
    if (m_startCreating)
        emit dismissed();
    else
        setEditor(false);
}

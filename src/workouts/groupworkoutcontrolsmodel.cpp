#include "workouts/groupworkoutcontrolsmodel.h"

#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"
#include "workouts/workoutpillsmodel.h"
#include "model/workout.h"
#include "platform/taskscope.h"
#include "session/sessionstore.h"
#include "session/sessionbinding.h"
#include "session/sessionmonitors.h"
#include "session/sessionqueue.h"
#include "session/sessionreadiness.h"
#include "session/sessionrun.h"
#include "session/sessionwarmup.h"

using namespace Qt::StringLiterals;

namespace {
// The name under which the window presents the restart question.
constexpr QStringView kRestartWorkout = u"restartWorkout";
} // namespace

GroupWorkoutControlsModel::GroupWorkoutControlsModel(QObject *parent)
    : WindowModel(parent), m_pills(new WorkoutPillsModel(this))
{}

GroupWorkoutControlsModel::~GroupWorkoutControlsModel()
{
    // The question goes with the panel that asked it.
    if (m_context && m_restartAsked)
        m_context->state()->dismiss(kRestartWorkout.toString());
}

void GroupWorkoutControlsModel::followInputs(WindowContext &context)
{
    SessionStore *store = context.store();
    follow(queue(), &SessionQueue::changed, &GroupWorkoutControlsModel::refresh);
    // The store holds the selection and the current workout's title and limit; the binding holds
    // the read-only rule.
    for (auto signal : {&SessionStore::phaseChanged, &SessionStore::selectionChanged, &SessionStore::workoutChanged,
                        &SessionStore::preparationStageChanged, &SessionStore::errorChanged})
        follow(store, signal, &GroupWorkoutControlsModel::refresh);
    follow(readiness(), &SessionReadiness::raceReadyChanged, &GroupWorkoutControlsModel::refresh);
    for (auto signal : {&SessionWarmup::runningChanged, &SessionWarmup::pausedChanged, &SessionWarmup::completedChanged})
        follow(warmup(), signal, &GroupWorkoutControlsModel::refresh);
    follow(binding(), &SessionBinding::readOnlyChanged, &GroupWorkoutControlsModel::refresh);
    // The clock's ticks move only the progress bar.
    follow(run(), &SessionRun::elapsedChanged, &GroupWorkoutControlsModel::refreshProgress);
    follow(warmup(), &SessionWarmup::remainingChanged, &GroupWorkoutControlsModel::refreshProgress);
    follow(context.state(), &RootViewState::presentedSheetsChanged, &GroupWorkoutControlsModel::followRestart);
}

GroupWorkoutInputs GroupWorkoutControlsModel::inputs() const
{
    if (!m_context)
        return {};
    const SessionStore &store = *m_context->store();
    GroupWorkoutInputs in{
        .phase = store.phase(),
        .warmupRunning = warmup()->running(),
        .warmupPaused = warmup()->paused(),
        .warmupCompleted = warmup()->completed(),
        .preparationStage = store.preparationStage(),
        .raceReady = readiness()->raceReady(),
        .eventReadOnly = binding()->readOnly(),
        .nothingSelected = store.selected().isEmpty(),
        .position = queue()->position(),
        .currentTitle = store.workout().displayWorkoutTitle(),
        .sequenceComplete = queue()->complete(),
        .warmupDuration = double(warmup()->duration()),
        .warmupRemaining = warmup()->remaining(),
        .elapsed = run()->elapsed(),
        .durationLimit = store.workout().durationLimit(),
    };
    for (const Workout &workout : queue()->workouts())
        in.sequenceTitles.append(workout.displayWorkoutTitle());
    if (const QList<Workout> ordered = queue()->ordered(); ordered.size() > 1)
        in.firstQueuedTitle = ordered[1].displayWorkoutTitle();
    return in;
}

GroupWorkoutControlsModel::Lines GroupWorkoutControlsModel::lines() const
{
    return {nowLine(), title(), nextLine(), heading(), headingWarm(), warmupSelected()};
}

GroupWorkoutControlsModel::Controls GroupWorkoutControlsModel::controls() const
{
    return {panelEnabled(), previousEnabled(), nextEnabled(), playEnabled(), playTitle(), playSymbol(), finishShown(),
            finishHelp()};
}

void GroupWorkoutControlsModel::refresh()
{
    followRestart();
    m_in = inputs();
    m_pills->update(m_in);
    updateShown(m_lines, lines(), &GroupWorkoutControlsModel::linesChanged);
    updateShown(m_controls, controls(), &GroupWorkoutControlsModel::controlsChanged);
    updateShown(m_restartMessage, restartMessage(), &GroupWorkoutControlsModel::restartMessageChanged);
    updateShown(m_error, error(), &GroupWorkoutControlsModel::errorChanged);
    refreshProgress();
}

void GroupWorkoutControlsModel::refreshProgress()
{
    if (m_context) {
        m_in.elapsed = run()->elapsed();
        m_in.warmupRemaining = warmup()->remaining();
    }
    const GroupWorkoutProgress progress = GroupWorkoutRules::progress(m_in);
    if (progress == m_progress)
        return;
    m_progress = progress;
    Q_EMIT progressChanged();
}

QString GroupWorkoutControlsModel::playTitle() const
{
    return GroupWorkoutRules::showsPause(m_in) ? u"Pause"_s : u"Play"_s;
}

QString GroupWorkoutControlsModel::playSymbol() const
{
    return GroupWorkoutRules::showsPause(m_in) ? u"pause.fill"_s : u"play.fill"_s;
}

QString GroupWorkoutControlsModel::error() const
{
    return m_context ? m_context->store()->errorText() : QString();
}

void GroupWorkoutControlsModel::selectPill(int sequenceIndex)
{
    if (m_context && panelEnabled())
        queue()->selectSessionWorkout(sequenceIndex);
}

void GroupWorkoutControlsModel::previous()
{
    if (m_context && previousEnabled())
        queue()->previousWorkout();
}

void GroupWorkoutControlsModel::next()
{
    if (m_context && nextEnabled())
        queue()->nextWorkout();
}

void GroupWorkoutControlsModel::playOrPause()
{
    if (!m_context || !playEnabled())
        return;
    // Decided on the store's state at the moment of the click.
    switch (GroupWorkoutRules::play(inputs())) {
    case PlayDecision::pauseWarmup:
        warmup()->pause();
        break;
    case PlayDecision::playWarmup:
        warmup()->playOrResume();
        break;
    case PlayDecision::resume:
        run()->resumeWorkout();
        break;
    case PlayDecision::pause:
        run()->pauseWorkout();
        break;
    case PlayDecision::loadAndCheck:
        // The window's ready-check sheet shows the loading; it is the same sheet the race
        // road opens.
        m_context->state()->setReadinessSheet(true);
        TaskScope::start(monitors()->sendWorkout());
        break;
    case PlayDecision::startRace:
        run()->startCheckedRace();
        break;
    }
}

void GroupWorkoutControlsModel::finishPiece()
{
    if (m_context && panelEnabled() && finishShown())
        run()->finish(AfterFinish::nextWorkout);
}

void GroupWorkoutControlsModel::askRestart()
{
    if (panelEnabled())
        setRestartAsked(true);
}

void GroupWorkoutControlsModel::confirmRestart()
{
    if (!m_restartAsked)
        return;
    setRestartAsked(false);
    if (m_context)
        queue()->restartWorkout();
}

void GroupWorkoutControlsModel::dismissRestart()
{
    setRestartAsked(false);
}

void GroupWorkoutControlsModel::setRestartAsked(bool asked)
{
    if (!m_context)
        return;
    if (asked)
        m_context->state()->present(kRestartWorkout.toString());
    else
        m_context->state()->dismiss(kRestartWorkout.toString());
}

void GroupWorkoutControlsModel::followRestart()
{
    const bool asked = m_context && m_context->state()->presents(kRestartWorkout.toString());
    if (m_restartAsked == asked)
        return;
    m_restartAsked = asked;
    Q_EMIT restartAskedChanged();
}

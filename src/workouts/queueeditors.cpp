#include "workouts/queueeditors.h"

#include "session/sessionbinding.h"
#include "session/sessionpublishing.h"
#include "session/sessionqueue.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"
#include "shell/windowcontext.h"

#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------
// One queued workout

QueueWorkoutEditorModel::QueueWorkoutEditorModel(QObject *parent) : WindowModel(parent)
{
    connect(&m_form, &WorkoutFormModel::workoutChanged, this, &QueueWorkoutEditorModel::stateChanged);
    connect(this, &QueueWorkoutEditorModel::stateChanged, this, [this] { m_state = state(); });
}

void QueueWorkoutEditorModel::followInputs(WindowContext &context)
{
    follow(queue(), &SessionQueue::changed, &QueueWorkoutEditorModel::refresh);
    follow(context.store(), &SessionStore::phaseChanged, &QueueWorkoutEditorModel::refresh);
    follow(binding(), &SessionBinding::readOnlyChanged, &QueueWorkoutEditorModel::refresh);
}

void QueueWorkoutEditorModel::refresh()
{
    updateShown(m_state, state(), &QueueWorkoutEditorModel::stateChanged);
}

void QueueWorkoutEditorModel::begin(int index)
{
    const QList<Workout> ordered = store() ? queue()->ordered() : QList<Workout>{};
    if (index >= 0 && index < ordered.size()) {
        m_index = index;
        m_original = ordered[index];
    } else {
        m_index.reset();
        m_original = Workout{};
    }
    m_form.setWorkout(m_original);
    m_error.clear();
    m_done = false;
    emit requestChanged();
    emit stateChanged();
}

QString QueueWorkoutEditorModel::title() const { return adding() ? u"Add Workout"_s : u"Edit Workout"_s; }
QString QueueWorkoutEditorModel::applyTitle() const { return adding() ? u"Add to Queue"_s : u"Apply"_s; }

bool QueueWorkoutEditorModel::canApply() const
{
    if (!store() || !draft().isValid() || binding()->readOnly())
        return false;
    return !adding() || queue()->ordered().size() < SessionQueue::kMostWorkouts;
}

void QueueWorkoutEditorModel::apply()
{
    if (!canApply())
        return;
    if (adding()) {
        // The store says nothing when it refuses; a queue that did not change is the refusal.
        const SavedState before = store()->saved();
        const Workout current = store()->workout();
        queue()->append({draft()});
        const bool taken = store()->saved().workoutQueue != before.workoutQueue || store()->workout() != current;
        m_error = taken ? QString() : kNotQueuedMessage;
        m_done = taken;
    } else {
        const bool replaced = queue()->replace(*m_index, m_original, draft());
        m_error = replaced ? QString() : kChangedMessage;
        m_done = replaced;
    }
    emit stateChanged();
}

// ---------------------------------------------------------------------------------------------
// The warm-up

QueueWarmupEditorModel::QueueWarmupEditorModel(QObject *parent) : WindowModel(parent)
{
    m_form.setWorkout(defaultDraft());
    connect(&m_form, &WorkoutFormModel::workoutChanged, this, &QueueWarmupEditorModel::stateChanged);
    connect(this, &QueueWarmupEditorModel::stateChanged, this, [this] { m_state = state(); });
    m_state = state();
}

Workout QueueWarmupEditorModel::defaultDraft()
{
    Workout w;
    w.unit = WorkUnit::seconds;
    w.amount = 300;
    return w;
}

void QueueWarmupEditorModel::followInputs(WindowContext &context)
{
    follow(context.store(), &SessionStore::phaseChanged, &QueueWarmupEditorModel::storeMoved);
    for (auto signal : {&SessionWarmup::runningChanged, &SessionWarmup::pausedChanged})
        follow(warmup(), signal, &QueueWarmupEditorModel::storeMoved);
    follow(binding(), &SessionBinding::readOnlyChanged, &QueueWarmupEditorModel::storeMoved);
}

void QueueWarmupEditorModel::storeMoved()
{
    updateShown(m_state, state(), &QueueWarmupEditorModel::stateChanged);
}

void QueueWarmupEditorModel::refresh()
{
    load();
}

void QueueWarmupEditorModel::load()
{
    m_done = false;
    if (store()) {
        const SavedState &saved = store()->saved();
        m_timeLimit = saved.warmupTimeLimitSeconds.value_or(300);
        // Starts from what is saved: "Just Row" exactly when no warm-up workout is saved.
        m_justRow = !saved.warmupWorkout.has_value();
        m_form.setWorkout(saved.warmupWorkout.value_or(defaultDraft()));
    }
    emit stateChanged();
}

void QueueWarmupEditorModel::setJustRow(bool justRow)
{
    if (m_justRow == justRow)
        return;
    m_justRow = justRow;
    emit stateChanged();
}

std::int64_t QueueWarmupEditorModel::withMinutes(std::int64_t limit, std::int64_t minutes)
{
    return std::clamp<std::int64_t>(minutes, 0, 1440) * 60 + limit % 60;
}

std::int64_t QueueWarmupEditorModel::withSeconds(std::int64_t limit, std::int64_t seconds)
{
    return limit / 60 * 60 + std::clamp<std::int64_t>(seconds, 0, 59);
}

QString QueueWarmupEditorModel::minutesText() const { return QLocale().toString(qlonglong(m_timeLimit / 60)); }
QString QueueWarmupEditorModel::secondsText() const { return QLocale().toString(qlonglong(m_timeLimit % 60)); }

void QueueWarmupEditorModel::setMinutesText(const QString &text)
{
    if (const auto m = workoutform::parseWhole(text, QLocale())) {
        m_timeLimit = withMinutes(m_timeLimit, *m);
        emit stateChanged();
    }
}

void QueueWarmupEditorModel::setSecondsText(const QString &text)
{
    if (const auto s = workoutform::parseWhole(text, QLocale())) {
        m_timeLimit = withSeconds(m_timeLimit, *s);
        emit stateChanged();
    }
}

bool QueueWarmupEditorModel::canApply() const
{
    if (!store() || store()->busy() || binding()->readOnly() || m_timeLimit < 1)
        return false;
    return m_justRow || m_form.workout().isValid();
}

void QueueWarmupEditorModel::apply()
{
    if (!canApply())
        return;
    SavedState saved = store()->saved();
    saved.warmupWorkout = m_justRow ? std::nullopt : std::optional<Workout>(m_form.workout());
    saved.warmupTimeLimitSeconds = m_timeLimit;
    store()->setSaved(std::move(saved));
    store()->save();
    store()->publishing().sync();
    m_done = true;
    emit stateChanged();
}

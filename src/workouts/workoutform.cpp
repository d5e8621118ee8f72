#include "workouts/workoutform.h"

#include "model/characters.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace workoutform {

namespace {

constexpr std::int64_t kDefaultLimit = 300;

// Division toward zero, the remainder with the sign of the amount: -90 s is -1 min -30 s.
std::int64_t minutesOf(std::int64_t seconds) { return seconds / 60; }
std::int64_t secondsOf(std::int64_t seconds) { return seconds % 60; }

} // namespace

Workout watched(const Workout &before, Workout after)
{
    if (after.workoutTypeName() != before.workoutTypeName())
        after.automaticNameIndex.reset();
    if (after.unit != before.unit && after.unit == WorkUnit::seconds)
        after.timeLimitSeconds.reset();
    return after;
}

Workout setTitle(Workout w, const QString &text)
{
    const QString cut = prefixCharacters(text, kTitleCharacters);
    if (cut.trimmed().isEmpty())
        w.workoutTitle.reset();
    else
        w.workoutTitle = cut;
    return w;
}

Workout useDefaultTitle(Workout w)
{
    w.workoutTitle.reset();
    w.automaticNameIndex.reset();
    return w;
}

Workout setUnit(Workout w, WorkUnit unit)
{
    const Workout before = w;
    w.unit = unit;
    return watched(before, std::move(w));
}

Workout setMetres(Workout w, std::int64_t metres)
{
    w.amount = metres;
    return w;
}

Workout setAmountMinutes(Workout w, std::int64_t minutes)
{
    std::int64_t total = 0;
    if (__builtin_mul_overflow(minutes, std::int64_t(60), &total)
        || __builtin_add_overflow(total, secondsOf(w.amount), &total))
        return w;
    w.amount = total;
    return w;
}

Workout setAmountSeconds(Workout w, std::int64_t seconds)
{
    w.amount = minutesOf(w.amount) * 60 + std::clamp<std::int64_t>(seconds, 0, 59);
    return w;
}

Workout setRepetitions(Workout w, std::int64_t repetitions)
{
    const Workout before = w;
    w.repetitions = std::clamp(repetitions, kFewestRepetitions, kMostRepetitions);
    return watched(before, std::move(w));
}

Workout setRest(Workout w, std::int64_t seconds)
{
    w.rest = seconds;
    return w;
}

Workout setTimeLimitOn(Workout w, bool on)
{
    if (on)
        w.timeLimitSeconds = kDefaultLimit;
    else
        w.timeLimitSeconds.reset();
    return w;
}

Workout setLimitMinutes(Workout w, std::int64_t minutes)
{
    const std::int64_t keptSeconds = w.timeLimitSeconds ? secondsOf(*w.timeLimitSeconds) : 0;
    w.timeLimitSeconds = std::clamp<std::int64_t>(minutes, 0, 1440) * 60 + keptSeconds;
    return w;
}

Workout setLimitSeconds(Workout w, std::int64_t seconds)
{
    const std::int64_t keptMinutes = w.timeLimitSeconds ? minutesOf(*w.timeLimitSeconds) * 60 : kDefaultLimit;
    w.timeLimitSeconds = keptMinutes + std::clamp<std::int64_t>(seconds, 0, 59);
    return w;
}

Workout quickAdd(Workout w, QuickAdd preset)
{
    // Separate writes, each seen by the watchers, as the form makes them.
    switch (preset) {
    case QuickAdd::twoThousandMetres:
        w = setUnit(std::move(w), WorkUnit::metres);
        w.amount = 2000;
        return setRepetitions(std::move(w), 1);
    case QuickAdd::tenMinutes:
        w = setUnit(std::move(w), WorkUnit::seconds);
        w.amount = 600;
        return setRepetitions(std::move(w), 1);
    case QuickAdd::fourByFiveHundred:
        w = setUnit(std::move(w), WorkUnit::metres);
        w.amount = 500;
        w = setRepetitions(std::move(w), 4);
        w.rest = 60;
        return w;
    }
    return w;
}

std::optional<std::int64_t> parseWhole(const QString &text, const QLocale &locale)
{
    bool ok = false;
    const qlonglong value = locale.toLongLong(text.trimmed(), &ok);
    if (ok)
        return value;
    // Typed without the locale's group separators, or pasted from another locale's C form.
    const qlonglong plain = QLocale::c().toLongLong(text.trimmed(), &ok);
    return ok ? std::optional<std::int64_t>(plain) : std::nullopt;
}

} // namespace workoutform

WorkoutFormModel::WorkoutFormModel(QObject *parent) : QObject(parent) {}

void WorkoutFormModel::setWorkout(const Workout &workout)
{
    if (m_workout == workout)
        return;
    m_workout = workout;
    emit workoutChanged();
}

QString WorkoutFormModel::whole(std::int64_t value) const
{
    return m_locale.toString(qlonglong(value));
}

QString WorkoutFormModel::metresText() const { return whole(m_workout.amount); }
QString WorkoutFormModel::minutesText() const { return whole(m_workout.amount / 60); }
QString WorkoutFormModel::secondsText() const { return whole(m_workout.amount % 60); }
QString WorkoutFormModel::roundsText() const { return whole(m_workout.repetitions) + u" rounds"_s; }
QString WorkoutFormModel::restText() const { return whole(m_workout.rest); }

QString WorkoutFormModel::limitMinutesText() const
{
    return whole(m_workout.timeLimitSeconds ? *m_workout.timeLimitSeconds / 60 : 5);
}

QString WorkoutFormModel::limitSecondsText() const
{
    return whole(m_workout.timeLimitSeconds ? *m_workout.timeLimitSeconds % 60 : 0);
}

void WorkoutFormModel::edit(const Workout &next)
{
    if (next == m_workout)
        return;
    m_workout = next;
    emit workoutChanged();
    emit edited(m_workout);
}

template<class F>
void WorkoutFormModel::editNumber(const QString &text, F apply)
{
    if (const auto value = workoutform::parseWhole(text, m_locale))
        edit(apply(m_workout, *value));
}

QString WorkoutFormModel::title() const
{
    const auto &typed = m_workout.workoutTitle;
    return typed && !typed->trimmed().isEmpty() ? *typed : m_workout.displayWorkoutTitle();
}

void WorkoutFormModel::setTitleText(const QString &text) { edit(workoutform::setTitle(m_workout, text)); }
void WorkoutFormModel::useDefaultTitle() { edit(workoutform::useDefaultTitle(m_workout)); }

void WorkoutFormModel::setTimePiece(bool timePiece)
{
    edit(workoutform::setUnit(m_workout, timePiece ? WorkUnit::seconds : WorkUnit::metres));
}

void WorkoutFormModel::setMetresText(const QString &text) { editNumber(text, workoutform::setMetres); }
void WorkoutFormModel::setMinutesText(const QString &text) { editNumber(text, workoutform::setAmountMinutes); }
void WorkoutFormModel::setSecondsText(const QString &text) { editNumber(text, workoutform::setAmountSeconds); }
void WorkoutFormModel::setRepetitions(int repetitions) { edit(workoutform::setRepetitions(m_workout, repetitions)); }
void WorkoutFormModel::stepRepetitions(int step)
{
    edit(workoutform::setRepetitions(m_workout, m_workout.repetitions + std::clamp(step, -1, 1)));
}
void WorkoutFormModel::setRestText(const QString &text) { editNumber(text, workoutform::setRest); }
void WorkoutFormModel::setTimeLimitOn(bool on) { edit(workoutform::setTimeLimitOn(m_workout, on)); }
void WorkoutFormModel::setLimitMinutesText(const QString &text) { editNumber(text, workoutform::setLimitMinutes); }
void WorkoutFormModel::setLimitSecondsText(const QString &text) { editNumber(text, workoutform::setLimitSeconds); }

void WorkoutFormModel::quickAdd(int preset)
{
    if (preset < 0 || preset > 2)
        return;
    edit(workoutform::quickAdd(m_workout, workoutform::QuickAdd(preset)));
}

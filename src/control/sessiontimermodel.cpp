/*
 * Turns the session's state into the header's six-digit clock. A store, readiness, warm-up or run
 * signal leads to refresh(), which gathers one set of inputs, has glance() pick the caption and
 * whole seconds, and stops there if they look like the reading on show. Otherwise spell() adds the
 * texts before the reading is stored and readingChanged goes out. glance() has to run before
 * spell(), which builds the digits and accessible name from its total and label.
 */
#include "control/sessiontimermodel.h"

#include "shell/windowcontext.h"
#include "model/workout.h"
#include "session/sessionreadiness.h"
#include "session/sessionrun.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

std::optional<double> shownSeconds(const SessionTimerInputs &in)
{
    // A selected warm-up comes first, so its remaining time is the value whatever the phase.
    if (in.warmupSelected)
        return in.warmupRemaining;
    if (in.phase == Phase::countdown)
        return double(in.countdown);
    if (in.isActive || in.phase == Phase::paused) {
        if (in.workoutTimeRemaining)
            return in.workoutTimeRemaining;
        // A race under a duration limit has no time left from the store (it keeps that for group
        // workouts); the caption says "REMAINING", so the digits show the time left too.
        if (in.durationLimit)
            return std::max(0.0, double(*in.durationLimit) - in.elapsed);
        return in.elapsed;
    }
    // Outside the warm-up, the countdown and the piece, a race that is not ready gives no value,
    // which glance() turns into the inactive "TIMER". A ready one previews its limit, or 0 without
    // one, and counts as active.
    if (!in.raceReady)
        return std::nullopt;
    return double(in.durationLimit.value_or(0));
}

} // namespace

SessionTimerModel::SessionTimerModel(QObject *parent) : WindowModel(parent) {}

SessionTimerReading SessionTimerModel::read(const SessionTimerInputs &in)
{
    SessionTimerReading reading = glance(in);
    spell(reading);
    return reading;
}

SessionTimerReading SessionTimerModel::glance(const SessionTimerInputs &in)
{
    SessionTimerReading reading;
    reading.seconds = shownSeconds(in);
    reading.warm = in.warmupSelected;
    if (!reading.seconds)
        reading.label = u"TIMER"_s;
    else if (in.phase == Phase::countdown)
        reading.label = u"START IN"_s;
    else if (in.warmupSelected)
        reading.label = u"WARM-UP"_s;
    else
        reading.label = in.durationLimit ? u"REMAINING"_s : u"ELAPSED"_s;

    const double value = reading.seconds.value_or(0);
    // Time left rounds up and time run rounds down: 59.2 s left gives 60 and "000100", while 59.2
    // s elapsed gives 59 and "000059".
    const bool roundUp = in.warmupSelected || in.durationLimit.has_value();
    const double rounded = roundUp ? std::ceil(value) : std::floor(value);
    // NaN or a value below 1 shows zeros.
    reading.total = rounded >= 1 ? int(std::min(rounded, double(kMaxSeconds))) : 0;
    return reading;
}

void SessionTimerModel::spell(SessionTimerReading &reading)
{
    // The hours fit two digits because glance() caps the total at kMaxSeconds; a total of 3,725
    // gives "010205".
    reading.digits = QString::asprintf("%02d%02d%02d", reading.total / 3600, (reading.total / 60) % 60,
                                       reading.total % 60);
    reading.accessibleName = reading.seconds ? reading.label + u": "_s + clock(reading.total) : u"Timer inactive"_s;
}

int SessionTimerModel::segmentMask(QChar digit)
{
    static constexpr int kMasks[] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // digitValue() is -1 for a character that is no digit; the mask is then 0, with no segment
    // lit.
    const int value = digit.digitValue();
    return value >= 0 && value <= 9 ? kMasks[value] : 0;
}

QList<int> SessionTimerModel::masks() const
{
    QList<int> masks;
    masks.reserve(m_reading.digits.size());
    for (const QChar digit : m_reading.digits)
        masks.append(segmentMask(digit));
    return masks;
}

void SessionTimerModel::followInputs(WindowContext &context)
{
    for (auto signal : {&SessionStore::phaseChanged, &SessionStore::workoutChanged})
        follow(context.store(), signal, &SessionTimerModel::refresh);
    follow(readiness(), &SessionReadiness::raceReadyChanged, &SessionTimerModel::refresh);
    for (auto signal : {&SessionWarmup::remainingChanged, &SessionWarmup::runningChanged, &SessionWarmup::pausedChanged})
        follow(warmup(), signal, &SessionTimerModel::refresh);
    for (auto signal : {&SessionRun::countdownChanged, &SessionRun::elapsedChanged})
        follow(run(), signal, &SessionTimerModel::refresh);
}

void SessionTimerModel::refresh()
{
    SessionTimerInputs in;
    // Without a context the inputs keep their defaults, which give the inactive clock.
    if (m_context) {
        const SessionStore &store = *m_context->store();
        in = SessionTimerInputs{
            .warmupSelected = warmup()->selected(),
            .warmupRemaining = warmup()->remaining(),
            .phase = store.phase(),
            .countdown = run()->countdown(),
            .isActive = store.isActive(),
            .workoutTimeRemaining = run()->workoutTimeRemaining(),
            .elapsed = run()->elapsed(),
            .raceReady = readiness()->raceReady(),
            .durationLimit = store.workout().durationLimit(),
        };
    }
    // The session clock ticks ten times a second; the digits change once a second, so their
    // texts are made only when what they show moved.
    SessionTimerReading reading = glance(in);
    // Elapsed times of 12.1 and 12.9 both total 12, so nothing is emitted and m_reading keeps its
    // older seconds; reading().seconds can therefore trail the store.
    if (reading.looksLike(m_reading))
        return;
    spell(reading);
    m_reading = std::move(reading);
    Q_EMIT readingChanged();
}

#include "display/sessiontimer.h"

#include "app/windowcontext.h"
#include "model/workout.h"
#include "session/sessionstore.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

TimerFace timerFace(const TimerInputs &in)
{
    TimerFace face;
    if (in.warmupSelected)
        face.seconds = in.warmupRemaining;
    else if (in.phase == Phase::countdown)
        face.seconds = double(in.countdown);
    else if (in.phase == Phase::rowing || in.phase == Phase::paused) {
        // A race keeps no time left of its own: it is the limit less the time rowed.
        if (in.workoutTimeRemaining)
            face.seconds = in.workoutTimeRemaining;
        else if (in.durationLimit)
            face.seconds = std::max(double(*in.durationLimit) - in.elapsed, 0.0);
        else
            face.seconds = in.elapsed;
    } else if (!in.raceReady)
        face.seconds = std::nullopt;
    else
        face.seconds = double(in.durationLimit.value_or(0));

    if (!face.seconds)
        face.label = u"TIMER"_s;
    else if (in.phase == Phase::countdown)
        face.label = u"START IN"_s;
    else if (in.warmupSelected)
        face.label = u"WARM-UP"_s;
    else if (!in.durationLimit)
        face.label = u"ELAPSED"_s;
    else
        face.label = u"REMAINING"_s;

    const double value = face.seconds.value_or(0);
    const bool roundUp = in.warmupSelected || in.durationLimit.has_value();
    const double rounded = roundUp ? std::ceil(value) : std::floor(value);
    const qint64 total = std::isfinite(rounded) ? qint64(std::clamp(rounded, 0.0, 359'999.0)) : 0;
    face.digits = u"%1%2%3"_s.arg(total / 3600, 2, 10, QChar(u'0'))
                      .arg((total / 60) % 60, 2, 10, QChar(u'0'))
                      .arg(total % 60, 2, 10, QChar(u'0'));
    face.warm = in.warmupSelected;
    face.accessibleName = face.seconds ? face.label + u": "_s + clock(double(total)) : u"Timer inactive"_s;
    return face;
}

int segmentMask(QChar digit)
{
    static constexpr int masks[] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const int d = digit.digitValue();
    return d >= 0 && d <= 9 ? masks[d] : 0;
}

SessionTimerModel::SessionTimerModel(QObject *parent) : QObject(parent) {}

WindowContext *SessionTimerModel::context() const
{
    return m_context;
}

void SessionTimerModel::setContext(WindowContext *context)
{
    if (m_context == context)
        return;
    for (const auto &connection : std::as_const(m_inputs))
        disconnect(connection);
    m_inputs.clear();
    m_context = context;
    if (context) {
        SessionStore *store = context->store();
        for (auto signal : {&SessionStore::phaseChanged, &SessionStore::countdownChanged, &SessionStore::elapsedChanged,
                            &SessionStore::warmupRemainingChanged, &SessionStore::warmupRunningChanged,
                            &SessionStore::warmupPausedChanged, &SessionStore::raceReadyChanged,
                            &SessionStore::setupChanged})
            m_inputs.append(connect(store, signal, this, &SessionTimerModel::refresh));
    }
    Q_EMIT contextChanged();
    refresh();
}

QList<int> SessionTimerModel::segmentMasks() const
{
    QList<int> masks;
    for (const QChar digit : m_face.digits)
        masks.append(segmentMask(digit));
    return masks;
}

void SessionTimerModel::refresh()
{
    TimerFace face = timerFace({});
    if (m_context) {
        const SessionStore &store = *m_context->store();
        face = timerFace({.warmupSelected = store.warmupSelected(),
                          .warmupRemaining = store.warmupRemaining(),
                          .phase = store.phase(),
                          .countdown = store.countdown(),
                          .workoutTimeRemaining = store.workoutTimeRemaining(),
                          .elapsed = store.elapsed(),
                          .raceReady = store.raceReady(),
                          .durationLimit = store.workout().durationLimit()});
    }
    if (face == m_face)
        return;
    m_face = std::move(face);
    Q_EMIT faceChanged();
}

// The run of a piece as its own area of the session: the published countdown, race clock and
// live figures, each told only when it moved. The verbs and the session clock are defined by
// role (sessionrunstart.cpp, sessionrunjoin.cpp, sessionrunfinish.cpp, sessionrunclock.cpp,
// sessionrunannouncer.cpp, sessionrunstatistics.cpp).

#include "session/sessionrun.h"

#include "platform/clock.h"
#include "session/assignifchanged.h"

namespace {

// Keeps `value` in `field` and says `changed` only when it differs from what was last said.
template<class T>
void publish(SessionRun &run, T &field, const T &value, void (SessionRun::*changed)())
{
    if (assignIfChanged(field, value))
        Q_EMIT(run.*changed)();
}

} // namespace

SessionRun::SessionRun(const SessionStore &store, SessionControl &control, double now)
    : m_store(store), m_control(control), m_rowing(now), m_lastTick(now) {}

// Here, where the clock's Timer is a complete type. The store stops the clock before its other
// areas go.
SessionRun::~SessionRun() = default;

void SessionRun::setCountdown(int seconds) { publish(*this, m_countdown, seconds, &SessionRun::countdownChanged); }

void SessionRun::setShowGo(bool show) { publish(*this, m_showGo, show, &SessionRun::showGoChanged); }

void SessionRun::setElapsed(double seconds) { publish(*this, m_elapsed, seconds, &SessionRun::elapsedChanged); }

void SessionRun::setLiveStats(const BoatStats &stats) { publish(*this, m_liveStats, stats, &SessionRun::ticked); }

void SessionRun::setConsistency(const BoatConsistency &consistency)
{
    publish(*this, m_consistency, consistency, &SessionRun::ticked);
}

void SessionRun::setScratchedEntries(const QSet<QString> &keys)
{
    if (m_rowing.scratchedEntries() == keys)
        return;
    m_rowing.setScratchedEntries(keys);
    Q_EMIT ticked();
}

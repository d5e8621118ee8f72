// STAND-INS until the engine's finishing and the saved setups land: the least of finish(),
// invalidateWorkout() and storePreviousConfiguration() that the roster, the race entries and
// the game settings call. Each is replaced whole by its owner's version.

#include "session/sessionstore.h"

#include "platform/clock.h"

using namespace Qt::StringLiterals;

// Stand-in until the engine lands: ends the piece without building its result.
void SessionStore::finish(bool advanceQueue)
{
    Q_UNUSED(advanceQueue);
    if (!isActive() && m_phase != u"Paused"_s)
        return;
    captureBroadcast(true, false);
    setShowGo(false);
    if (m_timer) {
        m_timer->stop();
        m_timer.reset();
    }
    if (m_phase == u"Countdown"_s) {
        setPhase(u"Ready"_s);
        m_participants.clear();
        setScratchedEntries({});
        return;
    }
    setPhase(u"Results"_s);
    setProgramming({});
}

// Stand-in until the engine lands.
void SessionStore::invalidateWorkout()
{
    setPreparationStage(EventStage::preEvent);
    m_checkedWorkout.reset();
    setReadinessOverrides({});
    setScratchedEntries({});
    setConsistency({});
    setProgramming({});
    m_participants.clear();
    m_totals.clear();
    setElapsed(0);
    setPhase(u"Ready"_s);
}

// Stand-in until the saved setups land.
void SessionStore::storePreviousConfiguration(const std::optional<QString> &name)
{
    const auto active = activeConfiguration();
    const RaceConfiguration previous
        = configurationSnapshot(name ? *name : active ? active->name : u"Previous setup"_s);
    editSaved([&](SavedState &s) { s.previousConfiguration = previous; });
}

// The resets of the run state that cross every area of the session: the warm-up, the ready check,
// the run, the readings and the phase.

#include "session/sessionstore.h"

void SessionStore::clearConfigurationRaceState()
{
    editSaved(SavedArea::setup, [](SavedState &s) {
        s.sessionFilePath.reset();
        s.liveBinding.reset();
        s.completedWorkoutCount.reset();
        s.workoutSequenceComplete.reset();
        s.previousWorkouts.reset();
        s.workoutQueue.reset();
        s.warmupWorkout.reset();
        s.warmupTimeLimitSeconds.reset();
    });

    m_warmup->change([](WarmupTimer &w) { w.reset(); });

    editSaved(SavedArea::setup, [](SavedState &s) { s.eventReadOnly = false; });
    setPreparationStage(EventStage::preEvent);

    m_monitors->changeReadyCheck([](ReadyCheck &check) { check.clear(); });
    m_run->rowing().clearSetup();
    m_run->setScratchedEntries({});
    setPhase(Phase::ready);
    m_run->setElapsed(0);

    m_monitors->setCurrent({});
    m_monitors->setProgramming({});
    m_run->setLiveStats({});
    m_run->setConsistency({});
}

// The resets of the run state that cross every area of the session (the warm-up, the ready check,
// the run, the readings, the phase): after a change of setup, and before the next piece.

#include "audio/raceannouncer.h"
#include "audio/racesounds.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionmonitors.h"
#include "session/sessionresults.h"
#include "session/sessionrun.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"

#include "session/sessionpublishing.h"

// Takes the session back to a plain setup after a configuration change. The saved setup, warm-up,
// ready check and scratched entries are cleared whatever the phase; the run's figures and the
// readings go only once the phase has moved to ready.
void SessionStore::clearConfigurationRaceState()
{
    // Absent is a valid state for these fields: a missing sequence-complete flag reads as false
    // and missing previous workouts as an empty list.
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

    m_warmup->reset();

    editSaved(SavedArea::setup, [](SavedState &s) { s.eventReadOnly = false; });
    setPreparationStage(EventStage::preEvent);

    m_monitors->changeReadyCheck([](ReadyCheck &check) { check.clear(); });
    m_run->clearSetup();
    m_run->setScratchedEntries({});
    // A refused move leaves elapsed time, readings, programming and statistics as they were.
    if (!movePhase(Phase::ready))
        return;
    m_run->setElapsed(0);

    m_monitors->setCurrent({});
    m_monitors->setProgramming({});
    m_run->setLiveStats({});
    m_run->setConsistency({});
}

void SessionStore::resetForNextPiece()
{
    m_announcer->reset();
    m_raceSounds->stop();
    m_results->clearLatest();
    SessionRun &run = *m_run;
    SessionMonitors &monitors = *m_monitors;
    run.setConsistency({});
    run.setLiveStats({});
    run.clearCounted();
    run.setScratchedEntries({});
    monitors.setProgramming({});
    run.setElapsed(0);
    run.setCountdown(0);
    run.setShowGo(false);
    // Demo mode starts from no readings; otherwise the monitors' present metrics carry over.
    monitors.setCurrent(m_demoMode ? ErgReadings{} : m_bluetooth.metrics());
    if (!movePhase(Phase::ready))
        return;
    setPreparationStage(EventStage::preEvent);
    monitors.changeReadyCheck([](ReadyCheck &check) { check.clear(); });
    // Comes last, so that the setup packet is built from the session after its reset.
    m_publishing->sync();
}

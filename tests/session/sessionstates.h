#pragma once

#include "sessiontesting.h"

#include "session/sessionbinding.h"
#include "session/sessionmonitors.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "session/sessionwarmup.h"
#include "support/drive.h"

#include <ostream>

// =============================================================================================
// Session states reached through the public verbs (sessionstates.h)
// =============================================================================================

// The states in which a session refuses or changes what its views offer, each one reached the
// way the application reaches it.
enum class SessionState {
    programming,      // a ready check held open by a monitor that does not answer
    countdown,        // a demo piece started, its countdown running
    rowing,           // a demo piece past its countdown
    paused,           // a rowing demo piece held
    results,          // a demo piece finished by hand
    warmupRunning,    // the warm-up of a group workout running on the session clock
    warmupPaused,     // that warm-up held
    warmupCompleted,  // that warm-up ended
};

// Failure messages and traces name the state.
inline std::ostream &operator<<(std::ostream &out, SessionState state)
{
    static const char *const names[] = {"programming", "countdown",     "rowing",       "paused",
                                        "results",     "warmupRunning", "warmupPaused", "warmupCompleted"};
    return out << names[int(state)];
}

// The states in which roster, entry, queue and file edits are refused.
inline const SessionState kBusyStates[] = {
    SessionState::warmupRunning, SessionState::warmupPaused, SessionState::countdown,
    SessionState::rowing,        SessionState::paused,       SessionState::programming,
};

// A workout short enough for a demo piece to be rowed to its end in a few seconds of session time.
[[nodiscard]] inline Workout shortPiece()
{
    return Workout{.name = u"Short piece"_s, .amount = 100};
}

namespace sessionstates_detail {

// An event rows only while connected to Keelwise Live, which no test reaches; the same piece in
// a local event runs the same code.
inline void runLocallyIfUnconnected(SessionStore &store)
{
    if (store.binding()->requiresLiveConnection())
        editState(store, [](SavedState &s) { s.sessionKind = SessionKind::localEvent; });
}

// A demo piece needs the demo roster (added when the document has none), a valid workout and
// something selected; it starts as the start button starts it.
inline void startDemoPiece(SessionStore &store)
{
    if (!store.demoMode())
        store.roster()->setMode(RosterMode::demo);
    if (!store.workout().isValid())
        store.setWorkout(shortPiece());
    if (store.selected().isEmpty()) {
        ErgIds all;
        for (const Erg &erg : store.roster()->available())
            all.insert(erg.id);
        store.setSelected(all);
    }
    runLocallyIfUnconnected(store);
    store.run()->start(std::nullopt, false);
}

// A ready check whose run waits for a monitor that never answers, on a manual clock that does
// not move: the run stays in programming until the clock reaches the link's time-out.
inline void holdReadyCheckOpen(SessionStore &store, SimulatedPM5Room &room)
{
    if (store.demoMode())
        store.roster()->setMode(RosterMode::live);
    SimulatedPM5 &monitor = room.addMonitor(u"Silent PM5"_s);
    monitor.retrievable = true;
    monitor.answer = SimulatedPM5::Answer::Silent;
    store.roster()->registerErg(monitor.id, u"Silent PM5"_s);
    room.settle();
    if (!store.workout().isValid())
        store.setWorkout(shortPiece());
    runLocallyIfUnconnected(store);
    TaskProbe<void> run(store.monitors()->sendWorkout());
    room.settle();
}

inline void beginWarmup(SessionStore &store, ManualClock &clock)
{
    if (store.sessionKind() != SessionKind::groupWorkout)
        editState(store, [](SavedState &s) { s.sessionKind = SessionKind::groupWorkout; });
    store.warmup()->begin(clock.now());
}

} // namespace sessionstates_detail

// Brings the store into `state` through its public verbs, the manual clock and the simulated
// room. It may add what the state needs to the document (the demo roster, a workout, a silent
// monitor, the group-workout kind for a warm-up, the local-event kind for an unconnected
// event), so a test that checks a refusal compares with the document as it stands after this
// call.
inline void enterState(SessionStore &store, ManualClock &clock, SimulatedPM5Room &room, SessionState state)
{
    using namespace sessionstates_detail;
    switch (state) {
    case SessionState::programming:
        holdReadyCheckOpen(store, room);
        break;
    case SessionState::countdown:
        startDemoPiece(store);
        break;
    case SessionState::rowing:
    case SessionState::paused:
    case SessionState::results:
        startDemoPiece(store);
        // The countdown ends on the session clock's ticks three seconds later.
        EXPECT_TRUE(runClockUntil(clock, [&] { return store.phase() != Phase::countdown; }, 0.1, 4))
            << "the countdown did not end; error: " << store.errorText().toStdString();
        if (state == SessionState::paused)
            store.run()->pauseWorkout();
        else if (state == SessionState::results)
            store.run()->finish(AfterFinish::sameWorkout);
        break;
    case SessionState::warmupRunning:
        beginWarmup(store, clock);
        break;
    case SessionState::warmupPaused:
        beginWarmup(store, clock);
        store.warmup()->pause();
        break;
    case SessionState::warmupCompleted:
        beginWarmup(store, clock);
        store.warmup()->finishWarmup();
        break;
    }
    bool reached = false;
    switch (state) {
    case SessionState::programming:
        reached = store.phase() == Phase::programming;
        break;
    case SessionState::countdown:
        reached = store.phase() == Phase::countdown;
        break;
    case SessionState::rowing:
        reached = store.phase() == Phase::rowing;
        break;
    case SessionState::paused:
        reached = store.phase() == Phase::paused;
        break;
    case SessionState::results:
        reached = store.phase() == Phase::results && store.results()->latest().has_value();
        break;
    case SessionState::warmupRunning:
        reached = store.warmup()->running();
        break;
    case SessionState::warmupPaused:
        reached = store.warmup()->paused();
        break;
    case SessionState::warmupCompleted:
        reached = store.warmup()->completed();
        break;
    }
    EXPECT_TRUE(reached) << "the store did not reach " << state << "; error: " << store.errorText().toStdString();
}

#pragma once

#include "sessiontesting.h"

#include "support/drive.h"

#include <functional>
#include <ostream>

// A session store whose race cues are recorded, with helpers that run the session clock on the
// manual clock until a condition holds.
class EngineTest : public SessionTest
{
protected:
    std::unique_ptr<SessionStore> store;
    std::shared_ptr<QList<RaceSoundCue>> cues = std::make_shared<QList<RaceSoundCue>>();

    void TearDown() override { store.reset(); }

    void open(const SavedState &state)
    {
        writeState(state);
        SessionStore::Collaborators c = collaborators();
        c.raceSounds = std::make_unique<RaceSounds>(
            preferences, clock, [cues = cues](RaceSoundCue cue, RaceSoundProfile, float) { cues->append(cue); },
            std::make_unique<FakeSoundOutput>());
        store = std::make_unique<SessionStore>(*bluetooth, clock, preferences, std::nullopt, MonitorConnection::onRequest, std::move(c));
    }

    // Demo ergs 1…n, all selected, in a local event rowing `workout`.
    static SavedState demoSetup(int ergs, const Workout &workout, QList<PaceErg> paceBoats = {})
    {
        SavedState state;
        state.sessionKind = SessionKind::localEvent;
        state.demoMode = true;
        for (int n = 1; n <= ergs; ++n)
            state.ergs.append(demoErg(n));
        state.paceErgs = std::move(paceBoats);
        state.selectedWorkout = workout;
        return state;
    }

    // Lets the session clock run in 0.1 s steps until `done` holds or `limit` seconds passed;
    // an `each` callback runs after every step.
    bool runUntil(const std::function<bool()> &done, double limit, const std::function<void()> &each = {})
    {
        return runClockUntil(clock, done, 0.1, limit, each);
    }

    [[nodiscard]] static const ResultRow *row(const SessionResult &result, const QUuid &id)
    {
        for (const ResultRow &r : result.rows) {
            if (r.id == id)
                return &r;
        }
        return nullptr;
    }
    // A row of a temporary result would dangle.
    static const ResultRow *row(SessionResult &&, const QUuid &) = delete;
};

[[nodiscard]] inline PaceErg paceBoat(const QString &name, double pace, std::optional<std::int64_t> rate = std::nullopt)
{
    PaceErg boat;
    boat.name = name;
    boat.pace = pace;
    boat.strokeRate = rate;
    return boat;
}

// =============================================================================================
// Engine states
// =============================================================================================

// The states of a session that refuse or change what a test is about, each reached for real.
enum class RunState {
    countdown,     // a piece started, its 3 s countdown running
    rowing,        // the countdown over
    paused,        // a rowing piece held
    results,       // a rowing piece finished
    warmupRunning, // a group workout's warm-up timer running
    warmupPaused,  // and held
};

inline std::ostream &operator<<(std::ostream &out, RunState state)
{
    constexpr const char *kNames[] = {"countdown", "rowing", "paused", "results", "warm-up running",
                                      "warm-up paused"};
    return out << kNames[int(state)];
}

// Brings `store` into `state` through its public verbs, the session clock ticking on `clock`.
// A piece starts as the start button starts it (a demo session, or a ready check passed); the
// warm-up states need a group workout.
inline void enterState(SessionStore &store, ManualClock &clock, RunState state)
{
    if (state == RunState::warmupRunning || state == RunState::warmupPaused) {
        store.beginWarmupTimer(clock.now());
        ASSERT_TRUE(store.warmupRunning()) << "the warm-up did not begin";
        if (state == RunState::warmupPaused)
            store.pauseWarmup();
        return;
    }
    store.start(std::nullopt, false);
    ASSERT_EQ(store.phase(), Phase::countdown) << store.errorText().toStdString();
    if (state == RunState::countdown)
        return;
    ASSERT_TRUE(runClockUntil(clock, [&] { return store.phase() == Phase::rowing; }, 0.1, 4))
        << "the countdown did not end";
    if (state == RunState::paused)
        store.pauseWorkout();
    else if (state == RunState::results)
        store.finish();
    const Phase reached = state == RunState::paused ? Phase::paused
        : state == RunState::results                ? Phase::results
                                                     : Phase::rowing;
    ASSERT_EQ(store.phase(), reached);
}

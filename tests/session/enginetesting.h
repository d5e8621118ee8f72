#pragma once

#include "sessionstates.h"
#include "sessiontesting.h"

#include "support/drive.h"

#include <functional>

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
        openStateFile();
    }

    // A store made on the state file as it is now, as a restarted application reads it.
    void openStateFile()
    {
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

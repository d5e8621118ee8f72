#pragma once

#include <cstdint>
#include <optional>

struct SavedState;

// The warm-up of a group workout: a countdown from a whole number of seconds that runs against
// a deadline, and that can be paused, resumed, moved and ended. Time comes in as an argument
// (seconds since 2001), so the timer is a plain value the session store holds and reports from.
// Nothing here is saved: the warm-up lives only as long as the window.
class WarmupTimer
{
public:
    static constexpr int kDefaultSeconds = 300;

    // What the session store publishes of the timer; the store compares two of these to tell
    // observers only of a real change.
    struct State
    {
        double remaining = kDefaultSeconds; // seconds
        bool running = false;
        bool paused = false;
        bool completed = false;

        friend bool operator==(const State &, const State &) = default;
    };

    enum class Tick {
        idle,     // not running: the tick is the piece's
        counting, // counted the warm-up down
        ended,    // reached its deadline: the caller finishes the warm-up
    };

    // Whole seconds, at least 1: the warm-up workout's duration limit, else the saved time limit,
    // else 300.
    [[nodiscard]] static int duration(const SavedState &saved);

    [[nodiscard]] const State &state() const { return m_state; }
    [[nodiscard]] double remaining() const { return m_state.remaining; }
    [[nodiscard]] bool running() const { return m_state.running; }
    [[nodiscard]] bool paused() const { return m_state.paused; }
    [[nodiscard]] bool completed() const { return m_state.completed; }
    // Running or paused: the warm-up, not a workout, is the selected place of the sequence.
    [[nodiscard]] bool selected() const { return m_state.running || m_state.paused; }

    // Runs from its full length, `duration` seconds, from `now`.
    void begin(double now, int duration);
    // Holds a running warm-up; false when it was not running.
    [[nodiscard]] bool pause();
    // Runs a paused warm-up with time left on from `now`; false when there was nothing to resume.
    [[nodiscard]] bool resume(double now);
    // Leaves the warm-up `position` seconds in (clamped to 0…duration): paused there, or
    // completed at its end. A position that is no number changes nothing and gives false.
    [[nodiscard]] bool seek(double position, int duration);
    [[nodiscard]] Tick tick(double now);
    // Lets go of a hold without running on: the warm-up is about to be begun afresh.
    void dropPause();
    // Ends a running or paused warm-up at once; false when there was none.
    [[nodiscard]] bool finish();
    // The warm-up counts as done without being rowed (the operator chose a workout).
    void markCompleted();
    // Back to a fresh five minutes, for a new session.
    void reset();

private:
    State m_state;
    std::optional<double> m_deadline; // when the running warm-up ends, seconds since 2001
};

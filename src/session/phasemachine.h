#pragma once

#include "session/phase.h"

#include <array>

// The session's phase and the one table of the moves it makes. Every move a working session
// makes is listed; any other is refused and changes nothing, so a verb can never leave the
// session in a phase no road leads to. Staying in the phase the session is in is no move: it is
// never refused and changes nothing.
class PhaseMachine
{
public:
    struct Move
    {
        Phase from;
        Phase to;
    };

    // Each move with the verbs that make it.
    static constexpr std::array<Move, 15> kMoves{{
        // The ready check or the warm-up begins loading the monitors, also from a result shown.
        {Phase::ready, Phase::programming},
        {Phase::results, Phase::programming},
        // A start counts down, also from a result shown.
        {Phase::ready, Phase::countdown},
        {Phase::results, Phase::countdown},
        // The countdown ends, or a start from the monitors' own metres rows at once.
        {Phase::countdown, Phase::rowing},
        // A rowing piece is held and goes on.
        {Phase::rowing, Phase::paused},
        {Phase::paused, Phase::rowing},
        // A rowing or held piece finishes into its result.
        {Phase::rowing, Phase::results},
        {Phase::paused, Phase::results},
        // Back to ready: the monitors are loaded, a countdown is cancelled, the session leaves a
        // result, or a changed workout, setup, kind or roster mode resets the run state.
        {Phase::programming, Phase::ready},
        {Phase::countdown, Phase::ready},
        {Phase::rowing, Phase::ready},
        {Phase::paused, Phase::ready},
        {Phase::results, Phase::ready},
        // Cancelling setup edits puts back the result the session showed when they began.
        {Phase::ready, Phase::results},
    }};

    // Whether the table lists the move, or `from` and `to` are the same phase.
    [[nodiscard]] static constexpr bool allows(Phase from, Phase to)
    {
        if (from == to)
            return true;
        for (const Move &move : kMoves) {
            if (move.from == from && move.to == to)
                return true;
        }
        return false;
    }

    explicit PhaseMachine(Phase start = Phase::ready) : m_phase(start) {}

    [[nodiscard]] Phase phase() const { return m_phase; }
    // Moves to `to` when the table allows it. A move it does not list is refused: false, and the
    // phase stays.
    [[nodiscard]] bool moveTo(Phase to)
    {
        if (!allows(m_phase, to))
            return false;
        m_phase = to;
        return true;
    }

private:
    Phase m_phase;
};

#pragma once

#include "audio/racesoundsynthesis.h"

#include <optional>

// Makes each countdown second sound at most once, however often the 0.1 s session clock
// reports it: only a strictly falling number of seconds left gives a cue.
struct RaceSoundSequence
{
    int previousCountdown = 4; // the last accepted number of seconds left

    // 3, 2, 1 give the countdown beep and 0 the GO tone; repeats, rises and negatives nothing.
    [[nodiscard]] std::optional<RaceSoundCue> countdown(int remaining);

    friend bool operator==(const RaceSoundSequence &, const RaceSoundSequence &) = default;
};

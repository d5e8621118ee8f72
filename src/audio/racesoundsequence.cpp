/*
 * Maps the seconds left to a cue; after 0 no value passes until previousCountdown is raised again.
 */
#include "audio/racesoundsequence.h"

std::optional<RaceSoundCue> RaceSoundSequence::countdown(int remaining)
{
    if (remaining < 0 || remaining >= previousCountdown)
        return std::nullopt;
    previousCountdown = remaining;
    if (remaining == 0)
        return RaceSoundCue::go;
    if (remaining <= 3)
        return RaceSoundCue::countdown;
    return std::nullopt;
}

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The sound family every cue is drawn from; the raw values are what the preferences store.
enum class RaceSoundProfile {
    generic,
    arcade,
};

// The three race cues: one beep of the 3-2-1 countdown, the start tone, the finish jingle.
enum class RaceSoundCue {
    countdown,
    go,
    finish,
};

namespace RaceSoundProfiles {
inline constexpr std::array<RaceSoundProfile, 2> allCases = {RaceSoundProfile::generic, RaceSoundProfile::arcade};

[[nodiscard]] QString id(RaceSoundProfile profile);    // the raw value, "generic" or "arcade"
[[nodiscard]] QString title(RaceSoundProfile profile); // "Generic", "8-bit Racer"
// Matches the raw value exactly, letter case included; any other text is no profile.
[[nodiscard]] std::optional<RaceSoundProfile> fromId(const QString &text);
} // namespace RaceSoundProfiles

// The cues are synthesised in memory, so the application ships no audio files. Everything here
// is pure: the same cue and profile always give the same bytes.
struct RaceSoundSynthesis
{
    // One tone followed by a pause.
    struct Note
    {
        double frequency = 0; // Hz
        double duration = 0;  // seconds of tone
        double silence = 0;   // seconds of zero samples after the tone

        friend bool operator==(const Note &, const Note &) = default;
    };

    static constexpr int sampleRate = 24000; // samples per second, mono, 16 bit

    [[nodiscard]] static QList<Note> notes(RaceSoundCue cue, RaceSoundProfile profile);
    [[nodiscard]] static std::vector<std::int16_t> samples(RaceSoundCue cue, RaceSoundProfile profile);
    // A complete RIFF/WAVE file of the cue's samples, ready for the sound output.
    [[nodiscard]] static QByteArray wav(RaceSoundCue cue, RaceSoundProfile profile);
};

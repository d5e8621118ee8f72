/*
 * Builds a cue as a WAV file in memory. wav asks samples for the PCM data, samples walks the note
 * list of the cue and profile, and appendNote renders each note, with its fades and trailing
 * pause, onto one growing buffer. The generic profile uses plain sine tones, the arcade profile a
 * sum of odd harmonics.
 */
#include "audio/racesoundsynthesis.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace RaceSoundProfiles {

QString id(RaceSoundProfile profile)
{
    switch (profile) {
    case RaceSoundProfile::generic:
        return u"generic"_s;
    case RaceSoundProfile::arcade:
        return u"arcade"_s;
    }
    // Reached only by a value outside the enumeration; having no default case lets a compiler warn
    // when a profile is added without one.
    return {};
}

QString title(RaceSoundProfile profile)
{
    switch (profile) {
    case RaceSoundProfile::generic:
        return u"Generic"_s;
    case RaceSoundProfile::arcade:
        return u"8-bit Racer"_s;
    }
    return {};
}

std::optional<RaceSoundProfile> fromId(const QString &text)
{
    // Searching through id keeps both directions in step: a new profile needs only its text there
    // and a place in allCases.
    for (auto profile : allCases)
        if (id(profile) == text)
            return profile;
    return std::nullopt;
}

} // namespace RaceSoundProfiles

// The last note of each cue has no pause, so the sound ends with that note's fade. The generic
// finish lasts 3 × 0.19 + 0.45 = 1.02 seconds.
QList<RaceSoundSynthesis::Note> RaceSoundSynthesis::notes(RaceSoundCue cue, RaceSoundProfile profile)
{
    switch (profile) {
    case RaceSoundProfile::generic:
        switch (cue) {
        case RaceSoundCue::countdown:
            return {{880, 0.13, 0}};
        case RaceSoundCue::go:
            return {{1320, 0.42, 0}};
        case RaceSoundCue::finish:
            return {{660, 0.12, 0.07}, {880, 0.12, 0.07}, {1100, 0.12, 0.07}, {1320, 0.45, 0}};
        }
        break;
    case RaceSoundProfile::arcade:
        switch (cue) {
        case RaceSoundCue::countdown:
            return {{740, 0.15, 0}};
        case RaceSoundCue::go:
            return {{740, 0.09, 0}, {1108.73, 0.09, 0}, {1479.98, 0.30, 0}};
        case RaceSoundCue::finish:
            return {{587.33, 0.1, 0.03}, {739.99, 0.1, 0.03}, {659.25, 0.1, 0.03},
                    {987.77, 0.2, 0.05}, {880, 0.1, 0.03},   {1174.66, 0.44, 0}};
        }
        break;
    }
    return {};
}

namespace {

constexpr double kRate = RaceSoundSynthesis::sampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kAttackSeconds = 0.006; // 144 samples of linear rise: no click at the onset
constexpr double kReleaseSamples = 600;  // 25 ms of linear fall, exactly 0 on the last sample
constexpr double kLevel = 0.55;          // headroom, so the summed arcade harmonics never clip
constexpr double kNyquist = kRate / 2;   // harmonics at or above it would alias

// Every step stays in double precision and in the order below: the output is compared byte for
// byte, and a reordered product can move a sample by one.
void appendNote(std::vector<std::int16_t> &out, const RaceSoundSynthesis::Note &note, RaceSoundProfile profile)
{
    // The cast drops any fraction, so a product landing just below a whole number gives one sample
    // fewer.
    const auto n = static_cast<long long>(note.duration * kRate);
    const double angular = note.frequency * kTwoPi;
    for (long long j = 0; j < n; ++j) {
        const double t = double(j) / kRate;
        const double phase = t * angular;
        double v = 0;
        if (profile == RaceSoundProfile::generic) {
            v = std::sin(phase);
        } else {
            double sum = 0;
            // Odd harmonics at strength 1/k are the Fourier series of a square wave, cut here at
            // the ninth. For 1479.98 Hz the ninth would be 13319.82 Hz, above the 12000 Hz limit,
            // so only 1, 3, 5 and 7 are summed.
            for (int k = 1; k <= 9; k += 2) {
                if (note.frequency * k < kNyquist)
                    sum += std::sin(k * phase) / k;
            }
            v = 0.75 * sum;
        }
        // The shortest note, 0.09 s or about 2160 samples, is longer than both ramps together (144
        // + 600), so rise and fall do not overlap.
        const double a = std::min(1.0, t / kAttackSeconds);
        const double r = std::min(1.0, double(n - 1 - j) / kReleaseSamples);
        const double s = r * (a * v) * kLevel;
        // Limited before the cast, because converting a double outside the 16-bit range is
        // undefined.
        const double scaled = s < 1 ? std::max(s, -1.0) * 32767 : 32767;
        out.push_back(static_cast<std::int16_t>(scaled));
    }
    const auto m = static_cast<long long>(note.silence * kRate);
    out.insert(out.end(), std::size_t(m), std::int16_t(0));
}

} // namespace

std::vector<std::int16_t> RaceSoundSynthesis::samples(RaceSoundCue cue, RaceSoundProfile profile)
{
    std::vector<std::int16_t> out;
    for (const auto &note : notes(cue, profile))
        appendNote(out, note, profile);
    return out;
}

QByteArray RaceSoundSynthesis::wav(RaceSoundCue cue, RaceSoundProfile profile)
{
    const auto pcm = samples(cue, profile);
    const auto dataBytes = quint32(pcm.size() * 2);
    // The buffer starts uninitialised, so the writes below must fill it exactly: 44 header bytes,
    // then two per sample.
    QByteArray out(44 + qsizetype(dataBytes), Qt::Uninitialized);
    auto *p = reinterpret_cast<uchar *>(out.data());
    const auto tag = [&p](const char (&text)[5]) {
        std::copy_n(text, 4, p);
        p += 4;
    };
    const auto u32 = [&p](quint32 v) {
        qToLittleEndian(v, p);
        p += 4;
    };
    const auto u16 = [&p](quint16 v) {
        qToLittleEndian(v, p);
        p += 2;
    };
    tag("RIFF");
    // The RIFF size counts the bytes after this field: 44 − 8 = 36, plus the data.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);                  // size of the format chunk
    u16(1);                   // PCM
    u16(1);                   // mono
    u32(quint32(sampleRate)); // samples per second
    // Bytes per second: 24000 × 2 = 48000.
    u32(quint32(sampleRate) * 2);
    u16(2);  // bytes per frame
    u16(16); // bits per sample
    tag("data");
    u32(dataBytes);
    for (auto sample : pcm) {
        qToLittleEndian(sample, p);
        p += 2;
    }
    return out;
}

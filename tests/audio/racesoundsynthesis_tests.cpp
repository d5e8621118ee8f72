/*
 * Checks the synthesis of race cues as 16-bit mono samples at 24 kHz, from note tables through raw
 * samples to WAV bytes. The tests follow that path: notes() gives the tones and silences,
 * samples() renders them end to end, and wav() puts a 44-byte header in front of the same samples.
 * A shared table of six cue and profile pairs drives the general checks, while a few golden values
 * pin exact output. Conversions truncate toward zero, so a change in rounding or in the order of
 * the arithmetic can break exact comparisons.
 */
#include "audio/racesoundsynthesis.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// One row of the shared table; the name goes into the failure trace, so a failing loop tells which
// cue and profile broke.
struct CueCase
{
    const char *name;
    RaceSoundProfile profile;
    RaceSoundCue cue;
    // Length in samples, silences between notes included; the WAV size checks derive their byte
    // counts from it.
    std::size_t samples;
};

// Each count is the summed seconds of the cue's notes times 24000. Generic finish is three notes
// of 0.12 s plus 0.07 s of silence and one of 0.45 s, so 1.02 s and 24480 samples. Changing a
// note's duration or silence means changing its count here as well.
const CueCase kCues[] = {
    {"generic countdown", RaceSoundProfile::generic, RaceSoundCue::countdown, 3120},
    {"generic go", RaceSoundProfile::generic, RaceSoundCue::go, 10080},
    {"generic finish", RaceSoundProfile::generic, RaceSoundCue::finish, 24480},
    {"arcade countdown", RaceSoundProfile::arcade, RaceSoundCue::countdown, 3600},
    {"arcade go", RaceSoundProfile::arcade, RaceSoundCue::go, 11520},
    {"arcade finish", RaceSoundProfile::arcade, RaceSoundCue::finish, 29040},
};

// Reads a little-endian field byte by byte from its offset, so the result doesn't depend on the
// host's byte order. The caller must make sure that four bytes exist at the offset.
quint32 u32At(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 u16At(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

// Copies the first n samples; n must not exceed the size, since the iterator arithmetic has no
// bounds check.
std::vector<std::int16_t> head(const std::vector<std::int16_t> &s, std::size_t n)
{
    return {s.begin(), s.begin() + std::ptrdiff_t(n)};
}

std::vector<std::int16_t> tail(const std::vector<std::int16_t> &s, std::size_t n)
{
    return {s.end() - std::ptrdiff_t(n), s.end()};
}

} // namespace

TEST(RaceSoundProfile, ListsProfilesInOrderWithTitles)
{
    ASSERT_EQ(RaceSoundProfiles::allCases.size(), 2U);
    EXPECT_EQ(RaceSoundProfiles::allCases[0], RaceSoundProfile::generic);
    EXPECT_EQ(RaceSoundProfiles::allCases[1], RaceSoundProfile::arcade);
    // The id is the string that fromId reads back, while the title is separate display text:
    // arcade has the title "8-bit Racer".
    EXPECT_EQ(RaceSoundProfiles::id(RaceSoundProfile::generic), QStringLiteral("generic"));
    EXPECT_EQ(RaceSoundProfiles::id(RaceSoundProfile::arcade), QStringLiteral("arcade"));
    EXPECT_EQ(RaceSoundProfiles::title(RaceSoundProfile::generic), QStringLiteral("Generic"));
    EXPECT_EQ(RaceSoundProfiles::title(RaceSoundProfile::arcade), QStringLiteral("8-bit Racer"));
}

// Parsing is case-sensitive and doesn't trim, and a null string gives no profile rather than a
// default.
TEST(RaceSoundProfile, ReadsOnlyTheExactRawValue)
{
    EXPECT_EQ(RaceSoundProfiles::fromId(QStringLiteral("arcade")), RaceSoundProfile::arcade);
    EXPECT_EQ(RaceSoundProfiles::fromId(QStringLiteral("generic")), RaceSoundProfile::generic);
    EXPECT_EQ(RaceSoundProfiles::fromId(QStringLiteral("Arcade")), std::nullopt);
    EXPECT_EQ(RaceSoundProfiles::fromId(QStringLiteral(" arcade")), std::nullopt);
    EXPECT_EQ(RaceSoundProfiles::fromId(QString()), std::nullopt);
}

// A note is written as frequency in Hz, then seconds of tone, then seconds of silence after it.
// The last note of these cues has no silence, so a cue ends with its sound.
TEST(RaceSoundSynthesis, NoteTablesMatchTheCues)
{
    using N = RaceSoundSynthesis::Note;
    EXPECT_EQ(RaceSoundSynthesis::notes(RaceSoundCue::countdown, RaceSoundProfile::generic), QList<N>({{880, 0.13, 0}}));
    EXPECT_EQ(RaceSoundSynthesis::notes(RaceSoundCue::go, RaceSoundProfile::generic), QList<N>({{1320, 0.42, 0}}));
    EXPECT_EQ(RaceSoundSynthesis::notes(RaceSoundCue::finish, RaceSoundProfile::generic),
              QList<N>({{660, 0.12, 0.07}, {880, 0.12, 0.07}, {1100, 0.12, 0.07}, {1320, 0.45, 0}}));
    EXPECT_EQ(RaceSoundSynthesis::notes(RaceSoundCue::countdown, RaceSoundProfile::arcade), QList<N>({{740, 0.15, 0}}));
    EXPECT_EQ(RaceSoundSynthesis::notes(RaceSoundCue::go, RaceSoundProfile::arcade),
              QList<N>({{740, 0.09, 0}, {1108.73, 0.09, 0}, {1479.98, 0.30, 0}}));
    EXPECT_EQ(RaceSoundSynthesis::notes(RaceSoundCue::finish, RaceSoundProfile::arcade),
              QList<N>({{587.33, 0.1, 0.03},
                        {739.99, 0.1, 0.03},
                        {659.25, 0.1, 0.03},
                        {987.77, 0.2, 0.05},
                        {880, 0.1, 0.03},
                        {1174.66, 0.44, 0}}));
}

TEST(RaceSoundSynthesis, SampleCountsOfEveryCue)
{
    for (const auto &c : kCues) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RaceSoundSynthesis::samples(c.cue, c.profile).size(), c.samples);
        // The header takes 44 bytes and each mono 16-bit sample two, so 3120 samples give 6284
        // bytes.
        EXPECT_EQ(std::size_t(RaceSoundSynthesis::wav(c.cue, c.profile).size()), 44 + 2 * c.samples);
    }
}

TEST(RaceSoundSynthesis, GenericCountdownGoldenSamples)
{
    const auto s = RaceSoundSynthesis::samples(RaceSoundCue::countdown, RaceSoundProfile::generic);
    EXPECT_EQ(head(s, 6), (std::vector<std::int16_t>{0, 28, 111, 239, 398, 571}));
    EXPECT_EQ(tail(s, 3), (std::vector<std::int16_t>{58, 26, 0}));
    // The product is 18021.85, and truncation toward zero gives 18021 at the top and -18021 at the
    // bottom; rounding would give 18022.
    EXPECT_EQ(*std::max_element(s.begin(), s.end()), 18021); // 0.55 × 32767, truncated
    EXPECT_EQ(*std::min_element(s.begin(), s.end()), -18021);
}

TEST(RaceSoundSynthesis, ArcadeCountdownGoldenSamples)
{
    const auto s = RaceSoundSynthesis::samples(RaceSoundCue::countdown, RaceSoundProfile::arcade);
    EXPECT_EQ(head(s, 6), (std::vector<std::int16_t>{0, 74, 167, 200, 289, 396}));
    EXPECT_EQ(s.back(), 0);
    EXPECT_EQ(*std::max_element(s.begin(), s.end()), 12551);
    EXPECT_EQ(*std::min_element(s.begin(), s.end()), -12551);
}

// Walks the notes and the samples in parallel, with the running offset marking where the next note
// must begin. Tones that begin and end at zero can join without a jump, which matters in arcade
// GO, where notes follow each other with no silence.
TEST(RaceSoundSynthesis, EveryToneStartsAndEndsAtZeroAndSilencesAreZero)
{
    for (const auto &c : kCues) {
        SCOPED_TRACE(c.name);
        const auto s = RaceSoundSynthesis::samples(c.cue, c.profile);
        std::size_t at = 0;
        for (const auto &note : RaceSoundSynthesis::notes(c.cue, c.profile)) {
            const auto tone = std::size_t(note.duration * RaceSoundSynthesis::sampleRate);
            const auto silence = std::size_t(note.silence * RaceSoundSynthesis::sampleRate);
            // Stops the test before the checks below could index past the end of the samples.
            ASSERT_LE(at + tone + silence, s.size());
            EXPECT_EQ(s[at], 0) << "first sample of the note at " << at;
            EXPECT_EQ(s[at + tone - 1], 0) << "last sample of the tone at " << at;
            EXPECT_GT(*std::max_element(s.begin() + std::ptrdiff_t(at), s.begin() + std::ptrdiff_t(at + tone)), 10000)
                << "the tone sounds";
            // With a silence of zero the range is empty and all_of holds, so back-to-back notes
            // pass.
            EXPECT_TRUE(std::all_of(s.begin() + std::ptrdiff_t(at + tone), s.begin() + std::ptrdiff_t(at + tone + silence),
                                    [](std::int16_t v) { return v == 0; }));
            at += tone + silence;
        }
        // The offset must land exactly on the end, so no samples may be left over after the last
        // note.
        EXPECT_EQ(at, s.size());
    }
}

TEST(RaceSoundSynthesis, SilencesAddTheirZeroSamples)
{
    // 0.07 s, 0.03 s and 0.05 s of silence are 1680, 720 and 1200 samples.
    struct Case { double seconds; std::size_t samples; };
    for (const Case c : {Case{0.07, 1680}, Case{0.03, 720}, Case{0.05, 1200}, Case{0, 0}}) {
        SCOPED_TRACE(c.seconds);
        // The product is truncated, not rounded, so a result just below 1680 would lose a sample.
        // These durations must therefore come out at or just above the whole number.
        EXPECT_EQ(std::size_t(c.seconds * RaceSoundSynthesis::sampleRate), c.samples);
    }
}

TEST(RaceSoundSynthesis, SamplesNeverReachTheClamp)
{
    for (const auto &c : kCues) {
        SCOPED_TRACE(c.name);
        const auto s = RaceSoundSynthesis::samples(c.cue, c.profile);
        const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
        // Full scale is 32767, so the strict bounds show that the loudest sample stays below the
        // limit and no waveform is flattened.
        EXPECT_GT(*lo, -32767);
        EXPECT_LT(*hi, 32767);
    }
}

TEST(RaceSoundSynthesis, HighArcadeNoteLeavesOutTheNinthHarmonic)
{
    // 9 × 1479.98 Hz is above 12 kHz, so the GO tone's last note sums harmonics 1, 3, 5 and 7.
    const auto s = RaceSoundSynthesis::samples(RaceSoundCue::go, RaceSoundProfile::arcade);
    // The first two notes last 0.09 s each, 2160 samples, with no silence between them; the third
    // lasts 0.30 s, which is 7200 samples.
    const std::size_t start = 2160 + 2160;
    const int n = 7200;
    // Recomputes one sample from the odd harmonics up to the given one, each weighted by 1/k. Keep
    // the grouping of the multiplications: floating-point rounding depends on it, and a tiny
    // difference can move a truncated sample by one.
    const auto expected = [n](int j, int highest) {
        const double t = j / 24000.0;
        const double phase = t * (1479.98 * (2.0 * std::numbers::pi));
        double sum = 0;
        for (int k = 1; k <= highest; k += 2)
            sum += std::sin(k * phase) / k;
        // The attack rises over 6 ms, 144 samples, and the release falls over the last 600 steps
        // to zero at j = n - 1.
        const double a = std::min(1.0, t / 0.006);
        const double r = std::min(1.0, double(n - 1 - j) / 600);
        return std::int16_t(std::max(r * (a * (0.75 * sum)) * 0.55, -1.0) * 32767);
    };
    int differsFromNineHarmonics = 0;
    // These positions lie after the attack and before the release, which starts past j = 6599, so
    // both gains are 1 and the harmonics alone decide the value.
    for (int j : {150, 1001, 2500, 4444, 6000}) {
        SCOPED_TRACE(j);
        EXPECT_EQ(s[start + std::size_t(j)], expected(j, 7));
        differsFromNineHarmonics += s[start + std::size_t(j)] != expected(j, 9);
    }
    // Without a difference at one position or more, the matches above couldn't tell seven
    // harmonics from nine.
    EXPECT_GT(differsFromNineHarmonics, 0);
}

TEST(RaceSoundSynthesis, WavHeaderDescribesMono16BitAt24kHz)
{
    for (const auto &c : kCues) {
        SCOPED_TRACE(c.name);
        const QByteArray wav = RaceSoundSynthesis::wav(c.cue, c.profile);
        const auto n = quint32(c.samples);
        EXPECT_EQ(wav.first(4), "RIFF");
        // The RIFF size leaves out its own field and the tag before it, 8 bytes, hence 36 rather
        // than 44 plus the data.
        EXPECT_EQ(u32At(wav, 4), 36 + 2 * n);
        EXPECT_EQ(wav.sliced(8, 4), "WAVE");
        EXPECT_EQ(wav.sliced(12, 4), "fmt ");
        EXPECT_EQ(u32At(wav, 16), 16U);
        EXPECT_EQ(u16At(wav, 20), 1U);
        EXPECT_EQ(u16At(wav, 22), 1U);
        EXPECT_EQ(u32At(wav, 24), 24000U);
        // Bytes per second: 24000 samples of 2 bytes.
        EXPECT_EQ(u32At(wav, 28), 48000U);
        EXPECT_EQ(u16At(wav, 32), 2U);
        EXPECT_EQ(u16At(wav, 34), 16U);
        EXPECT_EQ(wav.sliced(36, 4), "data");
        EXPECT_EQ(u32At(wav, 40), 2 * n);
    }
}

TEST(RaceSoundSynthesis, GenericCountdownWavBytes)
{
    const QByteArray wav = RaceSoundSynthesis::wav(RaceSoundCue::countdown, RaceSoundProfile::generic);
    ASSERT_EQ(wav.size(), 6284);
    EXPECT_EQ(u32At(wav, 4), 6276U);
    EXPECT_EQ(u32At(wav, 40), 6240U);
    // Samples follow the header as little-endian signed 16-bit values: 0, 28, 111, …
    EXPECT_EQ(wav.sliced(44, 6), QByteArray::fromHex("00001c006f00"));
    const auto s = RaceSoundSynthesis::samples(RaceSoundCue::countdown, RaceSoundProfile::generic);
    for (std::size_t i = 0; i < s.size(); ++i)
        ASSERT_EQ(qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * qsizetype(i)), s[i]) << i;
    // The lowest sample, −18021, as bytes.
    const auto lowest = std::size_t(std::min_element(s.begin(), s.end()) - s.begin());
    // As an unsigned 16-bit value -18021 is 65536 - 18021 = 47515, or 0xB99B, stored low byte
    // first.
    EXPECT_EQ(wav.sliced(44 + 2 * qsizetype(lowest), 2), QByteArray::fromHex("9bb9"));
}

TEST(RaceSoundSynthesis, SameCueGivesIdenticalBytes)
{
    for (const auto &c : kCues) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RaceSoundSynthesis::wav(c.cue, c.profile), RaceSoundSynthesis::wav(c.cue, c.profile));
    }
    // Shows that the profile reaches the output; the lengths differ too, 10080 samples against
    // 11520.
    EXPECT_NE(RaceSoundSynthesis::wav(RaceSoundCue::go, RaceSoundProfile::generic),
              RaceSoundSynthesis::wav(RaceSoundCue::go, RaceSoundProfile::arcade));
}

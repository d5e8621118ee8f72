/*
 * Builds small WAV files in memory and hands them to createPlayer(), which gives either a player
 * or an error sentence. The header fields are parameters, so one builder yields the accepted files
 * and several of the refused ones, while others are made by damaging its output. Only the last
 * test starts playback.
 */
#include "platform/soundoutput.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A minimal RIFF/WAVE file: 16-bit samples, mono or stereo, at the given rate.
QByteArray wav(int samples, quint16 bits = 16, quint16 encoding = 1, quint16 channels = 1, quint32 rate = 24000)
{
    QByteArray out;
    const auto u32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    const auto u16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    // Two bytes per sample whatever bits says, so the 8-bit and floating point cases differ from
    // an accepted file in their header fields alone. Ten stereo samples give 10 * 2 * 2 = 40 bytes
    // of silence.
    const quint32 data = quint32(samples) * 2 * channels;
    out.append("RIFF");
    u32(36 + data);
    out.append("WAVEfmt ");
    u32(16);
    u16(encoding);
    u16(channels);
    u32(rate);
    u32(rate * 2 * channels);
    u16(quint16(2 * channels));
    u16(bits);
    out.append("data");
    u32(data);
    out.append(QByteArray(qsizetype(data), '\0'));
    return out;
}

} // namespace

TEST(QtSoundOutput, MakesPlayersOf16BitPcm)
{
    QtSoundOutput output;
    for (const auto &data : {wav(2400), wav(10, 16, 1, 2, 44100), wav(0)}) {
        auto player = output.createPlayer(data);
        ASSERT_TRUE(player) << player.error().toStdString();
        player.value()->setVolume(0.5F);
        player.value()->stop();
    }
}

TEST(QtSoundOutput, RefusesDataItCannotPlay)
{
    struct Case
    {
        const char *name;
        QByteArray data;
    };
    QByteArray truncated = wav(100);
    // The header still announces 200 bytes of data, but only 190 follow it.
    truncated.chop(10);
    QByteArray noFormat = wav(10);
    // Offset 12 comes after RIFF, the size and WAVE, so this overwrites the format chunk's name
    // and leaves its contents in place.
    noFormat.replace(12, 4, "junk");
    const Case cases[] = {
        {"empty", QByteArray()},
        {"not RIFF", QByteArray(64, 'x')},
        {"8-bit samples", wav(10, 8)},
        {"floating point", wav(10, 32, 3)},
        {"six channels", wav(10, 16, 1, 6)},
        {"data longer than the file", truncated},
        {"no format chunk", noFormat},
    };
    QtSoundOutput output;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto player = output.createPlayer(c.data);
        ASSERT_FALSE(player);
        EXPECT_EQ(player.error(), QStringLiteral("The sound is not a 16-bit PCM WAV file."));
    }
}

TEST(QtSoundOutput, SaysWhetherPlaybackStarted)
{
    // Machines without an output device are normal; then playing reports that nothing started.
    QtSoundOutput output;
    auto player = output.createPlayer(wav(240));
    ASSERT_TRUE(player);
    const bool started = player.value()->play(0.0F);
    // Only the absence of a device settles the answer; with one present, either result passes.
    if (QMediaDevices::audioOutputs().isEmpty()) {
        EXPECT_FALSE(started);
    }
    player.value()->stop();
}

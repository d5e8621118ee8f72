#pragma once

#include "platform/result.h"

#include <QByteArray>

#include <memory>

// One in-memory sound, decoded once and ready to start again and again from its beginning.
class SoundPlayer
{
public:
    virtual ~SoundPlayer();

    // Starts from the beginning at a linear volume 0…1; false when no output would start.
    [[nodiscard]] virtual bool play(float volume) = 0;
    virtual void setVolume(float volume) = 0; // takes effect at once while it sounds
    virtual void stop() = 0;
};

// Audio output for synthesised WAV data. A machine without an output device is normal: players
// are still created, and play() says that it could not start.
class SoundOutput
{
public:
    virtual ~SoundOutput();

    // A player of a RIFF/WAVE file held in memory, or the reason the data cannot be played.
    [[nodiscard]] virtual Result<std::unique_ptr<SoundPlayer>> createPlayer(const QByteArray &wav) = 0;
};

// QtMultimedia output: each player feeds its PCM to a QAudioSink on the default output device.
// Reads 16-bit PCM WAV data; the sink is opened in that format when a sound starts.
class QtSoundOutput final : public SoundOutput
{
public:
    [[nodiscard]] Result<std::unique_ptr<SoundPlayer>> createPlayer(const QByteArray &wav) override;
};

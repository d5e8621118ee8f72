#pragma once

#include "platform/soundoutput.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Silent sound output that records what it is asked to do in a state the test keeps after
// handing the output over; the same state also holds the test's knobs.
class FakeSoundOutput final : public SoundOutput
{
public:
    struct State
    {
        std::optional<QString> createFailure; // when set, createPlayer() fails with it
        bool refuseToStart = false;           // play() reports that nothing started

        int createCalls = 0;        // createPlayer() calls, failed ones included
        QList<QByteArray> created;  // WAV data of every player made, in order
        QList<int> plays;           // per play(): index of the player in created
        QList<float> playVolumes;   // per play(): the volume
        QList<int> stops;           // per stop(): index of the player in created
        QList<float> volumeChanges; // setVolume() calls
    };

    FakeSoundOutput() = default;
    explicit FakeSoundOutput(std::shared_ptr<State> state) : state(std::move(state)) {}

    [[nodiscard]] Result<std::unique_ptr<SoundPlayer>> createPlayer(const QByteArray &wav) override;

    std::shared_ptr<State> state = std::make_shared<State>();
};

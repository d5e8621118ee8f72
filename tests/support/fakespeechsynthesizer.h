#pragma once

#include "platform/speechsynthesizer.h"

#include <QList>
#include <QString>

#include <memory>

// Silent speech: installed voices are whatever the test says, speaking lasts until the test
// ends it, and every call is recorded in a log the test keeps after handing the fake over.
class FakeSpeechSynthesizer final : public SpeechSynthesizer
{
public:
    struct Utterance
    {
        QString text;
        QString voiceIdentifier;
        double rate = 0;
        friend bool operator==(const Utterance &, const Utterance &) = default;
    };
    struct State
    {
        QList<SpeechVoice> voices;
        QList<Utterance> spoken;
        bool speaking = false; // set by speak(), cleared by stop() or the test
        int stops = 0;
        int voiceListings = 0;
    };

    FakeSpeechSynthesizer() = default;
    explicit FakeSpeechSynthesizer(std::shared_ptr<State> state) : state(std::move(state)) {}

    [[nodiscard]] QList<SpeechVoice> installedVoices() override;
    void speak(const QString &text, const QString &voiceIdentifier, double rate) override;
    [[nodiscard]] bool isSpeaking() const override { return state->speaking; }
    void stop() override;

    std::shared_ptr<State> state = std::make_shared<State>();
};

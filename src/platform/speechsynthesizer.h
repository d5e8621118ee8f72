#pragma once

#include <QList>
#include <QString>

#include <memory>

// One installed speech voice as the platform reports it.
struct SpeechVoice
{
    QString identifier; // stable across runs: the same voice keeps its identifier
    QString name;
    QString language; // BCP 47 with a hyphen, such as "en-US"
    int quality = 1;  // 1 default, 2 enhanced, 3 premium

    friend bool operator==(const SpeechVoice &, const SpeechVoice &) = default;
};

// Text to speech: speaks one text at a time with a chosen voice, says whether it is speaking,
// and stops at once on request. Speech runs inside the platform; nothing here blocks.
class SpeechSynthesizer
{
public:
    virtual ~SpeechSynthesizer();

    static constexpr double kDefaultRate = 0.0; // the platform's normal pace (−1 slowest … 1 fastest)

    [[nodiscard]] virtual QList<SpeechVoice> installedVoices() = 0;
    // An empty or unknown identifier speaks with the platform's default voice.
    virtual void speak(const QString &text, const QString &voiceIdentifier, double rate) = 0;
    [[nodiscard]] virtual bool isSpeaking() const = 0;
    virtual void stop() = 0;
};

// QtTextToSpeech on the default engine. Qt 6.4 voices carry a name and a locale but neither an
// identifier nor a quality, so the identifier is "engine:language:name" and the quality 1.
// The engine is loaded on first use.
class QtSpeechSynthesizer final : public SpeechSynthesizer
{
public:
    QtSpeechSynthesizer();
    ~QtSpeechSynthesizer() override;

    [[nodiscard]] QList<SpeechVoice> installedVoices() override;
    void speak(const QString &text, const QString &voiceIdentifier, double rate) override;
    [[nodiscard]] bool isSpeaking() const override;
    void stop() override;

private:
    struct Engine;
    Engine &engine();

    std::unique_ptr<Engine> m_engine; // loaded on first use
};

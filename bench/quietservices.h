#pragma once

#include "platform/secretstore.h"
#include "platform/soundoutput.h"
#include "platform/speechsynthesizer.h"

#include <QCoroTask>

#include <memory>

// Stand-ins for the speech, sound and secret services, so a benchmark times only our own code:
// no voice speaks, no sound plays and nothing is kept.
class SilentSpeech final : public SpeechSynthesizer
{
public:
    QList<SpeechVoice> installedVoices() override { return {}; }
    void speak(const QString &, const QString &, double) override {}
    [[nodiscard]] bool isSpeaking() const override { return false; }
    void stop() override {}
};

class SilentOutput final : public SoundOutput
{
public:
    Result<std::unique_ptr<SoundPlayer>> createPlayer(const QByteArray &) override
    {
        return Failure{QStringLiteral("silent")};
    }
};

class NoSecrets final : public SecretStore
{
public:
    QCoro::Task<std::optional<QByteArray>> read(QString, QString, bool) override { co_return std::nullopt; }
    QCoro::Task<bool> write(QString, QString, QByteArray) override { co_return false; }
    QCoro::Task<void> remove(QString, QString) override { co_return; }
};

#pragma once

#include "audio/raceannouncer.h"
#include "audio/racesounds.h"
#include "live/oarfestbroadcast.h"
#include "session/sessionstore.h"
#include "platform/secretstore.h"
#include "platform/soundoutput.h"
#include "platform/speechsynthesizer.h"

#include <QCoroTask>

#include <functional>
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
    QCoro::Task<WriteStatus> write(QString, QString, QByteArray) override { co_return WriteStatus{.status = -1}; }
    QCoro::Task<void> remove(QString, QString) override { co_return; }
};

// A session store's collaborators that speak, play and keep nothing: a silent announcer and race
// sounds, and a broadcast whose publisher key is never found.
inline std::function<SessionCollaborators()> quietCollaborators(Preferences &preferences, Clock &clock)
{
    return [&preferences, &clock] {
        SessionCollaborators c;
        c.announcer = std::make_unique<RaceAnnouncer>(preferences, clock, std::make_unique<SilentSpeech>());
        c.raceSounds = std::make_unique<RaceSounds>(preferences, clock, RaceSounds::Playback{},
                                                    std::make_unique<SilentOutput>());
        c.makeBroadcast = [&preferences, &clock](const QString &file) {
            OarfestBroadcast::Services s;
            s.keyReader = [](QString, bool) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
            s.keyWriter = [](QString, QString) -> QCoro::Task<Result<void>> { co_return success; };
            return std::make_unique<OarfestBroadcast>(file, clock, preferences, std::move(s));
        };
        return c;
    };
}

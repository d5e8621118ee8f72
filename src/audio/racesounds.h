#pragma once

#include "audio/racesoundsequence.h"
#include "audio/racesoundsynthesis.h"
#include "platform/clock.h"
#include "platform/result.h"
#include "platform/soundoutput.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class Preferences;

// Plays the race cues: a beep for each of the last three seconds of the start countdown, the
// GO tone at the start and the finish jingle, in the operator's sound profile and volume. Keeps
// those settings in the preferences, synthesises each (profile, cue) once and keeps one
// prepared player per cue. Main thread only.
class RaceSounds : public QObject
{
    Q_OBJECT
    Q_PROPERTY(RaceSoundProfile profile READ profile WRITE setProfile NOTIFY profileChanged FINAL)
    Q_PROPERTY(bool startEnabled READ startEnabled WRITE setStartEnabled NOTIFY startEnabledChanged FINAL)
    Q_PROPERTY(bool finishEnabled READ finishEnabled WRITE setFinishEnabled NOTIFY finishEnabledChanged FINAL)
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged FINAL)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged FINAL) // empty: no failure to show

public:
    // Replaces audio output entirely when set: receives the cue, the profile and the volume.
    using Playback = std::function<void(RaceSoundCue, RaceSoundProfile, float)>;

    static inline const QString kProfileKey = QStringLiteral("raceSounds.profile");
    static inline const QString kStartKey = QStringLiteral("raceSounds.start");
    static inline const QString kFinishKey = QStringLiteral("raceSounds.finish");
    static inline const QString kVolumeKey = QStringLiteral("raceSounds.volume");
    static constexpr double kDefaultVolume = 0.6;

    // Reads the four settings; synthesises nothing and creates no player yet. Without an output
    // the platform's default device is used; the clock paces the start preview.
    RaceSounds(Preferences &preferences, Clock &clock, Playback playback = {},
               std::unique_ptr<SoundOutput> output = nullptr, QObject *parent = nullptr);
    ~RaceSounds() override;

    [[nodiscard]] RaceSoundProfile profile() const { return m_profile; }
    [[nodiscard]] bool startEnabled() const { return m_startEnabled; }
    [[nodiscard]] bool finishEnabled() const { return m_finishEnabled; }
    [[nodiscard]] double volume() const { return m_volume; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }

    // Each setter stores the value at once, even when it is unchanged.
    void setProfile(RaceSoundProfile profile);  // and stops any sound
    void setStartEnabled(bool enabled);         // switching off stops any sound
    void setFinishEnabled(bool enabled);        // switching off stops any sound
    void setVolume(double volume);              // stored unchanged; a sounding cue follows at once

    // Stops any sound, arms a new countdown and prepares the three players of the profile.
    Q_INVOKABLE void beginCountdown();
    // Whole seconds left in the start countdown: 3, 2, 1 beep, 0 is GO; each at most once.
    Q_INVOKABLE void countdown(int remaining);
    Q_INVOKABLE void finish();
    Q_INVOKABLE void stop();
    // The start sequence at 0, 1, 2 and 3 s, whether or not the start cues are switched on.
    Q_INVOKABLE void previewStart();
    Q_INVOKABLE void previewFinish();

Q_SIGNALS:
    void profileChanged();
    void startEnabledChanged();
    void finishEnabledChanged();
    void volumeChanged();
    void errorChanged();

private:
    // After a write of a setting: says when it did not reach the user defaults, and takes back
    // such a sentence once a later write does.
    void noteKept(const Result<void> &written);
    using Key = std::pair<RaceSoundProfile, RaceSoundCue>;

    void play(RaceSoundCue cue);
    [[nodiscard]] Result<SoundPlayer *> preparedPlayer(RaceSoundCue cue);
    void advancePreview();
    void setError(std::optional<QString> error);

    RaceSoundProfile m_profile = RaceSoundProfile::generic;
    bool m_startEnabled = true;
    bool m_finishEnabled = true;
    double m_volume = kDefaultVolume;
    std::optional<QString> m_error;
    Preferences &m_preferences;
    Playback m_playback;
    std::unique_ptr<SoundOutput> m_output;
    Clock &m_clock;
    SoundPlayer *m_player = nullptr; // the cue now sounding; always one of m_preparedPlayers
    std::map<Key, std::unique_ptr<SoundPlayer>> m_preparedPlayers;
    RaceSoundSequence m_sequence;
    std::unique_ptr<Timer> m_previewTimer; // running while a start preview waits for its next cue
    int m_previewNext = 0;
    std::map<Key, QByteArray> m_cache; // WAV bytes; never emptied
};

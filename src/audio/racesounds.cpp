/*
 * Plays the race cues one at a time, either through a prepared player or through the m_playback
 * hook that replaces audio output. Race calls and previews both end in play(), which gets its
 * player from preparedPlayer(); that builds the WAV bytes and the player on first use and keeps
 * both. Call beginCountdown() before the countdown() calls of a race, as it arms m_sequence and
 * prepares the players ahead of the first beep. m_player only borrows from m_preparedPlayers, and
 * stop() lets go of it and ends a running preview.
 */
#include "audio/racesounds.h"

#include "platform/preferences.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// NaN falls to 0 rather than passing through std::clamp.
float unitVolume(double volume)
{
    return volume > 1 ? 1.0F : volume > 0 ? float(volume) : 0.0F;
}

} // namespace

RaceSounds::RaceSounds(Preferences &preferences, Clock &clock, Playback playback, std::unique_ptr<SoundOutput> output,
                       QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_playback(std::move(playback))
    , m_output(output ? std::move(output) : std::make_unique<QtSoundOutput>())
    , m_clock(clock)
{
    // Reading writes nothing back: a stored volume of 1.7 reads as 1 and stays 1.7 until set.
    m_profile = m_preferences.stringValue(kProfileKey) == u"arcade"_s ? RaceSoundProfile::arcade
                                                                       : RaceSoundProfile::generic;
    m_startEnabled = m_preferences.boolValue(kStartKey).value_or(true);
    m_finishEnabled = m_preferences.boolValue(kFinishKey).value_or(true);
    const double volume = m_preferences.doubleValue(kVolumeKey).value_or(kDefaultVolume);
    // A stored NaN or infinity gives the default volume, as std::clamp would let a NaN through.
    m_volume = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : kDefaultVolume;
}

RaceSounds::~RaceSounds() = default;

void RaceSounds::setProfile(RaceSoundProfile profile)
{
    noteKept(m_preferences.setString(kProfileKey, RaceSoundProfiles::id(profile)));
    const bool changed = m_profile != profile;
    m_profile = profile;
    if (changed)
        Q_EMIT profileChanged();
    // A cue of the old profile must not sound on. Its players stay in the map under their own key,
    // so switching back needs no new synthesis.
    stop();
}

void RaceSounds::setStartEnabled(bool enabled)
{
    noteKept(m_preferences.setBool(kStartKey, enabled));
    const bool changed = m_startEnabled != enabled;
    m_startEnabled = enabled;
    if (changed)
        Q_EMIT startEnabledChanged();
    // This silences whatever is sounding, a finish jingle or a preview included.
    if (!enabled)
        stop();
}

void RaceSounds::setFinishEnabled(bool enabled)
{
    noteKept(m_preferences.setBool(kFinishKey, enabled));
    const bool changed = m_finishEnabled != enabled;
    m_finishEnabled = enabled;
    if (changed)
        Q_EMIT finishEnabledChanged();
    if (!enabled)
        stop();
}

void RaceSounds::setVolume(double volume)
{
    noteKept(m_preferences.setDouble(kVolumeKey, volume));
    const bool changed = m_volume != volume;
    // The raw value is kept and limited only where it is used: 1.7 is reported as 1.7 but plays as
    // 1.
    m_volume = volume;
    // The cue still sounding follows the slider at once.
    if (m_player)
        m_player->setVolume(unitVolume(volume));
    if (changed)
        Q_EMIT volumeChanged();
}

void RaceSounds::beginCountdown()
{
    stop();
    // One above the first beeping second, so 3, 2, 1 and GO are all still to come.
    m_sequence.previousCountdown = 4;
    if (m_playback)
        return;
    // Synthesis and decoding happen now, before the first beep is due.
    for (auto cue : {RaceSoundCue::countdown, RaceSoundCue::go, RaceSoundCue::finish}) {
        // The call matters for filling m_preparedPlayers. After a failure the sequence stays
        // armed, and play() tries again when the cue is due.
        const auto player = preparedPlayer(cue);
        if (!player) {
            setError(u"Could not prepare race sounds: "_s + player.error());
            return;
        }
    }
}

void RaceSounds::countdown(int remaining)
{
    // The sequence records the second even while start sounds are off, so switching them back
    // on mid-countdown sounds only the seconds not yet reported.
    const auto cue = m_sequence.countdown(remaining);
    if (cue && m_startEnabled)
        play(*cue);
}

void RaceSounds::finish()
{
    // Stopping comes before the switch is checked, so a leftover start cue or preview ends even
    // with finish sounds off.
    stop();
    if (m_finishEnabled)
        play(RaceSoundCue::finish);
}

void RaceSounds::stop()
{
    // Without this, a preview under way would play its next cue after the stop.
    if (m_previewTimer)
        m_previewTimer->stop();
    if (m_player) {
        m_player->stop();
        // The player object lives on in m_preparedPlayers for the next use.
        m_player = nullptr;
    }
}

void RaceSounds::previewStart()
{
    stop();
    // The timer is created and connected once; a new connection for each preview would advance
    // several steps per firing.
    if (!m_previewTimer) {
        m_previewTimer = m_clock.createTimer();
        connect(m_previewTimer.get(), &Timer::fired, this, &RaceSounds::advancePreview);
    }
    m_previewNext = 0;
    advancePreview();
}

void RaceSounds::advancePreview()
{
    static constexpr RaceSoundCue kSequence[] = {RaceSoundCue::countdown, RaceSoundCue::countdown,
                                                 RaceSoundCue::countdown, RaceSoundCue::go};
    if (m_previewNext >= int(std::size(kSequence)))
        return; // the preview ends one second after GO
    // Beeps come at 0, 1 and 2 s and GO at 3 s; the firing at 4 s finds the sequence used up.
    // play() does not touch the preview timer, unlike stop().
    play(kSequence[m_previewNext++]);
    m_previewTimer->start(1.0, false);
}

void RaceSounds::previewFinish()
{
    stop();
    play(RaceSoundCue::finish);
}

void RaceSounds::play(RaceSoundCue cue)
{
    float effective = 1;
    // Written as a negation so that a NaN enters the branch, where the negated test below turns it
    // into silence. That test follows the conversion because a tiny positive double can become 0
    // as a float.
    if (!(m_volume >= 1)) {
        if (m_volume < 0)
            return;
        effective = float(m_volume);
        if (!(effective > 0))
            return; // silent, not even the hook hears of it
    }
    if (m_playback) {
        m_playback(cue, m_profile, effective);
        return;
    }
    // The three countdown beeps share one player, so it may be the very one about to start again.
    if (m_player)
        m_player->stop();
    const auto player = preparedPlayer(cue);
    if (!player) {
        setError(u"Could not play race sound: "_s + player.error());
        return;
    }
    m_player = player.value();
    // A cue that plays clears any error on show, a setting that was not kept included.
    if (m_player->play(effective))
        setError(std::nullopt);
    else
        setError(u"Could not play race sound. Check your audio output."_s);
}

Result<SoundPlayer *> RaceSounds::preparedPlayer(RaceSoundCue cue)
{
    const Key key{m_profile, cue};
    // The profile is part of the key, so after a profile change each cue gets a player of its own
    // on first use.
    if (const auto it = m_preparedPlayers.find(key); it != m_preparedPlayers.end())
        return it->second.get();
    auto bytes = m_cache.find(key);
    if (bytes == m_cache.end())
        bytes = m_cache.emplace(key, RaceSoundSynthesis::wav(cue, m_profile)).first;
    auto created = m_output->createPlayer(bytes->second);
    if (!created)
        return created.failure(); // the bytes stay cached
    // The pointer is read before take() moves ownership into the map. It stays valid when more
    // players are added, since the map holds them by unique_ptr.
    auto *player = created.value().get();
    m_preparedPlayers.emplace(key, created.take());
    return player;
}

void RaceSounds::noteKept(const Result<void> &written)
{
    if (!written)
        setError(kSettingNotKept + written.error());
    else if (m_error && m_error->startsWith(kSettingNotKept))
        setError(std::nullopt);
}

void RaceSounds::setError(std::optional<QString> error)
{
    // A failure that repeats with the same text is announced once.
    if (m_error == error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

/*
 * Shows the store's race sound settings and passes edits on to RaceSounds. The getters read
 * RaceSounds directly, while m_settings and m_previewsEnabled hold what the view was last told,
 * for refresh() to compare against. An edit is checked, handed to RaceSounds and shown once one of
 * its signals leads back to refresh(). Without a store the getters return fixed fallbacks and the
 * edits do nothing. Previews and stop() also need a session that is not busy.
 */
#include "setup/racesoundsettingsmodel.h"

#include "audio/racesounds.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"
#include "shell/windowcontext.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

RaceSoundSettingsModel::RaceSoundSettingsModel(QObject *parent) : WindowModel(parent) {}

void RaceSoundSettingsModel::followInputs(WindowContext &context)
{
    // The list compiles only because these five signals have the same signature; one with other
    // parameters needs its own follow().
    for (auto signal : {&RaceSounds::profileChanged, &RaceSounds::startEnabledChanged,
                        &RaceSounds::finishEnabledChanged, &RaceSounds::volumeChanged, &RaceSounds::errorChanged})
        follow(sounds(), signal, &RaceSoundSettingsModel::refresh);
    // busy() follows the phase and the warm-up's running and paused flags.
    follow(context.store(), &SessionStore::phaseChanged, &RaceSoundSettingsModel::refresh);
    for (auto signal : {&SessionWarmup::runningChanged, &SessionWarmup::pausedChanged})
        follow(warmup(), signal, &RaceSoundSettingsModel::refresh);
}

void RaceSoundSettingsModel::refresh()
{
    // The settings are compared as one value, so a move in one of them signals them all. The
    // preview state is compared separately, so a session turning busy does not by itself announce
    // the settings as changed.
    updateShown(m_settings, settings(), &RaceSoundSettingsModel::settingsChanged);
    updateShown(m_previewsEnabled, previewsEnabled(), &RaceSoundSettingsModel::previewsEnabledChanged);
}

RaceSoundSettingsModel::Settings RaceSoundSettingsModel::settings() const
{
    return {.profileIndex = profileIndex(),
            .profileDescription = profileDescription(),
            .startEnabled = startEnabled(),
            .finishEnabled = finishEnabled(),
            .volume = volume(),
            .volumeText = volumeText(),
            .error = error()};
}

// Null without a store, so each caller tests the pointer before using it.
RaceSounds *RaceSoundSettingsModel::sounds() const
{
    SessionStore *store = this->store();
    return store ? &store->raceSounds() : nullptr;
}

bool RaceSoundSettingsModel::previewsEnabled() const
{
    const SessionStore *store = this->store();
    // With no store there is no busy session, so this is true; the preview methods test sounds()
    // as well and still play nothing.
    return !store || !store->busy();
}

QStringList RaceSoundSettingsModel::profileTitles()
{
    QStringList titles;
    for (RaceSoundProfile profile : RaceSoundProfiles::allCases)
        titles.append(RaceSoundProfiles::title(profile));
    return titles;
}

int RaceSoundSettingsModel::profileIndex() const
{
    const RaceSounds *sounds = this->sounds();
    if (!sounds)
        return 0;
    const auto &cases = RaceSoundProfiles::allCases;
    // The position in allCases, the order profileTitles() also uses, so index and title belong
    // together. A profile not in the list would give the list's size, one past the last title.
    return int(std::find(cases.begin(), cases.end(), sounds->profile()) - cases.begin());
}

QString RaceSoundSettingsModel::profileDescription() const
{
    const RaceSounds *sounds = this->sounds();
    // Every profile other than arcade, and a missing store, gets the beep description below.
    if (sounds && sounds->profile() == RaceSoundProfile::arcade)
        return u"Original chiptune racing sounds: crisp countdown pulses, an ascending GO cue, and a short victory jingle."_s;
    return u"Three short beeps, then a higher, longer GO tone. A short rising jingle marks the finish."_s;
}

bool RaceSoundSettingsModel::startEnabled() const
{
    const RaceSounds *sounds = this->sounds();
    return sounds && sounds->startEnabled();
}

bool RaceSoundSettingsModel::finishEnabled() const
{
    const RaceSounds *sounds = this->sounds();
    return sounds && sounds->finishEnabled();
}

double RaceSoundSettingsModel::volume() const
{
    const RaceSounds *sounds = this->sounds();
    return sounds ? sounds->volume() : 0;
}

QString RaceSoundSettingsModel::volumeText(double volume)
{
    // Truncated toward zero, as the percentage of the slider's value; 0.29 × 100 is just below 29.
    const double percent = volume * 100;
    // A value that is not finite shows as 0%. The clamp keeps the number within what an int can
    // hold, since converting a larger double is undefined. A volume of 0.5 gives "50%", and 0.29
    // gives "28%" because the fraction is cut off.
    const int whole = std::isfinite(percent) ? int(std::trunc(std::clamp(percent, -1e6, 1e6))) : 0;
    return QString::number(whole) + u"%"_s;
}

QString RaceSoundSettingsModel::error() const
{
    const RaceSounds *sounds = this->sounds();
    return sounds ? sounds->errorText() : QString();
}

void RaceSoundSettingsModel::chooseProfile(int index)
{
    RaceSounds *sounds = this->sounds();
    // The size is cast to int so that the comparison stays signed, and the index becomes unsigned
    // only after it is known not to be negative.
    if (sounds && index >= 0 && index < int(RaceSoundProfiles::allCases.size()))
        sounds->setProfile(RaceSoundProfiles::allCases[std::size_t(index)]);
}

void RaceSoundSettingsModel::setStartEnabled(bool enabled)
{
    if (RaceSounds *sounds = this->sounds())
        sounds->setStartEnabled(enabled);
}

void RaceSoundSettingsModel::setFinishEnabled(bool enabled)
{
    if (RaceSounds *sounds = this->sounds())
        sounds->setFinishEnabled(enabled);
}

void RaceSoundSettingsModel::setVolume(double volume)
{
    RaceSounds *sounds = this->sounds();
    // Tested before the clamp because NaN compares false with both bounds and would pass through
    // it. A finite value out of range is moved to the nearest end, so 1.3 becomes 1, while an
    // infinite one is dropped.
    if (sounds && std::isfinite(volume))
        sounds->setVolume(std::clamp(volume, 0.0, 1.0));
}

void RaceSoundSettingsModel::previewStart()
{
    RaceSounds *sounds = this->sounds();
    // The condition is tested again at the call, so a preview requested just as the session turns
    // busy does not play, whatever the view still shows.
    if (sounds && previewsEnabled())
        sounds->previewStart();
}

void RaceSoundSettingsModel::previewFinish()
{
    RaceSounds *sounds = this->sounds();
    if (sounds && previewsEnabled())
        sounds->previewFinish();
}

void RaceSoundSettingsModel::stop()
{
    RaceSounds *sounds = this->sounds();
    // Bound to the same condition as the previews, so stopping from the settings does not cut off
    // a sound while the session is busy.
    if (sounds && previewsEnabled())
        sounds->stop();
}

/*
 * Relays the settings panel's reads and writes to one attached RaceSounds object and keeps no copy
 * of the values. While no object is attached, the getters fall back to neutral values and the
 * setters do nothing. Changes in the object come back through its own signals, which are funnelled
 * into settingsChanged.
 */
#include "audio/racesoundsettingsmodel.h"

#include "audio/racesounds.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

RaceSoundSettingsModel::RaceSoundSettingsModel(QObject *parent) : QObject(parent) {}

void RaceSoundSettingsModel::setSounds(RaceSounds *sounds)
{
    if (m_sounds == sounds)
        return;
    // The old object may live on after the swap, so its connections are cut by handle; otherwise
    // its changes would still raise settingsChanged here.
    for (const auto &connection : std::as_const(m_inputs))
        disconnect(connection);
    m_inputs.clear();
    m_sounds = sounds;
    if (sounds) {
        for (auto signal : {&RaceSounds::profileChanged, &RaceSounds::startEnabledChanged,
                            &RaceSounds::finishEnabledChanged, &RaceSounds::volumeChanged, &RaceSounds::errorChanged})
            m_inputs.append(connect(sounds, signal, this, &RaceSoundSettingsModel::settingsChanged));
    }
    // Both signals are needed: the sounds property notifies through the first, the values read
    // through the new object through the second.
    Q_EMIT soundsChanged();
    Q_EMIT settingsChanged();
}

void RaceSoundSettingsModel::setIsBusy(bool busy)
{
    if (m_isBusy == busy)
        return;
    m_isBusy = busy;
    Q_EMIT isBusyChanged();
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
    if (!m_sounds)
        return 0;
    const auto &cases = RaceSoundProfiles::allCases;
    // The index follows the order of allCases, as profileTitles does, so arcade gives 1.
    return int(std::find(cases.begin(), cases.end(), m_sounds->profile()) - cases.begin());
}

QString RaceSoundSettingsModel::profileDescription() const
{
    if (m_sounds && m_sounds->profile() == RaceSoundProfile::arcade)
        return u"Original chiptune racing sounds: crisp countdown pulses, an ascending GO cue, and a short victory jingle."_s;
    return u"Three short beeps, then a higher, longer GO tone. A short rising jingle marks the finish."_s;
}

bool RaceSoundSettingsModel::startEnabled() const
{
    return m_sounds && m_sounds->startEnabled();
}

bool RaceSoundSettingsModel::finishEnabled() const
{
    return m_sounds && m_sounds->finishEnabled();
}

double RaceSoundSettingsModel::volume() const
{
    return m_sounds ? m_sounds->volume() : 0;
}

QString RaceSoundSettingsModel::volumeText(double volume)
{
    // Truncated toward zero, as the percentage of the slider's value; 0.29 × 100 is just below 29.
    const double percent = volume * 100;
    // The finite check and the clamp keep the conversion to int defined: NaN or infinity gives 0.
    const int whole = std::isfinite(percent) ? int(std::trunc(std::clamp(percent, -1e6, 1e6))) : 0;
    return QString::number(whole) + u"%"_s;
}

QString RaceSoundSettingsModel::error() const
{
    return m_sounds ? m_sounds->errorText() : QString();
}

void RaceSoundSettingsModel::chooseProfile(int index)
{
    if (m_sounds && index >= 0 && index < int(RaceSoundProfiles::allCases.size()))
        m_sounds->setProfile(RaceSoundProfiles::allCases[std::size_t(index)]);
}

void RaceSoundSettingsModel::setStartEnabled(bool enabled)
{
    if (m_sounds)
        m_sounds->setStartEnabled(enabled);
}

void RaceSoundSettingsModel::setFinishEnabled(bool enabled)
{
    if (m_sounds)
        m_sounds->setFinishEnabled(enabled);
}

void RaceSoundSettingsModel::setVolume(double volume)
{
    // std::clamp would let NaN through, hence the finite check; 1.4 is passed on as 1.0.
    if (m_sounds && std::isfinite(volume))
        m_sounds->setVolume(std::clamp(volume, 0.0, 1.0));
}

void RaceSoundSettingsModel::previewStart()
{
    if (m_sounds && previewsEnabled())
        m_sounds->previewStart();
}

void RaceSoundSettingsModel::previewFinish()
{
    if (m_sounds && previewsEnabled())
        m_sounds->previewFinish();
}

void RaceSoundSettingsModel::stop()
{
    // Stopping obeys the same busy rule as the previews, so a call during a run leaves the sound
    // output alone.
    if (m_sounds && previewsEnabled())
        m_sounds->stop();
}

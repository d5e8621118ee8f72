#include "audio/announcersettingsmodel.h"

#include "platform/panelurl.h"

#include "audio/raceannouncer.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

AnnouncerSettingsModel::AnnouncerSettingsModel(QObject *parent) : QObject(parent) {}

void AnnouncerSettingsModel::setAnnouncer(RaceAnnouncer *announcer)
{
    if (m_announcer == announcer)
        return;
    for (const auto &connection : std::as_const(m_inputs))
        disconnect(connection);
    m_inputs.clear();
    m_announcer = announcer;
    if (announcer) {
        for (auto signal : {&RaceAnnouncer::voiceIdentifierChanged, &RaceAnnouncer::voicesChanged,
                            &RaceAnnouncer::soundEnabledChanged, &RaceAnnouncer::captionsEnabledChanged,
                            &RaceAnnouncer::spacingChanged, &RaceAnnouncer::errorChanged})
            m_inputs.append(connect(announcer, signal, this, &AnnouncerSettingsModel::settingsChanged));
    }
    Q_EMIT announcerChanged();
    Q_EMIT settingsChanged();
}

void AnnouncerSettingsModel::setIsRacing(bool racing)
{
    if (m_isRacing == racing)
        return;
    m_isRacing = racing;
    Q_EMIT isRacingChanged();
}

bool AnnouncerSettingsModel::soundEnabled() const
{
    return m_announcer && m_announcer->soundEnabled();
}

bool AnnouncerSettingsModel::captionsEnabled() const
{
    return m_announcer && m_announcer->captionsEnabled();
}

bool AnnouncerSettingsModel::storedVoiceMissing() const
{
    if (!m_announcer || m_announcer->voiceIdentifier().isEmpty())
        return false;
    const auto &voices = m_announcer->voices();
    return std::none_of(voices.cbegin(), voices.cend(),
                        [&](const AnnouncerVoice &voice) { return voice.id == m_announcer->voiceIdentifier(); });
}

QStringList AnnouncerSettingsModel::voiceLabels() const
{
    QStringList labels{u"Automatic · best installed"_s};
    if (!m_announcer)
        return labels;
    for (const AnnouncerVoice &voice : m_announcer->voices())
        labels.append(voice.label());
    if (storedVoiceMissing())
        labels.append(u"Unavailable · using automatic"_s);
    return labels;
}

int AnnouncerSettingsModel::voiceIndex() const
{
    if (!m_announcer || m_announcer->voiceIdentifier().isEmpty())
        return 0;
    const auto &voices = m_announcer->voices();
    for (qsizetype i = 0; i < voices.size(); ++i) {
        if (voices.at(i).id == m_announcer->voiceIdentifier())
            return int(i) + 1;
    }
    return int(voices.size()) + 1; // "Unavailable · using automatic"
}

QString AnnouncerSettingsModel::automaticVoiceLine() const
{
    if (!m_announcer || !m_announcer->voiceIdentifier().isEmpty())
        return {};
    const auto automatic = m_announcer->automaticVoice();
    return automatic ? u"Using "_s + automatic->label() : QString();
}

QString AnnouncerSettingsModel::noVoicesLine() const
{
    if (m_announcer && m_announcer->voices().isEmpty())
        return u"No voices to choose from on this computer; calls use the system's default voice, if any."_s;
    return {};
}

QStringList AnnouncerSettingsModel::spacingLabels()
{
    return {u"Every 250 m"_s, u"Every 500 m"_s, u"Every 1,000 m"_s};
}

int AnnouncerSettingsModel::spacingIndex() const
{
    const double spacing = m_announcer ? m_announcer->spacing() : kSpacings[0];
    const auto found = std::find(std::begin(kSpacings), std::end(kSpacings), spacing);
    // A stored value between the options shows as none of them.
    return found == std::end(kSpacings) ? -1 : int(found - std::begin(kSpacings));
}

QString AnnouncerSettingsModel::proposedFileName()
{
    return u"announcements.csv"_s;
}

QString AnnouncerSettingsModel::replaceTitle() const
{
    if (!m_pendingExport)
        return {};
    return u"“"_s + QFileInfo(m_pendingExport->toLocalFile()).fileName() + u"” already exists. Replace it?"_s;
}

QString AnnouncerSettingsModel::error() const
{
    return m_announcer ? m_announcer->errorText() : QString();
}

void AnnouncerSettingsModel::setSoundEnabled(bool enabled)
{
    if (m_announcer)
        m_announcer->setSoundEnabled(enabled);
}

void AnnouncerSettingsModel::setCaptionsEnabled(bool enabled)
{
    if (m_announcer)
        m_announcer->setCaptionsEnabled(enabled);
}

void AnnouncerSettingsModel::chooseVoice(int index)
{
    if (!m_announcer || index < 0)
        return;
    const auto &voices = m_announcer->voices();
    if (index == 0)
        m_announcer->setVoiceIdentifier({});
    else if (index <= voices.size())
        m_announcer->setVoiceIdentifier(voices.at(index - 1).id);
    // The "Unavailable" option stands for the stored identifier: choosing it keeps it.
}

void AnnouncerSettingsModel::previewVoice()
{
    if (m_announcer && previewEnabled())
        m_announcer->previewVoice();
}

void AnnouncerSettingsModel::refreshVoices()
{
    if (m_announcer)
        m_announcer->refreshVoices();
}

void AnnouncerSettingsModel::chooseSpacing(int index)
{
    if (m_announcer && index >= 0 && index < int(std::size(kSpacings)))
        m_announcer->setSpacing(kSpacings[index]);
}

QUrl AnnouncerSettingsModel::panelFolder() const
{
    if (!m_lastFolder.isEmpty() && QFileInfo(m_lastFolder).isDir())
        return QUrl::fromLocalFile(m_lastFolder);
    return QUrl::fromLocalFile(QDir::homePath());
}

void AnnouncerSettingsModel::rememberFolder(const QUrl &file)
{
    const QString folder = QFileInfo(file.toLocalFile()).absolutePath();
    if (folder == m_lastFolder)
        return;
    m_lastFolder = folder;
    Q_EMIT panelFolderChanged();
}

void AnnouncerSettingsModel::exportTo(const QUrl &chosen)
{
    if (!m_announcer)
        return;
    QUrl file = PanelUrl::chosenFile(chosen);
    // A name typed without an extension gets ".csv" here, after the name is whole again (the
    // panel's own suffix would go in before a "#" in it).
    if (file.isLocalFile() && QFileInfo(file.toLocalFile()).suffix().isEmpty())
        file = QUrl::fromLocalFile(file.toLocalFile() + u".csv"_s);
    if (!file.isLocalFile()) {
        m_announcer->setError(u"Choose a file on this computer to save the phrases."_s);
        return;
    }
    rememberFolder(file);
    if (QFileInfo::exists(file.toLocalFile())) {
        setPendingExport(file);
        return;
    }
    m_announcer->exportCSVFile(file);
}

void AnnouncerSettingsModel::confirmReplace()
{
    const auto file = m_pendingExport;
    setPendingExport(std::nullopt);
    if (m_announcer && file)
        m_announcer->exportCSVFile(*file);
}

void AnnouncerSettingsModel::cancelReplace()
{
    setPendingExport(std::nullopt);
}

void AnnouncerSettingsModel::importFrom(const QUrl &chosen)
{
    if (!m_announcer)
        return;
    const QUrl file = PanelUrl::chosenFile(chosen);
    if (!file.isLocalFile()) {
        m_announcer->setError(u"Choose a file on this computer to import the phrases."_s);
        return;
    }
    rememberFolder(file);
    m_announcer->importCSVFile(file);
}

void AnnouncerSettingsModel::setPendingExport(std::optional<QUrl> file)
{
    if (m_pendingExport == file)
        return;
    m_pendingExport = std::move(file);
    Q_EMIT replaceAskedChanged();
}

/*
 * Presents the announcer's settings as labels, row numbers and lines of text, and passes the
 * operator's choices back to it. Signals from the announcer and the session's phase lead to
 * refresh(), which works the shown values out anew; the setters write only to the announcer, so a
 * choice shows once its signal comes back. An export onto an existing file waits in
 * m_pendingExport while the window asks, until it is confirmed or cancelled. Without a store the
 * getters fall back to plain defaults and the setters do nothing.
 */
#include "setup/announcersettingsmodel.h"

#include "audio/raceannouncer.h"
#include "platform/panelurl.h"
#include "session/sessionstore.h"
#include "shell/replacequestion.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// The name under which the window presents the question before an export replaces a file.
constexpr QStringView kReplaceQuestion = u"announcerReplace";
} // namespace

AnnouncerSettingsModel::AnnouncerSettingsModel(QObject *parent) : WindowModel(parent) {}

AnnouncerSettingsModel::~AnnouncerSettingsModel()
{
    WindowContext *context = this->context();
    if (!context)
        return;
    // The question goes with the panel whose export it waits for.
    RootViewState &state = *context->state();
    // Empty functions are handed over before dismiss(). A QPointer to this object is not yet null
    // while this destructor runs, so the guard in the earlier functions would not keep a call away
    // from it.
    state.holdElsewhere(kReplaceQuestion.toString(), {}, {});
    state.dismiss(kReplaceQuestion.toString());
}

void AnnouncerSettingsModel::followInputs(WindowContext &context)
{
    holdReplaceQuestion(context);
    // The braced list needs signals of one and the same pointer type; a signal with other
    // parameters needs a follow() call of its own.
    for (auto signal : {&RaceAnnouncer::voiceIdentifierChanged, &RaceAnnouncer::voicesChanged,
                        &RaceAnnouncer::soundEnabledChanged, &RaceAnnouncer::captionsEnabledChanged,
                        &RaceAnnouncer::spacingChanged, &RaceAnnouncer::errorChanged})
        follow(announcer(), signal, &AnnouncerSettingsModel::refresh);
    // A race counts down or rows in the phases isActive() names.
    follow(context.store(), &SessionStore::phaseChanged, &AnnouncerSettingsModel::refresh);
}

void AnnouncerSettingsModel::refresh()
{
    updateShown(m_settings, settings(), &AnnouncerSettingsModel::settingsChanged);
    // Kept apart from the settings: this value depends on the session's phase, not on the
    // announcer.
    updateShown(m_previewEnabled, previewEnabled(), &AnnouncerSettingsModel::previewEnabledChanged);
}

AnnouncerSettingsModel::Settings AnnouncerSettingsModel::settings() const
{
    return {.soundEnabled = soundEnabled(),
            .captionsEnabled = captionsEnabled(),
            .voiceLabels = voiceLabels(),
            .voiceIndex = voiceIndex(),
            .automaticVoiceLine = automaticVoiceLine(),
            .noVoicesLine = noVoicesLine(),
            .spacingIndex = spacingIndex(),
            .error = error()};
}

RaceAnnouncer *AnnouncerSettingsModel::announcer() const
{
    SessionStore *store = this->store();
    return store ? &store->announcer() : nullptr;
}

bool AnnouncerSettingsModel::previewEnabled() const
{
    const SessionStore *store = this->store();
    // Without a store this is true, but previewVoice() then finds no announcer and does nothing.
    return !store || !store->isActive();
}

bool AnnouncerSettingsModel::soundEnabled() const
{
    const RaceAnnouncer *announcer = this->announcer();
    return announcer && announcer->soundEnabled();
}

bool AnnouncerSettingsModel::captionsEnabled() const
{
    const RaceAnnouncer *announcer = this->announcer();
    return announcer && announcer->captionsEnabled();
}

bool AnnouncerSettingsModel::storedVoiceMissing() const
{
    const RaceAnnouncer *announcer = this->announcer();
    // An empty identifier means the automatic choice, which cannot be missing.
    if (!announcer || announcer->voiceIdentifier().isEmpty())
        return false;
    const auto &voices = announcer->voices();
    return std::none_of(voices.cbegin(), voices.cend(),
                        [&](const AnnouncerVoice &voice) { return voice.id == announcer->voiceIdentifier(); });
}

// The order of the rows is a contract with voiceIndex() and chooseVoice(): automatic first, then
// the voices in the announcer's order, then the unavailable row if there is one. With 3 voices
// these are rows 0, 1 to 3, and 4.
QStringList AnnouncerSettingsModel::voiceLabels() const
{
    const RaceAnnouncer *announcer = this->announcer();
    QStringList labels{u"Automatic · best installed"_s};
    if (!announcer)
        return labels;
    for (const AnnouncerVoice &voice : announcer->voices())
        labels.append(voice.label());
    if (storedVoiceMissing())
        labels.append(u"Unavailable · using automatic"_s);
    return labels;
}

int AnnouncerSettingsModel::voiceIndex() const
{
    const RaceAnnouncer *announcer = this->announcer();
    if (!announcer || announcer->voiceIdentifier().isEmpty())
        return 0;
    const auto &voices = announcer->voices();
    for (qsizetype i = 0; i < voices.size(); ++i) {
        if (voices.at(i).id == announcer->voiceIdentifier())
            return int(i) + 1;
    }
    // Reached just when storedVoiceMissing() is true, so voiceLabels() has added the row this
    // points to: row 4 after 3 voices.
    return int(voices.size()) + 1; // "Unavailable · using automatic"
}

QString AnnouncerSettingsModel::automaticVoiceLine() const
{
    const RaceAnnouncer *announcer = this->announcer();
    // With a voice chosen by hand the line stays empty, as it does when the announcer finds no
    // automatic voice.
    if (!announcer || !announcer->voiceIdentifier().isEmpty())
        return {};
    const auto automatic = announcer->automaticVoice();
    return automatic ? u"Using "_s + automatic->label() : QString();
}

QString AnnouncerSettingsModel::noVoicesLine() const
{
    const RaceAnnouncer *announcer = this->announcer();
    if (announcer && announcer->voices().isEmpty())
        return u"No voices to choose from on this computer; calls use the system's default voice, if any."_s;
    return {};
}

QStringList AnnouncerSettingsModel::spacingLabels()
{
    // Must keep the order of kSpacings, because spacingIndex() and chooseSpacing() use the row
    // number as an index into it.
    return {u"Every 250 m"_s, u"Every 500 m"_s, u"Every 1,000 m"_s};
}

int AnnouncerSettingsModel::spacingIndex() const
{
    const RaceAnnouncer *announcer = this->announcer();
    const double spacing = announcer ? announcer->spacing() : kSpacings[0];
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
    // Empty while no export is waiting for an answer.
    return m_pendingExport ? ReplaceQuestion::title(m_pendingExport->toLocalFile()) : QString();
}

QString AnnouncerSettingsModel::replaceDetail() const
{
    return m_pendingExport ? ReplaceQuestion::detail(m_pendingExport->toLocalFile()) : QString();
}

QString AnnouncerSettingsModel::error() const
{
    const RaceAnnouncer *announcer = this->announcer();
    return announcer ? announcer->errorText() : QString();
}

void AnnouncerSettingsModel::setSoundEnabled(bool enabled)
{
    if (RaceAnnouncer *announcer = this->announcer())
        announcer->setSoundEnabled(enabled);
}

void AnnouncerSettingsModel::setCaptionsEnabled(bool enabled)
{
    if (RaceAnnouncer *announcer = this->announcer())
        announcer->setCaptionsEnabled(enabled);
}

void AnnouncerSettingsModel::chooseVoice(int index)
{
    RaceAnnouncer *announcer = this->announcer();
    // A negative index, as a list without a selection gives, leaves the stored voice alone.
    if (!announcer || index < 0)
        return;
    const auto &voices = announcer->voices();
    // Undoes the row offset of voiceLabels(): with 3 voices, row 2 takes the voice at index 1, and
    // row 4 is past the last voice.
    if (index == 0)
        announcer->setVoiceIdentifier({});
    else if (index <= voices.size())
        announcer->setVoiceIdentifier(voices.at(index - 1).id);
    // The "Unavailable" option stands for the stored identifier: choosing it keeps it.
}

void AnnouncerSettingsModel::previewVoice()
{
    RaceAnnouncer *announcer = this->announcer();
    // Asks the store itself rather than the value last shown, so a race that has just begun
    // already blocks the preview.
    if (announcer && previewEnabled())
        announcer->previewVoice();
}

void AnnouncerSettingsModel::refreshVoices()
{
    if (RaceAnnouncer *announcer = this->announcer())
        announcer->refreshVoices();
}

void AnnouncerSettingsModel::chooseSpacing(int index)
{
    RaceAnnouncer *announcer = this->announcer();
    // The -1 that spacingIndex() gives for a value between the options is turned away here, so the
    // stored spacing is kept.
    if (announcer && index >= 0 && index < int(std::size(kSpacings)))
        announcer->setSpacing(kSpacings[index]);
}

QUrl AnnouncerSettingsModel::panelFolder() const
{
    // Checked at each call, since the folder may have been removed or its drive unplugged in the
    // meantime; the home folder then takes over.
    if (!m_lastFolder.isEmpty() && QFileInfo(m_lastFolder).isDir())
        return QUrl::fromLocalFile(m_lastFolder);
    return QUrl::fromLocalFile(QDir::homePath());
}

void AnnouncerSettingsModel::rememberFolder(const QUrl &file)
{
    // Callers pass local files only; another kind of address has no local path to take the folder
    // from.
    const QString folder = QFileInfo(file.toLocalFile()).absolutePath();
    if (folder == m_lastFolder)
        return;
    m_lastFolder = folder;
    Q_EMIT panelFolderChanged();
}

void AnnouncerSettingsModel::exportTo(const QUrl &chosen)
{
    RaceAnnouncer *announcer = this->announcer();
    if (!announcer)
        return;
    QUrl file = PanelUrl::chosenFile(chosen);
    // A name typed without an extension gets ".csv" here, after the name is whole again (the
    // panel's own suffix would go in before a "#" in it).
    if (file.isLocalFile() && QFileInfo(file.toLocalFile()).suffix().isEmpty())
        file = QUrl::fromLocalFile(file.toLocalFile() + u".csv"_s);
    if (!file.isLocalFile()) {
        announcer->setError(u"Choose a file on this computer to save the phrases."_s);
        return;
    }
    // Remembered before anything is written, so the folder is kept even if the operator then
    // declines to replace the file.
    rememberFolder(file);
    // Tested on the completed name: for "calls" typed, it is "calls.csv" that may already exist
    // and is asked about.
    if (QFileInfo::exists(file.toLocalFile())) {
        setPendingExport(file);
        return;
    }
    announcer->exportCSVFile(file);
}

void AnnouncerSettingsModel::confirmReplace()
{
    RaceAnnouncer *announcer = this->announcer();
    // Copied out first, because the next call empties m_pendingExport. Clearing it before the
    // export also takes the question away before the file is written.
    const auto file = m_pendingExport;
    setPendingExport(std::nullopt);
    if (announcer && file)
        announcer->exportCSVFile(*file);
}

void AnnouncerSettingsModel::cancelReplace()
{
    setPendingExport(std::nullopt);
}

void AnnouncerSettingsModel::importFrom(const QUrl &chosen)
{
    RaceAnnouncer *announcer = this->announcer();
    if (!announcer)
        return;
    const QUrl file = PanelUrl::chosenFile(chosen);
    if (!file.isLocalFile()) {
        announcer->setError(u"Choose a file on this computer to import the phrases."_s);
        return;
    }
    // Import and export share this folder, so either panel opens where the other was last used.
    rememberFolder(file);
    announcer->importCSVFile(file);
}

void AnnouncerSettingsModel::holdReplaceQuestion(WindowContext &context)
{
    // The view state presents the question exactly while it is asked; putting it away (Cancel,
    // Escape) is Cancel: the file is left as it is.
    context.state()->holdElsewhere(
        kReplaceQuestion.toString(), [self = QPointer(this)] { return self && self->m_pendingExport.has_value(); },
        [self = QPointer(this)] {
            // The view state may hold this function longer than the model lives; the pointer is
            // null by then.
            if (self)
                self->cancelReplace();
        });
}

void AnnouncerSettingsModel::setPendingExport(std::optional<QUrl> file)
{
    // Also ends the circle in which dismissing the question calls cancelReplace(), which comes
    // back here with nothing pending. The same file chosen again while it waits is not asked about
    // twice.
    if (m_pendingExport == file)
        return;
    // Set before the signal and before present(), because the condition given to the view state
    // reads this member to tell whether the question is still asked.
    m_pendingExport = std::move(file);
    Q_EMIT replaceAskedChanged();
    WindowContext *context = this->context();
    if (!context)
        return;
    if (m_pendingExport) {
        // The panel asking now holds the question, even where an earlier panel's let go of it.
        holdReplaceQuestion(*context);
        context->state()->present(kReplaceQuestion.toString());
    }
    else
        context->state()->dismiss(kReplaceQuestion.toString());
}

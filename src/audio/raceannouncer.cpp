/*
 * Turns the ticks of a race into spoken and captioned phrases. update() asks the engine for an
 * event, picks that event's next phrase and passes the rendered text to deliver(), which sets the
 * caption, starts speech when asked and starts the caption timer. The setters write to the
 * preferences first and report the outcome through noteKept(), which shares m_error with the
 * phrase import and export. Call reset() before a new race, or leader tracking and phrase rotation
 * carry over from the last one.
 */
#include "audio/raceannouncer.h"

#include "audio/announcementcsvdocument.h"
#include "platform/preferences.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A NaN is not larger than the floor, so it acts as the floor.
double engineSpacing(double metres)
{
    return metres > AnnouncementEngine::kMinimumSpacing ? metres : AnnouncementEngine::kMinimumSpacing;
}

// Half a second per word, within 8 and 30 s; words are the pieces between plain spaces.
double captionSeconds(const QString &text)
{
    // Twenty words give 10 s; the 13 words of the preview sentence would give 6.5 s and are raised
    // to 8.
    const auto words = text.split(u' ', Qt::SkipEmptyParts).size();
    return std::clamp(double(words) * 0.5, 8.0, 30.0);
}

QString localPath(const QUrl &file)
{
    // toLocalFile() gives an empty string for a URL that is not a local file, so such a URL is
    // passed on as its full text.
    return file.isLocalFile() ? file.toLocalFile() : file.toString();
}

} // namespace

RaceAnnouncer::RaceAnnouncer(Preferences &preferences, Clock &clock, std::unique_ptr<SpeechSynthesizer> speech,
                             QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_speech(speech ? std::move(speech) : std::make_unique<QtSpeechSynthesizer>())
    , m_captionTimer(clock.createTimer())
{
    connect(m_captionTimer.get(), &Timer::fired, this, &RaceAnnouncer::captionTimeUp);

    // Reading writes nothing back.
    m_voiceIdentifier = m_preferences.stringValue(kVoiceKey).value_or(QString());
    m_soundEnabled = m_preferences.boolValue(kSoundKey).value_or(false);
    m_captionsEnabled = m_preferences.boolValue(kCaptionsKey).value_or(false);
    const double spacing = m_preferences.doubleValue(kSpacingKey).value_or(0);
    // Only the three spacings of the settings are accepted from storage: a stored 750 or NaN reads
    // as 250.
    m_spacing = spacing == 500 || spacing == 1000 ? spacing : 250;

    // A stored text that no longer parses gives way to the defaults, silently.
    const auto stored = m_preferences.stringValue(kCsvKey);
    if (stored && AnnouncementCSV::parse(*stored))
        m_csv = *stored;
    else
        m_csv = AnnouncementCSV::bundled();
    // If this parse fails, m_templates stays empty and update() makes no calls.
    if (auto parsed = AnnouncementCSV::parse(m_csv))
        m_templates = parsed.take();

    // m_spacing is at least 250 here, so it needs no engineSpacing().
    m_engine.spacing = m_spacing;
    if (m_templates.isEmpty())
        m_error = kLoadFailure;
}

RaceAnnouncer::~RaceAnnouncer() = default;

void RaceAnnouncer::setVoiceIdentifier(const QString &identifier)
{
    // The write comes before the comparison, so setting the same value again retries a write that
    // failed earlier.
    noteKept(m_preferences.setString(kVoiceKey, identifier));
    if (m_voiceIdentifier == identifier)
        return;
    m_voiceIdentifier = identifier;
    Q_EMIT voiceIdentifierChanged();
}

void RaceAnnouncer::setSoundEnabled(bool enabled)
{
    noteKept(m_preferences.setBool(kSoundKey, enabled));
    // The caption stays up; only the voice stops.
    if (!enabled && m_speechUsed)
        m_speech->stop();
    if (m_soundEnabled == enabled)
        return;
    m_soundEnabled = enabled;
    Q_EMIT soundEnabledChanged();
}

void RaceAnnouncer::setCaptionsEnabled(bool enabled)
{
    noteKept(m_preferences.setBool(kCaptionsKey, enabled));
    if (m_captionsEnabled == enabled)
        return;
    m_captionsEnabled = enabled;
    Q_EMIT captionsEnabledChanged();
}

void RaceAnnouncer::setSpacing(double metres)
{
    noteKept(m_preferences.setDouble(kSpacingKey, metres));
    // Only the spacing changes, so a race in progress keeps its leader tracking. A value of 100 is
    // stored and reported as 100, while the engine works with its 250 m floor.
    m_engine.spacing = engineSpacing(metres);
    if (m_spacing == metres)
        return;
    m_spacing = metres;
    Q_EMIT spacingChanged();
}

void RaceAnnouncer::noteKept(const Result<void> &written)
{
    // The fixed opening of the sentence doubles as a marker: a later successful write clears only
    // an error that starts with it, so a load or import failure stays on show.
    if (!written)
        setError(kSettingNotKept + written.error());
    else if (m_error && m_error->startsWith(kSettingNotKept))
        setError(std::nullopt);
}

void RaceAnnouncer::setError(std::optional<QString> error)
{
    if (m_error == error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

const QList<AnnouncerVoice> &RaceAnnouncer::voices() const
{
    // The list is kept until refreshVoices(), so a voice installed in the meantime is not offered
    // before then.
    if (!m_voicesListed) {
        m_voices = AnnouncerVoice::offered(m_speech->installedVoices());
        m_voicesListed = true;
    }
    return m_voices;
}

void RaceAnnouncer::refreshVoices()
{
    auto voices = AnnouncerVoice::offered(m_speech->installedVoices());
    // A list nobody has read yet changes nothing anyone has seen.
    const bool seen = std::exchange(m_voicesListed, true);
    if (seen && voices == m_voices)
        return;
    m_voices = std::move(voices);
    if (seen)
        Q_EMIT voicesChanged();
}

void RaceAnnouncer::previewVoice()
{
    // Clearing the caption first makes captionChanged fire again even when the preview sentence
    // was already on show.
    stop();
    deliver(kPreviewText, true);
}

Result<void> RaceAnnouncer::importCSV(const QString &text)
{
    // Parsing comes before any change, so a rejected text leaves the phrases, the stored text and
    // the rotation as they were.
    auto parsed = AnnouncementCSV::parse(text);
    if (!parsed)
        return parsed.failure();
    // The phrases are used from now on even when the user defaults did not take them.
    const auto kept = m_preferences.setString(kCsvKey, text);
    m_templates = parsed.take();
    // The indices count phrases of the old list; each event starts again at its first new phrase.
    m_phraseIndices.clear();
    // csvChanged comes after the templates are replaced, so a listener that reads templates() gets
    // the new ones.
    if (m_csv != text) {
        m_csv = text;
        Q_EMIT csvChanged();
    }
    // A stored import clears whatever error was showing, including the load failure from the
    // constructor.
    if (kept)
        setError(std::nullopt);
    else
        setError(u"These phrases will be lost when the app quits. "_s + kept.error());
    return success;
}

void RaceAnnouncer::importCSVFile(const QUrl &file)
{
    auto document = AnnouncementCSVDocument::readFile(localPath(file));
    if (!document) {
        setError(document.error());
        return;
    }
    // On success importCSV() has already set or cleared the error itself, so only a parse failure
    // is reported here.
    if (const auto imported = importCSV(document.value().text); !imported)
        setError(imported.error());
}

void RaceAnnouncer::exportCSVFile(const QUrl &file)
{
    if (const auto written = AnnouncementCSVDocument{m_csv}.writeFile(localPath(file)); !written)
        setError(written.error());
}

void RaceAnnouncer::reset()
{
    m_engine = AnnouncementEngine(m_spacing); // the engine applies the 250 m floor itself
    m_phraseIndices.clear();
    stop();
}

void RaceAnnouncer::update(const QList<AnnouncementBoat> &boats, const QString &raceName, double now)
{
    // Captions alone are enough to make calls. Only running speech holds a call back, not a
    // caption still on show, so with sound off a new call can replace the previous caption early.
    const bool canAnnounce = (m_soundEnabled || m_captionsEnabled) && !speaking() && !m_templates.isEmpty();
    // The engine runs on every tick, so the leader is tracked while a call is being spoken.
    const auto announcement = m_engine.update(boats, raceName, now, canAnnounce);
    if (!announcement)
        return;
    // An event without a phrase in the list is dropped without a caption or an error.
    const auto phrases = std::count_if(m_templates.cbegin(), m_templates.cend(),
                                       [&](const AnnouncementTemplate &t) { return t.event == announcement->event; });
    if (phrases == 0)
        return;
    // Each event cycles through its own phrases in file order.
    int &next = m_phraseIndices[announcement->event];
    // A new event starts at 0. With three phrases the stored value runs 1, 2, 3, and 3 % 3 then
    // picks the first phrase again.
    const auto index = next % phrases;
    next = int(index + 1);
    qsizetype position = 0;
    for (const auto &phrase : m_templates) {
        if (phrase.event != announcement->event)
            continue;
        // position counts only this event's phrases, so index 1 means its second phrase, wherever
        // that stands in the file.
        if (position++ == index) {
            deliver(AnnouncementCSV::render(phrase.text, announcement->values), m_soundEnabled);
            return;
        }
    }
}

void RaceAnnouncer::stop()
{
    if (m_speechUsed)
        m_speech->stop();
    m_captionTimer->stop();
    setCaption(std::nullopt);
}

void RaceAnnouncer::deliver(const QString &text, bool speak)
{
    setCaption(text);
    if (speak) {
        // Set before speaking, so that speaking() and stop() consult the synthesizer from this
        // phrase on.
        m_speechUsed = true;
        // The voice is resolved anew for each phrase, so a voice removed since the last one is
        // passed over.
        const QString voice = AnnouncerVoice::forSpeech(m_speech->installedVoices(), m_voiceIdentifier, automaticVoice());
        m_speech->speak(text, voice, SpeechSynthesizer::kDefaultRate);
    }
    // A newer phrase restarts the caption's time.
    m_captionTimer->stop();
    m_captionTimer->start(captionSeconds(text), false);
}

void RaceAnnouncer::captionTimeUp()
{
    // The caption stays while its phrase is still being spoken, checked once a second.
    if (speaking()) {
        // A ten-word phrase has 8 s. If its speech takes 9.5 s, the checks at 8 and 9 s keep the
        // caption and the one at 10 s removes it.
        m_captionTimer->start(1.0, false);
        return;
    }
    setCaption(std::nullopt);
}

void RaceAnnouncer::setCaption(std::optional<QString> caption)
{
    if (m_caption == caption)
        return;
    m_caption = std::move(caption);
    Q_EMIT captionChanged();
}

bool RaceAnnouncer::speaking() const
{
    return m_speechUsed && m_speech->isSpeaking();
}

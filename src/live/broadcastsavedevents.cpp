// The events this installation has connected: the current one in the state file, each one left
// behind in an archive file beside it, minus those the operator removed from the list.

#include "live/oarfestbroadcast.h"

#include "live/connectioncode.h"
#include "live/digest.h"

#include "platform/atomicfile.h"
#include "platform/httptransport.h"
#include "platform/json.h"
#include "platform/preferences.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kHiddenEvents = u"hiddenLiveEvents"_s;
// archivePath builds file names with this prefix and refreshSavedEvents finds them by it; archives
// written under another prefix would drop out of the list.
const QString kArchivePrefix = u"broadcast-event-"_s;

// Adds one state's event under its id, replacing an entry already there, so the state added last
// wins. A state without a server or event id adds nothing.
void addSaved(QHash<QString, SavedLiveEvent> &events, const BroadcastDiskState &state)
{
    if (state.server.isEmpty() || state.eventId.isEmpty())
        return;
    SavedLiveEvent event;
    event.server = state.server;
    event.eventId = state.eventId;
    // The title from the settings is preferred, then the stored event name, then a fixed text.
    if (state.eventSettings)
        event.title = state.eventSettings->title;
    else
        event.title = state.eventName.value_or(u"Saved event"_s);
    event.visibility = state.eventSettings ? state.eventSettings->visibility.value_or(QString()) : QString();
    event.mode = state.eventSettings ? state.eventSettings->mode : u"live"_s;
    // A certified event counts as closed even when its closed flag is absent or false.
    event.closed = state.eventSettings
        && (state.eventSettings->closed.value_or(false) || state.eventSettings->certifiedAt.has_value());
    events.insert(event.id(), event);
}

// Text and digit runs in order: "Regatta 10" is "Regatta ", "10".
QList<QStringView> runs(const QString &text)
{
    // The views point into `text`, which must outlive the list.
    QList<QStringView> out;
    qsizetype start = 0;
    // The loop runs one step past the last character to close the final run. An empty text gives
    // no runs at all.
    for (qsizetype i = 1; i <= text.size(); ++i) {
        if (i == text.size() || text[i].isDigit() != text[i - 1].isDigit()) {
            out.append(QStringView(text).mid(start, i - start));
            start = i;
        }
    }
    return out;
}

// Compares digit runs by value without converting them, so no length can overflow. Leading zeros
// go first, but one digit is kept so that "000" becomes "0". Then the longer run is the larger:
// "007" against "10" is "7" against "10", one digit against two, so it comes first.
int compareNumbers(QStringView a, QStringView b)
{
    while (a.size() > 1 && a.front() == u'0')
        a = a.mid(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

// The order file browsers use: letter case ignored, runs of digits compared by their value,
// letters as the user's locale orders them (the platform's collator alone cannot be relied on
// for numbers: without ICU it has no numeric mode).
int compareTitles(const QCollator &collator, const QString &a, const QString &b)
{
    const QList<QStringView> left = runs(a);
    const QList<QStringView> right = runs(b);
    for (qsizetype i = 0; i < std::min(left.size(), right.size()); ++i) {
        // Only a pair of digit runs is compared by value; text against digits is left to the
        // collator.
        const bool numbers = !left[i].isEmpty() && left[i].front().isDigit() && !right[i].isEmpty()
            && right[i].front().isDigit();
        const int order = numbers ? compareNumbers(left[i], right[i]) : collator.compare(left[i], right[i]);
        if (order != 0)
            return order;
    }
    // When all shared runs are equal, the title with fewer runs comes first: "Heat" gives one run
    // and "Heat2" two, so "Heat" leads.
    return left.size() == right.size() ? 0 : (left.size() < right.size() ? -1 : 1);
}

bool isClosed(const ConnectedEvent &settings)
{
    return settings.closed.value_or(false) || settings.certifiedAt.has_value();
}

} // namespace

// Hashing the account gives a file name of fixed length without the slashes and colons of a server
// address. The same server and event always give the same path, which is how connect finds an
// archive again.
QString OarfestBroadcast::archivePath(const QString &server, const QString &eventId) const
{
    return folder() + u'/' + kArchivePrefix + sha256Hex(PublisherKeys::account(server, eventId)) + u".json"_s;
}

// Rebuilds the list from the archives on disk and the state in memory. An archive that cannot be
// read or decoded is passed over, so one bad file does not empty the list.
void OarfestBroadcast::refreshSavedEvents()
{
    QHash<QString, SavedLiveEvent> events;
    const QFileInfoList entries = QDir(folder()).entryInfoList(QDir::Files);
    for (const QFileInfo &entry : entries) {
        if (!entry.fileName().startsWith(kArchivePrefix) || entry.suffix() != u"json"_s)
            continue;
        const auto read = AtomicFile::read(entry.absoluteFilePath(), m_maxStateFileBytes);
        if (!read.ok())
            continue;
        auto state = json::decode<BroadcastDiskState>(read.value());
        if (state)
            addSaved(events, state.value());
    }
    // Added after the archives because an older archive of the current event may exist, and the
    // live state must replace it.
    addSaved(events, m_state);

    // Taken out last, so a hidden event stays off the list even when it is the current one.
    for (const QString &id : hiddenEvents())
        events.remove(id);

    QList<SavedLiveEvent> list = events.values();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(list.begin(), list.end(), [&](const SavedLiveEvent &a, const SavedLiveEvent &b) {
        return compareTitles(collator, a.title, b.title) < 0;
    });
    setSavedEvents(std::move(list));
}

// Only hides the event: its archive stays on disk, and a later connect takes it off the hidden
// list again. The list is rebuilt even when the preference could not be written, and that failure
// is what the caller receives.
Result<void> OarfestBroadcast::removeRecentEvent(const SavedLiveEvent &event)
{
    QStringList hidden = hiddenEvents();
    if (!hidden.contains(event.id()))
        hidden.append(event.id());
    auto written = m_preferences->setStringList(kHiddenEvents, hidden);
    refreshSavedEvents();
    return written;
}

// Makes a connection code for a saved event, looking for its key first among this session's keys,
// then in the current event's cached key, and last through m_keyReader.
QCoro::Task<Result<QString>> OarfestBroadcast::connectionCode(SavedLiveEvent event)
{
    if (m_connecting)
        co_return Failure{u"An event connection is already in progress."_s};
    // Held across the key reads so that no connect starts meanwhile. Each exit below must release
    // it, except those where the guard shows the object is gone.
    setConnecting(true);
    // The caller's copy may be older than the list, so the event is looked up again by id.
    const bool saved = std::any_of(m_savedEvents.begin(), m_savedEvents.end(),
                                   [&](const SavedLiveEvent &e) { return e.id() == event.id(); });
    if (!saved) {
        setConnecting(false);
        co_return Failure{u"This event is no longer saved."_s};
    }

    const auto guard = m_tasks.guard();
    const QString eventAccount = PublisherKeys::account(event.server, event.eventId);
    std::optional<QString> key;
    if (const auto known = m_knownKeys.constFind(eventAccount); known != m_knownKeys.constEnd())
        key = *known;
    else if (eventAccount == account() && m_cachedKey)
        key = m_cachedKey;
    else {
        key = co_await m_keyReader(eventAccount, false);
        if (!guard)
            co_return Failure{u"The operation was cancelled."_s};
        // The second read, with `true`, happens only when the first found nothing.
        if (!key) {
            key = co_await m_keyReader(eventAccount, true);
            if (!guard)
                co_return Failure{u"The operation was cancelled."_s};
        }
    }
    if (!key) {
        setConnecting(false);
        co_return Failure{u"Could not unlock the saved connection for "_s + event.title
                           + u". Allow Keychain access, or paste its connection code again."_s};
    }
    // Spares later calls the read, and lets a connect with this code skip writing the key again.
    m_knownKeys.insert(eventAccount, *key);

    ConnectionCode code;
    code.version = 1;
    code.server = event.server;
    code.eventId = event.eventId;
    code.key = *key;
    code.eventName = codeName(event.title); // the service's title: any length, any characters
    code.club = QString();
    setConnecting(false);
    co_return encodeConnectionCode(code);
}

// Checks the saved events one after another and updates their closed marks. An event whose key,
// code or settings cannot be had keeps its old mark, and the next one is tried.
QCoro::Task<void> OarfestBroadcast::refreshRecentEvents()
{
    const auto guard = m_tasks.guard();
    // Iterates over a copy because m_savedEvents can be replaced during any co_await below.
    const QList<SavedLiveEvent> events = m_savedEvents;
    for (const SavedLiveEvent &event : events) {
        // This fails while a connect is in progress, so the event is then skipped.
        auto code = co_await connectionCode(event);
        if (!guard)
            co_return;
        if (!code)
            continue;
        auto decoded = decodeConnectionCode(code.value());
        if (!decoded)
            continue;
        const ConnectionCode c = decoded.take();
        auto settings = co_await fetchSettings(c.server, c.eventId, c.key, false);
        if (!guard)
            co_return;
        if (!settings)
            continue;
        // Starts from the list as it is now, not from the copy, so changes made during the request
        // survive. If the event has been removed meanwhile, there is nothing to update.
        QList<SavedLiveEvent> updated = m_savedEvents;
        const auto entry = std::find_if(updated.begin(), updated.end(),
                                        [&](const SavedLiveEvent &e) { return e.id() == event.id(); });
        if (entry == updated.end())
            continue;
        entry->closed = isClosed(settings.value());
        setSavedEvents(std::move(updated));
    }
}

// Tells whether the current event is closed, false when there is none. The public status is asked
// first and needs no key; only when it gives no usable answer does the key come into play.
QCoro::Task<Result<bool>> OarfestBroadcast::refreshCurrentEventStatus()
{
    if (m_state.eventId.isEmpty())
        co_return false;
    const auto guard = m_tasks.guard();

    // Records the closing in the state, the shown settings, the state file and the saved list, in
    // that order, as the later steps read m_state.
    auto markClosed = [this]() -> bool {
        if (m_state.eventSettings)
            m_state.eventSettings->closed = true;
        setEventSettings(m_state.eventSettings);
        persist();
        refreshSavedEvents();
        return true;
    };

    const QUrl url(m_state.server + u"/api/events/"_s + m_state.eventId, QUrl::StrictMode);
    // An unusable address is not an error here; it only leads to the fallback below.
    if (url.isValid() && !url.isRelative() && !url.host().isEmpty()) {
        HttpRequest request;
        request.method = HttpRequest::Method::Get;
        request.url = url;
        request.timeoutSeconds = 8;
        // The public status page may move; follow it, but never from https to http.
        request.redirects = HttpRequest::Redirects::SameOrSafer;
        request.cancellation = m_lifetime;
        const auto sent = co_await m_transport->send(std::move(request));
        if (!guard)
            co_return Failure{u"The operation was cancelled."_s};
        if (sent && sent.value().status == 200) {
            const QJsonDocument document = QJsonDocument::fromJson(sent.value().body);
            const QJsonValue event = document.object().value(u"event"_s);
            if (document.isObject() && event.isObject()) {
                const QJsonObject flags = event.toObject();
                const QJsonValue closed = flags.value(u"closed"_s);
                // The flag is accepted as a boolean or as a number, so `true` and 1 both mean
                // closed, while 0 or a missing flag does not.
                if ((closed.isBool() && closed.toBool()) || (closed.isDouble() && closed.toDouble() != 0))
                    co_return markClosed();
                // A numeric certification time closes the event whatever the flag says; null or a
                // missing value does not.
                if (flags.value(u"certified_at"_s).isDouble())
                    co_return markClosed();
                // A readable event object settles the matter, so the stored key is not needed.
                co_return false;
            }
        }
    }

    // The public status could not tell: ask the ingest settings with the stored key.
    auto preview = co_await previewConnection(std::nullopt);
    if (!guard)
        co_return Failure{u"The operation was cancelled."_s};
    if (!preview)
        co_return preview.failure();
    // Stored before the check so that markClosed saves the newly fetched settings, not the old
    // ones.
    m_state.eventSettings = preview.value();
    if (isClosed(preview.value()))
        co_return markClosed();
    co_return false;
}

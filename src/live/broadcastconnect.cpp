// Connecting the broadcast to a live event, previewing one, and letting it go.

#include "live/oarfestbroadcast.h"

#include "live/connectioncode.h"
#include "live/servicetext.h"

#include "platform/atomicfile.h"
#include "platform/clock.h"
#include "platform/httptransport.h"
#include "platform/json.h"
#include "platform/preferences.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The same key text stands in broadcastsavedevents.cpp, where removing an event writes to the
// list; the two must stay equal, or a connect would no longer bring a removed event back.
const QString kHiddenEvents = u"hiddenLiveEvents"_s;

// Given back when a guard no longer holds after a co_await; the coroutine then returns at once,
// without touching a member.
Failure<> cancelledError()
{
    return Failure{u"The operation was cancelled."_s};
}

// A service address joined with a path, or nothing when it is no absolute http(s) URL.
std::optional<QUrl> serviceUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

// An absent distance passes; a given one must be a whole number from 0 to 2,000,000. So 2000 and 0
// pass, while 2000.5, -1 and NaN fail.
bool validRaceDistance(const std::optional<double> &distance)
{
    if (!distance)
        return true;
    const double d = *distance;
    return std::isfinite(d) && d == std::round(d) && d >= 0 && d <= 2'000'000;
}

} // namespace

// Asks the service for an event's settings and checks them, leaving m_state as it is; the callers
// decide what to do with the result. The strings are taken by value because the coroutine must own
// them while it is suspended. `active` is true only for a real connect, false for previews and
// status checks.
QCoro::Task<Result<ConnectedEvent>> OarfestBroadcast::fetchSettings(QString server, QString eventId,
                                                                    QString key, bool active)
{
    const auto url = serviceUrl(server + u"/api/events/"_s + eventId + u"/ingest"_s);
    if (!url)
        co_return Failure{u"Invalid server address"_s};

    HttpRequest request;
    request.method = HttpRequest::Method::Get;
    request.url = *url;
    request.headers.emplaceBack("Authorization", "Bearer " + key.toUtf8());
    if (active) {
        request.headers.emplaceBack("X-Keelwise-Connection", "active");
        // m_state.sourceId belongs to the event held in m_state. A connect to another event swaps
        // that state later, so the id is sent only when server and event both match.
        if (server == m_state.server && eventId == m_state.eventId)
            request.headers.emplaceBack("X-Keelwise-Source", m_state.sourceId.toUtf8());
    }
    request.timeoutSeconds = 12;
    // With redirects refused, the key in the Authorization header goes only to the address built
    // above.
    request.redirects = HttpRequest::Redirects::Refuse;
    request.cancellation = m_lifetime;

    const auto guard = m_tasks.guard();
    const auto sent = co_await m_transport->send(std::move(request));
    if (!guard)
        co_return cancelledError();

    if (!sent)
        co_return Failure{sent.error()};
    const HttpReply &reply = sent.value();
    // Only 200 counts as success. The service's own error sentence is preferred, with the general
    // one used when the body holds none.
    if (reply.status != 200)
        co_return Failure{serviceError(reply.body).value_or(u"The event server could not be reached. Try again."_s)};

    auto decoded = json::decode<ConnectedEvent>(reply.body);
    if (!decoded)
        co_return Failure{u"The event server’s reply could not be read."_s};
    ConnectedEvent settings = decoded.take();
    // An unknown mode, a goal of zero or less and a distance outside validRaceDistance all end
    // here, so connect never applies such settings.
    if ((settings.mode != u"live"_s && settings.mode != u"demo"_s) || !(settings.goal > 0)
        || !validRaceDistance(settings.raceDistance))
        co_return Failure{u"The event has an invalid race distance. Update its settings online."_s};
    co_return settings;
}

// With a code, previews that code's event; without one, asks again about the current event with
// its stored key. refreshCurrentEventStatus uses the second form as its fallback.
QCoro::Task<Result<ConnectedEvent>> OarfestBroadcast::previewConnection(std::optional<QString> code)
{
    if (code) {
        auto decoded = decodeConnectionCode(*code);
        if (!decoded)
            co_return decoded.failure();
        const ConnectionCode c = decoded.take();
        co_return co_await fetchSettings(c.server, c.eventId, c.key, false);
    }

    const auto guard = m_tasks.guard();
    const std::optional<QString> key = co_await currentKey();
    if (!guard)
        co_return cancelledError();
    if (!key)
        co_return Failure{u"Connection code required. Paste the code from this event’s Connect app page."_s};
    co_return co_await fetchSettings(m_state.server, m_state.eventId, *key, false);
}

// Changes m_state only after the fetch, the revision check and the archive write of the old event
// have succeeded, so a failure before that leaves the current event in place. Steps after the swap
// have no failure exit.
QCoro::Task<Result<void>> OarfestBroadcast::connect(QString code, std::optional<ConnectedEvent> expectedSettings)
{
    // connectionCode holds the same flag while it looks up a key, so the two refuse to overlap.
    if (m_connecting)
        co_return Failure{u"An event connection is already in progress."_s};
    auto decoded = decodeConnectionCode(code);
    if (!decoded)
        co_return decoded.failure();
    const ConnectionCode c = decoded.take();
    const QString eventAccount = PublisherKeys::account(c.server, c.eventId);

    QStringList hidden = hiddenEvents();
    hidden.removeAll(eventAccount);
    // A connect brings a removed event back to the list; should the defaults not take that, the
    // connect still goes ahead and the event stays off the list, as the operator left it.
    (void)m_preferences->setStringList(kHiddenEvents, hidden);

    setConnecting(true);
    setStatus(u"Connecting to "_s + c.eventName + u"…"_s);

    const auto guard = m_tasks.guard();
    // Each failure from here on, while the object lives, must leave through this: it shows the
    // reason and releases the connecting flag, without which later connects would be refused.
    // Cancelled exits skip it because `this` may be gone.
    auto fail = [this](const Failure<> &error) {
        setStatus(u"Could not connect · "_s + error.message);
        setConnecting(false);
        return error;
    };

    auto fetched = co_await fetchSettings(c.server, c.eventId, c.key, true);
    if (!guard)
        co_return cancelledError();
    if (!fetched)
        co_return fail(fetched.failure());
    ConnectedEvent settings = fetched.take();

    // Holds the connect to what was previewed: with revision 4 previewed and 5 fetched, it stops
    // here. Without expected settings there is no such check.
    if (expectedSettings && expectedSettings->configurationRevision != settings.configurationRevision)
        co_return fail(Failure{
            u"The online setup changed while you were reviewing it. Review the connection again."_s});

    // The key is written only when this session does not already know it for the event. A failed
    // write gives a warning, not a failed connect, since the key still serves from memory.
    if (const auto known = m_knownKeys.constFind(eventAccount); known == m_knownKeys.constEnd() || *known != c.key) {
        const bool stored = co_await boundedKeyWrite(m_keyWriter, c.key, eventAccount, m_clock);
        if (!guard)
            co_return cancelledError();
        if (stored)
            setCredentialWarning(std::nullopt);
        else
            setCredentialWarning(u"Connected for this app session. Keychain could not confirm saving the "
                                 u"connection; reopen from your Keelwise Live session list next time."_s);
    }
    m_knownKeys.insert(eventAccount, c.key);

    // Stopped before m_state is replaced, because an upload under way belongs to the queue being
    // left.
    cancelUpload();

    std::optional<QString> archiveNote;
    // Connecting again to the same event skips this block and so keeps its source id, sequence,
    // race and queue.
    if (m_state.server != c.server || m_state.eventId != c.eventId) {
        // Keep the state of the event being left in its archive, then take the new event's.
        if (!m_state.eventId.isEmpty()) {
            const auto encoded = encodedWithin(m_state, m_maxStateFileBytes);
            if (!encoded)
                co_return fail(Failure{encoded.error()});
            const auto written = AtomicFile::write(archivePath(m_state.server, m_state.eventId), encoded.value().bytes);
            if (!written.ok())
                co_return fail(written.failure());
            if (!encoded.value().droppedSequences.isEmpty())
                archiveNote = queueTrimmedText(encoded.value().droppedSequences.size());
        }

        // Stays a fresh state, with a new source id, sequence 0 and an empty queue, when the event
        // has no readable archive.
        BroadcastDiskState next;
        const QString archive = archivePath(c.server, c.eventId);
        const auto read = AtomicFile::read(archive, m_maxStateFileBytes);
        // A missing archive is the normal first visit. Any other read failure, or content that
        // does not decode, goes to keepAside below.
        if (read.code() != AtomicFile::ReadFailure::Missing) {
            auto restored = read.ok() ? json::decode<BroadcastDiskState>(read.value())
                                      : Result<BroadcastDiskState>(Failure{read.error()});
            if (restored)
                next = restored.take();
            else
                (void)AtomicFile::keepAside(archive, m_clock.now()); // leaving this event later would overwrite it
        }
        m_state = std::move(next);
        // The archived race is not resumed: its id is dropped, and its queued packets are marked
        // finished so that none goes out later with the phase of a running race.
        m_state.raceId.reset();
        for (auto &packet : m_state.pending)
            packet.phase = u"finished"_s;
        // certifyResults compares this with m_state.raceId, so it must not outlive the event it
        // came from.
        m_unsentFinalRace.reset();
    }

    // connectionCode takes this key for the current account, so it has to change together with the
    // server and event id below.
    m_cachedKey = c.key;
    m_attemptedKeyRead = true;

    m_state.server = c.server;
    m_state.eventId = c.eventId;
    m_state.club = settings.club;
    m_state.eventName = settings.title;
    // A reply without a total keeps the last one known, perhaps from the archive; 0 is shown only
    // when there has been none.
    if (settings.totalMetres)
        m_state.eventMetres = settings.totalMetres;
    setEventMetres(m_state.eventMetres.value_or(0));

    m_state.eventSettings = settings;
    setEventSettings(settings);
    m_state.configurationRevision = settings.configurationRevision;
    setConfigurationConflict(false);

    // Packets queued under the race id "setup" are dropped on every connect, even to the same
    // event; race packets stay queued.
    m_state.pending.removeIf([](const OarfestPacket &p) { return p.raceId == u"setup"_s; });

    m_state.enabled = true;
    setEnabled(true);
    setConnected(true);

    setLastSent(std::nullopt);
    // Clears the failure count and the waiting time of the previous connection, so they do not
    // hold back the first attempt on this one.
    m_lastCheck = kDistantPast;
    m_failures = 0;
    m_nextAttempt = kDistantPast;

    // The event left behind had to leave packets out of its archive: the operator hears so.
    setStatus(archiveNote ? u"Connected · ready to broadcast. "_s + *archiveNote : u"Connected · ready to broadcast"_s);
    persist();
    refreshSavedEvents();
    Q_EMIT eventChanged();
    setConnecting(false);
    co_return success;
}

// Builds a code from the current state and hands it to connect, so a reconnect passes the same
// checks as a pasted code.
QCoro::Task<Result<void>> OarfestBroadcast::reconnect(std::optional<ConnectedEvent> expectedSettings)
{
    const auto guard = m_tasks.guard();
    const std::optional<QString> key = co_await currentKey();
    if (!guard)
        co_return cancelledError();
    if (!key)
        co_return Failure{u"Paste the event connection code to reconnect."_s};

    ConnectionCode code;
    code.version = 1;
    code.server = m_state.server;
    code.eventId = m_state.eventId;
    code.key = *key;
    // The service's own title and club may be longer than a code's names or hold a tab.
    code.eventName = codeName(m_state.eventName.value_or(QString()));
    // Only fills the code's field: connect stores the club from the fetched settings.
    code.club = codeName(m_state.club.value_or(u"NWKB"_s));
    co_return co_await connect(encodeConnectionCode(code), std::move(expectedSettings));
}

// Keeps the event, its key, ledger and queue, so reconnect can carry on from them. certifyResults
// calls this and then sets its own status over the one set here.
void OarfestBroadcast::disconnect()
{
    setConnected(false);
    m_state.enabled = false;
    setEnabled(false);
    cancelUpload();
    setStatus(u"Disconnected · totals retained"_s);
    persist();
}

QStringList OarfestBroadcast::hiddenEvents() const
{
    return m_preferences->stringListValue(kHiddenEvents).value_or(QStringList());
}

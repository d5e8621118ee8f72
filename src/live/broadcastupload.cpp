// The publishing pipeline: races, captured frames and setup packets go into the offline queue
// and the state file at once; the upload sends the first queued packet with back-off after
// failures, and the heartbeat checks the event's settings at most every 10 s.

#include "live/oarfestbroadcast.h"

#include "live/broadcastnumbers.h"
#include "live/servicetext.h"

#include "platform/clock.h"
#include "platform/httptransport.h"
#include "platform/json.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Setup packets carry this in place of a race UUID, so publishSetup() can find and replace the
// queued one without touching any race's packet.
const QString kSetupRace = u"setup"_s;

// Said when the state's packet counter is at its largest: adding 1 would wrap to a negative
// number, which the service would take for an old packet. Another event starts a fresh state.
const QString kNoSequenceLeft =
    u"This event has used every packet number. Connect to another event to continue broadcasting."_s;

// Whether a packet can still be numbered after `last`.
bool canNumberAnother(std::int64_t last)
{
    return last < std::numeric_limits<std::int64_t>::max();
}

// The time of day as the user's locale writes it with seconds, without a date or time zone.
QString timeText(double at)
{
    // Adding kUnixOffset turns clock seconds into seconds since 1970. The milliseconds are
    // rounded, not cut: 12.3456 s gives 12346 ms.
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(
        qint64(std::llround((at + Clock::kUnixOffset) * 1000.0)), Qt::LocalTime);
    const QLocale locale;
    // The long format has the seconds but also a time zone, written as "t": "h:mm:ss AP t" becomes
    // "h:mm:ss AP" once the letter and the space left behind are gone.
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(u't');
    return locale.toString(moment.time(), format.trimmed());
}

// Works on a copy, so the caller's boats keep their values. The cleaning is needed because JSON
// has no form for NaN or infinity.
template<class Container>
Container finiteBoats(const QList<BroadcastBoat> &boats)
{
    Container out(boats.begin(), boats.end());
    for (auto &boat : out)
        makeFinite(boat);
    return out;
}

} // namespace

// Gives the race a fresh id and an empty ledger. Packets of earlier races stay queued under their
// own ids, and the packet counter runs on rather than restarting.
void OarfestBroadcast::beginRace()
{
    if (!m_enabled)
        return;
    m_state.raceId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    m_state.ledger = OarfestLedger();
    // Lets the first frame through capture()'s one-second gate even if the previous race ended a
    // moment ago.
    m_lastCapture = kDistantPast;
    persist();
}

// Drops the current race and its unsent packet. A race whose final frame was queued has no id here
// any more, so that frame stays in the queue.
void OarfestBroadcast::abandonRace()
{
    if (!m_state.raceId)
        return;
    const QString race = *m_state.raceId;
    m_state.raceId.reset();
    m_state.pending.removeIf([&](const OarfestPacket &p) { return p.raceId == race; });
    persist();
}

void OarfestBroadcast::capture(const QString &name, bool demo, double elapsed, double goal, const QString &unit,
                               const QList<BroadcastBoat> &boats, const QString &phase,
                               std::optional<double> startsAt, bool final, bool force)
{
    if (!m_enabled || !m_state.raceId)
        return;
    const double now = m_clock.now();
    // Ordinary frames pass at most once a second: after one at 100.0, a frame at 100.6 is dropped
    // before it reaches the ledger, and one at 101.0 passes.
    if (!final && !force && now - m_lastCapture < 1.0)
        return;
    m_lastCapture = now;

    OarfestLedger::Frame frame;
    for (const BroadcastBoat &boat : boats) {
        // The ledger itself ignores metres that are not finite.
        m_state.ledger.record(frame, boat.id, boat.name, boat.team, boat.metres, boat.club.value_or(QString()),
                              boat.teamId);
        if (boat.paceBoat)
            m_state.ledger.markPaceBoat(frame, boat.id);
    }

    // Exactly 100 shifts still go out; 101 refuse the frame.
    if (m_state.ledger.contributions.size() > 100) {
        setStatus(u"This race has reached 100 rower shifts. Start another race to continue broadcasting."_s);
        // No later frame makes up for a missing final one, so the race is remembered as unsent; a
        // refused ordinary frame is just skipped.
        if (final)
            m_unsentFinalRace = m_state.raceId;
        return;
    }
    // Refused like a frame past the shift limit: the queue stays as it is, and a final frame
    // left out keeps its race from being certified.
    if (!canNumberAnother(m_state.sequence)) {
        setStatus(kNoSequenceLeft);
        if (final)
            m_unsentFinalRace = m_state.raceId;
        return;
    }

    // Race and setup packets share this counter, so one race's numbers may have gaps: race 5,
    // setup 6, race 7.
    m_state.sequence += 1;
    OarfestPacket packet;
    packet.version = 1;
    packet.sourceId = m_state.sourceId;
    packet.raceId = *m_state.raceId;
    packet.sequence = m_state.sequence;
    packet.raceName = name;
    packet.phase = final ? u"finished"_s : phase;
    packet.demo = demo;
    packet.elapsed = finiteOrZero(elapsed);
    packet.goal = finiteOrZero(goal);
    packet.unit = unit;
    // The whole ledger goes into each packet, not just this frame's change, so a newer packet can
    // replace a queued one without losing shifts.
    packet.contributions = {m_state.ledger.contributions.begin(), m_state.ledger.contributions.end()};
    packet.boats = finiteBoats<decltype(packet.boats)>(boats);
    packet.setup = m_setup;
    if (startsAt)
        packet.startsAt = finiteOrZero(*startsAt);

    auto &pending = m_state.pending;
    // The replacement keeps its place in the queue: with A4, B5 waiting, a new A6 gives A6, B5, so
    // a race that captures often is not pushed behind the others.
    const auto same = std::find_if(pending.begin(), pending.end(),
                                   [&](const OarfestPacket &p) { return p.raceId == packet.raceId; });
    if (same != pending.end())
        *same = std::move(packet);
    else
        pending.push_back(std::move(packet));

    // Cleared only after the packet has taken its copy of the id. Later captures then return at
    // the top until beginRace() is called.
    if (final)
        m_state.raceId.reset();
    // Saved before sending, so the packet is already in the stored state when the upload starts.
    persist();
    flush();
}

// Needs no running race and has no one-second gate. The packet carries neither contributions nor a
// start time.
void OarfestBroadcast::publishSetup(const QString &name, bool demo, double goal, const QString &unit,
                                    const QList<BroadcastBoat> &boats, const QString &phase, double elapsed)
{
    if (!m_enabled)
        return;
    if (!canNumberAnother(m_state.sequence)) {
        setStatus(kNoSequenceLeft);
        return;
    }
    m_state.sequence += 1;
    OarfestPacket packet;
    packet.version = 1;
    packet.sourceId = m_state.sourceId;
    packet.raceId = kSetupRace;
    packet.sequence = m_state.sequence;
    packet.raceName = name;
    packet.phase = phase;
    packet.demo = demo;
    packet.elapsed = finiteOrZero(elapsed);
    packet.goal = finiteOrZero(goal);
    packet.unit = unit;
    packet.boats = finiteBoats<decltype(packet.boats)>(boats);
    packet.setup = m_setup;

    // Unlike a race frame, a new setup goes to the back: setup 3, A4 becomes A4, setup 5.
    m_state.pending.removeIf([](const OarfestPacket &p) { return p.raceId == kSetupRace; });
    m_state.pending.push_back(std::move(packet));
    persist();
    flush();
}

// ---------------------------------------------------------------------------------------------
// Upload

void OarfestBroadcast::flush()
{
    // One upload runs at a time, and none while a setup conflict stands. Returning here loses
    // nothing, as the packet stays queued for a later call.
    if (!m_enabled || !m_connected || m_configurationConflict || m_connecting || m_sending)
        return;
    if (m_clock.now() < m_nextAttempt || m_state.pending.empty())
        return;
    // Checked before the key is asked for, so an unusable address does not start a key read.
    const QUrl url(m_state.server + u"/api/events/"_s + m_state.eventId + u"/ingest"_s, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return;
    // With no key cached this may start a background read, which calls flush() again once it has
    // one.
    const std::optional<QString> key = publisherKey();
    if (!key)
        return;

    // Set before the coroutine starts: a packet that cannot be encoded clears the flag before the
    // call returns, and setting it afterwards would block later uploads.
    m_sending = true;
    m_task = std::make_shared<HttpCancellation>();
    TaskScope::start(runUpload(m_state.pending.front(), account(), *key, m_task));
}

void OarfestBroadcast::cancelUpload()
{
    // Emptied before cancelling, so a nested call finds no task. m_sending stays set until
    // runUpload() resumes and clears it.
    if (auto task = std::exchange(m_task, nullptr))
        task->cancel();
}

// The parameters are taken by value because the coroutine outlives flush(), and the queued packet
// may be replaced during the send.
QCoro::Task<void> OarfestBroadcast::runUpload(OarfestPacket packet, QString sentAccount, QString key,
                                              std::shared_ptr<HttpCancellation> cancellation)
{
    const auto guard = m_tasks.guard();

    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = QUrl(m_state.server + u"/api/events/"_s + m_state.eventId + u"/ingest"_s, QUrl::StrictMode);
    request.headers.emplaceBack("Authorization", "Bearer " + key.toUtf8());
    request.headers.emplaceBack("Content-Type", "application/json");
    if (m_state.configurationRevision)
        request.headers.emplaceBack("X-Keelwise-Revision", QByteArray::number(*m_state.configurationRevision));
    // The packet's own setup decides first, then the event's settings, then plain `event`. A
    // queued packet thus keeps the kind it was captured with, even if the settings change later.
    std::optional<SessionKind> kind;
    if (packet.setup && packet.setup->configuration)
        kind = packet.setup->configuration->sessionKind;
    if (!kind && m_state.eventSettings)
        kind = m_state.eventSettings->sessionKind;
    const std::string_view kindText = json::enumText(kind.value_or(SessionKind::event));
    request.headers.emplaceBack("X-Keelwise-Session-Kind", QByteArray(kindText.data(), qsizetype(kindText.size())));
    request.timeoutSeconds = 12;
    request.redirects = HttpRequest::Redirects::Refuse;
    request.cancellation = cancellation;

    // An encoding failure takes the same path as a network failure: the packet stays queued and
    // the next attempt is delayed.
    auto body = json::encode(packet);
    if (!body) {
        uploadFailed(body.error(), sentAccount, *cancellation);
        m_sending = false;
        co_return;
    }
    request.body = body.take();

    // During this wait the event may change, the queued packet may be replaced or the upload may
    // be cancelled, so the state is checked again below. The guard comes first, before any member
    // is touched.
    const auto sent = co_await m_transport->send(std::move(request));
    if (!guard)
        co_return;
    if (m_task == cancellation)
        m_task.reset();

    // A reply for another account must not write its totals into the current event's state. It
    // counts as neither success nor failure.
    if (account() != sentAccount || cancellation->isCancelled()) {
        m_sending = false;
        co_return;
    }

    if (!sent || !sent.value().isSuccess()) {
        QString message = u"Server did not accept the update"_s;
        if (sent) {
            const QJsonObject refusal = QJsonDocument::fromJson(sent.value().body).object();
            // Set before uploadFailed(), which picks its status text by this flag.
            if (refusal.value(u"code"_s).toString() == u"configuration_conflict"_s)
                setConfigurationConflict(true);
            if (const QJsonValue error = refusal.value(u"error"_s); error.isString())
                message = serviceText(error.toString()).value_or(message);
        } else {
            message = sent.error();
        }
        uploadFailed(message, sentAccount, *cancellation);
        m_sending = false;
        co_return;
    }

    // Accepted: a newer frame of the same race that replaced this one meanwhile stays queued.
    m_state.pending.removeIf([&](const OarfestPacket &p) {
        // If A5 was sent and A7 replaced it meanwhile, the race matches but the number does not,
        // so A7 remains.
        return p.raceId == packet.raceId && p.sequence == packet.sequence;
    });
    // The packet is accepted whatever the body says; a missing or unsuitable field just leaves the
    // earlier value.
    const QJsonDocument document = QJsonDocument::fromJson(sent.value().body);
    if (document.isObject()) {
        const QJsonObject answer = document.object();
        if (const QJsonValue total = answer.value(u"totalMetres"_s); total.isDouble()) {
            const double metres = total.toDouble();
            if (std::isfinite(metres) && metres >= 0) {
                m_state.eventMetres = metres;
                setEventMetres(metres);
            }
        }
        if (const QJsonValue fundraising = answer.value(u"fundraising"_s); fundraising.isObject()) {
            auto decoded = json::decode<Fundraising>(QJsonDocument(fundraising.toObject()).toJson(QJsonDocument::Compact));
            if (decoded && onFundraising) {
                onFundraising(decoded.value());
                // The callback may have ended this object's life, so the guard is checked again
                // before the members below are used.
                if (!guard)
                    co_return;
            }
        }
        if (const QJsonValue revision = answer.value(u"configurationRevision"_s); revision.isDouble()) {
            const double r = revision.toDouble();
            // Takes whole numbers only, within the range where a double holds each integer exactly
            // (up to 2^53, about 9.007e15): 12.0 is stored as 12, 12.5 is ignored.
            if (r == std::floor(r) && std::abs(r) < 9.0e15)
                m_state.configurationRevision = std::int64_t(r);
        }
    }
    const double now = m_clock.now();
    setLastSent(now);
    setConnected(true);
    m_failures = 0;
    m_nextAttempt = kDistantPast;
    if (m_enabled)
        setStatus(u"Connected · updated "_s + timeText(now));
    persist();
    m_sending = false;
}

void OarfestBroadcast::uploadFailed(const QString &message, const QString &sentAccount,
                                    const HttpCancellation &cancellation)
{
    if (!m_enabled || account() != sentAccount || cancellation.isCancelled())
        return;
    setConnected(false);
    m_failures += 1;
    // Waits 2, 4, 8 and 16 s, then 30 s from the fifth failure on, where 32 is cut to 30. Limiting
    // the exponent keeps the power small however long the outage lasts.
    m_nextAttempt = m_clock.now() + std::min(std::pow(2.0, std::min(m_failures, 5)), 30.0);
    if (m_configurationConflict)
        setStatus(u"Setup conflict · review Live event"_s);
    else
        setStatus(u"Offline · updates waiting to sync · "_s + message);
}

// ---------------------------------------------------------------------------------------------
// Heartbeat

void OarfestBroadcast::heartbeat()
{
    if (!m_enabled || m_connecting || m_checking)
        return;
    const double now = m_clock.now();
    if (now - m_lastCheck < 10.0)
        return;
    const std::optional<QString> key = publisherKey();
    if (!key)
        return;
    m_checking = true;
    // Noted only once a key is at hand, so waiting for the key does not use up the interval.
    m_lastCheck = now;
    TaskScope::start(runHeartbeat(*key));
}

QCoro::Task<void> OarfestBroadcast::runHeartbeat(QString key)
{
    const auto guard = m_tasks.guard();
    // Copied because m_state may point to another event by the time the reply arrives.
    const QString server = m_state.server;
    const QString eventId = m_state.eventId;

    auto fetched = co_await fetchSettings(server, eventId, key, true);
    if (!guard)
        co_return;

    const bool sameEvent = m_enabled && m_state.server == server && m_state.eventId == eventId;
    if (sameEvent && fetched) {
        const ConnectedEvent &settings = fetched.value();
        // A reply without a total keeps the last known one; zero is shown only if there has never
        // been one.
        if (settings.totalMetres)
            m_state.eventMetres = settings.totalMetres;
        setEventMetres(m_state.eventMetres.value_or(0));
        m_state.eventSettings = settings;
        setEventSettings(settings);
        if (m_state.eventName != settings.title) {
            m_state.eventName = settings.title;
            Q_EMIT eventChanged();
        }
        setConnected(true);
        // A conflict outranks the ready text, and while m_queued is not zero the status stays as
        // it is.
        if (m_configurationConflict)
            setStatus(u"Setup conflict · review Live event"_s);
        else if (m_queued == 0)
            setStatus(u"Connected · ready to broadcast"_s);
    } else if (sameEvent) {
        setConnected(false);
        setStatus(u"Connection lost · "_s + fetched.error());
    }
    // Cleared for a stale reply too, or no later heartbeat would run.
    m_checking = false;
}

// ---------------------------------------------------------------------------------------------
// Publisher key

std::optional<QString> OarfestBroadcast::publisherKey()
{
    if (m_cachedKey)
        return m_cachedKey;
    // One background read is started; until a key is cached, further calls return nothing without
    // starting another.
    if (m_attemptedKeyRead)
        return std::nullopt;
    m_attemptedKeyRead = true;
    setStatus(u"Checking saved connection…"_s);
    // The read answers later, on the event loop, never inside the caller's own check.
    QMetaObject::invokeMethod(
        this, [this, readAccount = account()] { TaskScope::start(readKeyInBackground(readAccount)); },
        Qt::QueuedConnection);
    return std::nullopt;
}

QCoro::Task<void> OarfestBroadcast::readKeyInBackground(QString readAccount)
{
    const auto guard = m_tasks.guard();
    const std::optional<QString> key = co_await m_keyReader(readAccount, false);
    if (!guard)
        co_return;
    // The result is dropped if the account changed during the read or a key was cached by other
    // means.
    if (account() != readAccount || m_cachedKey)
        co_return;
    m_cachedKey = key;
    if (key) {
        // Both calls may have given up earlier for want of the key, so they are made again now.
        heartbeat();
        flush();
    } else {
        setStatus(u"Saved connection is locked. Open Broadcast settings to reconnect."_s);
    }
}

QCoro::Task<std::optional<QString>> OarfestBroadcast::currentKey()
{
    const auto guard = m_tasks.guard();
    if (std::optional<QString> key = publisherKey())
        co_return key;
    // Waits for the reader instead of giving up, passing true where the background read passes
    // false. The key is handed to the caller but not cached here.
    std::optional<QString> key = co_await m_keyReader(account(), true);
    if (!guard)
        co_return std::nullopt;
    co_return key;
}

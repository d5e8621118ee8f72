#include "live/oarfestbroadcast.h"

#include "live/broadcastnumbers.h"

#include "platform/atomicfile.h"
#include "platform/backgroundwriter.h"
#include "platform/clock.h"
#include "platform/json.h"
#include "platform/keychainsecretstore.h"
#include "platform/preferences.h"
#include "platform/qthttptransport.h"

#include <QFileInfo>
#include <QThread>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

OarfestBroadcast::OarfestBroadcast(QString file, Clock &clock, Preferences &preferences, Services services,
                                   QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_file(std::move(file))
    , m_lifetime(std::make_shared<HttpCancellation>())
    , m_waits(m_clock)
{
    if (services.transport) {
        m_transport = services.transport;
    } else {
        m_ownTransport = std::make_unique<QtHttpTransport>();
        m_transport = m_ownTransport.get();
    }
    m_keyReader = std::move(services.keyReader);
    m_keyWriter = std::move(services.keyWriter);
    if (!m_keyReader || !m_keyWriter) {
        m_secrets = services.secrets;
        if (!m_secrets) {
            m_ownSecrets = std::make_unique<KeychainSecretStore>();
            m_secrets = m_ownSecrets.get();
        }
        if (!m_keyReader)
            m_keyReader = secretStoreKeyReader(*m_secrets);
        if (!m_keyWriter)
            m_keyWriter = secretStoreKeyWriter(*m_secrets);
    }
    m_preferences = &preferences;
    m_writer = services.writer ? services.writer : &BackgroundWriter::shared();
    m_maxStateFileBytes = services.stateFileMaxBytes.value_or(kMaxStateFileBytes);

    readStateFile();

    m_eventMetres = m_state.eventMetres.value_or(0);
    m_eventSettings = m_state.eventSettings;
    m_enabled = m_state.enabled;
    m_queued = int(m_state.pending.size());

    refreshSavedEvents();
    if (m_enabled)
        m_status = u"Reconnecting…"_s;

    m_timer = m_clock.createTimer();
    QObject::connect(m_timer.get(), &Timer::fired, this, &OarfestBroadcast::tick);
    m_timer->start(2.0, true);
}

OarfestBroadcast::~OarfestBroadcast()
{
    // Everything that may still resume a coroutine of ours does so inside this body, while the
    // members are whole; each coroutine finds its guard closed and ends without touching anything.
    m_tasks.close();
    // The queue and the ledger written last reach the disk before the broadcast goes.
    *m_acceptsReports = false;
    m_writer->finish(m_file);
    if (m_timer)
        m_timer->stop();
    if (m_task)
        m_task->cancel();
    m_lifetime->cancel();
    m_waits.cancelAll();
    m_ownTransport.reset();
}

// ---------------------------------------------------------------------------------------------
// State file

void OarfestBroadcast::readStateFile()
{
    const auto read = AtomicFile::read(m_file, m_maxStateFileBytes);
    if (read.code() == AtomicFile::ReadFailure::Missing)
        return;
    auto decoded = read.ok() ? json::decode<BroadcastDiskState>(read.value())
                             : Result<BroadcastDiskState>(Failure{read.error()});
    if (!decoded) {
        // Keep what could not be read: the next write would otherwise replace the offline
        // queue, the ledger and the source id for good.
        (void)AtomicFile::keepAside(m_file, m_clock.now());
        return;
    }
    m_state = decoded.take();

    // Close the races that were still open when the file was written. A race whose final frame
    // was already queued keeps it as it is, with its final leaderboard; setup packets are no race.
    for (auto &packet : m_state.pending) {
        if (packet.raceId == u"setup"_s || packet.phase == u"finished"_s)
            continue;
        packet.phase = u"finished"_s;
        packet.boats.clear();
    }
    m_state.raceId.reset();
}

void OarfestBroadcast::persist()
{
    setQueued(int(m_state.pending.size()));
    // Once a second during a race: the writer encodes and writes a shared copy off the main
    // thread. It creates the folder when missing; the old file stays whole until the new one
    // replaces it.
    // A queue too large for the file leaves out its oldest packets; the broadcast drops them
    // too, on its own thread (the write ran here, or it surely lives until its writes end).
    const auto trimmed = [this, accepts = m_acceptsReports, ownerThread = thread()](const QList<std::int64_t> &dropped) {
        const auto drop = [this, accepts, dropped] {
            if (*accepts)
                dropQueued(dropped);
        };
        if (QThread::currentThread() == ownerThread)
            drop();
        else
            QMetaObject::invokeMethod(this, drop, Qt::QueuedConnection);
    };
    m_writer->write(
        m_file,
        [snapshot = m_state, maxBytes = m_maxStateFileBytes, trimmed]() -> Result<QByteArray> {
            auto fitted = encodedWithin(snapshot, maxBytes);
            if (!fitted)
                return fitted.failure();
            if (!fitted.value().droppedSequences.isEmpty())
                trimmed(fitted.value().droppedSequences);
            return std::move(fitted.value().bytes);
        },
        this,
        [this, accepts = m_acceptsReports](const QString &reason) {
            if (*accepts)
                setStatus(u"Could not save offline queue: "_s + reason);
        });
}

QString OarfestBroadcast::queueTrimmedText(qsizetype dropped)
{
    return dropped == 1 ? u"The offline queue grew too large to save, so its oldest update was removed and will not be sent."_s
                        : u"The offline queue grew too large to save, so its %1 oldest updates were removed and will not be sent."_s.arg(dropped);
}

void OarfestBroadcast::dropQueued(const QList<std::int64_t> &sequences)
{
    const qsizetype dropped = m_state.pending.removeIf([&](const OarfestPacket &p) { return sequences.contains(p.sequence); });
    if (dropped == 0) // a later write's report of packets already gone
        return;
    setQueued(int(m_state.pending.size()));
    setStatus(queueTrimmedText(dropped));
}

QString OarfestBroadcast::account() const
{
    return PublisherKeys::account(m_state.server, m_state.eventId);
}

QString OarfestBroadcast::folder() const
{
    return QFileInfo(m_file).absolutePath();
}

// ---------------------------------------------------------------------------------------------
// Clock

void OarfestBroadcast::tick()
{
    // The snapshot and the heartbeat run the session's code, which may end the broadcast.
    const auto guard = m_tasks.guard();
    if (onSnapshot)
        onSnapshot();
    if (!guard)
        return;
    heartbeat();
    if (!guard)
        return;
    flush();
}

// ---------------------------------------------------------------------------------------------
// Derived values

bool OarfestBroadcast::hasSavedConnection() const
{
    return !m_state.server.isEmpty() && !m_state.eventId.isEmpty();
}

bool OarfestBroadcast::isPublishing() const
{
    return m_enabled && m_connected && m_lastSent && m_clock.now() - *m_lastSent < 10.0;
}

QString OarfestBroadcast::club() const
{
    return m_state.club.value_or(u"NWKB"_s);
}

QString OarfestBroadcast::eventName() const
{
    return m_state.eventName.value_or(QString());
}

std::optional<QUrl> OarfestBroadcast::spectatorUrl() const
{
    QUrl url(m_state.server, QUrl::StrictMode);
    if (!url.isValid() || m_state.eventId.isEmpty())
        return std::nullopt;
    url.setPath(u"/"_s);
    QUrlQuery query;
    query.addQueryItem(u"event"_s, m_state.eventId);
    url.setQuery(query);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

void OarfestBroadcast::setSetup(std::optional<BroadcastSetup> setup)
{
    if (setup)
        makeFinite(*setup);
    m_setup = std::move(setup);
}

// ---------------------------------------------------------------------------------------------
// Published setters

void OarfestBroadcast::setStatus(const QString &status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void OarfestBroadcast::setQueued(int queued)
{
    if (m_queued == queued)
        return;
    m_queued = queued;
    Q_EMIT queuedChanged();
}

void OarfestBroadcast::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    Q_EMIT enabledChanged();
}

void OarfestBroadcast::setConnected(bool connected)
{
    if (m_connected == connected)
        return;
    m_connected = connected;
    Q_EMIT connectedChanged();
}

void OarfestBroadcast::setConnecting(bool connecting)
{
    if (m_connecting == connecting)
        return;
    m_connecting = connecting;
    Q_EMIT connectingChanged();
}

void OarfestBroadcast::setConfigurationConflict(bool conflict)
{
    if (m_configurationConflict == conflict)
        return;
    m_configurationConflict = conflict;
    Q_EMIT configurationConflictChanged();
}

void OarfestBroadcast::setEventSettings(std::optional<ConnectedEvent> settings)
{
    if (m_eventSettings == settings)
        return;
    m_eventSettings = std::move(settings);
    Q_EMIT eventSettingsChanged();
}

void OarfestBroadcast::setEventMetres(double metres)
{
    if (m_eventMetres == metres)
        return;
    m_eventMetres = metres;
    Q_EMIT eventMetresChanged();
}

void OarfestBroadcast::setLastSent(std::optional<double> at)
{
    if (m_lastSent == at)
        return;
    m_lastSent = at;
    Q_EMIT lastSentChanged();
}

void OarfestBroadcast::setCredentialWarning(std::optional<QString> warning)
{
    if (m_credentialWarning == warning)
        return;
    m_credentialWarning = std::move(warning);
    Q_EMIT credentialWarningChanged();
}

void OarfestBroadcast::setSavedEvents(QList<SavedLiveEvent> events)
{
    if (m_savedEvents == events)
        return;
    m_savedEvents = std::move(events);
    Q_EMIT savedEventsChanged();
}

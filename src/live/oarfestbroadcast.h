#pragma once

#include "live/broadcastdiskstate.h"
#include "live/broadcastwaits.h"
#include "live/connectedevent.h"
#include "live/oarfestpacket.h"
#include "live/publisherkeys.h"
#include "live/savedliveevent.h"

#include "model/fundraising.h"

#include "platform/result.h"
#include "platform/taskscope.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class Clock;
class HttpCancellation;
class BackgroundWriter;
class HttpTransport;
class Preferences;
class SecretStore;
class Timer;

// What a broadcast works with; every absent one is the application's own.
struct OarfestBroadcastServices
{
    HttpTransport *transport = nullptr; // default: a transport of its own
    SecretStore *secrets = nullptr;     // default: the platform's secret store
    KeyReader keyReader;                // default: read from `secrets`
    KeyWriter keyWriter;                // default: write to `secrets`
    BackgroundWriter *writer = nullptr; // writes the state file; default: the shared writer
    // The largest state or archive file read and written; default: the broadcast's own bound.
    // Tests reach the bound with a small one.
    std::optional<qint64> stateFileMaxBytes;
};

// The live-broadcast client of one session window. It links the session to one event of the
// live web service: it keeps the event's identity, the packet counters, the race's contribution
// ledger and the offline packet queue in its state file, uploads the queue with back-off,
// checks the event's settings at most every 10 s, and certifies the final results.
//
// Everything runs on the main thread. Requests, Keychain access and waits are coroutines that
// re-check, after every suspension, that the broadcast still exists and still serves the same
// event. Operations that can fail give a Result whose error is the operator's sentence.
class OarfestBroadcast final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString status READ status NOTIFY statusChanged FINAL)
    Q_PROPERTY(int queued READ queued NOTIFY queuedChanged FINAL)
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged FINAL)
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged FINAL)
    Q_PROPERTY(bool connecting READ connecting NOTIFY connectingChanged FINAL)
    Q_PROPERTY(bool configurationConflict READ configurationConflict NOTIFY configurationConflictChanged FINAL)
    Q_PROPERTY(double eventMetres READ eventMetres NOTIFY eventMetresChanged FINAL)
    Q_PROPERTY(QString credentialWarning READ credentialWarningText NOTIFY credentialWarningChanged FINAL)
    Q_PROPERTY(QString server READ server NOTIFY eventChanged FINAL)
    Q_PROPERTY(QString eventId READ eventId NOTIFY eventChanged FINAL)
    Q_PROPERTY(QString club READ club NOTIFY eventChanged FINAL)
    Q_PROPERTY(QString eventName READ eventName NOTIFY eventChanged FINAL)
    Q_PROPERTY(bool hasSavedConnection READ hasSavedConnection NOTIFY eventChanged FINAL)
    Q_PROPERTY(QUrl spectatorUrl READ spectatorUrlOrEmpty NOTIFY eventChanged FINAL)

public:
    using Services = OarfestBroadcastServices;

    // Reads the state file at once (defaults when it is missing or unreadable; an unreadable
    // one is first moved aside so no later write destroys it), lists the saved events and
    // starts the 2 s clock. Never fails, never prompts, sends nothing.
    OarfestBroadcast(QString file, Clock &clock, Preferences &preferences, Services services = {},
                     QObject *parent = nullptr);
    ~OarfestBroadcast() override;

    // Published state.
    [[nodiscard]] const QList<SavedLiveEvent> &savedEvents() const { return m_savedEvents; }
    [[nodiscard]] QString status() const { return m_status; }
    [[nodiscard]] int queued() const { return m_queued; }
    [[nodiscard]] bool enabled() const { return m_enabled; }
    [[nodiscard]] bool connected() const { return m_connected; }
    [[nodiscard]] bool connecting() const { return m_connecting; }
    [[nodiscard]] bool configurationConflict() const { return m_configurationConflict; }
    [[nodiscard]] const std::optional<ConnectedEvent> &eventSettings() const { return m_eventSettings; }
    [[nodiscard]] double eventMetres() const { return m_eventMetres; }
    [[nodiscard]] std::optional<double> lastSent() const { return m_lastSent; }
    [[nodiscard]] const std::optional<QString> &credentialWarning() const { return m_credentialWarning; }
    [[nodiscard]] QString credentialWarningText() const { return m_credentialWarning.value_or(QString()); }

    // Derived values.
    [[nodiscard]] bool hasSavedConnection() const;
    [[nodiscard]] bool isPublishing() const; // an accepted upload within the last 10 s
    [[nodiscard]] QString server() const { return m_state.server; }
    [[nodiscard]] QString eventId() const { return m_state.eventId; }
    [[nodiscard]] QString club() const;      // "NWKB" when the event has none
    [[nodiscard]] QString eventName() const; // empty when the event has none
    [[nodiscard]] std::optional<QUrl> spectatorUrl() const;
    [[nodiscard]] QUrl spectatorUrlOrEmpty() const { return spectatorUrl().value_or(QUrl()); }

    // Set by the session engine.
    std::function<void()> onSnapshot;                  // every clock firing, before heartbeat and upload
    std::function<void(const Fundraising &)> onFundraising; // an accepted upload reported totals
    // The session's setup, attached unchanged to every packet built after it is set. Numbers
    // that are not finite are stored as 0, so a packet can always be written.
    void setSetup(std::optional<BroadcastSetup> setup);
    [[nodiscard]] const std::optional<BroadcastSetup> &setup() const { return m_setup; }

    // Publisher key of the current event if known in memory; otherwise starts the run's one
    // background read without user interaction and gives nothing.
    [[nodiscard]] std::optional<QString> publisherKey();

    // Connecting.
    [[nodiscard]] QCoro::Task<Result<ConnectedEvent>> previewConnection(std::optional<QString> code);
    [[nodiscard]] QCoro::Task<Result<void>> connect(QString code,
                                                    std::optional<ConnectedEvent> expectedSettings = {});
    [[nodiscard]] QCoro::Task<Result<void>> reconnect(std::optional<ConnectedEvent> expectedSettings = {});
    void disconnect();

    // Capture and queue.
    void beginRace();
    // The open race never started (its countdown was stopped): it is closed without a final
    // frame, and its frame not yet sent leaves the queue, so neither a later capture nor a
    // restart can show it as rowing or finished.
    void abandonRace();
    void capture(const QString &name, bool demo, double elapsed, double goal, const QString &unit,
                 const QList<BroadcastBoat> &boats, const QString &phase = QStringLiteral("rowing"),
                 std::optional<double> startsAt = std::nullopt, bool final = false, bool force = false);
    void publishSetup(const QString &name, bool demo, double goal, const QString &unit,
                      const QList<BroadcastBoat> &boats, const QString &phase, double elapsed);

    // Drain and certification.
    [[nodiscard]] QCoro::Task<Result<void>> waitUntilSynced();
    [[nodiscard]] QCoro::Task<Result<void>> certifyResults(QString title);

    // Saved events.
    // Fails, and the event stays listed, when the user defaults do not take the change.
    Result<void> removeRecentEvent(const SavedLiveEvent &event);
    [[nodiscard]] QCoro::Task<Result<QString>> connectionCode(SavedLiveEvent event);
    [[nodiscard]] QCoro::Task<void> refreshRecentEvents();
    [[nodiscard]] QCoro::Task<Result<bool>> refreshCurrentEventStatus();

    // The queue as it stands, oldest first (for tests and diagnostics).
    [[nodiscard]] const auto &pending() const { return m_state.pending; }
    [[nodiscard]] const BroadcastDiskState &state() const { return m_state; }
    // The earliest moment the next upload may start after failures (seconds since 2001).
    [[nodiscard]] double nextAttempt() const { return m_nextAttempt; }

Q_SIGNALS:
    void savedEventsChanged();
    void statusChanged();
    void queuedChanged();
    void enabledChanged();
    void connectedChanged();
    void connectingChanged();
    void configurationConflictChanged();
    void eventSettingsChanged();
    void eventMetresChanged();
    void lastSentChanged();
    void credentialWarningChanged();
    void eventChanged(); // server, event id, club, event name

private:
    static constexpr double kDistantPast = -std::numeric_limits<double>::infinity();
    // Far above the state of a usual offline queue (about 2 MB); a larger file is refused
    // unread, and no write makes one: a queue that would pass it leaves out its oldest packets.
    static constexpr qint64 kMaxStateFileBytes = 64 * 1024 * 1024;

    // The sentence for `dropped` queued packets left out of a state too large for its file.
    [[nodiscard]] static QString queueTrimmedText(qsizetype dropped);
    // Leaves the queued packets of `sequences` out: the oldest, which the state file had no
    // room for. The status says how many went.
    void dropQueued(const QList<std::int64_t> &sequences);

    // Setters that notify only on a change.
    void setStatus(const QString &status);
    void setQueued(int queued);
    void setEnabled(bool enabled);
    void setConnected(bool connected);
    void setConnecting(bool connecting);
    void setConfigurationConflict(bool conflict);
    void setEventSettings(std::optional<ConnectedEvent> settings);
    void setEventMetres(double metres);
    void setLastSent(std::optional<double> at);
    void setCredentialWarning(std::optional<QString> warning);
    void setSavedEvents(QList<SavedLiveEvent> events);

    // State file.
    void readStateFile();
    void persist();
    [[nodiscard]] QString account() const; // server + "/" + eventId of the current state
    [[nodiscard]] QString folder() const;
    [[nodiscard]] QString archivePath(const QString &server, const QString &eventId) const;

    // Clock.
    void tick();

    // Keys.
    [[nodiscard]] QCoro::Task<void> readKeyInBackground(QString account);
    // The current event's publisher key: the one held, else the keychain's, which may ask the
    // operator. Nothing when there is none, or when the broadcast went away meanwhile.
    [[nodiscard]] QCoro::Task<std::optional<QString>> currentKey();

    // Requests.
    [[nodiscard]] QCoro::Task<Result<ConnectedEvent>> fetchSettings(QString server, QString eventId,
                                                                    QString key, bool active);
    [[nodiscard]] QCoro::Task<void> runHeartbeat(QString key);
    [[nodiscard]] QCoro::Task<void> runUpload(OarfestPacket packet, QString account, QString key,
                                              std::shared_ptr<HttpCancellation> cancellation);
    void uploadFailed(const QString &message, const QString &account, const HttpCancellation &cancellation);
    void heartbeat();
    void flush();
    void cancelUpload();

    // Saved events.
    void refreshSavedEvents();
    [[nodiscard]] QStringList hiddenEvents() const;

    // Collaborators.
    Clock &m_clock;
    std::unique_ptr<HttpTransport> m_ownTransport;
    HttpTransport *m_transport = nullptr;
    std::unique_ptr<SecretStore> m_ownSecrets; // only when no key reader or writer was given
    SecretStore *m_secrets = nullptr;
    Preferences *m_preferences = nullptr;

    // Published.
    QList<SavedLiveEvent> m_savedEvents;
    QString m_status = QStringLiteral("Not connected");
    int m_queued = 0;
    bool m_enabled = false;
    bool m_connected = false;
    bool m_connecting = false;
    bool m_configurationConflict = false;
    std::optional<ConnectedEvent> m_eventSettings;
    double m_eventMetres = 0;
    std::optional<double> m_lastSent;
    std::optional<QString> m_credentialWarning;

    // Private.
    BroadcastDiskState m_state;
    QString m_file;
    qint64 m_maxStateFileBytes = kMaxStateFileBytes;
    BackgroundWriter *m_writer = nullptr;
    // Shared with the writer's failure reports: false once the broadcast is going.
    std::shared_ptr<bool> m_acceptsReports = std::make_shared<bool>(true);
    std::unique_ptr<Timer> m_timer;
    bool m_sending = false;
    std::optional<BroadcastSetup> m_setup;
    bool m_checking = false;
    double m_lastCheck = kDistantPast;
    KeyWriter m_keyWriter;
    KeyReader m_keyReader;
    std::optional<QString> m_cachedKey;
    QHash<QString, QString> m_knownKeys;
    bool m_attemptedKeyRead = false;
    double m_lastCapture = kDistantPast;
    double m_nextAttempt = kDistantPast;
    int m_failures = 0;
    std::shared_ptr<HttpCancellation> m_task;     // the running upload, cancelled to stop it
    std::shared_ptr<HttpCancellation> m_lifetime; // every other request, cancelled at teardown
    // A race whose final frame the shift limit refused: its final leaderboard never reached
    // the queue, so certifying now would publish an older frame as final.
    std::optional<QString> m_unsentFinalRace;
    BroadcastWaits m_waits;
    int m_drains = 0;                          // waitUntilSynced() calls running
    std::function<void()> m_heldSnapshot;      // onSnapshot, taken out while they run
    // Last: the coroutines' way to know the broadcast is still there. The destructor closes it
    // before cancelling what they wait for.
    TaskScope m_tasks;
};

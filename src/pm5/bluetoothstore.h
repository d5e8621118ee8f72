#pragma once

#include "model/metrics.h"
#include "pm5/monitorlink.h"
#include "pm5/monitorreadings.h"
#include "pm5/pmprotocol.h"
#include "platform/blecentral.h"
#include "platform/result.h"
#include "platform/taskscope.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <QCoroTask>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Clock;
class Completion;
class Timer;
struct Workout;

// The Bluetooth LE central for the room's PM5 monitors: it scans for them, connects and
// subscribes the ones it is asked to, turns their status notifications into live readings and
// programs workouts into them. It publishes everything as properties and never calls the
// session engine or a screen. Monitors are keyed by their peripheral identifier, the same UUID
// the session keeps as an erg's id. Everything happens on the main thread.
class BluetoothStore : public QObject, private BleCentralDelegate
{
    Q_OBJECT
    Q_PROPERTY(MonitorTexts discovered READ discovered NOTIFY discoveredChanged FINAL)
    Q_PROPERTY(MonitorLinks connection READ connection NOTIFY connectionChanged FINAL)
    Q_PROPERTY(MonitorMetrics metrics READ metrics NOTIFY metricsChanged FINAL)
    Q_PROPERTY(MonitorMetreReadings metreReadings READ metreReadings NOTIFY metreReadingsChanged FINAL)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged FINAL)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged FINAL)
    Q_PROPERTY(bool permissionDenied READ permissionDenied NOTIFY permissionDeniedChanged FINAL)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY statusLabelChanged FINAL)

public:
    // Builds no central yet: the factory runs on the first begin(), scan() or connectMonitor().
    BluetoothStore(Clock &clock, BleCentralFactory centralFactory, QObject *parent = nullptr);
    ~BluetoothStore() override;

    [[nodiscard]] const MonitorTexts &discovered() const { return m_discovered; }
    // Every monitor asked for since the store began, with where its link stands.
    [[nodiscard]] const MonitorLinks &connection() const { return m_connection; }
    // Whether the monitor's link is up and subscribed: the one state that reads and programs.
    [[nodiscard]] bool isConnected(const QUuid &id) const;
    // Where the monitor's link stands, as its text; nothing for a monitor never asked for.
    [[nodiscard]] std::optional<QString> linkText(const QUuid &id) const;
    [[nodiscard]] const MonitorMetrics &metrics() const { return m_metrics; }
    [[nodiscard]] const MonitorMetreReadings &metreReadings() const { return m_metreReadings; }
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] bool scanning() const { return m_scanning; }
    [[nodiscard]] bool permissionDenied() const { return m_permissionDenied; }
    [[nodiscard]] QString statusLabel() const;

    // Starts Bluetooth: creates the central unless it exists.
    Q_INVOKABLE void begin();
    // Asks for a scan; it starts now or as soon as Bluetooth is powered on, and ends after 30 s.
    Q_INVOKABLE void scan();
    Q_INVOKABLE void stopScan();
    // Asks for the monitor to be connected and follows the attempt for up to 15 s.
    Q_INVOKABLE void connectMonitor(const QUuid &id);
    // Withdraws the request and closes the link.
    Q_INVOKABLE void disconnectMonitor(const QUuid &id);

    // Sends the workout's command list, each command acknowledged before the next. Fails with
    // "Monitor is not ready for programming." before sending anything when the workout is not
    // valid or the monitor is not connected, else with the first failed command's reason.
    [[nodiscard]] QCoro::Task<Result<void>> program(Workout workout, QUuid id);
    // Ends whatever the monitor runs, then waits until it is ready for a workout.
    [[nodiscard]] QCoro::Task<Result<void>> resetWorkout(QUuid id);
    // Succeeds once the monitor's workout state is 0; checks at once and then every 0.1 s, 50
    // checks in all.
    [[nodiscard]] QCoro::Task<Result<void>> waitUntilReady(QUuid id);

Q_SIGNALS:
    void discoveredChanged();
    void connectionChanged();
    void metricsChanged();
    // One monitor's reading in `metrics` changed: sent after metricsChanged for that report, and
    // only when the new reading differs from the one before, so that a view redraws one row
    // instead of all of them. A report that repeats the reading sends nothing here.
    void metricsReported(const QUuid &id);
    void metreReadingsChanged();
    void messageChanged();
    void scanningChanged();
    void permissionDeniedChanged();
    void statusLabelChanged();

private:
    // One command exchange with a monitor; at most one per monitor is open.
    struct Transaction
    {
        std::uint64_t tag = 0; // tells this exchange's time-out apart from a later exchange's
        PMProtocol::Request request;
        std::vector<QByteArray> chunks; // pieces not yet written, in order
        std::size_t nextChunk = 0;
        QByteArray response; // reply bytes gathered so far
        std::shared_ptr<Completion> continuation;
        std::unique_ptr<Timer> timeout;
    };

    // BleCentralDelegate
    void centralStateChanged(BleState state) override;
    void peripheralDiscovered(const BleAdvertisement &advertisement) override;
    void peripheralConnected(const QUuid &peripheral) override;
    void peripheralConnectFailed(const QUuid &peripheral, const BleFailure &error) override;
    void peripheralDisconnected(const QUuid &peripheral, const BleFailure &error) override;
    void servicesDiscovered(const QUuid &peripheral, const BleFailure &error) override;
    void characteristicsDiscovered(const QUuid &peripheral, const QUuid &service,
                                   const QList<BleCharacteristic> &characteristics, const BleFailure &error) override;
    void notificationStateChanged(const QUuid &peripheral, const QUuid &characteristic, bool notifying,
                                  const BleFailure &error) override;
    void valueUpdated(const QUuid &peripheral, const QUuid &characteristic, const QByteArray &value,
                      const BleFailure &error) override;
    void valueWritten(const QUuid &peripheral, const QUuid &characteristic, const BleFailure &error) override;

    // Scanning and state
    void ensureCentral();
    [[nodiscard]] BleState state() const;
    void applyState(BleState state);
    void startScan();
    void updateScanMessage();
    // The link of a requested monitor while Bluetooth is not on.
    [[nodiscard]] static MonitorLink::State waitingState(BleState state);

    // Connection and live data
    void startConnectionTimeout(const QUuid &id);
    void cancelConnectionTimeout(const QUuid &id);
    void connectionTimedOut(const QUuid &id);
    void updateReady(const QUuid &id);
    void liveData(const QUuid &id, const QUuid &characteristic, const QByteArray &value);
    void forgetLink(const QUuid &id);

    // Command transactions
    [[nodiscard]] QCoro::Task<Result<void>> send(PMProtocol::Request request, QUuid id);
    void writeNext(const QUuid &id);
    void reply(const QUuid &id, const QByteArray &value, const BleFailure &error);
    // Ends the monitor's open transaction with a reason; with a tag, only if it is still that one.
    void fail(const QUuid &id, const QString &reason, std::optional<std::uint64_t> tag = std::nullopt);
    [[nodiscard]] QCoro::Task<> pause(double seconds);

    // Published state setters: each tells observers only of a real change.
    void setConnection(const QUuid &id, const MonitorLink &link);
    void setConnection(const QUuid &id, MonitorLink::State state) { setConnection(id, MonitorLink{state, {}}); }
    void setConnectionFailed(const QUuid &id, const QString &reason)
    {
        setConnection(id, MonitorLink{MonitorLink::State::failed, reason});
    }
    void setMessage(const QString &message);
    void setScanning(bool scanning);
    void setPermissionDenied(bool denied);
    void refreshStatusLabel();

    Clock &m_clock;
    BleCentralFactory m_centralFactory;
    std::unique_ptr<BleCentral> m_central;

    MonitorTexts m_discovered;
    MonitorLinks m_connection;
    MonitorMetrics m_metrics;
    MonitorMetreReadings m_metreReadings;
    QString m_message;
    bool m_scanning = false;
    bool m_permissionDenied = false;
    QString m_statusLabel;

    QSet<QUuid> m_peripherals; // every PM5 seen or retrieved; never shrinks
    QHash<QUuid, BleCharacteristic> m_receive;
    QHash<QUuid, BleCharacteristic> m_transmit;
    QHash<QUuid, QSet<QUuid>> m_subscribed;
    std::map<QUuid, Transaction> m_pending;
    QSet<QUuid> m_requestedConnections;
    std::map<QUuid, std::unique_ptr<Timer>> m_connectionTimeouts; // stopped, not dropped, when cancelled
    bool m_scanRequested = false;
    std::unique_ptr<Timer> m_scanTimeout;
    QSet<QUuid> m_seenDevices;
    std::uint64_t m_lastTag = 0;
    std::vector<std::weak_ptr<Completion>> m_pauses; // waits of waitUntilReady(), released on destruction

    const QUuid m_rowingService;
    const QUuid m_controlService;
    const QUuid m_statusId;
    const QUuid m_additionalId;
    const QUuid m_summaryId;
    const QUuid m_receiveId;
    const QUuid m_transmitId;

    // Last: running operations must not touch the store once it is gone. The destructor closes
    // it before releasing their waits.
    TaskScope m_tasks;
};

// Publishing the readiness values: what they follow, how often a monitor's reading moves them,
// and the moment a live reading turns stale. The rules themselves are in readiness.cpp and
// validation.cpp.

#include "session/sessionreadiness.h"

#include "live/oarfestbroadcast.h"
#include "platform/clock.h"
#include "pm5/bluetoothstore.h"
#include "session/assignifchanged.h"
#include "session/sessionmonitors.h"
#include "session/sessionresults.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"
#include "session/setupsandbox.h"

SessionReadiness::SessionReadiness(const SessionStore &store)
    : m_store(store)
{
}

SessionReadiness::~SessionReadiness() = default;

void SessionReadiness::subscribe()
{
    BluetoothStore &bluetooth = m_store.bluetooth();
    OarfestBroadcast &broadcast = m_store.broadcast();
    const auto refreshing = [this] { refresh(); };
    const auto refreshingForReadings = [this] { refreshForReadings(); };
    m_subscriptions = {
        QObject::connect(&bluetooth, &BluetoothStore::connectionChanged, this, refreshing),
        QObject::connect(&bluetooth, &BluetoothStore::metricsChanged, this, refreshingForReadings),
        QObject::connect(&bluetooth, &BluetoothStore::metricsReported, this, refreshingForReadings),
        QObject::connect(&bluetooth, &BluetoothStore::metreReadingsChanged, this, refreshingForReadings),
        // Only what the rules read of the broadcast: the live frames it queues while a piece runs
        // change none of them.
        QObject::connect(&broadcast, &OarfestBroadcast::connectedChanged, this, refreshing),
        QObject::connect(&broadcast, &OarfestBroadcast::connectingChanged, this, refreshing),
        QObject::connect(&broadcast, &OarfestBroadcast::eventChanged, this, refreshing),
        // Publishing and the event's settings decide where the session is live, and so whether
        // an event still asks to be connected.
        QObject::connect(&broadcast, &OarfestBroadcast::enabledChanged, this, refreshing),
        QObject::connect(&broadcast, &OarfestBroadcast::eventSettingsChanged, this, refreshing),
    };
    for (auto signal : {&SessionStore::setupChanged, &SessionStore::phaseChanged, &SessionStore::preparationStageChanged,
                        &SessionStore::demoModeChanged, &SessionStore::teamViewChanged})
        m_subscriptions.append(QObject::connect(&m_store, signal, this, refreshing));
    m_subscriptions.append(QObject::connect(m_store.monitors(), &SessionMonitors::changed, this, refreshing));
    for (auto signal : {&SessionWarmup::runningChanged, &SessionWarmup::pausedChanged})
        m_subscriptions.append(QObject::connect(m_store.warmup(), signal, this, refreshing));
    m_subscriptions.append(QObject::connect(m_store.sandbox(), &SetupSandbox::editingChanged, this, refreshing));
    m_subscriptions.append(QObject::connect(m_store.results(), &SessionResults::changed, this, refreshing));
    refresh();
}

void SessionReadiness::detach()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_subscriptions))
        QObject::disconnect(connection);
    m_subscriptions.clear();
    if (m_readingRefreshTimer)
        m_readingRefreshTimer->stop();
    if (m_staleTimer)
        m_staleTimer->stop();
}

void SessionReadiness::refreshForReadings()
{
    const double now = m_store.clock().now();
    if (!m_lastRefresh || !(now - *m_lastRefresh < kReadingRefreshSeconds)) {
        refresh();
        return;
    }
    if (!m_readingRefreshTimer) {
        m_readingRefreshTimer = m_store.clock().createTimer();
        QObject::connect(m_readingRefreshTimer.get(), &Timer::fired, this, [this] { refresh(); });
    }
    if (!m_readingRefreshTimer->isActive())
        m_readingRefreshTimer->start(*m_lastRefresh + kReadingRefreshSeconds - now, false);
}

void SessionReadiness::refresh()
{
    const double now = m_store.clock().now();
    m_lastRefresh = now;
    if (m_readingRefreshTimer)
        m_readingRefreshTimer->stop();
    if (assignIfChanged(m_publishedRaceReady, raceReady()))
        Q_EMIT raceReadyChanged();
    if (assignIfChanged(m_publishedCanStart, canStart()))
        Q_EMIT canStartChanged();
    if (assignIfChanged(m_publishedSetupIssues, raceSetupIssues()))
        Q_EMIT raceSetupIssuesChanged();
    if (assignIfChanged(m_publishedStartConfirmation, startConfirmation()))
        Q_EMIT startConfirmationChanged();
    if (assignIfChanged(m_publishedErgStatusCounts, ergStatusCounts()))
        Q_EMIT ergStatusCountsChanged();

    // The earliest moment a reading live now turns stale: time alone moves the values then, with
    // or without a piece running, so they are published again at that moment.
    std::optional<double> freshUntil;
    for (const MetreReading &reading : m_store.bluetooth().metreReadings()) {
        const double staleAt = reading.receivedAt + SessionMonitors::kFreshSeconds;
        if (now < staleAt && (!freshUntil || staleAt < *freshUntil))
            freshUntil = staleAt;
    }
    if (!freshUntil) {
        m_publishedFreshUntil.reset();
        if (m_staleTimer)
            m_staleTimer->stop();
        return;
    }
    if (freshUntil == m_publishedFreshUntil && m_staleTimer && m_staleTimer->isActive())
        return;
    m_publishedFreshUntil = freshUntil;
    if (!m_staleTimer) {
        m_staleTimer = m_store.clock().createTimer();
        QObject::connect(m_staleTimer.get(), &Timer::fired, this, [this] { refresh(); });
    }
    // A millisecond late, so that the reading is past its freshness when the timer fires.
    m_staleTimer->start(*freshUntil - now + 0.001, false);
}

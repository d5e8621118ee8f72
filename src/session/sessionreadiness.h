#pragma once

#include "model/erg.h"
#include "session/ergstatuscounts.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>

#include <memory>
#include <optional>

class SessionStore;
class Timer;

// Whether the session may start, and what stands in its way: the rules that read the setup, the
// monitors and the phase together (the race is ready, a piece may start, what each erg shows while
// it is prepared), the summaries the status strip and the start confirmation show, and the
// setup's open problems. The rules of one monitor are the monitors'; this reads them with the rest.
//
// Every rule is read afresh on every call. The five values the screens need most are properties
// as well: each signal fires when its value differs from the one last published. They are
// published again whenever an input may have changed: the setup, the monitors (links,
// programming, the ready check's overrides), the results, the phase, the stage, demo mode, the
// team view, the warm-up, setup editing, the broadcast's connection and event, and the monitor
// readings the Bluetooth store takes (at most every kReadingRefreshSeconds, a later reading
// waiting for the rest of that time). Metres count as live for a few seconds after they arrive,
// so a timer on the store's clock publishes them again at the moment the first live reading
// turns stale, whether or not a piece runs.
class SessionReadiness final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A window's session store holds its readiness.")

    Q_PROPERTY(bool raceReady READ raceReady NOTIFY raceReadyChanged FINAL)
    Q_PROPERTY(bool canStart READ canStart NOTIFY canStartChanged FINAL)
    Q_PROPERTY(QStringList raceSetupIssues READ raceSetupIssues NOTIFY raceSetupIssuesChanged FINAL)
    Q_PROPERTY(QString startConfirmation READ startConfirmation NOTIFY startConfirmationChanged FINAL)
    Q_PROPERTY(ErgStatusCounts ergStatusCounts READ ergStatusCounts NOTIFY ergStatusCountsChanged FINAL)

public:
    // The properties follow the monitors' readings at most this often, seconds: sixty monitors
    // report ten times a second each, and the rules are not free.
    static constexpr double kReadingRefreshSeconds = 0.25;
    // A fundraising pledge above this is not accepted.
    static constexpr double kMaxPledge = 1'000'000'000.0;

    explicit SessionReadiness(const SessionStore &store);
    ~SessionReadiness() override;

    // --- The ready check's rules (readiness.cpp) ---------------------------------------------
    // The last check still matches the workout of the next piece and the selection.
    [[nodiscard]] bool readinessMatchesSetup() const;
    // Some entry has fewer connected ergs than it expects.
    [[nodiscard]] bool hasMissingStartErgs() const;
    [[nodiscard]] bool raceReady() const;
    [[nodiscard]] QString preparationStatus(const Erg &erg) const;
    [[nodiscard]] bool canStart() const;
    // In a stroke-seat game, every chosen erg follows a seat that can lead it: a chosen erg (of
    // its own crew in the team game) or an enabled pace boat with a stroke rate. True outside the
    // games, false with no chosen erg.
    [[nodiscard]] bool strokeSeatSetupValid() const;

    // --- How far the room is connected and ready (readiness.cpp) -----------------------------
    [[nodiscard]] ErgStatusCounts ergStatusCounts() const;
    // Some erg will row, or some pace boat is enabled.
    [[nodiscard]] bool hasStartableBoat() const;
    // The text shown before a start: how the entries stand and what the start will do.
    [[nodiscard]] QString startConfirmation() const;
    // Outside demo mode, some erg that will row already has a workout on its monitor.
    [[nodiscard]] bool needsReplacement() const;

    // --- The setup's open problems (validation.cpp) ------------------------------------------
    // Everything still missing or wrong in the setup, as sentences in a fixed order.
    [[nodiscard]] QStringList raceSetupIssues() const;
    // The same without the problems of assigning and connecting ergs.
    [[nodiscard]] QList<QString> raceConfigurationIssues() const;
    // Those problems alone: an entry without an erg or a connected one, or nothing to race.
    [[nodiscard]] QList<QString> entryIssues() const;

    // --- Following the inputs (sessionreadiness.cpp) -----------------------------------------
    // The store subscribes the area to its inputs once its own handlers are connected, so that
    // they have brought the session up to date when the rules read it, and detaches it before
    // its members go.
    void subscribe();
    void detach();

Q_SIGNALS:
    void raceReadyChanged();
    void canStartChanged();
    void raceSetupIssuesChanged();
    void startConfirmationChanged();
    void ergStatusCountsChanged();

private:
    // Publishes the properties again: each signal fires only when its value moved.
    void refresh();
    // The same for a monitor's reading, at most every kReadingRefreshSeconds.
    void refreshForReadings();

    // One message with the check that produced it, so that the shorter list is chosen by the
    // check and never by matching text that may hold a rower's name.
    struct SetupIssue
    {
        bool configuration = true; // false: a problem of assigning or connecting ergs
        QString message;
    };
    [[nodiscard]] QList<SetupIssue> setupIssues() const;

    const SessionStore &m_store; // read through its getters

    // The properties as last published, and when a live metre reading in them goes stale
    // (absent: none was live).
    bool m_publishedRaceReady = false;
    bool m_publishedCanStart = false;
    QStringList m_publishedSetupIssues;
    QString m_publishedStartConfirmation;
    ErgStatusCounts m_publishedErgStatusCounts;
    std::optional<double> m_publishedFreshUntil;
    std::unique_ptr<Timer> m_staleTimer;          // fires when m_publishedFreshUntil has passed
    std::optional<double> m_lastRefresh;          // when they were last published
    std::unique_ptr<Timer> m_readingRefreshTimer; // a reading's publication held back
    QList<QMetaObject::Connection> m_subscriptions;
};

#pragma once

#include "model/erg.h"
#include "model/livestats.h"
#include "model/sessionkind.h"
#include "session/rowingrun.h"
#include "session/sessionoptions.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <QCoroTask>

#include <memory>
#include <optional>

class SessionControl;
class SessionStore;
class Timer;

using BoatStats = QHash<QUuid, BoatLiveStats>;
using BoatConsistency = QHash<QUuid, ConsistencyScore>;

// The run of a piece as the screens follow it: the countdown, the race clock, each boat's live
// figures and accumulators, and the verbs that start, hold, join, leave and finish a piece. The
// rules and accumulators are the plain RowingRun it holds. The session clock that moves a piece
// on is the run's as well; every tick also counts the warm-up and feeds the monitors, the
// announcer and the broadcast, which it reaches through the store.
class SessionRun final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A window's session store holds its run.")

    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged FINAL)
    Q_PROPERTY(bool showGo READ showGo NOTIFY showGoChanged FINAL)
    Q_PROPERTY(double elapsed READ elapsed NOTIFY elapsedChanged FINAL)

public:
    static constexpr int kCountdownSeconds = 3;
    // End-state hold of a monitor before its piece counts as finished, seconds.
    static constexpr double kEndStateHoldSeconds = RowingRun::kEndStateHoldSeconds;

    static constexpr double kClockPeriod = 0.1; // seconds between ticks of the session clock

    // `now`, seconds since 2001: the instants of a piece that never started and the clock's last
    // tick.
    SessionRun(const SessionStore &store, SessionControl &control, double now);
    ~SessionRun() override;

    [[nodiscard]] int countdown() const { return m_countdown; } // whole seconds left in the start countdown
    [[nodiscard]] bool showGo() const { return m_showGo; }
    [[nodiscard]] double elapsed() const { return m_elapsed; } // seconds of the piece
    [[nodiscard]] const BoatStats &liveStats() const { return m_liveStats; }
    [[nodiscard]] const BoatConsistency &consistency() const { return m_consistency; }
    [[nodiscard]] const QSet<QString> &scratchedEntries() const { return m_rowing.scratchedEntries(); }

    // The running, paused or last piece; changed only by the verbs of the run, including those the
    // store's resets, the sandbox's rollback and the roster's edits call.
    [[nodiscard]] const RowingRun &rowingRun() const { return m_rowing; }
    [[nodiscard]] double progress(const QUuid &id) const { return m_rowing.progress(id); } // share done, 0…1
    [[nodiscard]] std::optional<double> finishTime(const QUuid &id) const { return m_rowing.finishTime(id); }
    [[nodiscard]] bool finished(const QUuid &id) const { return m_rowing.finished(id); }
    [[nodiscard]] double metres(const QUuid &ergId) const { return m_rowing.metres(ergId); }
    // Metres rowed by the ergs in this piece; the pace boats' are not among them.
    [[nodiscard]] double totalMetres() const { return m_rowing.totalMetres(); }

    // --- Start, countdown, pause and resume (sessionrunstart.cpp) ------------------------------

    Q_INVOKABLE void startCheckedRace();
    // Starts the piece at `now` (default: the clock's time); a refusal only sets the store's `error`.
    void start(std::optional<double> now, bool usingCurrentMetres);
    Q_INVOKABLE void pauseWorkout();
    Q_INVOKABLE void resumeWorkout();

    // --- Joining and leaving (sessionrunjoin.cpp) -----------------------------------------------

    // Loads the running piece into a late erg's monitor and enters the erg into the piece.
    [[nodiscard]] QCoro::Task<void> joinPiece(Erg erg);
    // An erg of the roster joins the running piece; an id the roster does not hold does nothing.
    // Starts joinPiece() and returns at once.
    Q_INVOKABLE void joinRunningPiece(const QUuid &ergId);
    Q_INVOKABLE void toggleParticipation(const QUuid &id);
    // The erg stops at the current race time; the last participant to leave ends the piece.
    void leavePiece(const QUuid &id);

    // --- Finishing (sessionrunfinish.cpp) -------------------------------------------------------

    // Ends a warm-up or a piece; a piece that was rowing or paused becomes a result.
    Q_INVOKABLE void finish(AfterFinish after = AfterFinish::nextWorkout);
    void returnCompetition(EventStage stage, RestartConfirmation confirmation);
    void invalidateWorkout();

    // --- Session clock (sessionrunclock.cpp) ----------------------------------------------------

    // One step of the clock at `now`, seconds since 2001.
    void tick(double now);
    // A group workout's time left under its duration limit; absent without one.
    [[nodiscard]] std::optional<double> workoutTimeRemaining() const;

    // --- Live statistics and stroke-rate consistency (sessionrunstatistics.cpp) -----------------

    // Each adds one clock step's worth of samples in place; true when a figure moved. The tick
    // calls both and says ticked() once for what moved.
    bool sampleLiveStats(double now, double duration);
    bool sampleConsistency(double now, double duration);
    // The stroke seat, a wait for the first match, or the erg's score; outside a running or
    // paused piece the stroke seat is the next piece's.
    [[nodiscard]] QString consistencyLabel(const Erg &erg) const;
    // The mean score of the crew's scored entries; absent before any is scored.
    [[nodiscard]] std::optional<double> teamConsistency(const QUuid &teamId) const;

    // --- Fundraising totals (sessionrunfundraising.cpp) -----------------------------------------

    // While a piece runs or is paused, its ergs' and pace boats' metres; in the results phase,
    // the latest result's; otherwise none.
    [[nodiscard]] double fundraisingMetres() const; // metres that count towards the fundraiser now
    [[nodiscard]] double fundraisingEarned() const; // money in the fundraiser's currency

    // --- What the rest of the session does to the run (sessionrun.cpp) ---------------------------

    // The store's resets, the setup sandbox's rollback and the roster's change of mode write the
    // run's figures through these; each tells observers only of a real change.
    void setCountdown(int seconds);
    void setShowGo(bool show);
    void setElapsed(double seconds);
    void setLiveStats(const BoatStats &stats);
    void setConsistency(const BoatConsistency &consistency);
    void setScratchedEntries(const QSet<QString> &keys);
    // The piece's entrants and totals, changed in place without a signal of their own: a new
    // setup clears the setup's part, leaving a result clears what was counted, a cancelled setup
    // edit puts the entrants back, a change of mode drops the participants, and a rower renamed
    // or regrouped in the roster is so in the piece too.
    void clearSetup() { m_rowing.clearSetup(); }
    void clearCounted() { m_rowing.clearResults(); }
    void restoreEntrants(const RowingRun::Entrants &entrants) { m_rowing.restoreEntrants(entrants); }
    void dropParticipants() { m_rowing.dropParticipants(); }
    void updateParticipant(const QUuid &id, const std::function<void(Erg &)> &edit)
    {
        m_rowing.updateParticipant(id, edit);
    }

    // The session clock (sessionrunclock.cpp): a new repeating 0.1 s clock in place of any running
    // one; stopping clears it. The queue's moves and the warm-up's begin, hold, resume and end
    // start and stop it, and the store's end stops it.
    void startClock();
    void stopClock();

Q_SIGNALS:
    // The run's figures moved: once in a clock tick that moved them, and when a start or a reset
    // replaces them. Covers liveStats(), consistency(), scratchedEntries(), rowingRun(),
    // progress(), finishTime(), finished(), totalMetres(), fundraisingMetres(), fundraisingEarned(),
    // teamConsistency() and consistencyLabel().
    void ticked();
    void countdownChanged();
    void showGoChanged();
    void elapsedChanged();

private:
    // The stroke rate an erg or pace boat sets for its followers over the last `duration`.
    [[nodiscard]] std::optional<int> currentRate(const QUuid &id, double now, double duration) const;

    // --- Session clock (sessionrunclock.cpp) ----------------------------------------------------

    // Adds what a connected monitor reported since the last tick to the piece's accumulators.
    void sample(const Erg &erg, double now);
    // Moves a demo erg by one clock step (`dt` already multiplied by the demo speed).
    void simulate(const Erg &erg, int index, double dt);

    // --- Announcer feed (sessionrunannouncer.cpp) -----------------------------------------------

    // What the race announcer hears on a rowing tick.
    void updateAnnouncements(double now);

    const SessionStore &m_store; // read through its getters
    SessionControl &m_control;   // what the area changes of what the store keeps
    RowingRun m_rowing; // from a start until the next start or clearing
    int m_countdown = 0;
    bool m_showGo = false;
    double m_elapsed = 0;
    BoatStats m_liveStats;
    BoatConsistency m_consistency;
    QSet<QUuid> m_joining; // ergs whose join awaits their monitor
    std::unique_ptr<Timer> m_timer; // the 0.1 s session clock while it runs
    double m_lastTick = 0;          // seconds since 2001; the construction time at first
};

#pragma once

// The run of one piece: what exists from its start until it is finished into a result. It
// freezes the roster, workout and pace boats at the start, fills each erg's accumulators from its
// monitor's readings or from the demo simulation, and knows who has finished and when.
//
// Plain state, no clock: every operation is handed the time it runs at (seconds since 2001) and
// the race clock (`elapsed`, seconds of the piece). The session's run (SessionRun) holds one.

#include "model/erg.h"
#include "model/livestats.h"
#include "model/metrics.h"
#include "model/paceerg.h"
#include "model/results.h"
#include "model/workout.h"
#include "pm5/monitorreadings.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class RowingRun
{
public:
    // Freshness of a monitor's reading: younger than this counts as live.
    static constexpr double kFreshSeconds = 3.0;
    // End-state hold of a monitor before its piece counts as finished, seconds.
    static constexpr double kEndStateHoldSeconds = 2.0;

    // What a start freezes.
    struct Start
    {
        QList<Erg> participants{};    // rowing the piece
        QList<Erg> roster{};          // selected at the start, rowing or not
        Workout workout{};            // stroke seats filled in
        bool demo = true;
        QList<PaceErg> paceBoats{};   // the enabled ones
        QSet<QUuid> summaryOverrides{}; // their monitor's own summary is not their result
        double countdownEnd = 0;      // seconds since 2001; the piece starts then
    };

    // What a setup editing session puts back when it is cancelled.
    struct Entrants
    {
        QList<Erg> participants{};
        QList<Erg> roster{};
        QHash<QUuid, double> totals{};
    };

    // The parts of a result that the session, not the run, knows.
    struct Finishing
    {
        double date = 0;                    // seconds since 2001
        double elapsed = 0;                 // the race clock at the end
        QList<PaceErg> paceBoats{};         // every pace boat of the session; the enabled ones row
        QList<Erg> savedErgs{};             // the session's ergs now, for names changed meanwhile
        QHash<QUuid, ConsistencyScore> consistency{};
        std::function<std::optional<QString>(const std::optional<QUuid> &)> teamName{}; // default: no crew names
    };

    // Construction time: the instants of a piece that never started.
    explicit RowingRun(double now = 0);

    // --- Starting -------------------------------------------------------------------------------

    // A new piece in place of anything before; accumulators empty, every trace at 0 m.
    void begin(Start start);
    // The piece goes on from what the monitors show now: each participant's metres and work
    // seconds become its totals, and the piece started `elapsed` seconds before `now`.
    void beginFromMonitors(const MonitorMetrics &metrics, const MonitorMetreReadings &metres, double now,
                           double elapsed);
    // The baseline of the next delta of every monitor: what is rowed before it does not count.
    void rebaseline(const MonitorMetrics &metrics);
    // Paused: the monitors go on counting their own workout, so their summaries no longer
    // describe this piece.
    void holdMonitorSummaries();
    void setScratchedEntries(const QSet<QString> &keys) { m_scratchedEntries = keys; }

    // --- Running --------------------------------------------------------------------------------

    // Adds what a connected monitor reported since its last reading to the erg's accumulators.
    // A reading older than kFreshSeconds at `now` is ignored.
    void sample(const QUuid &id, const Metrics &reading, double now, double elapsed);
    // Moves a demo erg by one step of `dt` seconds (already multiplied by the demo speed) and
    // returns its new reading, stamped `now`; `reading` is its previous one.
    [[nodiscard]] Metrics simulate(const QUuid &id, int index, double dt, double elapsed, Metrics reading, double now);
    // After a step: a distance piece's total stops at the goal, and the trace gains a point each
    // second and at the finish.
    void recordProgress(const QUuid &id, double elapsed);
    // A late erg enters at `elapsed` on the race clock, `now` seconds since 2001; only what its
    // monitor counts from `reading` on is its own, and a summary that arrived before then ended
    // some earlier piece of the monitor's.
    void join(const Erg &erg, double elapsed, double now, const std::optional<Metrics> &reading);
    // The erg stops at `elapsed`. False when it does not row this piece.
    bool leave(const QUuid &id, double elapsed);
    // A duration limit ends the piece: everyone not yet finished finishes at `elapsed`.
    void finishEveryone(double elapsed);
    // A rower's name, crew or nickname changed while the piece runs.
    void updateParticipant(const QUuid &id, const std::function<void(Erg &)> &edit);

    // --- Ending ---------------------------------------------------------------------------------

    [[nodiscard]] SessionResult result(const Finishing &finishing) const;
    // A countdown that was cancelled, a change of mode or setup: nobody rows.
    void dropParticipants() { m_participants.clear(); }
    // The workout was invalidated: nobody rows and nothing is counted.
    void dropParticipantsAndTotals();
    // A new setup replaces the session's: the roster, pace boats, totals and finishes go.
    void clearSetup();
    // The results are cleared: everything counted goes.
    void clearResults();
    [[nodiscard]] Entrants entrants() const { return {m_participants, m_raceRoster, m_totals}; }
    void restoreEntrants(const Entrants &entrants);

    // --- Queries --------------------------------------------------------------------------------

    [[nodiscard]] const QList<Erg> &participants() const { return m_participants; }
    [[nodiscard]] const QList<Erg> &raceRoster() const { return m_raceRoster; }
    [[nodiscard]] const QSet<QString> &scratchedEntries() const { return m_scratchedEntries; }
    [[nodiscard]] const Workout &workout() const { return m_workout; }
    [[nodiscard]] bool isDemo() const { return m_demo; }
    [[nodiscard]] const QList<PaceErg> &paceBoats() const { return m_paceBoats; }
    [[nodiscard]] double countdownEnd() const { return m_countdownEnd; }
    [[nodiscard]] double sessionStart() const { return m_sessionStart; }
    [[nodiscard]] bool rows(const QUuid &id) const;
    [[nodiscard]] double goal() const; // amount × repetitions of the frozen workout
    [[nodiscard]] double metres(const QUuid &id) const { return m_totals.value(id, 0.0); }
    [[nodiscard]] bool hasMetres(const QUuid &id) const { return m_totals.contains(id); }
    [[nodiscard]] double totalMetres() const;
    [[nodiscard]] double workSeconds(const QUuid &id) const { return m_workSeconds.value(id, 0.0); }
    [[nodiscard]] double averageRate(const QUuid &id) const;
    [[nodiscard]] int rateSamples(const QUuid &id) const { return m_rateSamples.value(id, 0); }
    [[nodiscard]] QList<ReplayPoint> trace(const QUuid &id) const { return m_traces.value(id); }
    [[nodiscard]] double joinedAt(const QUuid &id) const { return m_joinedAt.value(id, 0.0); }
    // The reading the next delta of a monitor is taken from; absent before its first one.
    [[nodiscard]] std::optional<Metrics> baseline(const QUuid &id) const;
    [[nodiscard]] double progress(const QUuid &id) const; // share of the piece done, 0…1
    [[nodiscard]] std::optional<double> finishTime(const QUuid &id) const;
    [[nodiscard]] bool finished(const QUuid &id) const { return m_finishes.contains(id); }
    [[nodiscard]] bool everyoneFinished() const;

    // Metres a pace boat has rowed when the piece ends at `elapsed`, and when it first reached
    // `goal` metres; absent while it has not.
    [[nodiscard]] static std::optional<double> paceBoatFinish(const PaceErg &boat, const Workout &workout,
                                                              double goal, double elapsed);

private:
    // A participant's progress trace, which takes a point a second, made with room for the
    // piece: grown as it went, every participant's list would be reallocated on the same tick
    // (all reach the same length together), the longest tick of a large race.
    [[nodiscard]] QList<ReplayPoint> newTrace(ReplayPoint first) const;
    // An erg's finish from its end state first seen at `endingSince`, on the race clock.
    [[nodiscard]] double endedAt(const QUuid &id, double endingSince) const;

    Workout m_workout;
    bool m_demo = true;
    QList<PaceErg> m_paceBoats;
    double m_countdownEnd = 0;           // when the start countdown reaches zero
    double m_sessionStart = 0;           // when the piece started
    QHash<QUuid, double> m_ownStarts;    // a start from current metres: when each erg's own piece began
    QSet<QUuid> m_summaryOverrides;      // their monitor's own summary is not their result
    QHash<QUuid, double> m_endingSince;  // first seen in an end state, seconds since 2001
    // The race clock at the moment a monitor was first seen in an end state: its finish, which
    // must not include the length of a pause.
    QHash<QUuid, double> m_endingElapsed;
    QList<Erg> m_participants;           // rowing the current piece
    QList<Erg> m_raceRoster;             // selected at the start, rowing or not
    QSet<QString> m_scratchedEntries;    // "team:" / "erg:" keys scratched at the start
    QHash<QUuid, double> m_totals;       // metres per participant
    QHash<QUuid, double> m_workSeconds;  // work seconds per participant
    QHash<QUuid, double> m_rateTotals;   // sum of the sampled stroke rates
    QHash<QUuid, int> m_rateSamples;     // number of stroke-rate samples
    QHash<QUuid, Metrics> m_previous;    // the baseline of the next delta, per monitor
    QHash<QUuid, double> m_finishes;     // finish time in seconds, per participant
    QHash<QUuid, QList<ReplayPoint>> m_traces; // progress trace, per participant
    QHash<QUuid, double> m_joinedAt;     // elapsed time at which a late erg joined
};

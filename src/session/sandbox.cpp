// The setup-editing sandbox: a run of setup edits made one reversible step. While it is open the
// state file and the live setup are left alone; applying writes and publishes once, cancelling
// puts back what the setup screens changed.
//
// Other parts of the session go on while a setup sheet is open: a piece is rowed to its result,
// the live service reports fundraising totals, a result is certified, monitors are discovered.
// Those are not setup edits, so a cancel keeps them (and writes them, since the saves they asked
// for were held back). A piece still under way refuses the cancel.

#include "session/sessionstore.h"

#include <algorithm>

#include <utility>

using namespace Qt::StringLiterals;

void SessionStore::beginSetupEditing()
{
    if (m_editingSetup || busy())
        return;

    struct Recorded
    {
        EventStage preparationStage;
        ReadyCheck readyCheck;
        SavedState saved;
        Workout workout;
        ErgIds selected;
        bool demoMode;
        bool teamView;
        Phase phase;
        double elapsed;
        EntryKeys scratchedEntries;
        RowingRun::Entrants entrants;
        BoatStats liveStats;
        ErgReadings current;
        ErgProgrammings programming;
        BoatConsistency consistency;
        std::optional<QString> error;
    };
    auto recorded = std::make_shared<const Recorded>(Recorded{
        .preparationStage = m_preparationStage,
        .readyCheck = m_readyCheck,
        .saved = m_saved,
        .workout = m_workout,
        .selected = m_selected,
        .demoMode = m_demoMode,
        .teamView = m_teamView,
        .phase = m_phase,
        .elapsed = m_run->elapsed(),
        .scratchedEntries = m_run->scratchedEntries(),
        .entrants = m_run->rowingRun().entrants(),
        .liveStats = m_run->liveStats(),
        .current = m_current,
        .programming = m_programming,
        .consistency = m_run->consistency(),
        .error = m_error,
    });

    // Says whether the document it restored differs from the one recorded: something from
    // outside the setup screens was kept and has yet to be written.
    m_setupRollback = [guard = m_tasks.guard(), store = this, recorded] {
        if (!guard)
            return false;
        const Recorded &r = *recorded;

        // The document as it was, except what arrived from outside the setup screens.
        SavedState restored = r.saved;
        restored.history = store->m_saved.history;
        if (store->m_certifiedDuringSetup)
            restored.eventReadOnly = true;
        if (store->m_fundraisingDuringSetup)
            restored.fundraising = store->m_fundraisingDuringSetup;
        const QSet<QUuid> arrived = [&] {
            QSet<QUuid> ids;
            for (auto it = store->m_bluetooth.discovered().cbegin(); it != store->m_bluetooth.discovered().cend(); ++it) {
                if (!store->m_discoveredAtSetup.contains(it.key()))
                    ids.insert(it.key());
            }
            return ids;
        }();
        for (const Erg &erg : std::as_const(store->m_saved.ergs)) {
            if (!arrived.contains(erg.id))
                continue;
            const bool known = std::any_of(restored.ergs.cbegin(), restored.ergs.cend(),
                                           [&](const Erg &e) { return e.id == erg.id; });
            if (!known)
                restored.ergs.append(erg);
        }

        // A piece rowed to its result meanwhile keeps, with its result, what it did around it:
        // the phase and figures it left, and a group workout's count and place in its sequence.
        // Rolled back, they would tell of a session that never rowed the result it shows.
        const bool rowedMeanwhile = std::any_of(
            store->m_saved.history.cbegin(), store->m_saved.history.cend(), [&](const SessionResult &result) {
                return std::none_of(r.saved.history.cbegin(), r.saved.history.cend(),
                                    [&](const SessionResult &before) { return before.id == result.id; });
            });
        if (rowedMeanwhile) {
            restored.completedWorkoutCount = store->m_saved.completedWorkoutCount;
            restored.workoutSequenceComplete = store->m_saved.workoutSequenceComplete;
            restored.previousWorkouts = store->m_saved.previousWorkouts;
            restored.workoutQueue = store->m_saved.workoutQueue;
        }

        if (!rowedMeanwhile) {
            store->setPreparationStage(r.preparationStage);
            store->changeReadyCheck([&](ReadyCheck &check) { check = r.readyCheck; });
        }
        store->setSaved(std::move(restored));
        // The current workout is a place in a group workout's sequence; a race's is only setup.
        if (!rowedMeanwhile || store->sessionKind() != SessionKind::groupWorkout)
            store->setWorkout(r.workout);
        store->setSelected(r.selected);
        store->setDemoMode(r.demoMode);
        store->setTeamView(r.teamView);
        if (!rowedMeanwhile) {
            store->setPhase(r.phase);
            store->m_run->setElapsed(r.elapsed);
            store->m_run->setScratchedEntries(r.scratchedEntries);
            store->m_run->rowing().restoreEntrants(r.entrants);
            store->m_run->setLiveStats(r.liveStats);
            store->setProgramming(r.programming);
            store->m_run->setConsistency(r.consistency);
        }
        store->setCurrent(r.current);
        store->setError(r.error);
        return store->m_saved != r.saved;
    };

    // Fundraising totals reported by the live service while the sheet is open are remembered, so
    // that a cancel does not throw them away with the setup's own fundraising edits.
    m_fundraisingDuringSetup.reset();
    m_certifiedDuringSetup = false;
    m_discoveredAtSetup.clear();
    for (auto it = m_bluetooth.discovered().cbegin(); it != m_bluetooth.discovered().cend(); ++it)
        m_discoveredAtSetup.insert(it.key());
    m_fundraisingOutsideSetup = m_broadcast->onFundraising;
    m_broadcast->onFundraising = [guard = m_tasks.guard(), store = this](const Fundraising &fundraising) {
        if (!guard)
            return;
        store->m_fundraisingDuringSetup = fundraising;
        if (store->m_fundraisingOutsideSetup)
            store->m_fundraisingOutsideSetup(fundraising);
    };

    m_disconnectOnApply = false;
    m_connectionChangedDuringSetup = false;
    setEditingSetup(true);
}

void SessionStore::closeSetupEditing()
{
    m_setupRollback = nullptr;
    m_broadcast->onFundraising = std::exchange(m_fundraisingOutsideSetup, nullptr);
    m_fundraisingDuringSetup.reset();
    m_certifiedDuringSetup = false;
    m_discoveredAtSetup.clear();
    setEditingSetup(false);
}

void SessionStore::applySetupEditing()
{
    if (!m_editingSetup)
        return;
    closeSetupEditing();

    if (m_disconnectOnApply)
        m_broadcast->disconnect();
    m_disconnectOnApply = false;
    m_connectionChangedDuringSetup = false;

    if (sessionKind() != SessionKind::event && !m_workout.name.trimmed().isEmpty())
        saveConfiguration(m_workout.name, SaveTarget::activeSetup);
    save();
    syncBroadcast();
}

void SessionStore::cancelSetupEditing()
{
    if (!m_editingSetup)
        return;
    // Rolling back puts the phase and the race clock back while the session clock runs on: a
    // piece under way would be lost without a result.
    if (isActive() || m_phase == Phase::paused || m_phase == Phase::programming) {
        setError(u"Finish the current workout before cancelling setup changes."_s);
        return;
    }

    // Whatever arrived from outside the setup screens (a result finished or certified,
    // fundraising totals, monitors) is kept, and written now: its saves were held back.
    const bool keptArrivals = m_setupRollback && m_setupRollback();
    closeSetupEditing();

    if (m_connectionChangedDuringSetup)
        m_broadcast->disconnect();
    m_disconnectOnApply = false;
    m_connectionChangedDuringSetup = false;

    if (keptArrivals)
        save();
}

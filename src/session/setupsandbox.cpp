// The setup-editing sandbox: a run of setup edits made one reversible step. While it is open the
// state file and the live setup are left alone; applying writes and publishes once, cancelling
// puts back what the setup screens changed.
//
// Other parts of the session go on while a setup sheet is open: a piece is rowed to its result,
// the live service reports fundraising totals, a result is certified, monitors are discovered.
// Those are not setup edits, so a cancel keeps them (and writes them, since the saves they asked
// for were held back). A piece still under way refuses the cancel.

#include "session/setupsandbox.h"

#include "live/oarfestbroadcast.h"
#include "pm5/bluetoothstore.h"
#include "session/savedsetups.h"
#include "session/sessionmonitors.h"
#include "session/sessionpublishing.h"
#include "session/sessionrun.h"
#include "session/sessionstore.h"

#include <algorithm>

#include <utility>

using namespace Qt::StringLiterals;

SetupSandbox::SetupSandbox(const SessionStore &store, SessionControl &control)
    : m_store(store), m_control(control)
{
}

void SetupSandbox::begin()
{
    if (m_editing || m_store.busy())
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
        .preparationStage = m_store.preparationStage(),
        .readyCheck = m_store.monitors()->readyCheck(),
        .saved = m_store.saved(),
        .workout = m_store.workout(),
        .selected = m_store.selected(),
        .demoMode = m_store.demoMode(),
        .teamView = m_store.teamView(),
        .phase = m_store.phase(),
        .elapsed = m_store.run()->elapsed(),
        .scratchedEntries = m_store.run()->scratchedEntries(),
        .entrants = m_store.run()->rowingRun().entrants(),
        .liveStats = m_store.run()->liveStats(),
        .current = m_store.monitors()->current(),
        .programming = m_store.monitors()->programming(),
        .consistency = m_store.run()->consistency(),
        .error = m_store.error(),
    });

    // Says whether the document it restored differs from the one recorded: something from
    // outside the setup screens was kept and has yet to be written.
    m_rollback = [this, guard = m_control.tasks().guard(), store = &m_store, control = &m_control,
                  recorded] {
        if (!guard)
            return false;
        const Recorded &r = *recorded;

        // The document as it was, except what arrived from outside the setup screens.
        SavedState restored = r.saved;
        restored.history = store->saved().history;
        if (m_certified)
            restored.eventReadOnly = true;
        if (m_fundraising)
            restored.fundraising = m_fundraising;
        const QSet<QUuid> arrived = [&] {
            QSet<QUuid> ids;
            for (auto it = store->bluetooth().discovered().cbegin(); it != store->bluetooth().discovered().cend(); ++it) {
                if (!m_discoveredAtOpening.contains(it.key()))
                    ids.insert(it.key());
            }
            return ids;
        }();
        for (const Erg &erg : std::as_const(store->saved().ergs)) {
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
            store->saved().history.cbegin(), store->saved().history.cend(), [&](const SessionResult &result) {
                return std::none_of(r.saved.history.cbegin(), r.saved.history.cend(),
                                    [&](const SessionResult &before) { return before.id == result.id; });
            });
        if (rowedMeanwhile) {
            restored.completedWorkoutCount = store->saved().completedWorkoutCount;
            restored.workoutSequenceComplete = store->saved().workoutSequenceComplete;
            restored.previousWorkouts = store->saved().previousWorkouts;
            restored.workoutQueue = store->saved().workoutQueue;
        }

        if (!rowedMeanwhile) {
            control->setPreparationStage(r.preparationStage);
            store->monitors()->changeReadyCheck([&](ReadyCheck &check) { check = r.readyCheck; });
        }
        control->setSaved(std::move(restored));
        // The current workout is a place in a group workout's sequence; a race's is only setup.
        if (!rowedMeanwhile || store->sessionKind() != SessionKind::groupWorkout)
            control->setWorkout(r.workout);
        control->setSelected(r.selected);
        control->setDemoMode(r.demoMode);
        control->setTeamView(r.teamView);
        if (!rowedMeanwhile) {
            if (!control->movePhase(r.phase))
                return false;
            store->run()->setElapsed(r.elapsed);
            store->run()->setScratchedEntries(r.scratchedEntries);
            store->run()->restoreEntrants(r.entrants);
            store->run()->setLiveStats(r.liveStats);
            store->monitors()->setProgramming(r.programming);
            store->run()->setConsistency(r.consistency);
        }
        store->monitors()->setCurrent(r.current);
        control->setError(r.error);
        return store->saved() != r.saved;
    };

    // Fundraising totals reported by the live service while the sheet is open are remembered, so
    // that a cancel does not throw them away with the setup's own fundraising edits.
    m_fundraising.reset();
    m_certified = false;
    m_discoveredAtOpening.clear();
    const BluetoothStore &bluetooth = m_store.bluetooth();
    for (auto it = bluetooth.discovered().cbegin(); it != bluetooth.discovered().cend(); ++it)
        m_discoveredAtOpening.insert(it.key());
    OarfestBroadcast &broadcast = m_store.broadcast();
    m_fundraisingOutside = broadcast.onFundraising;
    broadcast.onFundraising = [this, guard = m_control.tasks().guard()](const Fundraising &fundraising) {
        if (!guard)
            return;
        m_fundraising = fundraising;
        if (m_fundraisingOutside)
            m_fundraisingOutside(fundraising);
    };

    m_disconnectOnApply = false;
    m_connectionChanged = false;
    setEditing(true);
}

void SetupSandbox::close()
{
    m_rollback = nullptr;
    m_store.broadcast().onFundraising = std::exchange(m_fundraisingOutside, nullptr);
    m_fundraising.reset();
    m_certified = false;
    m_discoveredAtOpening.clear();
    setEditing(false);
}

void SetupSandbox::apply()
{
    if (!m_editing)
        return;
    close();

    if (m_disconnectOnApply)
        m_store.broadcast().disconnect();
    m_disconnectOnApply = false;
    m_connectionChanged = false;

    const Workout &workout = m_store.workout();
    if (m_store.sessionKind() != SessionKind::event && !workout.name.trimmed().isEmpty())
        m_store.setups()->saveConfiguration(workout.name, SaveTarget::activeSetup);
    m_control.save();
    m_store.publishing().sync();
}

void SetupSandbox::cancel()
{
    if (!m_editing)
        return;
    // Rolling back puts the phase and the race clock back while the session clock runs on: a
    // piece under way would be lost without a result.
    const Phase phase = m_store.phase();
    if (m_store.isActive() || phase == Phase::paused || phase == Phase::programming) {
        m_control.setError(u"Finish the current workout before cancelling setup changes."_s);
        return;
    }

    // Whatever arrived from outside the setup screens (a result finished or certified,
    // fundraising totals, monitors) is kept, and written now: its saves were held back.
    const bool keptArrivals = m_rollback && m_rollback();
    close();

    if (m_connectionChanged)
        m_store.broadcast().disconnect();
    m_disconnectOnApply = false;
    m_connectionChanged = false;

    if (keptArrivals)
        m_control.save();
}

void SetupSandbox::noteCertified()
{
    if (m_editing)
        m_certified = true;
}

void SetupSandbox::noteConnectionChanged()
{
    if (!m_editing)
        return;
    m_connectionChanged = true;
    m_disconnectOnApply = false;
}

void SetupSandbox::disconnectLiveEvent()
{
    if (m_editing)
        m_disconnectOnApply = true;
    else
        m_store.broadcast().disconnect();
}

void SetupSandbox::setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    Q_EMIT editingChanged();
}

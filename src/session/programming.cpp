// Loading monitors: the ready check's run, which programs the current workout into every chosen
// erg and waits until each monitor is ready, and the warm-up's run, which resets every selected
// monitor and loads the warm-up workout. Both handle one monitor at a time and leave a state per
// erg in the monitors' `programming`; a monitor's failure is its erg's state, with the link's
// sentence, and the run goes on.
//
// Every await lets the rest of the main thread run: the store may be gone when the run resumes,
// or the run may have been superseded (a reset of the run state, a newer run). Each resumption
// checks both before it touches anything.

#include "session/sessionmonitors.h"

#include "platform/clock.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionbinding.h"
#include "session/sessionpublishing.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------
// The ready check

QCoro::Task<void> SessionMonitors::sendWorkout(std::optional<ErgIds> to)
{
    if (m_store.busy() || m_store.phase() == Phase::paused || !m_store.workout().isValid() || m_store.binding()->readOnly())
        co_return;
    if (m_store.sessionKind() == SessionKind::event && !m_store.binding()->sessionConnected()) {
        m_control.setError(u"Connect this event to Keelwise Live first."_s);
        co_return;
    }
    if (!m_store.binding()->eventSettingsMatch()) {
        m_control.setError(u"Open Broadcast and reconnect to load this event’s race settings."_s);
        co_return;
    }
    if (m_store.sessionKind() == SessionKind::groupWorkout) {
        m_control.editSaved(SavedArea::setup, [](SavedState &s) { s.workoutSequenceComplete = false; });
        m_control.save();
    }

    QList<Erg> targets;
    ErgIds targetIds;
    for (const Erg &erg : m_store.chosenErgs()) {
        if (to && !to->contains(erg.id))
            continue;
        targets.append(erg);
        targetIds.insert(erg.id);
    }

    m_control.setPreparationStage(EventStage::readyCheck);
    changeReadyCheck([&](ReadyCheck &check) { check.record(m_store.configuredWorkout(), m_store.selected()); });
    m_control.setError(std::nullopt);
    if (!m_control.movePhase(Phase::programming))
        co_return;
    const auto run = m_control.tasks().beginRun(RunKind::programming);

    // A run for some ergs keeps the states of the others; a full run starts from nothing.
    ErgProgrammings states = to ? programming() : ErgProgrammings{};
    for (const Erg &erg : m_store.readinessErgs()) {
        if (!targetIds.contains(erg.id))
            states.insert(erg.id, {ErgProgramming::State::unassigned, {}});
    }
    setProgramming(states);

    const auto current = [&] { return run && m_store.phase() == Phase::programming; };

    for (const Erg &erg : std::as_const(targets)) {
        setErgProgramming(erg.id, ErgProgramming::State::sending);
        if (erg.isDemo) {
            setErgProgramming(erg.id, ErgProgramming::State::demoReady);
            continue;
        }
        Result<void> loaded = success;
        if (!monitorWaits(erg.id)) {
            setErgProgramming(erg.id, ErgProgramming::State::preparing);
            loaded = co_await m_store.bluetooth().resetWorkout(erg.id);
            if (!current())
                co_return;
        }
        if (loaded) {
            // The workout as it is now, not as the run began: both program the same commands.
            loaded = co_await m_store.bluetooth().program(m_store.workout(), erg.id);
            if (!current())
                co_return;
        }
        if (loaded) {
            loaded = co_await m_store.bluetooth().waitUntilReady(erg.id);
            if (!current())
                co_return;
        }
        setErgProgramming(erg.id, loaded ? ErgProgramming{ErgProgramming::State::acknowledged, {}}
                                         : ErgProgramming{ErgProgramming::State::failed, loaded.error()});
    }
    (void)m_control.movePhase(Phase::ready);
}

QCoro::Task<void> SessionMonitors::prepareAndStart()
{
    co_await sendWorkout();
}

void SessionMonitors::prepareAndStartRace()
{
    TaskScope::start(prepareAndStart());
}

void SessionMonitors::resendWorkout(const QList<QUuid> &ergIds)
{
    TaskScope::start(sendWorkout(ErgIds(ergIds.cbegin(), ergIds.cend())));
}

// ---------------------------------------------------------------------------------------------
// The warm-up

QCoro::Task<void> SessionMonitors::sendWarmup()
{
    if (m_store.sessionKind() != SessionKind::groupWorkout)
        co_return;
    if (m_store.busy() || m_store.phase() == Phase::paused || m_store.binding()->readOnly())
        co_return;

    m_store.warmup()->enterWarmUp();
    if (!m_control.movePhase(Phase::programming))
        co_return;
    const auto run = m_control.tasks().beginRun(RunKind::programming);
    const auto current = [&] { return run && m_store.phase() == Phase::programming; };

    const QList<Erg> ergs = m_store.readinessErgs();
    for (const Erg &erg : ergs) {
        if (erg.isDemo) {
            setErgProgramming(erg.id, ErgProgramming::State::warmupDemoReady);
            continue;
        }
        if (!m_store.bluetooth().isConnected(erg.id)) {
            setErgProgramming(erg.id, ErgProgramming::State::warmupDisconnected);
            continue;
        }
        // Every connected monitor starts from a clean screen, whatever it shows now.
        Result<void> loaded = co_await m_store.bluetooth().resetWorkout(erg.id);
        if (!current())
            co_return;
        if (loaded && m_store.saved().warmupWorkout) {
            loaded = co_await m_store.bluetooth().program(*m_store.saved().warmupWorkout, erg.id);
            if (!current())
                co_return;
        }
        if (!loaded)
            setErgProgramming(erg.id, {ErgProgramming::State::failed, loaded.error()});
        else
            setErgProgramming(erg.id, m_store.saved().warmupWorkout ? ErgProgramming::State::warmupLoaded
                                                                    : ErgProgramming::State::warmupJustRow);
    }

    if (!m_control.movePhase(Phase::ready))
        co_return;
    m_store.warmup()->begin(m_store.clock().now());
    m_store.publishing().sync();
}

void SessionMonitors::prepareAndStartWarmup()
{
    TaskScope::start(sendWarmup());
}

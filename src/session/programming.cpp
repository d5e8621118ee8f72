// Loading monitors: the ready check's run, which programs the current workout into every chosen
// erg and waits until each monitor is ready, and the warm-up's run, which resets every selected
// monitor and loads the warm-up workout. Both handle one monitor at a time and leave a state per
// erg in the monitors' `programming`; a monitor's failure is its erg's state, with the link's
// sentence, and the run goes on.
//
// Every await lets the rest of the main thread run: the store may be gone when the run resumes,
// or the run may have been superseded (a reset of the run state, a newer run). Each resumption
// checks both before it touches anything.

#include "session/sessionstore.h"

#include "platform/clock.h"
#include "session/sessionpublishing.h"

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------
// The ready check

QCoro::Task<void> SessionStore::sendWorkout(std::optional<ErgIds> to)
{
    if (busy() || m_phase == Phase::paused || !m_workout.isValid() || m_binding->readOnly())
        co_return;
    if (sessionKind() == SessionKind::event && !m_binding->sessionConnected()) {
        setError(u"Connect this event to Keelwise Live first."_s);
        co_return;
    }
    if (!m_binding->eventSettingsMatch()) {
        setError(u"Open Broadcast and reconnect to load this event’s race settings."_s);
        co_return;
    }
    if (sessionKind() == SessionKind::groupWorkout) {
        editSaved(SavedArea::setup, [](SavedState &s) { s.workoutSequenceComplete = false; });
        save();
    }

    QList<Erg> targets;
    ErgIds targetIds;
    for (const Erg &erg : chosenErgs()) {
        if (to && !to->contains(erg.id))
            continue;
        targets.append(erg);
        targetIds.insert(erg.id);
    }

    setPreparationStage(EventStage::readyCheck);
    m_monitors->changeReadyCheck([&](ReadyCheck &check) { check.record(configuredWorkout(), m_selected); });
    setError(std::nullopt);
    setPhase(Phase::programming);
    const auto run = m_tasks.beginRun(RunKind::programming);

    // A run for some ergs keeps the states of the others; a full run starts from nothing.
    ErgProgrammings states = to ? m_monitors->programming() : ErgProgrammings{};
    for (const Erg &erg : readinessErgs()) {
        if (!targetIds.contains(erg.id))
            states.insert(erg.id, {ErgProgramming::State::unassigned, {}});
    }
    m_monitors->setProgramming(states);

    const auto current = [&] { return run && m_phase == Phase::programming; };

    for (const Erg &erg : std::as_const(targets)) {
        m_monitors->setErgProgramming(erg.id, ErgProgramming::State::sending);
        if (erg.isDemo) {
            m_monitors->setErgProgramming(erg.id, ErgProgramming::State::demoReady);
            continue;
        }
        Result<void> loaded = success;
        if (!m_monitors->monitorWaits(erg.id)) {
            m_monitors->setErgProgramming(erg.id, ErgProgramming::State::preparing);
            loaded = co_await m_bluetooth.resetWorkout(erg.id);
            if (!current())
                co_return;
        }
        if (loaded) {
            // The workout as it is now, not as the run began: both program the same commands.
            loaded = co_await m_bluetooth.program(m_workout, erg.id);
            if (!current())
                co_return;
        }
        if (loaded) {
            loaded = co_await m_bluetooth.waitUntilReady(erg.id);
            if (!current())
                co_return;
        }
        m_monitors->setErgProgramming(erg.id, loaded ? ErgProgramming{ErgProgramming::State::acknowledged, {}}
                                                     : ErgProgramming{ErgProgramming::State::failed, loaded.error()});
    }
    setPhase(Phase::ready);
}

QCoro::Task<void> SessionStore::prepareAndStart()
{
    co_await sendWorkout();
}

void SessionStore::prepareAndStartRace()
{
    TaskScope::start(prepareAndStart());
}

void SessionStore::resendWorkout(const QList<QUuid> &ergIds)
{
    TaskScope::start(sendWorkout(ErgIds(ergIds.cbegin(), ergIds.cend())));
}

// ---------------------------------------------------------------------------------------------
// The warm-up

QCoro::Task<void> SessionStore::sendWarmup()
{
    if (sessionKind() != SessionKind::groupWorkout)
        co_return;
    if (busy() || m_phase == Phase::paused || m_binding->readOnly())
        co_return;

    enterWarmUp();
    setPhase(Phase::programming);
    const auto run = m_tasks.beginRun(RunKind::programming);
    const auto current = [&] { return run && m_phase == Phase::programming; };

    const QList<Erg> ergs = readinessErgs();
    for (const Erg &erg : ergs) {
        if (erg.isDemo) {
            m_monitors->setErgProgramming(erg.id, ErgProgramming::State::warmupDemoReady);
            continue;
        }
        if (!m_bluetooth.isConnected(erg.id)) {
            m_monitors->setErgProgramming(erg.id, ErgProgramming::State::warmupDisconnected);
            continue;
        }
        // Every connected monitor starts from a clean screen, whatever it shows now.
        Result<void> loaded = co_await m_bluetooth.resetWorkout(erg.id);
        if (!current())
            co_return;
        if (loaded && m_saved.warmupWorkout) {
            loaded = co_await m_bluetooth.program(*m_saved.warmupWorkout, erg.id);
            if (!current())
                co_return;
        }
        if (!loaded)
            m_monitors->setErgProgramming(erg.id, {ErgProgramming::State::failed, loaded.error()});
        else
            m_monitors->setErgProgramming(erg.id, m_saved.warmupWorkout ? ErgProgramming::State::warmupLoaded
                                                                        : ErgProgramming::State::warmupJustRow);
    }

    setPhase(Phase::ready);
    m_warmup->begin(m_clock.now());
    publishing().sync();
}

void SessionStore::prepareAndStartWarmup()
{
    TaskScope::start(sendWarmup());
}

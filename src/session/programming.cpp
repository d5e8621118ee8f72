// Loading monitors: the ready check's run, which programs the current workout into every chosen
// erg and waits until each monitor is ready, and the warm-up's run, which resets every selected
// monitor and loads the warm-up workout. Both handle one monitor at a time and leave a text per
// erg in `programming`; a monitor's failure is its erg's text and the run goes on.
//
// Every await lets the rest of the main thread run: the store may be gone when the run resumes,
// or the run may have been superseded (a reset of the run state, a newer run). Each resumption
// checks both before it touches anything.

#include "session/sessionstore.h"

#include "session/programmingfailure.h"

#include "platform/clock.h"

#include <QPointer>

#include <exception>

using namespace Qt::StringLiterals;

namespace {



} // namespace

void SessionStore::setProgrammingText(const QUuid &id, const QString &text)
{
    if (m_programming.value(id) == text && m_programming.contains(id))
        return;
    ErgTexts texts = m_programming;
    texts.insert(id, text);
    setProgramming(texts);
}

bool SessionStore::monitorWaits(const QUuid &id) const
{
    const auto reading = m_bluetooth.metrics().constFind(id);
    return reading != m_bluetooth.metrics().cend() && reading->workoutState == 0;
}

// ---------------------------------------------------------------------------------------------
// The ready check

QCoro::Task<void> SessionStore::sendWorkout(std::optional<ErgIds> to)
{
    if (busy() || m_phase == Phase::paused || !m_workout.isValid() || eventReadOnly())
        co_return;
    if (sessionKind() == SessionKind::event && !sessionConnected()) {
        setError(u"Connect this event to Keelwise Live first."_s);
        co_return;
    }
    if (!eventSettingsMatch()) {
        setError(u"Open Broadcast and reconnect to load this event’s race settings."_s);
        co_return;
    }
    if (sessionKind() == SessionKind::groupWorkout) {
        editSaved([](SavedState &s) { s.workoutSequenceComplete = false; });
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
    changeReadyCheck([&](ReadyCheck &check) { check.record(configuredWorkout(), m_selected); });
    setError(std::nullopt);
    setPhase(Phase::programming);
    const quint64 run = ++m_programmingRun;

    // A run for some ergs keeps the texts of the others; a full run starts from nothing.
    ErgTexts texts = to ? m_programming : ErgTexts{};
    for (const Erg &erg : readinessErgs()) {
        if (!targetIds.contains(erg.id))
            texts.insert(erg.id, u"Erg disconnected or unassigned"_s);
    }
    setProgramming(texts);

    const QPointer<SessionStore> self(this);
    const auto current = [&] { return self && self->m_programmingRun == run && self->m_phase == Phase::programming; };

    for (const Erg &erg : std::as_const(targets)) {
        setProgrammingText(erg.id, u"Sending…"_s);
        if (erg.isDemo) {
            setProgrammingText(erg.id, u"Demo ready"_s);
            continue;
        }
        std::exception_ptr failure;
        try {
            if (!monitorWaits(erg.id)) {
                setProgrammingText(erg.id, u"Preparing monitor…"_s);
                co_await m_bluetooth.resetWorkout(erg.id);
                if (!current())
                    co_return;
            }
            // The workout as it is now, not as the run began: both program the same commands.
            co_await m_bluetooth.program(m_workout, erg.id);
            if (!current())
                co_return;
            co_await m_bluetooth.waitUntilReady(erg.id);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!current())
            co_return;
        setProgrammingText(erg.id, failure ? programmingFailureText(failure) : u"Acknowledged"_s);
    }
    setPhase(Phase::ready);
}

QCoro::Task<void> SessionStore::prepareAndStart()
{
    co_await sendWorkout();
}

// ---------------------------------------------------------------------------------------------
// The warm-up

QCoro::Task<void> SessionStore::sendWarmup()
{
    if (sessionKind() != SessionKind::groupWorkout)
        co_return;
    if (busy() || m_phase == Phase::paused || eventReadOnly())
        co_return;

    enterWarmUp();
    setPhase(Phase::programming);
    const quint64 run = ++m_programmingRun;

    const QPointer<SessionStore> self(this);
    const auto current = [&] { return self && self->m_programmingRun == run && self->m_phase == Phase::programming; };

    const QList<Erg> ergs = readinessErgs();
    for (const Erg &erg : ergs) {
        if (erg.isDemo) {
            setProgrammingText(erg.id, u"Warm-up ready"_s);
            continue;
        }
        if (m_bluetooth.connection().value(erg.id) != BluetoothStore::kConnected) {
            setProgrammingText(erg.id, u"Disconnected"_s);
            continue;
        }
        std::exception_ptr failure;
        try {
            // Every connected monitor starts from a clean screen, whatever it shows now.
            co_await m_bluetooth.resetWorkout(erg.id);
            if (!current())
                co_return;
            if (m_saved.warmupWorkout)
                co_await m_bluetooth.program(*m_saved.warmupWorkout, erg.id);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!current())
            co_return;
        if (failure)
            setProgrammingText(erg.id, programmingFailureText(failure));
        else
            setProgrammingText(erg.id, m_saved.warmupWorkout ? u"Warm-up loaded"_s : u"Just Row"_s);
    }

    setPhase(Phase::ready);
    beginWarmupTimer(m_clock.now());
    syncBroadcast();
}

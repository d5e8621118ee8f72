/*
 * Keeps what the last check loaded and which ergs were declared ready by hand, and judges ergs
 * against a Room snapshot passed in by the caller. record() opens a check, setOverride() adds to
 * it and clear() ends it. ergIsReady() and ergsReady() do not compare the setup, so callers ask
 * matches() first; ergsMayStart() does so itself for overrides.
 */
#include "session/readycheck.h"

#include <algorithm>

void ReadyCheck::record(const Workout &configured, const QSet<QUuid> &selection)
{
    m_checkedWorkout = configured;
    m_checkedSelection = selection;
    m_overrides.clear();
}

void ReadyCheck::clear()
{
    // The checked selection may stay, because matches() looks at the workout first and fails
    // without one.
    m_checkedWorkout.reset();
    m_overrides.clear();
}

void ReadyCheck::setOverride(const QUuid &id, bool enabled)
{
    if (enabled)
        m_overrides.insert(id);
    else
        m_overrides.remove(id);
}

// A reading stamped 10.0 is live at 12.9 and no longer at 13.0, as the limit itself is excluded.
bool ReadyCheck::receivesMetres(const Erg &erg, const Room &room, double now)
{
    if (erg.isDemo)
        return true;
    if (!room.connected(erg.id))
        return false;
    const auto reading = room.metreReadings.constFind(erg.id);
    if (reading == room.metreReadings.cend())
        return false;
    // A reading stamped after `now` is as good as a fresh one.
    return now - reading->receivedAt < kFreshSeconds;
}

bool ReadyCheck::matches(const Workout &configured, const QSet<QUuid> &selection) const
{
    return m_checkedWorkout && *m_checkedWorkout == configured && m_checkedSelection == selection;
}

// Both halves are needed: the acknowledgement stays after the piece has begun, while workout state
// 0 shows that the monitor is still waiting. No reading means not waiting.
bool ReadyCheck::loadedAndWaiting(const QUuid &id, const Room &room)
{
    // Loaded, and the monitor waits for the start of the programmed piece.
    const auto metrics = room.metrics.constFind(id);
    return room.programming.value(id).state == ErgProgramming::State::acknowledged && metrics != room.metrics.cend()
        && metrics->workoutState == 0;
}

bool ReadyCheck::ergIsReady(const Erg &erg, const Room &room, double now) const
{
    if (erg.isPlaceholder.value_or(false))
        return false;
    if (!receivesMetres(erg, room, now))
        return false;
    // An override stands in for the loaded workout only; placeholders and ergs without live metres
    // have been turned away above.
    if (erg.isDemo || m_overrides.contains(erg.id))
        return true;
    return loadedAndWaiting(erg.id, room);
}

bool ReadyCheck::ergsReady(const QList<Erg> &ergs, const QList<PaceErg> &paceBoats, const Room &room,
                           double now) const
{
    // all_of would be true for an empty list, so a race without ergs is decided by its pace boats.
    if (ergs.isEmpty())
        return hasSomethingToRace(ergs, paceBoats);
    return std::all_of(ergs.cbegin(), ergs.cend(), [&](const Erg &erg) { return ergIsReady(erg, room, now); });
}

bool ReadyCheck::hasSomethingToRace(const QList<Erg> &ergs, const QList<PaceErg> &paceBoats)
{
    return !ergs.isEmpty()
        || std::any_of(paceBoats.cbegin(), paceBoats.cend(), [](const PaceErg &p) { return p.enabled; });
}

bool ReadyCheck::ergsMayStart(const QList<Erg> &ergs, const Workout &configured, const QSet<QUuid> &selection,
                              const Room &room, double now) const
{
    // The loaded path asks for no fresh reading and no matching setup; a hand override does.
    const bool checkMatches = matches(configured, selection);
    return std::all_of(ergs.cbegin(), ergs.cend(), [&](const Erg &erg) {
        if (!room.connected(erg.id))
            return false;
        if (loadedAndWaiting(erg.id, room))
            return true;
        return checkMatches && m_overrides.contains(erg.id) && receivesMetres(erg, room, now);
    });
}

// Race entries: the crews and single ergs a race is rowed by. The edits themselves are
// RaceEntries'; here the store refuses them while busy, keeps the setup they replace, and saves
// and publishes what they changed.

#include "session/sessionstore.h"

#include "session/raceentries.h"

#include <algorithm>

namespace {

RosterMode rosterMode(bool demo)
{
    return demo ? RosterMode::demo : RosterMode::live;
}

} // namespace

void SessionStore::addRaceTeam(const QString &name)
{
    if (busy())
        return;
    if (!editSavedIf(SavedArea::setup, [&](SavedState &s) { return RaceEntries::addTeam(s, name); }))
        return;
    setTeamView(true);
    save();
    syncBroadcast();
}

void SessionStore::addIndividual(const QString &name)
{
    if (busy())
        return;
    const auto added = editSavedIf(SavedArea::setup, [&](SavedState &s) { return RaceEntries::addIndividual(s, name, rosterMode(m_demoMode)); });
    if (!added)
        return;
    ErgIds selected = m_selected;
    selected.insert(added.value().id);
    setSelected(selected);
    save();
    syncBroadcast();
}

void SessionStore::removeRaceEntry(const QUuid &id)
{
    if (busy())
        return;
    storePreviousConfiguration();
    ErgIds removed;
    editSaved(SavedArea::setup, [&](SavedState &s) { removed = RaceEntries::removeEntry(s, id); });
    setSelected(m_selected - removed);
    save();
    syncBroadcast();
}

void SessionStore::combineRaceEntries(const QSet<QUuid> &ids)
{
    if (busy())
        return;
    const auto combination = RaceEntries::planCombination(m_saved, available(), ids, rosterMode(m_demoMode));
    if (!combination)
        return;

    storePreviousConfiguration();
    ErgIds placeholders;
    editSaved(SavedArea::setup, [&](SavedState &s) { placeholders = RaceEntries::combine(s, combination.value()); });
    setSelected(m_selected - placeholders);

    setTeamView(true);
    Workout workout = m_workout;
    workout.teamScoring = TeamScoring::cumulative;
    setWorkout(workout);
    save();
    syncBroadcast();
}

void SessionStore::splitRaceTeam(const QUuid &id)
{
    if (busy())
        return;
    const auto split = RaceEntries::planSplit(m_saved, id, rosterMode(m_demoMode));
    if (!split)
        return;

    storePreviousConfiguration();
    ErgIds rowing;
    editSaved(SavedArea::setup, [&](SavedState &s) { rowing = RaceEntries::split(s, split.value()); });
    setSelected(m_selected | rowing);
    save();
    syncBroadcast();
}

void SessionStore::togglePaceErg(const QUuid &id)
{
    if (busy())
        return;
    SavedState saved = m_saved;
    const auto boat = std::find_if(saved.paceErgs.begin(), saved.paceErgs.end(),
                                   [&](const PaceErg &p) { return p.id == id; });
    if (boat == saved.paceErgs.end())
        return;
    boat->enabled = !boat->enabled;
    setSaved(std::move(saved));
    save();
}

void SessionStore::removePaceErg(const QUuid &id)
{
    if (busy())
        return;
    SavedState saved = m_saved;
    if (saved.paceErgs.removeIf([&](const PaceErg &p) { return p.id == id; }) == 0)
        return;
    setSaved(std::move(saved));
    save();
}

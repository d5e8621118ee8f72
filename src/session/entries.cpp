// Race entries: the crews and single ergs a race is rowed by. The edits themselves are
// RaceEntries'; here the roster refuses them while busy, keeps the setup they replace, and saves
// and publishes what they changed.

#include "session/sessionroster.h"

#include "session/savedsetups.h"
#include "session/sessionpublishing.h"
#include "session/sessionstore.h"

#include <algorithm>

namespace {

RosterMode rosterMode(bool demo)
{
    return demo ? RosterMode::demo : RosterMode::live;
}

} // namespace

void SessionRoster::addRaceTeam(const QString &name)
{
    if (m_store.busy())
        return;
    // A refused edit ends here: the view stays, and nothing is saved or published.
    if (!m_control.editSavedIf(SavedArea::setup, [&](SavedState &s) { return RaceEntries::addTeam(s, name); }))
        return;
    m_control.setTeamView(true);
    m_control.save();
    m_store.publishing().sync();
}

void SessionRoster::addIndividual(const QString &name)
{
    if (m_store.busy())
        return;
    // The edit hands back the erg it made, whose id is needed to select it below.
    const auto added = m_control.editSavedIf(SavedArea::setup, [&](SavedState &s) { return RaceEntries::addIndividual(s, name, rosterMode(m_store.demoMode())); });
    if (!added)
        return;
    ErgIds selected = m_store.selected();
    selected.insert(added.value().id);
    m_control.setSelected(selected);
    m_control.save();
    m_store.publishing().sync();
}

void SessionRoster::removeRaceEntry(const QUuid &id)
{
    if (m_store.busy())
        return;
    // Has to come before the edit; afterwards it would keep the setup that has already lost the
    // entry.
    m_store.setups()->storePreviousConfiguration();
    ErgIds removed;
    m_control.editSaved(SavedArea::setup, [&](SavedState &s) { removed = RaceEntries::removeEntry(s, id); });
    // The removed ergs leave the selection too, so it holds no ids of ergs that are gone. An empty
    // set leaves it unchanged.
    m_control.setSelected(m_store.selected() - removed);
    m_control.save();
    m_store.publishing().sync();
}

void SessionRoster::combineRaceEntries(const QSet<QUuid> &ids)
{
    if (m_store.busy())
        return;
    // Planned from the saved state before anything is touched, so a combination that is not
    // possible leaves the kept previous setup as it was.
    const auto combination = RaceEntries::planCombination(m_store.saved(), available(), ids, rosterMode(m_store.demoMode()));
    if (!combination)
        return;

    m_store.setups()->storePreviousConfiguration();
    ErgIds placeholders;
    // The edit reports the placeholder ergs, which must then leave the selection; the other
    // selected ergs stay.
    m_control.editSaved(SavedArea::setup, [&](SavedState &s) { placeholders = RaceEntries::combine(s, combination.value()); });
    m_control.setSelected(m_store.selected() - placeholders);

    m_control.setTeamView(true);
    // The workout is copied, changed in its scoring alone and set as a whole, so distance and rest
    // carry over.
    Workout workout = m_store.workout();
    workout.teamScoring = TeamScoring::cumulative;
    m_control.setWorkout(workout);
    m_control.save();
    m_store.publishing().sync();
}

void SessionRoster::splitRaceTeam(const QUuid &id)
{
    if (m_store.busy())
        return;
    // Planned first for the same reason as a combination: a refusal must not replace the kept
    // setup.
    const auto split = RaceEntries::planSplit(m_store.saved(), id, rosterMode(m_store.demoMode()));
    if (!split)
        return;

    m_store.setups()->storePreviousConfiguration();
    ErgIds rowing;
    m_control.editSaved(SavedArea::setup, [&](SavedState &s) { rowing = RaceEntries::split(s, split.value()); });
    // A union: the split's rowing ergs join the selection, and what was selected before remains.
    m_control.setSelected(m_store.selected() | rowing);
    m_control.save();
    m_store.publishing().sync();
}

void SessionRoster::togglePaceErg(const QUuid &id)
{
    if (m_store.busy())
        return;
    // Works on a copy that is handed back only if the id was found. Unlike the entry edits, this
    // keeps no previous setup and makes no publishing call.
    SavedState saved = m_store.saved();
    const auto boat = std::find_if(saved.paceErgs.begin(), saved.paceErgs.end(),
                                   [&](const PaceErg &p) { return p.id == id; });
    if (boat == saved.paceErgs.end())
        return;
    boat->enabled = !boat->enabled;
    m_control.setSaved(std::move(saved));
    m_control.save();
}

void SessionRoster::removePaceErg(const QUuid &id)
{
    if (m_store.busy())
        return;
    SavedState saved = m_store.saved();
    // removeIf returns how many it took out; with 0 the copy is dropped and nothing is saved.
    if (saved.paceErgs.removeIf([&](const PaceErg &p) { return p.id == id; }) == 0)
        return;
    m_control.setSaved(std::move(saved));
    m_control.save();
}

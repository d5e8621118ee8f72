// The roster's choice of the stroke seat the stroke-seat games follow.

#include "session/sessionroster.h"

#include "session/rosteredits.h"
#include "session/sessionstore.h"

#include <algorithm>

void SessionRoster::makeStrokeSeat(const Erg &erg)
{
    if (m_store.busy())
        return;
    const QList<Erg> roster = available();
    if (std::none_of(roster.cbegin(), roster.cend(), [&](const Erg &e) { return e.id == erg.id; }))
        return;

    // The stroke seat always takes part.
    ErgIds selected = m_store.selected();
    selected.insert(erg.id);
    m_control.setSelected(selected);

    m_control.updateGameSettings(RosterEdits::withStrokeSeat(m_store.configuredWorkout(), erg));
}

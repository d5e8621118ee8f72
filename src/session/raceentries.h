#pragma once

// The race entries of the session document: the crews and single ergs a race is rowed by. Adding
// them by name, removing them, combining several into one crew and splitting a crew back into
// single ergs. Each edit changes the document and says what changed, or refuses and changes
// nothing; combining and splitting are planned first, so that the store can keep the setup they
// replace before anything changes.

#include "model/erg.h"
#include "model/savedstate.h"
#include "platform/result.h"
#include "session/sessionoptions.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

namespace RaceEntries {

// Typed names are trimmed and cut to this many characters; long names to kMaxLongName.
inline constexpr qsizetype kMaxEntryName = 80;
inline constexpr qsizetype kMaxLongName = 8000;

// A crew entered by hand, in the race and live also in demo mode; fails for a blank name.
[[nodiscard]] Result<Crew> addTeam(SavedState &state, const QString &name);

// A seat entered by name: a placeholder waiting for its monitor, or in demo mode a demo erg.
// Fails for a blank name.
[[nodiscard]] Result<Erg> addIndividual(SavedState &state, const QString &name, RosterMode mode);

// Deletes the crew or single erg of `id` with the crew's ergs; the ergs deleted.
QSet<QUuid> removeEntry(SavedState &state, const QUuid &id);

// Several entries made one crew, named after the first rower of its lineup.
struct Combination
{
    Crew crew;
    QSet<QUuid> members;       // ergs that row in it
    QSet<QUuid> replacedCrews; // crews it takes the place of
};

// Combines the crews of `ids` and the single ergs of `ids` in `roster` (the roster of the
// current mode). Fails for fewer than two entries, or when they bring no rower's name.
[[nodiscard]] Result<Combination> planCombination(const SavedState &state, const QList<Erg> &roster,
                                                  const QSet<QUuid> &ids, RosterMode mode);
// Puts the combined crew in place; seats without a monitor leave the roster (their rowers' names
// stay in the lineup). The seats removed.
QSet<QUuid> combine(SavedState &state, const Combination &combination);

// A crew split back into single ergs, one a name of its lineup.
struct Split
{
    QUuid crewId;
    QStringList lineup;
    RosterMode mode = RosterMode::live;
};

// Fails for a crew that is not in the document.
[[nodiscard]] Result<Split> planSplit(const SavedState &state, const QUuid &crewId, RosterMode mode);
// The crew's ergs take the names of its lineup in order and become single ergs; names beyond
// them become new seats, ergs beyond the lineup are released as they are. The ergs named from
// the lineup and the new seats: those the race should row with.
QSet<QUuid> split(SavedState &state, const Split &split);

} // namespace RaceEntries

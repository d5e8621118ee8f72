#include "session/raceentries.h"

#include "model/characters.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A name as the operator typed it, trimmed and cut; empty means there is none.
QString enteredName(const QString &name)
{
    return prefixCharacters(name.trimmed(), RaceEntries::kMaxEntryName);
}

Erg seat(const QString &name, RosterMode mode)
{
    const bool demo = mode == RosterMode::demo;
    Erg erg;
    erg.id = QUuid::createUuid();
    erg.name = name;
    erg.isDemo = demo;
    erg.isPlaceholder = !demo;
    return erg;
}

bool isPlaceholder(const Erg &erg)
{
    return erg.isPlaceholder.value_or(false);
}

} // namespace

namespace RaceEntries {

Result<Crew> addTeam(SavedState &state, const QString &name)
{
    const QString entered = enteredName(name);
    if (entered.isEmpty())
        return Failure{u"Enter a team name."_s};
    Crew crew;
    crew.id = QUuid::createUuid();
    crew.name = entered;
    crew.color = state.teams.size() % 6;
    crew.lineup = QStringList{};
    crew.inRace = true;
    // A crew entered by hand is a live crew, also in demo mode.
    crew.isDemo = false;
    state.teams.append(crew);
    return crew;
}

Result<Erg> addIndividual(SavedState &state, const QString &name, RosterMode mode)
{
    const QString entered = enteredName(name);
    if (entered.isEmpty())
        return Failure{u"Enter a rower's name."_s};
    const Erg erg = seat(entered, mode);
    state.ergs.append(erg);
    return erg;
}

QSet<QUuid> removeEntry(SavedState &state, const QUuid &id)
{
    QSet<QUuid> removed;
    for (const Erg &erg : std::as_const(state.ergs)) {
        if (erg.id == id || erg.teamId == id)
            removed.insert(erg.id);
    }
    state.teams.removeIf([&](const Crew &crew) { return crew.id == id; });
    state.ergs.removeIf([&](const Erg &erg) { return removed.contains(erg.id); });
    return removed;
}

Result<Combination> planCombination(const SavedState &state, const QList<Erg> &roster, const QSet<QUuid> &ids,
                                    RosterMode mode)
{
    if (ids.size() < 2)
        return Failure{u"Choose at least two entries to combine."_s};

    QList<Crew> crews;
    QSet<QUuid> crewIds;
    for (const Crew &crew : state.teams) {
        if (ids.contains(crew.id)) {
            crews.append(crew);
            crewIds.insert(crew.id);
        }
    }
    QList<Erg> singles;
    for (const Erg &erg : roster) {
        if (ids.contains(erg.id) && !erg.teamId)
            singles.append(erg);
    }

    QStringList lineup;
    for (const Erg &erg : std::as_const(singles))
        lineup.append(erg.displayName());
    for (const Crew &crew : std::as_const(crews))
        lineup.append(crew.lineup.value_or(QStringList{}));
    // A crew without a lineup of its own brings the names of its ergs in this mode.
    for (const Erg &erg : roster) {
        if (!erg.teamId || !crewIds.contains(*erg.teamId))
            continue;
        const auto crew = std::find_if(crews.cbegin(), crews.cend(), [&](const Crew &c) { return c.id == *erg.teamId; });
        if (!crew->lineup.value_or(QStringList{}).isEmpty())
            continue;
        const QString name = erg.displayName();
        if (!lineup.contains(name))
            lineup.append(name);
    }
    if (lineup.isEmpty())
        return Failure{u"The chosen entries have no rowers to combine."_s};

    QStringList parts;
    for (const Erg &erg : std::as_const(singles))
        parts.append(erg.longName && !erg.longName->isEmpty() ? *erg.longName : erg.displayName());
    for (const Crew &crew : std::as_const(crews)) {
        const QString description = crew.entryDescription();
        parts.append(description.isEmpty() ? crew.displayName() : description);
    }

    Combination combination;
    Crew &combined = combination.crew;
    combined.id = QUuid::createUuid();
    combined.name = lineup.first();
    combined.longName = prefixCharacters(parts.join(u'\n'), kMaxLongName);
    combined.color = state.teams.size() % 6;
    combined.nameFromLineup = true;
    combined.leaderName = lineup.first();
    combined.leaderRole = u"Bow"_s;
    combined.lineup = lineup;
    combined.inRace = true;
    combined.isDemo = mode == RosterMode::demo;

    for (const Erg &erg : std::as_const(singles))
        combination.members.insert(erg.id);
    for (const Erg &erg : state.ergs) {
        if (erg.teamId && crewIds.contains(*erg.teamId))
            combination.members.insert(erg.id);
    }
    combination.replacedCrews = crewIds;
    return combination;
}

QSet<QUuid> combine(SavedState &state, const Combination &combination)
{
    QSet<QUuid> placeholders;
    for (Erg &erg : state.ergs) {
        if (!combination.members.contains(erg.id))
            continue;
        erg.teamId = combination.crew.id;
        if (isPlaceholder(erg))
            placeholders.insert(erg.id);
    }
    state.ergs.removeIf([&](const Erg &erg) { return placeholders.contains(erg.id); });
    state.teams.removeIf([&](const Crew &crew) { return combination.replacedCrews.contains(crew.id); });
    state.teams.append(combination.crew);
    return placeholders;
}

Result<Split> planSplit(const SavedState &state, const QUuid &crewId, RosterMode mode)
{
    const auto crew = std::find_if(state.teams.cbegin(), state.teams.cend(), [&](const Crew &c) { return c.id == crewId; });
    if (crew == state.teams.cend())
        return Failure{u"This crew is not in the setup."_s};
    return Split{.crewId = crewId, .lineup = crew->lineup.value_or(QStringList{}), .mode = mode};
}

QSet<QUuid> split(SavedState &state, const Split &split)
{
    QList<qsizetype> members;
    for (qsizetype i = 0; i < state.ergs.size(); ++i) {
        if (state.ergs.at(i).teamId == split.crewId)
            members.append(i);
    }

    QSet<QUuid> rowing;
    for (qsizetype position = 0; position < split.lineup.size(); ++position) {
        if (position < members.size()) {
            Erg &erg = state.ergs[members.at(position)];
            erg.nickname = split.lineup.at(position);
            erg.teamId.reset();
            rowing.insert(erg.id);
        } else {
            const Erg added = seat(split.lineup.at(position), split.mode);
            state.ergs.append(added);
            rowing.insert(added.id);
        }
    }
    // Members beyond the lineup are released as they are.
    for (Erg &erg : state.ergs) {
        if (erg.teamId == split.crewId)
            erg.teamId.reset();
    }
    state.teams.removeIf([&](const Crew &c) { return c.id == split.crewId; });
    return rowing;
}

} // namespace RaceEntries

// Race entries: the crews and single ergs a race is rowed by. Adding them by name, removing
// them, combining several into one crew and splitting a crew back into single ergs.

#include "session/sessionstore.h"
#include "model/characters.h"


#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A name as the operator typed it, trimmed and cut; empty means there is none.
QString enteredName(const QString &name)
{
    return prefixCharacters(name.trimmed(), SessionStore::kMaxEntryName);
}

// A seat entered by name: a placeholder waiting for its monitor, or in demo mode a demo erg.
Erg seat(const QString &name, bool demo)
{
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

void SessionStore::addRaceTeam(const QString &name)
{
    if (busy())
        return;
    const QString entered = enteredName(name);
    if (entered.isEmpty())
        return;
    Crew crew;
    crew.id = QUuid::createUuid();
    crew.name = entered;
    crew.color = m_saved.teams.size() % 6;
    crew.lineup = QStringList{};
    crew.inRace = true;
    // A crew entered by hand is a live crew, also in demo mode.
    crew.isDemo = false;
    editSaved([&](SavedState &s) { s.teams.append(crew); });
    setTeamView(true);
    save();
    syncBroadcast();
}

void SessionStore::addIndividual(const QString &name)
{
    if (busy())
        return;
    const QString entered = enteredName(name);
    if (entered.isEmpty())
        return;
    const Erg erg = seat(entered, m_demoMode);
    editSaved([&](SavedState &s) { s.ergs.append(erg); });
    ErgIds selected = m_selected;
    selected.insert(erg.id);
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
    for (const Erg &erg : std::as_const(m_saved.ergs)) {
        if (erg.id == id || erg.teamId == id)
            removed.insert(erg.id);
    }
    editSaved([&](SavedState &s) {
        s.teams.removeIf([&](const Crew &crew) { return crew.id == id; });
        s.ergs.removeIf([&](const Erg &erg) { return removed.contains(erg.id); });
    });
    setSelected(m_selected - removed);
    save();
    syncBroadcast();
}

void SessionStore::combineRaceEntries(const QSet<QUuid> &ids)
{
    if (busy() || ids.size() < 2)
        return;

    QList<Crew> crews;
    ErgIds crewIds;
    for (const Crew &crew : std::as_const(m_saved.teams)) {
        if (ids.contains(crew.id)) {
            crews.append(crew);
            crewIds.insert(crew.id);
        }
    }
    const QList<Erg> roster = available();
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
        return;

    storePreviousConfiguration();

    QStringList parts;
    for (const Erg &erg : std::as_const(singles))
        parts.append(erg.longName && !erg.longName->isEmpty() ? *erg.longName : erg.displayName());
    for (const Crew &crew : std::as_const(crews)) {
        const QString description = crew.entryDescription();
        parts.append(description.isEmpty() ? crew.displayName() : description);
    }

    Crew combined;
    combined.id = QUuid::createUuid();
    combined.name = lineup.first();
    combined.longName = prefixCharacters(parts.join(u'\n'), kMaxLongName);
    combined.color = m_saved.teams.size() % 6;
    combined.nameFromLineup = true;
    combined.leaderName = lineup.first();
    combined.leaderRole = u"Bow"_s;
    combined.lineup = lineup;
    combined.inRace = true;
    combined.isDemo = m_demoMode;

    ErgIds members;
    for (const Erg &erg : std::as_const(singles))
        members.insert(erg.id);
    for (const Erg &erg : std::as_const(m_saved.ergs)) {
        if (erg.teamId && crewIds.contains(*erg.teamId))
            members.insert(erg.id);
    }

    // Seats without a monitor leave the roster; their rowers' names stay in the lineup.
    ErgIds placeholders;
    editSaved([&](SavedState &s) {
        for (Erg &erg : s.ergs) {
            if (!members.contains(erg.id))
                continue;
            erg.teamId = combined.id;
            if (isPlaceholder(erg))
                placeholders.insert(erg.id);
        }
        s.ergs.removeIf([&](const Erg &erg) { return placeholders.contains(erg.id); });
        s.teams.removeIf([&](const Crew &crew) { return crewIds.contains(crew.id); });
        s.teams.append(combined);
    });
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
    const auto crew = std::find_if(m_saved.teams.cbegin(), m_saved.teams.cend(), [&](const Crew &c) { return c.id == id; });
    if (crew == m_saved.teams.cend())
        return;
    const QStringList lineup = crew->lineup.value_or(QStringList{});

    storePreviousConfiguration();

    QList<qsizetype> members;
    for (qsizetype i = 0; i < m_saved.ergs.size(); ++i) {
        if (m_saved.ergs.at(i).teamId == id)
            members.append(i);
    }

    ErgIds selected = m_selected;
    editSaved([&](SavedState &s) {
        for (qsizetype position = 0; position < lineup.size(); ++position) {
            if (position < members.size()) {
                Erg &erg = s.ergs[members.at(position)];
                erg.nickname = lineup.at(position);
                erg.teamId.reset();
                selected.insert(erg.id);
            } else {
                const Erg added = seat(lineup.at(position), m_demoMode);
                s.ergs.append(added);
                selected.insert(added.id);
            }
        }
        // Members beyond the lineup are released as they are.
        for (Erg &erg : s.ergs) {
            if (erg.teamId == id)
                erg.teamId.reset();
        }
        s.teams.removeIf([&](const Crew &c) { return c.id == id; });
    });
    setSelected(selected);
    save();
    syncBroadcast();
}

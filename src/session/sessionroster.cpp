// The roster as its own area of the session: the reads of the ergs and crews of the current
// mode, and one change signal that follows the roster alone. The edits are in roster.cpp,
// entries.cpp and rosterdevices.cpp; the rules are RosterEdits' and RaceEntries'.

#include "session/sessionroster.h"

#include "session/sessionstore.h"

SessionRoster::SessionRoster(SessionStore &store) : m_store(store), m_shown(contents())
{
    // The ergs, crews and pace boats are part of the setup, whose every change says setupChanged;
    // the mode is the store's own.
    connect(&m_store, &SessionStore::setupChanged, this, &SessionRoster::followStore);
    connect(&m_store, &SessionStore::demoModeChanged, this, &SessionRoster::followStore);
}

QList<Erg> SessionRoster::available() const
{
    QList<Erg> ergs;
    for (const Erg &erg : m_store.saved().ergs) {
        if (erg.isDemo == m_store.demoMode())
            ergs.append(erg);
    }
    return ergs;
}

std::optional<QString> SessionRoster::teamName(const std::optional<QUuid> &teamId) const
{
    if (!teamId)
        return std::nullopt;
    for (const Crew &crew : m_store.saved().teams) {
        if (crew.id == *teamId)
            return crew.displayName();
    }
    return std::nullopt;
}

QList<Crew> SessionRoster::raceTeams() const
{
    QList<Crew> crews;
    for (const Crew &crew : m_store.saved().teams) {
        if (!crew.inRace.value_or(true))
            continue;
        if (m_store.demoMode() || !isDemoCrew(crew))
            crews.append(crew);
    }
    return crews;
}

bool SessionRoster::isDemoCrew(const Crew &crew) const
{
    if (crew.isDemo)
        return *crew.isDemo;
    bool hasMembers = false;
    for (const Erg &erg : m_store.saved().ergs) {
        if (erg.teamId != crew.id)
            continue;
        if (!erg.isDemo)
            return false;
        hasMembers = true;
    }
    return hasMembers;
}

SessionRoster::Contents SessionRoster::contents() const
{
    const SavedState &saved = m_store.saved();
    return {.ergs = saved.ergs, .teams = saved.teams, .paceErgs = saved.paceErgs, .demoMode = m_store.demoMode()};
}

void SessionRoster::followStore()
{
    Contents now = contents();
    if (now == m_shown)
        return;
    m_shown = std::move(now);
    Q_EMIT changed();
}

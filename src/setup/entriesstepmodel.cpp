/*
 * Builds two row lists from the store, race entries and enabled pace boats, and turns edits from
 * the view back into roster calls or saved-state writes. refresh() rebuilds both lists, taking
 * each entry's tick from m_combining, the set of ids picked for combining that lives only in this
 * model. Edits that write the saved state directly take a copy, change it, hand it back with
 * setSaved(), then save and sync.
 */
#include "setup/entriesstepmodel.h"

#include "shell/displaysettings.h"
#include "model/characters.h"
#include "model/pacetext.h"
#include "session/sessionpublishing.h"
#include "session/sessionroster.h"
#include "session/sessionstore.h"
#include "session/uuidtext.h"

using namespace Qt::StringLiterals;

EntriesStepModel::EntriesStepModel(QObject *parent) : SetupModel(parent) {}

void EntriesStepModel::setDisplaySettings(DisplaySettings *settings)
{
    if (m_displaySettings == settings)
        return;
    m_displaySettings = settings;
    Q_EMIT displaySettingsChanged();
}

void EntriesStepModel::setEntryName(const QString &name)
{
    if (m_entryName == name)
        return;
    m_entryName = name;
    Q_EMIT changed();
}

void EntriesStepModel::refresh()
{
    const SessionStore *s = store();
    if (!s)
        return;
    const QList<Erg> available = roster()->available();
    const QList<Crew> teams = roster()->raceTeams();

    QList<EntryRow> rows;
    for (const Erg &erg : available) {
        // An erg in a team is represented by its team's row, so single entries come first and the
        // teams follow them.
        if (!erg.teamId)
            rows.append({erg.id, false, erg.displayName(), erg.longName.value_or(QString()), m_combining.contains(erg.id)});
    }
    for (const Crew &crew : teams)
        rows.append({crew.id, true, crew.displayName(), crew.entryDescription(), m_combining.contains(crew.id)});
    m_entries.update(std::move(rows));

    QList<PaceBoatRow> boats;
    for (const PaceErg &boat : s->saved().paceErgs) {
        if (boat.enabled)
            boats.append({boat.id, boat.name + u" · "_s + paceText(boat.pace)});
    }
    m_paceBoats.update(std::move(boats));

    const bool empty = available.isEmpty() && teams.isEmpty();
    // Only a flip between empty and non-empty moves a property here; row changes go through the
    // list models.
    if (empty != m_empty) {
        m_empty = empty;
        Q_EMIT changed();
    }
}

void EntriesStepModel::add()
{
    if (SessionRoster *roster = this->roster())
        roster->addIndividual(m_entryName);
    setEntryName(QString());
}

void EntriesStepModel::setSelected(const QString &entryId, bool selected)
{
    const auto id = readUuid(entryId);
    // An unreadable id or a tick that already matches stops here, so refresh() runs only for a
    // real change.
    if (!id || m_combining.contains(*id) == selected)
        return;
    if (selected)
        m_combining.insert(*id);
    else
        m_combining.remove(*id);
    Q_EMIT changed();
    refresh();
}

void EntriesStepModel::combine()
{
    if (SessionRoster *roster = this->roster())
        roster->combineRaceEntries(m_combining);
    // Cleared before refresh(), or rows for ids still in the set would come back ticked.
    m_combining.clear();
    if (m_displaySettings)
        m_displaySettings->setTeamDisplay(TeamDisplay::teams);
    Q_EMIT changed();
    refresh();
}

void EntriesStepModel::setShortName(const QString &entryId, const QString &text)
{
    SessionStore *s = store();
    const auto id = readUuid(entryId);
    if (!s || !id)
        return;
    for (const Erg &erg : s->saved().ergs) {
        if (erg.id != *id)
            continue;
        // Compared with the displayed name, not the nickname, so committing an untouched field
        // doesn't turn a fallback name into a stored nickname.
        if (erg.displayName() != text) {
            roster()->setNickname(*id, text);
            s->publishing().sync();
        }
        return;
    }
    SavedState saved = s->saved();
    for (Crew &crew : saved.teams) {
        if (crew.id != *id)
            continue;
        if (crew.displayName() == text)
            return;
        // Not trimmed and not cut: the team's name is whatever the operator typed.
        crew.name = text;
        // Marks the name as the operator's own instead of one taken from the lineup.
        crew.nameFromLineup = false;
        s->setSaved(std::move(saved));
        s->save();
        s->publishing().sync();
        return;
    }
}

void EntriesStepModel::setDescription(const QString &entryId, const QString &text)
{
    SessionStore *s = store();
    const auto id = readUuid(entryId);
    if (!s || !id)
        return;
    // Cut before comparing, so text that differs from the stored name only past the limit counts
    // as unchanged for an erg.
    const QString description = prefixCharacters(text, SessionRoster::kMaxLongName);
    SavedState saved = s->saved();
    bool found = false;
    for (Erg &erg : saved.ergs) {
        if (erg.id == *id) {
            if (erg.longName == description)
                return;
            erg.longName = description;
            found = true;
            break;
        }
    }
    for (Crew &crew : saved.teams) {
        if (!found && crew.id == *id) {
            // A team shows its lineup here until a long name is stored; the same text stores nothing.
            if (crew.entryDescription() == description && crew.longName)
                return;
            crew.longName = description;
            found = true;
            break;
        }
    }
    if (!found)
        return;
    s->setSaved(std::move(saved));
    s->save();
    s->publishing().sync();
}

void EntriesStepModel::remove(const QString &entryId)
{
    SessionStore *s = store();
    const auto id = readUuid(entryId);
    if (!s || !id)
        return;
    roster()->removeRaceEntry(*id);
    // A removed entry must not keep counting towards combineEnabled: with two ticked and one
    // removed, the set drops to one and combining turns off.
    if (m_combining.remove(*id))
        Q_EMIT changed();
    refresh();
}

void EntriesStepModel::separate(const QString &teamId)
{
    SessionStore *s = store();
    const auto id = readUuid(teamId);
    if (!s || !id)
        return;
    roster()->splitRaceTeam(*id);
    if (m_combining.remove(*id))
        Q_EMIT changed();
    refresh();
}

void EntriesStepModel::removePaceBoat(const QString &boatId)
{
    SessionStore *s = store();
    const auto id = readUuid(boatId);
    if (!s || !id)
        return;
    SavedState saved = s->saved();
    // removeIf() returns how many went; zero means an unknown id, so nothing is saved or
    // published.
    if (saved.paceErgs.removeIf([&](const PaceErg &boat) { return boat.id == *id; }) == 0)
        return;
    s->setSaved(std::move(saved));
    s->save();
    s->publishing().sync();
}

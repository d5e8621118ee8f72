#include "setup/teamlineupeditormodel.h"

#include "model/characters.h"
#include "session/sessionpublishing.h"
#include "session/sessionstore.h"
#include "session/uuidtext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

TeamLineupEditorModel::TeamLineupEditorModel(QObject *parent) : SetupModel(parent) {}

QString TeamLineupEditorModel::teamId() const
{
    return m_teamId.isNull() ? QString() : uuidText(m_teamId);
}

void TeamLineupEditorModel::setTeamId(const QString &id)
{
    const QUuid teamId = readUuid(id).value_or(QUuid());
    if (teamId == m_teamId)
        return;
    m_teamId = teamId;
    refresh();
    Q_EMIT changed();
}

QStringList TeamLineupEditorModel::roles()
{
    return {u"Bow"_s, u"Cox"_s};
}

QStringList TeamLineupEditorModel::cleanedLineup(const QString &text)
{
    QStringList names;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QString name = line.trimmed();
        if (name.isEmpty())
            continue;
        if (names.size() == kMostNames)
            break;
        names.append(prefixCharacters(name, kMaxName));
    }
    return names;
}

void TeamLineupEditorModel::refresh()
{
    const SessionStore *s = store();
    if (!s)
        return;
    State next;
    for (const Crew &crew : s->saved().teams) {
        if (crew.id != m_teamId)
            continue;
        const QStringList lineup = crew.lineup.value_or(QStringList());
        next.exists = true;
        next.title = crew.displayName();
        next.nameFromLineup = crew.nameFromLineup.value_or(false);
        next.customName = crew.name;
        next.storedLineupText = lineup.join(u'\n');
        next.roleIndex = crew.leaderRole.value_or(u"Bow"_s) == u"Cox"_s ? 1 : 0;
        QStringList distinct = lineup;
        distinct.removeDuplicates();
        // Code-point order, case-sensitive.
        std::sort(distinct.begin(), distinct.end(),
                  [](const QString &a, const QString &b) { return codePointLess(a, b); });
        next.persons = QStringList{u"Choose from lineup"_s} + distinct;
        next.personIndex = crew.leaderName ? int(next.persons.indexOf(*crew.leaderName)) : 0;
        if (crew.leaderName && crew.leaderName->isEmpty())
            next.personIndex = 0;
        QStringList shortNames;
        for (const QString &name : lineup)
            shortNames.append(lineupDisplayName(name));
        next.lineupLine = shortNames.join(u" · "_s);
        break;
    }
    if (next == m_state)
        return;
    m_state = std::move(next);
    Q_EMIT changed();
}

template<class Edit>
void TeamLineupEditorModel::editTeam(Edit &&edit)
{
    SessionStore *s = store();
    if (!s)
        return;
    SavedState saved = s->saved();
    const auto crew = std::find_if(saved.teams.begin(), saved.teams.end(), [&](const Crew &c) { return c.id == m_teamId; });
    if (crew == saved.teams.end())
        return;
    const Crew before = *crew;
    edit(*crew);
    if (*crew == before)
        return;
    s->setSaved(std::move(saved));
    s->save();
    s->publishing().sync();
}

void TeamLineupEditorModel::setNameFromLineup(bool fromLineup)
{
    editTeam([&](Crew &crew) { crew.nameFromLineup = fromLineup; });
}

void TeamLineupEditorModel::setCustomName(const QString &text)
{
    editTeam([&](Crew &crew) { crew.name = prefixCharacters(text, kMaxName); });
}

void TeamLineupEditorModel::setLineupText(const QString &text)
{
    editTeam([&](Crew &crew) { crew.lineup = cleanedLineup(text); });
}

void TeamLineupEditorModel::setRole(int index)
{
    if (index >= 0 && index < roles().size())
        editTeam([&](Crew &crew) { crew.leaderRole = roles().at(index); });
}

void TeamLineupEditorModel::setPerson(int index)
{
    if (index < 0 || index >= m_state.persons.size())
        return;
    const QString person = index == 0 ? QString() : m_state.persons.at(index);
    editTeam([&](Crew &crew) { crew.leaderName = person; });
}

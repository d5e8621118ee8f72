/*
 * Holds a form copy of one erg or crew and writes it back to the store on save. open() fills the
 * fields from the record, the setters change only those fields, and save() finds the record again
 * by id in the current saved state before writing. Both save() and cancel() end in dismiss(),
 * which clears the window's request and signals the close.
 */
#include "setup/entitynameeditormodel.h"

#include "shell/rootviewstate.h"
#include "model/characters.h"
#include "session/sessionroster.h"
#include "session/sessionstore.h"

#include <algorithm>

using namespace Qt::StringLiterals;

EntityNameEditorModel::EntityNameEditorModel(QObject *parent) : WindowModel(parent) {}

void EntityNameEditorModel::setViewState(RootViewState *state)
{
    if (m_viewState == state)
        return;
    m_viewState = state;
    // A null state leaves the form on the record it already holds.
    if (state)
        open(state->editingErg(), state->editingCrew());
    Q_EMIT viewStateChanged();
}

void EntityNameEditorModel::open(std::optional<Erg> erg, std::optional<Crew> crew)
{
    m_erg = std::move(erg);
    // An erg wins when both are given, so at most one of m_erg and m_crew is set; the later
    // branches rely on that.
    m_crew = m_erg ? std::nullopt : std::move(crew);
    m_name = m_erg ? m_erg->nickname.value_or(QString()) : m_crew ? m_crew->name : QString();
    m_club = m_erg ? m_erg->club.value_or(QString()) : QString();
    m_color = m_crew ? int(m_crew->color) : 0;
    Q_EMIT openedChanged();
    Q_EMIT fieldsChanged();
}

QString EntityNameEditorModel::title() const
{
    return m_crew ? u"Edit team"_s : u"Screen name"_s;
}

QString EntityNameEditorModel::namePlaceholder() const
{
    return m_crew ? u"Team name"_s : u"Screen name"_s;
}

QStringList EntityNameEditorModel::colorTitles()
{
    return {u"Cyan"_s, u"Orange"_s, u"Mint"_s, u"Pink"_s, u"Purple"_s, u"Yellow"_s};
}

bool EntityNameEditorModel::saveEnabled() const
{
    // An erg may be saved with a blank name, which clears its nickname; a crew may not.
    return !m_crew || !m_name.trimmed().isEmpty();
}

void EntityNameEditorModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT fieldsChanged();
}

void EntityNameEditorModel::setClub(const QString &club)
{
    if (m_club == club)
        return;
    m_club = club;
    Q_EMIT fieldsChanged();
}

void EntityNameEditorModel::setColor(int color)
{
    if (m_color == color || color < 0 || color >= colorTitles().size())
        return;
    m_color = color;
    Q_EMIT fieldsChanged();
}

void EntityNameEditorModel::save()
{
    SessionStore *s = store();
    if (s && m_erg) {
        SavedState saved = s->saved();
        // Looked up afresh, since the record may have gone while the form was open; then nothing
        // is written, yet the form still closes.
        const auto erg = std::find_if(saved.ergs.begin(), saved.ergs.end(), [&](const Erg &e) { return e.id == m_erg->id; });
        if (erg != saved.ergs.end()) {
            // Trimming comes first so leading spaces don't use up the 80 characters; a blank club
            // is stored as none.
            const QString club = prefixCharacters(m_club.trimmed(), kMaxClub);
            erg->club = club.isEmpty() ? std::nullopt : std::optional<QString>(club);
            s->setSaved(std::move(saved));
            // Trims the name, clears it when blank and saves the club change with it.
            roster()->setNickname(m_erg->id, m_name);
        }
    } else if (s && m_crew && !m_name.trimmed().isEmpty()) {
        SavedState saved = s->saved();
        const auto crew = std::find_if(saved.teams.begin(), saved.teams.end(), [&](const Crew &c) { return c.id == m_crew->id; });
        if (crew != saved.teams.end()) {
            crew->name = m_name.trimmed();
            crew->color = m_color;
            s->setSaved(std::move(saved));
            s->save();
        }
    }
    dismiss();
}

void EntityNameEditorModel::cancel()
{
    dismiss();
}

void EntityNameEditorModel::dismiss()
{
    if (m_viewState) {
        m_viewState->setEditingErg(std::nullopt);
        m_viewState->setEditingCrew(std::nullopt);
    }
    Q_EMIT dismissed();
}

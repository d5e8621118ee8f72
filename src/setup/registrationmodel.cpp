#include "setup/registrationmodel.h"

#include "pm5/bluetoothstore.h"
#include "session/sessionroster.h"
#include "session/sessionstore.h"
#include "session/uuidtext.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kIndividuals = u"individuals"_s;
const QString kConnected = u"Connected"_s;
// The names under which the window presents the sheet's two inner editors.
const QString kScreenNameEditor = u"registrationScreenName"_s;
const QString kTeamEditor = u"registrationTeam"_s;

} // namespace

RegistrationModel::RegistrationModel(QObject *parent) : SetupModel(parent) {}

RegistrationModel::~RegistrationModel()
{
    WindowContext *context = this->context();
    if (!context)
        return;
    // The editors go with the sheet whose roster they edit.
    RootViewState &state = *context->state();
    for (const QString &name : {kScreenNameEditor, kTeamEditor}) {
        state.holdElsewhere(name, {}, {});
        state.dismiss(name);
    }
}

void RegistrationModel::followInputs(WindowContext &context)
{
    SetupModel::followInputs(context);
    holdEditors(*context.state());
}

void RegistrationModel::holdEditors(RootViewState &state)
{
    // Each editor is presented exactly while it is open; putting it away (Escape, the window
    // dismissing it) is its "Cancel".
    state.holdElsewhere(
        kScreenNameEditor, [self = QPointer(this)] { return self && self->m_editing.has_value(); },
        [self = QPointer(this)] {
            if (self)
                self->cancelScreenName();
        });
    state.holdElsewhere(
        kTeamEditor, [self = QPointer(this)] { return self && self->m_showingTeam; },
        [self = QPointer(this)] {
            if (self)
                self->cancelTeam();
        });
}

void RegistrationModel::editorsMoved()
{
    Q_EMIT editorsChanged();
    WindowContext *context = this->context();
    if (!context)
        return;
    RootViewState &state = *context->state();
    // The sheet opening an editor now holds it, even where an earlier sheet's let go of it.
    if (m_editing || m_showingTeam)
        holdEditors(state);
    state.setPresented(kScreenNameEditor, m_editing.has_value());
    state.setPresented(kTeamEditor, m_showingTeam);
}

void RegistrationModel::setDisplaySettings(DisplaySettings *settings)
{
    if (m_displaySettings == settings)
        return;
    m_displaySettings = settings;
    Q_EMIT displaySettingsChanged();
}

QString RegistrationModel::searchTitle() const
{
    return m_scanning ? u"Stop search"_s : u"Find ergs"_s;
}

QString RegistrationModel::editedErgId() const
{
    return m_editing ? uuidText(m_editing->id) : QString();
}

QString RegistrationModel::teamEditorTitle() const
{
    return m_editingTeam ? u"Rename team"_s : u"Create a team"_s;
}

void RegistrationModel::refresh()
{
    const SessionStore *s = store();
    if (!s)
        return;
    const BluetoothStore &bluetooth = s->bluetooth();
    const QList<Erg> available = roster()->available();

    QList<ErgCardRow> cards;
    for (const Erg &erg : available) {
        const auto link = bluetooth.linkText(erg.id);
        cards.append({.id = erg.id,
                      .title = erg.displayName(),
                      .deviceName = erg.isDemo ? QString() : erg.name,
                      .isDemo = erg.isDemo,
                      .marked = m_marked.contains(erg.id),
                      .teamText = roster()->teamName(erg.teamId).value_or(u"Individual"_s),
                      .status = erg.isDemo ? u"Demo"_s : link.value_or(u"Offline"_s),
                      .connectTitle = link == kConnected ? u"Disconnect"_s : u"Connect"_s});
    }
    m_ergs.update(std::move(cards));

    QList<FoundMonitorRow> found;
    if (!s->demoMode()) {
        const auto saved = [&](const QUuid &id) {
            return std::any_of(s->saved().ergs.cbegin(), s->saved().ergs.cend(),
                               [&](const Erg &erg) { return erg.id == id; });
        };
        for (auto it = bluetooth.discovered().cbegin(); it != bluetooth.discovered().cend(); ++it) {
            if (!saved(it.key()))
                found.append({.id = it.key(), .name = it.value().isEmpty() ? u"PM5"_s : it.value()});
        }
        std::sort(found.begin(), found.end(),
                  [](const FoundMonitorRow &a, const FoundMonitorRow &b) { return uuidText(a.id) < uuidText(b.id); });
    }
    m_found.update(std::move(found));

    const auto membersOf = [&](const std::optional<QUuid> &team) {
        QStringList names;
        for (const Erg &erg : available) {
            if (erg.teamId == team)
                names.append(erg.displayName());
        }
        return names;
    };
    QList<TeamCardRow> teams;
    const QStringList individuals = membersOf(std::nullopt);
    teams.append({.id = kIndividuals, .isTeam = false, .title = u"Individual"_s, .color = roster()->color(std::nullopt),
                  .count = int(individuals.size()), .members = individuals});
    for (const Crew &crew : s->saved().teams) {
        const QStringList members = membersOf(crew.id);
        teams.append({.id = uuidText(crew.id), .isTeam = true, .title = crew.name, .color = roster()->color(crew.id),
                      .count = int(members.size()), .members = members});
    }
    m_teams.update(std::move(teams));

    const bool showsSearch = !s->demoMode();
    if (showsSearch == m_showsSearch && bluetooth.scanning() == m_scanning && s->busy() == m_busy)
        return;
    m_showsSearch = showsSearch;
    m_scanning = bluetooth.scanning();
    m_busy = s->busy();
    Q_EMIT changed();
}

void RegistrationModel::clearSelection()
{
    if (m_marked.isEmpty())
        return;
    m_marked.clear();
    refresh();
    Q_EMIT changed();
}

void RegistrationModel::toggleMark(const QString &ergId)
{
    const auto id = readUuid(ergId);
    if (!id)
        return;
    if (!m_marked.remove(*id))
        m_marked.insert(*id);
    refresh();
    Q_EMIT changed();
}

void RegistrationModel::toggleSearch()
{
    SessionStore *s = store();
    if (!s)
        return;
    if (s->bluetooth().scanning())
        s->bluetooth().stopScan();
    else
        s->bluetooth().scan();
}

void RegistrationModel::toggleConnection(const QString &ergId)
{
    SessionStore *s = store();
    const auto id = readUuid(ergId);
    if (!s || !id)
        return;
    if (s->bluetooth().linkText(*id) == kConnected)
        s->bluetooth().disconnectMonitor(*id);
    else
        s->bluetooth().connectMonitor(*id);
}

void RegistrationModel::removeErg(const QString &ergId)
{
    SessionStore *s = store();
    const auto id = readUuid(ergId);
    if (!s || !id)
        return;
    roster()->removeErg(*id);
    // The mark goes even when the store refuses the removal.
    if (m_marked.remove(*id))
        Q_EMIT changed();
    refresh();
}

void RegistrationModel::registerMonitor(const QString &monitorId)
{
    SessionStore *s = store();
    const auto id = readUuid(monitorId);
    if (!s || !id)
        return;
    roster()->registerErg(*id, s->bluetooth().discovered().value(*id, u"Erg"_s));
}

void RegistrationModel::removeTeam(const QString &teamId)
{
    SessionStore *s = store();
    const auto id = readUuid(teamId);
    if (s && id && !s->busy())
        roster()->removeTeam(*id);
}

QString RegistrationModel::dragPayload(const QString &ergId) const
{
    const auto id = readUuid(ergId);
    if (!id)
        return {};
    if (!m_marked.contains(*id))
        return uuidText(*id);
    QStringList ids;
    for (const QUuid &marked : m_marked)
        ids.append(uuidText(marked));
    return ids.join(u',');
}

bool RegistrationModel::drop(const QString &teamId, const QString &payload)
{
    SessionStore *s = store();
    if (!s)
        return false;
    std::optional<QUuid> team;
    if (!teamId.isEmpty()) {
        team = readUuid(teamId);
        if (!team)
            return false;
    }
    // Everything is read before the first assignment: a text that names no saved erg (a lane
    // row's "erg:" id, stray text dragged from elsewhere) is refused and changes nothing.
    QList<QUuid> ids;
    for (const QString &piece : payload.split(u',', Qt::SkipEmptyParts)) {
        const auto id = readUuid(piece);
        const bool known = id && std::any_of(s->saved().ergs.cbegin(), s->saved().ergs.cend(),
                                             [&](const Erg &erg) { return erg.id == *id; });
        if (known)
            ids.append(*id);
    }
    if (ids.isEmpty())
        return false;
    for (const QUuid &id : ids)
        roster()->assignTeam(id, team);
    return true;
}

void RegistrationModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    Q_EMIT editorsChanged();
}

void RegistrationModel::setTeamName(const QString &name)
{
    if (m_teamName == name)
        return;
    m_teamName = name;
    Q_EMIT editorsChanged();
}

void RegistrationModel::editScreenName(const QString &ergId)
{
    const SessionStore *s = store();
    const auto id = readUuid(ergId);
    if (!s || !id)
        return;
    for (const Erg &erg : s->saved().ergs) {
        if (erg.id == *id) {
            m_editing = erg;
            m_name = erg.nickname.value_or(QString());
            editorsMoved();
            return;
        }
    }
}

void RegistrationModel::saveScreenName()
{
    if (!m_editing)
        return;
    // The text goes as typed: the store trims it and clears the nickname when nothing is left.
    if (SessionRoster *roster = this->roster())
        roster->setNickname(m_editing->id, m_name);
    cancelScreenName();
}

void RegistrationModel::cancelScreenName()
{
    if (!m_editing)
        return;
    m_editing.reset();
    editorsMoved();
}

void RegistrationModel::newTeam()
{
    m_teamName.clear();
    m_editingTeam.reset();
    m_showingTeam = true;
    editorsMoved();
}

void RegistrationModel::renameTeam(const QString &teamId)
{
    const SessionStore *s = store();
    const auto id = readUuid(teamId);
    if (!s || !id)
        return;
    for (const Crew &crew : s->saved().teams) {
        if (crew.id == *id) {
            m_editingTeam = crew;
            m_teamName = crew.name;
            m_showingTeam = true;
            editorsMoved();
            return;
        }
    }
}

void RegistrationModel::saveTeam()
{
    SessionStore *s = store();
    if (!s || !m_showingTeam || !teamSaveEnabled())
        return;
    const QString name = m_teamName.trimmed();
    SavedState saved = s->saved();
    const auto kept = m_editingTeam ? std::find_if(saved.teams.begin(), saved.teams.end(),
                                                   [&](const Crew &crew) { return crew.id == m_editingTeam->id; })
                                    : saved.teams.end();
    if (kept != saved.teams.end()) {
        // A rename keeps the whole name; it reaches the broadcast with the next regular publish.
        kept->name = name;
        s->setSaved(std::move(saved));
    } else {
        roster()->addRaceTeam(name);
        if (m_displaySettings)
            m_displaySettings->setTeamDisplay(TeamDisplay::teams);
    }
    s->save();
    cancelTeam();
}

void RegistrationModel::cancelTeam()
{
    if (!m_showingTeam)
        return;
    m_showingTeam = false;
    editorsMoved();
}

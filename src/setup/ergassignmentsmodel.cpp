/*
 * Lists which monitor rows for which team, and the selected ergs that row alone, and carries
 * assignment changes back to the store. For each team refresh() lays out a team row, then one row
 * per assignable device under it, and puts the single ergs last. It also keeps the device ids and
 * names as parallel lists, from which setAssigned() takes the name of a monitor it has to register
 * first.
 */
#include "setup/ergassignmentsmodel.h"

#include "pm5/bluetoothstore.h"
#include "session/sessionpublishing.h"
#include "session/sessionreadiness.h"
#include "session/sessionroster.h"
#include "session/sessionstore.h"
#include "session/uuidtext.h"
#include "setup/assignabledevices.h"

using namespace Qt::StringLiterals;

ErgAssignmentsModel::ErgAssignmentsModel(QObject *parent) : SetupModel(parent) {}

void ErgAssignmentsModel::refresh()
{
    const SessionStore *s = store();
    if (!s)
        return;
    const QList<AssignableDevice> devices = assignableDevices(*s);
    const BluetoothStore &bluetooth = s->bluetooth();
    // The pointer leads into the store's saved ergs, so it must not be kept beyond this pass; null
    // means the monitor is not registered.
    const auto savedErg = [&](const QUuid &id) -> const Erg * {
        for (const Erg &erg : s->saved().ergs) {
            if (erg.id == id)
                return &erg;
        }
        return nullptr;
    };

    QList<AssignmentRow> rows;
    for (const Crew &crew : roster()->raceTeams()) {
        const QString teamKey = uuidText(crew.id);
        rows.append({.id = u"team:"_s + teamKey, .kind = AssignmentRow::Kind::team, .title = crew.displayName(),
                     .teamId = teamKey});
        for (const AssignableDevice &device : devices) {
            const Erg *erg = savedErg(device.id);
            // Membership alone is not enough: an erg of this team that is not selected shows as
            // unassigned.
            const bool assigned = erg && erg->teamId == crew.id && s->selected().contains(device.id);
            QString assignedTo;
            if (erg && erg->teamId && erg->teamId != crew.id)
                assignedTo = u"Assigned to "_s + roster()->teamName(erg->teamId).value_or(u"another team"_s);
            const bool demo = erg && erg->isDemo;
            const auto link = bluetooth.linkText(device.id);
            // The same monitor appears under each team, so the row id carries both keys; two teams
            // and three monitors give two team rows and six monitor rows.
            rows.append({.id = u"monitor:"_s + teamKey + u':' + uuidText(device.id),
                         .kind = AssignmentRow::Kind::monitor,
                         .title = device.name,
                         .teamId = teamKey,
                         .monitorId = uuidText(device.id),
                         .assigned = assigned,
                         .assignedTo = assignedTo,
                         .status = demo ? u"Demo"_s : link.value_or(u"Not connected"_s),
                         .showsConnect = assigned && !demo && !bluetooth.isConnected(device.id)});
        }
    }
    for (const Erg &erg : roster()->available()) {
        if (erg.teamId || !s->selected().contains(erg.id))
            continue;
        const bool placeholder = erg.isPlaceholder.value_or(false);
        rows.append({.id = u"single:"_s + uuidText(erg.id),
                     .kind = AssignmentRow::Kind::single,
                     .title = erg.displayName(),
                     .monitorId = uuidText(erg.id),
                     .status = placeholder ? QString() : readiness()->preparationStatus(erg),
                     .showsConnect = !placeholder && !erg.isDemo && !bluetooth.isConnected(erg.id),
                     .placeholder = placeholder,
                     .detail = placeholder ? QString() : erg.isDemo ? u"Demo erg"_s : erg.name});
    }
    m_rows.update(std::move(rows));

    QStringList ids;
    QStringList names;
    for (const AssignableDevice &device : devices) {
        ids.append(uuidText(device.id));
        names.append(device.name);
    }
    const bool showsSearch = !s->demoMode();
    const bool searching = bluetooth.scanning();
    // The rows were updated separately above, so a new link status alone does not signal
    // changed().
    if (ids == m_deviceIds && names == m_deviceNames && showsSearch == m_showsSearch && searching == m_searching)
        return;
    m_deviceIds = ids;
    m_deviceNames = names;
    m_showsSearch = showsSearch;
    m_searching = searching;
    Q_EMIT changed();
}

void ErgAssignmentsModel::findErgs()
{
    if (SessionStore *s = store()) {
        s->bluetooth().begin();
        s->bluetooth().scan();
    }
}

void ErgAssignmentsModel::setAssigned(const QString &teamId, const QString &monitorId, bool assigned)
{
    SessionStore *s = store();
    const auto team = readUuid(teamId);
    const auto monitor = readUuid(monitorId);
    if (!s || !team || !monitor)
        return;
    const auto registered = [&] {
        return std::any_of(s->saved().ergs.cbegin(), s->saved().ergs.cend(), [&](const Erg &e) { return e.id == *monitor; });
    };
    if (assigned) {
        // registered() reads the store anew each time, so the second call below sees whether
        // registerErg() took effect.
        if (!registered()) {
            const qsizetype at = m_deviceIds.indexOf(uuidText(*monitor));
            // The listed name is preferred; a monitor that has left the list falls back to its
            // advertised name, or to an empty string if it is not discovered either.
            const QString name = at >= 0 ? m_deviceNames.at(at) : s->bluetooth().discovered().value(*monitor);
            roster()->registerErg(*monitor, name);
        }
        // Registration is refused while monitors are programmed: then nothing is assigned.
        if (!registered())
            return;
        roster()->assignTeam(*monitor, *team);
        // Team and selection change together because refresh() ticks a monitor only when both
        // hold.
        ErgIds selected = s->selected();
        selected.insert(*monitor);
        s->setSelected(selected);
    } else {
        roster()->assignTeam(*monitor, std::nullopt);
        ErgIds selected = s->selected();
        // Still selected, the erg would come back as a single entry once it has no team.
        selected.remove(*monitor);
        s->setSelected(selected);
    }
    // One save and one sync cover both the team and the selection change.
    s->save();
    s->publishing().sync();
}

void ErgAssignmentsModel::connectMonitor(const QString &monitorId)
{
    SessionStore *s = store();
    if (const auto monitor = readUuid(monitorId); s && monitor)
        s->bluetooth().connectMonitor(*monitor);
}

void ErgAssignmentsModel::assignDevice(const QString &monitorId, const QString &placeholderId)
{
    SessionStore *s = store();
    const auto monitor = readUuid(monitorId);
    const auto placeholder = readUuid(placeholderId);
    // Both ids must parse; otherwise the placeholder is left as it is.
    if (s && monitor && placeholder)
        roster()->assignDevice(*monitor, *placeholder);
}

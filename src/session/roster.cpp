// The roster: registering, renaming and deleting ergs, putting them into crews, adopting the
// monitors a group workout discovers, following the names monitors advertise, the demo roster
// and the switch between it and the real one, and an erg leaving a running piece. The edits of
// the document are RosterEdits'; here the store decides when they may run, keeps the running
// piece's participants in step, saves and connects.

#include "session/sessionstore.h"

#include "session/rosteredits.h"
#include "session/uuidtext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool hasErg(const QList<Erg> &ergs, const QUuid &id)
{
    return std::any_of(ergs.cbegin(), ergs.cend(), [&](const Erg &erg) { return erg.id == id; });
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Discovered monitors

QList<QUuid> SessionStore::newErgIds() const
{
    QList<std::pair<QString, QUuid>> keyed;
    for (auto it = m_bluetooth.discovered().cbegin(); it != m_bluetooth.discovered().cend(); ++it) {
        const QUuid &id = it.key();
        if (hasErg(m_saved.ergs, id))
            continue;
        if (m_bluetooth.isConnected(id))
            continue;
        keyed.append({uuidText(id), id});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<QUuid> ids;
    ids.reserve(keyed.size());
    for (const auto &entry : std::as_const(keyed))
        ids.append(entry.second);
    return ids;
}

void SessionStore::discoverWorkoutErgs(const MonitorTexts &monitors)
{
    if (sessionKind() != SessionKind::groupWorkout || m_demoMode)
        return;
    if (editSavedIf(SavedArea::setup, [&](SavedState &s) { return RosterEdits::addDiscovered(s, monitors); }))
        save();
}

void SessionStore::monitorsDiscovered(const MonitorTexts &discovered)
{
    discoverWorkoutErgs(discovered);

    bool renamed = false;
    for (auto it = discovered.cbegin(); it != discovered.cend(); ++it) {
        const auto erg = editSavedIf(SavedArea::setup, [&](SavedState &s) { return RosterEdits::followAdvertisedName(s, it.key(), it.value()); });
        if (!erg)
            continue;
        m_run->rowing().updateParticipant(it.key(), [&](Erg &participant) {
            participant.name = erg.value().name;
            participant.nickname = erg.value().nickname;
        });
        renamed = true;
    }
    if (renamed)
        save();
}

// ---------------------------------------------------------------------------------------------
// Demo roster and mode

void SessionStore::ensureDemo()
{
    // Refused when the demo roster exists already: then nothing is to be done.
    (void)editSavedIf(SavedArea::setup, [](SavedState &s) { return RosterEdits::addDemoRoster(s); });
}

void SessionStore::setMode(RosterMode mode)
{
    const bool demo = mode == RosterMode::demo;
    if (busy())
        return;
    setPreparationStage(EventStage::preEvent);
    changeReadyCheck([](ReadyCheck &check) { check.clear(); });
    if (demo)
        ensureDemo();
    else
        m_bluetooth.scan();
    m_run->setLiveStats({});
    setDemoMode(demo);
    m_run->rowing().dropParticipants();

    ErgIds all;
    const QList<Erg> roster = available();
    for (const Erg &erg : roster)
        all.insert(erg.id);
    setSelected(all);

    setProgramming({});
    setCurrent(demo ? ErgReadings{} : m_bluetooth.metrics());
    setPhase(Phase::ready);
    if (!demo) {
        for (const Erg &erg : roster) {
            if (!erg.isPlaceholder.value_or(false))
                m_bluetooth.connectMonitor(erg.id);
        }
    }
    save();
    syncBroadcast();
}

// ---------------------------------------------------------------------------------------------
// Ergs

void SessionStore::registerErg(const QUuid &id, const QString &name, const std::optional<QString> &nickname)
{
    if (m_phase == Phase::programming)
        return;
    if (!editSavedIf(SavedArea::setup, [&](SavedState &s) { return RosterEdits::registerErg(s, id, name, nickname); }))
        return;
    ErgIds selected = m_selected;
    selected.insert(id);
    setSelected(selected);
    save();
    m_bluetooth.connectMonitor(id);
}

void SessionStore::removeErg(const QUuid &id)
{
    if (m_phase == Phase::programming)
        return;
    m_run->leavePiece(id);
    m_bluetooth.disconnectMonitor(id);
    // An unknown id changes nothing, but observers hear of the edit all the same.
    editSaved(SavedArea::setup, [&](SavedState &s) { RosterEdits::removeErg(s, id); });
    ErgIds selected = m_selected;
    selected.remove(id);
    setSelected(selected);
    ErgProgrammings programming = m_programming;
    programming.remove(id);
    setProgramming(programming);
    save();
}

void SessionStore::assignTeam(const QUuid &ergId, const std::optional<QUuid> &teamId)
{
    if (!editSavedIf(SavedArea::setup, [&](SavedState &s) { return RosterEdits::assignTeam(s, ergId, teamId); }))
        return;
    m_run->rowing().updateParticipant(ergId, [&](Erg &participant) { participant.teamId = teamId; });
    save();
}

void SessionStore::setNickname(const QUuid &ergId, const QString &name)
{
    const auto nickname = editSavedIf(SavedArea::setup, [&](SavedState &s) { return RosterEdits::setNickname(s, ergId, name); });
    if (!nickname)
        return;
    m_run->rowing().updateParticipant(ergId, [&](Erg &participant) { participant.nickname = nickname.value(); });
    save();
}

void SessionStore::removeTeam(const QUuid &teamId)
{
    if (busy())
        return;
    editSaved(SavedArea::setup, [&](SavedState &s) { RosterEdits::removeTeam(s, teamId); });
    save();
}

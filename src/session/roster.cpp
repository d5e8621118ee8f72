// The roster: registering, renaming and deleting ergs, putting them into crews, adopting the
// monitors a group workout discovers, following the names monitors advertise, the demo roster
// and the switch between it and the real one, and an erg leaving a running piece (the store's).
// The edits of the document are RosterEdits'; here the roster decides by the store's busy rules
// when they may run, keeps the running piece's participants in step, saves and connects.

#include "session/sessionroster.h"

#include "pm5/bluetoothstore.h"
#include "session/rosteredits.h"
#include "session/sessionmonitors.h"
#include "session/sessionpublishing.h"
#include "session/sessionrun.h"
#include "session/sessionstore.h"
#include "session/uuidtext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Ids alone decide, so a demo erg or a placeholder with this id counts as well.
bool hasErg(const QList<Erg> &ergs, const QUuid &id)
{
    return std::any_of(ergs.cbegin(), ergs.cend(), [&](const Erg &erg) { return erg.id == id; });
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Discovered monitors

QList<QUuid> SessionRoster::newErgIds() const
{
    // Discovered monitors that are neither in the roster nor connected. They are sorted by the
    // text of their id, because a hash gives its keys in no fixed order and a list built from it
    // could change places between calls.
    QList<std::pair<QString, QUuid>> keyed;
    for (auto it = m_store.bluetooth().discovered().cbegin(); it != m_store.bluetooth().discovered().cend(); ++it) {
        const QUuid &id = it.key();
        if (hasErg(m_store.saved().ergs, id))
            continue;
        if (m_store.bluetooth().isConnected(id))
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

// Only a group workout on the real roster takes in monitors by itself. When all of them are known
// already the edit is refused, and nothing is saved.
void SessionRoster::discoverWorkoutErgs(const MonitorTexts &monitors)
{
    if (m_store.sessionKind() != SessionKind::groupWorkout || m_store.demoMode())
        return;
    if (m_control.editSavedIf(SavedArea::setup, [&](SavedState &s) { return RosterEdits::addDiscovered(s, monitors); }))
        m_control.save();
}

void SessionRoster::monitorsDiscovered(const MonitorTexts &discovered)
{
    // New monitors are added first. They come in under their advertised name, so the loop below
    // finds nothing to rename for them.
    discoverWorkoutErgs(discovered);

    bool renamed = false;
    for (auto it = discovered.cbegin(); it != discovered.cend(); ++it) {
        const auto erg = m_control.editSavedIf(SavedArea::setup, [&](SavedState &s) { return RosterEdits::followAdvertisedName(s, it.key(), it.value()); });
        if (!erg)
            continue;
        // The running piece holds its own copy of the erg. The nickname goes along with the name
        // because following a new name may have moved the old one there.
        m_store.run()->updateParticipant(it.key(), [&](Erg &participant) {
            participant.name = erg.value().name;
            participant.nickname = erg.value().nickname;
        });
        renamed = true;
    }
    // One save covers all the renames of this round.
    if (renamed)
        m_control.save();
}

// ---------------------------------------------------------------------------------------------
// Demo roster and mode

void SessionRoster::ensureDemo()
{
    // Refused when the demo roster exists already: then nothing is to be done.
    (void)m_control.editSavedIf(SavedArea::setup, [](SavedState &s) { return RosterEdits::addDemoRoster(s); });
}

// Switches between the demo and the real roster. What belongs to the old mode (ready check, live
// stats, participants, selection, programming) is dropped or replaced, so that nothing of it is
// read against the new ergs.
void SessionRoster::setMode(RosterMode mode)
{
    const bool demo = mode == RosterMode::demo;
    if (m_store.busy())
        return;
    m_control.setPreparationStage(EventStage::preEvent);
    m_store.monitors()->changeReadyCheck([](ReadyCheck &check) { check.clear(); });
    if (demo)
        ensureDemo();
    else
        m_store.bluetooth().scan();
    m_store.run()->setLiveStats({});
    m_control.setDemoMode(demo);
    m_store.run()->dropParticipants();

    ErgIds all;
    // Read after the mode has changed and after ensureDemo() has added any demo ergs; read
    // earlier, the selection could be made from the roster being left.
    const QList<Erg> roster = available();
    for (const Erg &erg : roster)
        all.insert(erg.id);
    m_control.setSelected(all);

    m_store.monitors()->setProgramming({});
    // Demo mode begins with empty readings, the real roster with what the monitors last reported.
    m_store.monitors()->setCurrent(demo ? ErgReadings{} : m_store.bluetooth().metrics());
    if (!m_control.movePhase(Phase::ready))
        return;
    if (!demo) {
        for (const Erg &erg : roster) {
            // A placeholder is a seat still waiting for its monitor, so there is no device to
            // connect.
            if (!erg.isPlaceholder.value_or(false))
                m_store.bluetooth().connectMonitor(erg.id);
        }
    }
    m_control.save();
    m_store.publishing().sync();
}

// ---------------------------------------------------------------------------------------------
// Ergs

void SessionRoster::registerErg(const QUuid &id, const QString &name, const std::optional<QString> &nickname)
{
    // Only programming blocks this, not the wider busy rule that setMode() and removeTeam()
    // follow.
    if (m_store.phase() == Phase::programming)
        return;
    // A monitor already in the roster ends the call here, with selection and link untouched.
    if (!m_control.editSavedIf(SavedArea::setup, [&](SavedState &s) { return RosterEdits::registerErg(s, id, name, nickname); }))
        return;
    // A newly registered erg takes part at once. The monitor's id is also the erg's id, so the
    // same value serves roster, selection and link.
    ErgIds selected = m_store.selected();
    selected.insert(id);
    m_control.setSelected(selected);
    m_control.save();
    m_store.bluetooth().connectMonitor(id);
}

// The erg leaves the running piece and its link is dropped before the document forgets it; then
// the selection and the programming table lose its id too.
void SessionRoster::removeErg(const QUuid &id)
{
    if (m_store.phase() == Phase::programming)
        return;
    m_store.run()->leavePiece(id);
    m_store.bluetooth().disconnectMonitor(id);
    // An unknown id changes nothing, but observers hear of the edit all the same.
    m_control.editSaved(SavedArea::setup, [&](SavedState &s) { RosterEdits::removeErg(s, id); });
    ErgIds selected = m_store.selected();
    selected.remove(id);
    m_control.setSelected(selected);
    // A leftover entry would speak for the same monitor if it were registered again:
    // preparationStatus() would show its old programming state.
    ErgProgrammings programming = m_store.monitors()->programming();
    programming.remove(id);
    m_store.monitors()->setProgramming(programming);
    m_control.save();
}

// An empty teamId makes the erg a single one. The participant is changed only after the document
// accepted the edit, so an unknown crew or erg leaves both as they were.
void SessionRoster::assignTeam(const QUuid &ergId, const std::optional<QUuid> &teamId)
{
    if (!m_control.editSavedIf(SavedArea::setup, [&](SavedState &s) { return RosterEdits::assignTeam(s, ergId, teamId); }))
        return;
    m_store.run()->updateParticipant(ergId, [&](Erg &participant) { participant.teamId = teamId; });
    m_control.save();
}

void SessionRoster::setNickname(const QUuid &ergId, const QString &name)
{
    const auto nickname = m_control.editSavedIf(SavedArea::setup, [&](SavedState &s) { return RosterEdits::setNickname(s, ergId, name); });
    // This tests whether the edit was accepted, not whether there is a nickname. A blank name is
    // accepted and clears it, and the empty value must still reach the participant.
    if (!nickname)
        return;
    m_store.run()->updateParticipant(ergId, [&](Erg &participant) { participant.nickname = nickname.value(); });
    m_control.save();
}

// The crew's ergs stay in the roster as single ergs; only the crew itself is deleted.
void SessionRoster::removeTeam(const QUuid &teamId)
{
    if (m_store.busy())
        return;
    m_control.editSaved(SavedArea::setup, [&](SavedState &s) { RosterEdits::removeTeam(s, teamId); });
    m_control.save();
}

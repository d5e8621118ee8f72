// Putting a monitor in the place of a seat entered by name, and switching a monitor in or out of
// a group workout.

#include "session/sessionstore.h"

#include "pm5/bluetoothstore.h"
#include "session/rosteredits.h"
#include "session/sessionpublishing.h"
#include "session/sessionroster.h"

using namespace Qt::StringLiterals;

void SessionRoster::assignDevice(const QUuid &monitorId, const QUuid &seatId)
{
    if (m_store.busy())
        return;
    // A monitor in range brings the name it advertises; a registered one the name it has.
    std::optional<QString> monitorName;
    const auto discovered = m_store.bluetooth().discovered().constFind(monitorId);
    if (discovered != m_store.bluetooth().discovered().cend())
        monitorName = *discovered;
    if (!m_control.editSavedIf(SavedArea::setup, [&](SavedState &s) { return RosterEdits::assignDevice(s, monitorId, seatId, monitorName); }))
        return;
    ErgIds selected = m_store.selected();
    selected.remove(seatId);
    selected.insert(monitorId);
    m_control.setSelected(selected);
    m_control.save();
    m_store.bluetooth().connectMonitor(monitorId);
    m_store.publishing().sync();
}

void SessionRoster::activateWorkoutErg(const QUuid &id, Toggle participation)
{
    if (m_store.busy())
        return;
    ErgIds selection = m_store.selected();
    if (participation == Toggle::on) {
        selection.insert(id);
        m_control.setSelected(selection);
        m_store.bluetooth().connectMonitor(id);
    } else {
        // The monitor stays connected: the rower may be switched back in.
        selection.remove(id);
        m_control.setSelected(selection);
    }
    m_control.save();
    m_store.publishing().sync();
}

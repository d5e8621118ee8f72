// Putting a monitor in the place of a seat entered by name, and the summaries of how far the
// room is connected and ready that the race setup, the status strip and the start confirmation
// show. The summaries are read afresh on every call.

#include "session/sessionstore.h"

#include "platform/clock.h"
#include "session/rosteredits.h"
#include "session/sessionpublishing.h"
#include "session/sessionroster.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Some monitor of `ergs` runs a workout already: any state but 0, which waits for one.
bool anyWorkoutOnMonitor(const QList<Erg> &ergs, const MonitorMetrics &metrics)
{
    return std::any_of(ergs.cbegin(), ergs.cend(), [&](const Erg &erg) {
        const auto reading = metrics.constFind(erg.id);
        return reading != metrics.cend() && reading->workoutState != 0;
    });
}

} // namespace

void SessionRoster::assignDevice(const QUuid &monitorId, const QUuid &seatId)
{
    if (m_store.busy())
        return;
    // A monitor in range brings the name it advertises; a registered one the name it has.
    std::optional<QString> monitorName;
    const auto discovered = m_store.bluetooth().discovered().constFind(monitorId);
    if (discovered != m_store.bluetooth().discovered().cend())
        monitorName = *discovered;
    if (!m_store.editSavedIf(SessionStore::SavedArea::setup, [&](SavedState &s) { return RosterEdits::assignDevice(s, monitorId, seatId, monitorName); }))
        return;
    ErgIds selected = m_store.selected();
    selected.remove(seatId);
    selected.insert(monitorId);
    m_store.setSelected(selected);
    m_store.save();
    m_store.bluetooth().connectMonitor(monitorId);
    m_store.publishing().sync();
}

SessionStore::ErgStatusCounts SessionStore::ergStatusCounts() const
{
    ErgStatusCounts counts;
    for (const EntryConnection &row : startEntryConnections())
        counts.expected += row.expected;

    const QList<Erg> chosen = chosenErgs();
    counts.connected = int(chosen.size());
    const double now = m_clock.now();
    counts.receiving = int(std::count_if(chosen.cbegin(), chosen.cend(),
                                         [&](const Erg &erg) { return m_monitors->receivesMetres(erg, now); }));

    counts.ready = counts.receiving;
    if (m_preparationStage == EventStage::readyCheck && !isActive() && m_phase != Phase::paused) {
        counts.ready = readinessMatchesSetup()
            ? int(std::count_if(chosen.cbegin(), chosen.cend(),
                                [this](const Erg &erg) { return m_monitors->ergIsReady(erg); }))
            : 0;
    }
    counts.ready = std::min(counts.ready, counts.expected);
    return counts;
}

bool SessionStore::hasStartableBoat() const
{
    if (!chosenErgs().isEmpty())
        return true;
    return std::any_of(m_saved.paceErgs.cbegin(), m_saved.paceErgs.cend(), [](const PaceErg &p) { return p.enabled; });
}

QString SessionStore::startConfirmation() const
{
    const QList<EntryConnection> rows = startEntryConnections();
    int connected = 0;
    int expected = 0;
    int readyEntries = 0;
    bool partial = false;
    QStringList scratched;
    for (const EntryConnection &row : rows) {
        connected += row.connected;
        expected += row.expected;
        if (row.connected > 0)
            ++readyEntries;
        else
            scratched.append(row.name);
        if (row.connected > 0 && row.connected < row.expected)
            partial = true;
    }

    const QString entries = QString::number(rows.size());
    QString text = QString::number(connected) + u" of "_s + QString::number(expected) + u" ergs connected across "_s
        + entries + u" entries. "_s + QString::number(readyEntries) + u" of "_s + entries + u" entries ready."_s;
    if (!scratched.isEmpty())
        text += u"\n\nThese entries will be scratched and greyed out: "_s + scratched.join(u", "_s) + u'.';
    if (partial)
        text += u"\n\nTeams will race using only their connected ergs."_s;
    if (!hasStartableBoat())
        text += u"\n\nConnect an erg or enable a pace boat before starting."_s;
    if (!m_demoMode && anyWorkoutOnMonitor(chosenErgs(), m_bluetooth.metrics()))
        text += u"\n\nCurrent workouts on the connected ergs will end."_s;
    return text;
}

bool SessionStore::needsReplacement() const
{
    return !m_demoMode && anyWorkoutOnMonitor(chosenErgs(), m_bluetooth.metrics());
}

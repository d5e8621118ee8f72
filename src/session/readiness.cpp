// The ready check's rules that read the setup as well as the monitors: whether the last check
// still matches the setup, whether the whole race is ready, what each erg shows while it is being
// prepared, whether a piece may start and whether every connected erg of a stroke-seat game has
// a seat to follow; whether one monitor is live or ready is the monitors' (sessionmonitors.cpp).
// Then the summaries of how far the room is connected and ready that the race setup, the status
// strip and the start confirmation show. Read afresh on every call; the ready-check sheet redraws
// from them every 0.5 s.

#include "live/oarfestbroadcast.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionreadiness.h"

#include "session/sessionmonitors.h"
#include "session/sessionstore.h"

#include "platform/clock.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Some monitor of `ergs` runs a workout already: any state but 0, which waits for one.
bool anyWorkoutOnMonitor(const QList<Erg> &ergs, const MonitorMetrics &metrics)
{
    // A monitor without a reading counts as idle, so an erg that has not reported yet never asks
    // for a replacement.
    return std::any_of(ergs.cbegin(), ergs.cend(), [&](const Erg &erg) {
        const auto reading = metrics.constFind(erg.id);
        return reading != metrics.cend() && reading->workoutState != 0;
    });
}

} // namespace

// Compares the recorded check with the setup as it stands now, so a changed workout or selection
// ends the match without anyone clearing the check. It is false while no check is recorded.
bool SessionReadiness::readinessMatchesSetup() const
{
    return m_store.monitors()->readyCheck().matches(m_store.configuredWorkout(), m_store.selected());
}

// Tests entry by entry rather than by totals: with rows of 5 of 4 and 3 of 4 the sums would agree
// at 8, yet the second row still misses one.
bool SessionReadiness::hasMissingStartErgs() const
{
    const QList<EntryConnection> rows = m_store.startEntryConnections();
    return std::any_of(rows.cbegin(), rows.cend(),
                       [](const EntryConnection &row) { return row.connected < row.expected; });
}

// Stricter than canStart(): here every expected erg must be connected, while a start may go ahead
// without some and startConfirmation() then names the entries left out.
bool SessionReadiness::raceReady() const
{
    if (m_store.preparationStage() != EventStage::readyCheck)
        return false;
    if (m_store.phase() == Phase::programming)
        return false;
    // ergsReady() does not compare the setup itself, so without this step hand overrides and loads
    // from an earlier setup would still count.
    if (!readinessMatchesSetup())
        return false;
    if (hasMissingStartErgs())
        return false;
    const SessionMonitors &monitors = *m_store.monitors();
    return monitors.readyCheck().ergsReady(m_store.readinessErgs(), m_store.saved().paceErgs, monitors.room(),
                                           m_store.clock().now());
}

// The first rule that applies gives the text, so the order matters: selection, demo, programming,
// then the link. A demo erg has to be answered before the monitor tables are asked.
QString SessionReadiness::preparationStatus(const Erg &erg) const
{
    if (!m_store.selected().contains(erg.id))
        return u"Not taking part"_s;
    if (erg.isDemo)
        return u"Ready for demo"_s;
    // A programming entry outranks the link, because its text says more about the preparation than
    // that the monitor is connected.
    const ErgProgrammings &programmings = m_store.monitors()->programming();
    const auto programming = programmings.constFind(erg.id);
    if (programming != programmings.cend())
        return programming->state == ErgProgramming::State::acknowledged ? u"Workout loaded"_s : programming->text();
    const auto &links = m_store.bluetooth().connection();
    const auto link = links.constFind(erg.id);
    if (link == links.cend())
        return u"Not connected"_s;
    if (link->isConnected())
        return u"Connected · workout not loaded"_s;
    return link->text();
}

// Decides from the present state only and needs no ready-check stage: a loaded and waiting monitor
// is enough, with or without a matching check.
bool SessionReadiness::canStart() const
{
    if (m_store.broadcast().connecting() || m_store.busy() || !m_store.workout().isValid())
        return false;
    const QList<Erg> ergs = m_store.chosenErgs();
    // This has to come before ergsMayStart(), which is true for an empty list. With no ergs, one
    // enabled pace boat lets the piece start; with none enabled it ends here.
    if (!ReadyCheck::hasSomethingToRace(ergs, m_store.saved().paceErgs))
        return false;
    // Demo ergs have no link, which ergsMayStart() would ask for, so demo mode is answered before
    // it.
    if (m_store.demoMode())
        return true;
    const SessionMonitors &monitors = *m_store.monitors();
    return monitors.readyCheck().ergsMayStart(ergs, m_store.configuredWorkout(), m_store.selected(), monitors.room(),
                                              m_store.clock().now());
}

// Each chosen erg needs a seat to follow, and that seat must be another chosen erg, the erg itself
// or a usable pace boat. The first erg without one makes the whole setup invalid. Without a
// special mode there is nothing to check.
bool SessionReadiness::strokeSeatSetupValid() const
{
    const SpecialMode mode = m_store.workout().resolvedSpecialMode();
    if (mode == SpecialMode::none)
        return true;
    const QList<Erg> chosen = m_store.chosenErgs();
    if (chosen.isEmpty())
        return false;
    const Workout configured = m_store.configuredWorkout();
    const QList<PaceErg> &paceErgs = m_store.saved().paceErgs;
    for (const Erg &erg : chosen) {
        const std::optional<QUuid> seat = configured.strokeSeat(erg);
        if (!seat)
            return false;
        // The seat is looked up among the chosen ergs only; one that is in the roster but not
        // chosen gives no lead.
        const auto leader = std::find_if(chosen.cbegin(), chosen.cend(), [&](const Erg &e) { return e.id == *seat; });
        if (leader != chosen.cend()) {
            // In the crew game a leader from another crew is refused. Two ergs without a crew
            // compare equal here, since both team ids are empty.
            if (mode == SpecialMode::teamStrokeSeat && leader->teamId != erg.teamId)
                return false;
            continue;
        }
        // A pace boat can lead only when it is enabled and has a stroke rate above 0, as its
        // followers need a rate to match. Its crew is not compared, even in the crew game.
        const bool paceLeader = std::any_of(paceErgs.cbegin(), paceErgs.cend(), [&](const PaceErg &p) {
            return p.id == *seat && p.enabled && p.strokeRate && *p.strokeRate > 0;
        });
        if (!paceLeader)
            return false;
    }
    return true;
}

// Expected comes from the start entries, the other counts from the chosen ergs. With 8 expected, 6
// chosen and 5 sending metres, the result is 8, 6 and 5, and ready is 5 until the ready check
// applies its stricter rule.
ErgStatusCounts SessionReadiness::ergStatusCounts() const
{
    ErgStatusCounts counts;
    for (const EntryConnection &row : m_store.startEntryConnections())
        counts.expected += row.expected;

    const QList<Erg> chosen = m_store.chosenErgs();
    counts.connected = int(chosen.size());
    const SessionMonitors &monitors = *m_store.monitors();
    // One time for the whole count, so that all ergs are judged fresh or stale at the same moment.
    const double now = m_store.clock().now();
    counts.receiving = int(std::count_if(chosen.cbegin(), chosen.cend(),
                                         [&](const Erg &erg) { return monitors.receivesMetres(erg, now); }));

    // Outside the ready check, and while a piece is active or paused, sending metres is all that
    // ready means.
    counts.ready = counts.receiving;
    if (m_store.preparationStage() == EventStage::readyCheck && !m_store.isActive()
        && m_store.phase() != Phase::paused) {
        // A check that no longer matches the setup leaves no erg ready, not even one declared
        // ready by hand.
        counts.ready = readinessMatchesSetup()
            ? int(std::count_if(chosen.cbegin(), chosen.cend(),
                                [&](const Erg &erg) { return monitors.ergIsReady(erg); }))
            : 0;
    }
    // The chosen ergs can outnumber the expected ones; the cap keeps a display from reading 5 of 4
    // ready.
    counts.ready = std::min(counts.ready, counts.expected);
    return counts;
}

bool SessionReadiness::hasStartableBoat() const
{
    return ReadyCheck::hasSomethingToRace(m_store.chosenErgs(), m_store.saved().paceErgs);
}

// An entry counts as ready here once one of its ergs is connected, whatever the ready check says.
// Rows of 4 of 4, 2 of 4 and 0 of 1 give "6 of 9 ergs connected across 3 entries. 2 of 3 entries
// ready.", then the third entry as scratched and the note on partial teams.
QString SessionReadiness::startConfirmation() const
{
    const QList<EntryConnection> rows = m_store.startEntryConnections();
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
        // An entry with no erg connected is scratched, not partial, so it must not bring up the
        // note on partial teams.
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
    if (needsReplacement())
        text += u"\n\nCurrent workouts on the connected ergs will end."_s;
    return text;
}

// Demo mode is ruled out first, since readings of real monitors do not matter to a demo race.
bool SessionReadiness::needsReplacement() const
{
    return !m_store.demoMode() && anyWorkoutOnMonitor(m_store.chosenErgs(), m_store.bluetooth().metrics());
}

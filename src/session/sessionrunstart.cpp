// Starting a piece (after a 3 s countdown, or at once from the monitors' own metres) and
// holding and releasing a rowing piece.

#include "audio/raceannouncer.h"
#include "audio/racesounds.h"
#include "live/oarfestbroadcast.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionrun.h"

#include "platform/clock.h"
#include "session/sessionbinding.h"
#include "session/sessionmonitors.h"
#include "session/sessionpublishing.h"
#include "session/sessionreadiness.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionstore.h"
#include "session/uuidtext.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kReadOnly = u"This event is read-only. Open Results or create a new event."_s;

} // namespace

// The strict way in: readiness is checked here, then start() runs its own checks again and takes
// the time from the clock.
void SessionRun::startCheckedRace()
{
    if (!m_store.readiness()->raceReady()) {
        m_control.setError(u"Race is not ready. Check each erg's workout and live metre signal."_s);
        return;
    }
    start(std::nullopt, false);
}

// Starts a piece in one of two ways: through a countdown, or at once from the metres the monitors
// already show. The checks come first and each failing one sets an error and returns, so the piece
// state is replaced only after they have passed. Both ways then share the same set-up of entries,
// rowing run and statistics.
void SessionRun::start(std::optional<double> now, bool usingCurrentMetres)
{
    if (m_store.binding()->readOnly()) {
        m_control.setError(kReadOnly);
        return;
    }
    // The service closes the event once it certifies: a piece started now would lose its
    // broadcast mid-piece, and the certified result would not be marked here.
    if (m_store.results()->certifying()) {
        m_control.setError(u"Wait until the results are certified before starting."_s);
        return;
    }
    if (m_store.sessionKind() == SessionKind::event && !m_store.binding()->sessionConnected()) {
        m_control.setError(u"Connect this event to Keelwise Live first."_s);
        return;
    }
    // This one instant serves the freshness check, the countdown's end and the first tick, so they
    // cannot disagree.
    const double t = now.value_or(m_store.clock().now());
    const QString broadcastConnecting = u"Open Broadcast and reconnect to load this event\u2019s race settings."_s;
    const QList<Erg> chosen = m_store.chosenErgs();

    if (usingCurrentMetres) {
        if (m_store.busy() || !m_store.workout().isValid() || chosen.isEmpty()) {
            m_control.setError(u"Connect an assigned erg before starting from its current metres."_s);
            return;
        }
        // Names are gathered over the whole loop so that the error lists every erg that is holding
        // up the start, not just the first. Demo ergs are not asked for a reading.
        QStringList waiting;
        const MonitorMetreReadings &readings = m_store.bluetooth().metreReadings();
        for (const Erg &erg : chosen) {
            if (erg.isDemo)
                continue;
            const auto reading = readings.constFind(erg.id);
            // A reading exactly kFreshSeconds old already counts as stale. The negated comparison
            // also catches an age that is not a number, which a plain >= would let through.
            if (reading == readings.cend() || !(t - reading->receivedAt < SessionMonitors::kFreshSeconds))
                waiting.append(erg.displayName());
        }
        if (!waiting.isEmpty()) {
            m_control.setError(u"Waiting for current metre data from: "_s + waiting.join(u", "_s));
            return;
        }
        if (m_store.broadcast().connecting()) {
            m_control.setError(broadcastConnecting);
            return;
        }
        // The announcer and broadcast are touched only after the last refusal on this path, so a
        // refused start opens no race.
        m_store.announcer().reset();
        m_store.broadcast().beginRace();
    } else {
        if (m_store.broadcast().connecting()) {
            m_control.setError(broadcastConnecting);
            return;
        }
        if (!m_store.readiness()->canStart()) {
            m_control.setError(u"Connect all selected ergs, send the workout, and wait for their ready state."_s);
            return;
        }
        m_store.announcer().reset();
        m_store.broadcast().beginRace();
        m_store.raceSounds().beginCountdown();
    }

    // Entries that row with nobody, and selected ergs that cannot row (no monitor assigned).
    EntryKeys scratched;
    // An entry with several ergs is scratched only when none of them is connected; one connected
    // erg keeps it in.
    for (const EntryConnection &entry : m_store.startEntryConnections()) {
        if (entry.connected == 0)
            scratched.insert(entry.key);
    }
    ErgIds chosenIds;
    for (const Erg &erg : chosen)
        chosenIds.insert(erg.id);
    // The roster holds each selected erg that is available, including those that cannot row, while
    // participants holds only the chosen ones. The difference is scratched under the same "erg:"
    // key that joinPiece() looks up to refuse a late join.
    QList<Erg> roster;
    for (const Erg &erg : m_store.roster()->available()) {
        if (!m_store.selected().contains(erg.id))
            continue;
        roster.append(erg);
        if (!chosenIds.contains(erg.id))
            scratched.insert(u"erg:"_s + uuidText(erg.id));
    }
    setScratchedEntries(scratched);

    // With t at 1000 and a 3 second countdown, countdownEnd is 1003. Readiness overrides are
    // passed only on the countdown path, as the other path does not go through canStart().
    RowingRun::Start piece{
        .participants = chosen,
        .roster = roster,
        .workout = m_store.configuredWorkout(),
        .demo = m_store.demoMode(),
        .summaryOverrides = usingCurrentMetres ? ErgIds{} : m_store.monitors()->readinessOverrides(),
        .countdownEnd = t + double(kCountdownSeconds),
    };
    for (const PaceErg &boat : std::as_const(m_store.saved().paceErgs)) {
        if (boat.enabled)
            piece.paceBoats.append(boat);
    }
    m_rowing.begin(std::move(piece));

    setConsistency({});
    setLiveStats({});

    setElapsed(0);
    m_store.results()->clearLatest();
    setCountdown(kCountdownSeconds);
    setShowGo(false);
    // Both ways pass through the countdown phase; a start from current metres leaves it again
    // further down, before the clock starts.
    if (!m_control.movePhase(Phase::countdown))
        return;
    if (m_store.demoMode())
        m_store.monitors()->setCurrent({});

    m_lastTick = t;
    m_store.publishing().setLastFrameOffer(std::nullopt);

    if (usingCurrentMetres) {
        const MonitorMetrics &metrics = m_store.bluetooth().metrics();
        m_store.monitors()->setCurrent(metrics);
        // The piece clock takes the longest time any participating monitor shows: monitors at 12.0
        // and 15.5 give 15.5. Ergs without metrics are passed over, and with none at all it stays
        // 0.
        double largest = 0;
        for (const Erg &erg : m_rowing.participants()) {
            const auto found = metrics.constFind(erg.id);
            if (found != metrics.cend())
                largest = std::max(largest, found->elapsed);
        }
        setElapsed(largest);
        if (!m_control.movePhase(Phase::rowing))
            return;
        setCountdown(0);
        setShowGo(false);
        // Needs m_elapsed already set from the monitors, as it is passed in here.
        m_rowing.beginFromMonitors(metrics, m_store.bluetooth().metreReadings(), t, m_elapsed);
    } else {
        m_store.raceSounds().countdown(m_countdown);
    }

    m_store.publishing().sync();
    // The clock starts last, once the phase, m_lastTick and the rows are in place for its first
    // tick.
    startClock();
}

// Holds a rowing piece; a countdown cannot be paused. The phase moves first, so the forced frame
// is captured as paused.
void SessionRun::pauseWorkout()
{
    if (m_store.binding()->readOnly() || m_store.phase() != Phase::rowing)
        return;
    if (!m_control.movePhase(Phase::paused))
        return;
    // The monitors go on counting their own workout: their summaries no longer describe this piece.
    m_rowing.holdMonitorSummaries();
    m_store.publishing().setLastFrameOffer(m_store.clock().now());
    m_store.publishing().capture(FrameKind::forced);
}

void SessionRun::resumeWorkout()
{
    if (m_store.binding()->readOnly() || m_store.phase() != Phase::paused)
        return;
    // What was rowed during the pause is not counted: the next increment starts from here.
    m_rowing.rebaseline(m_store.bluetooth().metrics());
    // Moving the last tick to now keeps the pause out of the piece's time: paused at 100 and
    // resumed at 160, the next tick counts from 160.
    m_lastTick = m_store.clock().now();
    if (!m_control.movePhase(Phase::rowing))
        return;
    m_store.publishing().setLastFrameOffer(m_lastTick);
    m_store.publishing().capture(FrameKind::forced);
}

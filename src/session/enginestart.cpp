// Starting a piece (after a 3 s countdown, or at once from the monitors' own metres) and
// holding and releasing a rowing piece.

#include "session/sessionstore.h"

#include "platform/clock.h"
#include "session/uuidtext.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kReadOnly = u"This event is read-only. Open Results or create a new event."_s;

} // namespace

// The checked way in: it starts at the clock's present time and always with a countdown.
void SessionStore::startCheckedRace()
{
    if (!raceReady()) {
        setError(u"Race is not ready. Check each erg's workout and live metre signal."_s);
        return;
    }
    start(std::nullopt, false);
}

// Both ways of starting make all their checks first. Until beginRace a refusal has changed nothing
// but the error text.
void SessionStore::start(std::optional<double> now, bool usingCurrentMetres)
{
    if (eventReadOnly()) {
        setError(kReadOnly);
        return;
    }
    // The service closes the event once it certifies: a piece started now would lose its
    // broadcast mid-piece, and the certified result would not be marked here.
    if (m_certifyingResults) {
        setError(u"Wait until the results are certified before starting."_s);
        return;
    }
    if (sessionKind() == SessionKind::event && !sessionConnected()) {
        setError(u"Connect this event to Keelwise Live first."_s);
        return;
    }
    // One instant serves the freshness test, the end of the countdown and the first tick, so they
    // cannot drift apart.
    const double t = now.value_or(m_clock.now());
    const QString broadcastConnecting = u"Open Broadcast and reconnect to load this event\u2019s race settings."_s;
    const QList<Erg> chosen = chosenErgs();

    if (usingCurrentMetres) {
        if (busy() || !m_workout.isValid() || chosen.isEmpty()) {
            setError(u"Connect an assigned erg before starting from its current metres."_s);
            return;
        }
        QStringList waiting;
        const MonitorMetreReadings &readings = m_bluetooth.metreReadings();
        for (const Erg &erg : chosen) {
            // A demo erg has no monitor signal to wait for.
            if (erg.isDemo)
                continue;
            const auto reading = readings.constFind(erg.id);
            // A missing reading and one of kFreshSeconds or older both hold up the start; the
            // names are gathered so that one message lists them all.
            if (reading == readings.cend() || !(t - reading->receivedAt < kFreshSeconds))
                waiting.append(erg.displayName());
        }
        if (!waiting.isEmpty()) {
            setError(u"Waiting for current metre data from: "_s + waiting.join(u", "_s));
            return;
        }
        // An event still loading may bring other race settings, so the start waits for it.
        if (m_broadcast->connecting()) {
            setError(broadcastConnecting);
            return;
        }
        m_announcer->reset();
        m_broadcast->beginRace();
    } else {
        if (m_broadcast->connecting()) {
            setError(broadcastConnecting);
            return;
        }
        if (!canStart()) {
            setError(u"Connect all selected ergs, send the workout, and wait for their ready state."_s);
            return;
        }
        m_announcer->reset();
        m_broadcast->beginRace();
        // Only this branch has a countdown to sound; a start from current metres goes straight to
        // rowing.
        m_raceSounds->beginCountdown();
    }

    // Entries that row with nobody, and selected ergs that cannot row (no monitor assigned).
    EntryKeys scratched;
    for (const EntryConnection &entry : startEntryConnections()) {
        if (entry.connected == 0)
            scratched.insert(entry.key);
    }
    ErgIds chosenIds;
    for (const Erg &erg : chosen)
        chosenIds.insert(erg.id);
    QList<Erg> roster;
    // The roster keeps every selected erg that is available, while the participants are only the
    // chosen ones. A selected erg that was not chosen is therefore in the roster and scratched,
    // under an "erg:" key.
    for (const Erg &erg : m_roster->available()) {
        if (!m_selected.contains(erg.id))
            continue;
        roster.append(erg);
        if (!chosenIds.contains(erg.id))
            scratched.insert(u"erg:"_s + uuidText(erg.id));
    }
    setScratchedEntries(scratched);

    // countdownEnd is a clock time, not a duration: with a 3 s countdown, a start at 100 ends it
    // at 103. A start from current metres takes no summary overrides.
    RowingRun::Start piece{
        .participants = chosen,
        .roster = roster,
        .workout = configuredWorkout(),
        .demo = m_demoMode,
        .summaryOverrides = usingCurrentMetres ? ErgIds{} : m_readyCheck.overrides(),
        .countdownEnd = t + double(kCountdownSeconds),
    };
    for (const PaceErg &boat : std::as_const(m_saved.paceErgs)) {
        if (boat.enabled)
            piece.paceBoats.append(boat);
    }
    m_run.begin(std::move(piece));

    setConsistency({});
    setLiveStats({});

    setElapsed(0);
    setLatest(std::nullopt);
    setCountdown(kCountdownSeconds);
    setShowGo(false);
    // Both ways pass through this phase; the start from current metres replaces it with rowing
    // further down.
    setPhase(Phase::countdown);
    // A demo shows no readings until the simulation writes its first.
    if (m_demoMode)
        setCurrent({});

    // The first tick measures its step from here, so time since an earlier piece is not counted.
    m_lastTick = t;
    m_lastFrameOffer.reset();

    if (usingCurrentMetres) {
        const MonitorMetrics &metrics = m_bluetooth.metrics();
        setCurrent(metrics);
        // The piece's clock starts at the longest time shown by a participant's monitor: 12.0 s
        // and 15.5 s give 15.5. With no reading it stays 0.
        double largest = 0;
        for (const Erg &erg : m_run.participants()) {
            const auto found = metrics.constFind(erg.id);
            if (found != metrics.cend())
                largest = std::max(largest, found->elapsed);
        }
        setElapsed(largest);
        setPhase(Phase::rowing);
        setCountdown(0);
        setShowGo(false);
        // Follows setElapsed, because the run is given the elapsed time just set.
        m_run.beginFromMonitors(metrics, m_bluetooth.metreReadings(), t, m_elapsed);
    } else {
        m_raceSounds->countdown(m_countdown);
    }

    syncBroadcast();
    // Last of all, so that the first tick finds the run, phase and tick time in place.
    startSessionClock();
}

// The clock is not stopped here; holding the piece rests on the phase, and resumeWorkout accepts
// only a paused one.
void SessionStore::pauseWorkout()
{
    if (eventReadOnly() || m_phase != Phase::rowing)
        return;
    setPhase(Phase::paused);
    // The monitors go on counting their own workout: their summaries no longer describe this piece.
    m_run.holdMonitorSummaries();
    m_lastFrameOffer = m_clock.now();
    captureBroadcast(FrameKind::forced);
}

void SessionStore::resumeWorkout()
{
    if (eventReadOnly() || m_phase != Phase::paused)
        return;
    // What was rowed during the pause is not counted: the next increment starts from here.
    m_run.rebaseline(m_bluetooth.metrics());
    // The next step is measured from the release, so the time held is not added to the elapsed
    // time. Set before the phase goes back to rowing.
    m_lastTick = m_clock.now();
    setPhase(Phase::rowing);
    m_lastFrameOffer = m_lastTick;
    captureBroadcast(FrameKind::forced);
}

// How a piece's per-erg accumulators fill: from each real monitor's live readings, or from the
// demo simulation; who has finished and when; and the result the piece becomes.

#include "session/rowingrun.h"

#include "session/uuidtext.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The PM5's working states: a single piece, interval work by time, interval work by distance.
bool isWorkingState(std::uint8_t state)
{
    return state == 1 || state == 4 || state == 5;
}

// Workout end and workout logged.
bool isEndState(std::uint8_t state)
{
    return state == 10 || state == 12;
}

constexpr std::uint8_t kTerminatedState = 11;
constexpr std::uint8_t kRestState = 3;
constexpr std::uint8_t kRowingState = 1;
constexpr std::uint8_t kRestInterval = 2;

// A monitor restarts its counter at a new interval: what it shows then is all new.
double increment(double reading, double previous)
{
    // A counter that went from 100 to 120 adds 20, while one that dropped from 100 to 5 is taken
    // as restarted and adds 5. A NaN reading fails the comparison, becomes the delta itself and is
    // turned into 0 below.
    const double delta = previous <= reading ? reading - previous : reading;
    return delta > 0 ? delta : 0.0; // also NaN
}

// Seconds from the start to the end of the last repetition, rests between them included.
double timedLength(const Workout &workout)
{
    // Four repetitions of 60 s with 30 s of rest give 240 + 90 = 330 s, as no rest follows the
    // last repetition.
    return double(workout.amount) * double(workout.repetitions)
        + double(workout.repetitions - 1) * double(workout.rest);
}

} // namespace

RowingRun::RowingRun(double now)
    : m_countdownEnd(now)
    , m_sessionStart(now)
{
}

// ---------------------------------------------------------------------------------------------
// Starting

void RowingRun::begin(Start start)
{
    m_summaryOverrides = std::move(start.summaryOverrides);
    m_participants = std::move(start.participants);
    m_raceRoster = std::move(start.roster);
    // Must be set before the traces are made below, because newTrace() sizes them from the amount,
    // repetitions and rest of m_workout.
    m_workout = std::move(start.workout);
    m_demo = start.demo;
    m_paceBoats = std::move(start.paceBoats);

    m_traces.clear();
    m_joinedAt.clear();
    for (const Erg &erg : std::as_const(m_participants)) {
        m_traces.insert(erg.id, newTrace(ReplayPoint{0, 0}));
        m_joinedAt.insert(erg.id, 0);
    }
    m_totals.clear();
    m_workSeconds.clear();
    m_finishes.clear();
    m_rateTotals.clear();
    m_rateSamples.clear();
    // Without a baseline, the first reading sample() gets for an erg only becomes the baseline and
    // adds no metres.
    m_previous.clear();

    m_countdownEnd = start.countdownEnd;
    // sample() takes a monitor's summary only if it was received at or after this instant, so one
    // left over from before the countdown ended is not counted.
    m_sessionStart = m_countdownEnd;
    m_ownStarts.clear();
    m_endingSince.clear();
    m_endingElapsed.clear();
}

void RowingRun::beginFromMonitors(const MonitorMetrics &metrics, const MonitorMetreReadings &metres, double now,
                                 double elapsed)
{
    // Works on the participants and workout that begin() stored, so it has to come after it. What
    // the monitors show now goes into the totals below, and the same readings become the baseline
    // so that sample() adds only what follows.
    m_previous = metrics;
    m_countdownEnd = now;
    // With `now` at 1000 and `elapsed` at 120, the piece counts as started at 880.
    m_sessionStart = now - elapsed;
    for (const Erg &erg : std::as_const(m_participants)) {
        const Metrics m = metrics.value(erg.id);
        const auto reading = metres.constFind(erg.id);
        // A separate metre reading, where there is one, wins over the distance in the metrics. An
        // erg missing from both maps starts from the values of a default Metrics.
        m_totals.insert(erg.id, reading != metres.cend() ? reading->metres : m.distance);
        m_workSeconds.insert(erg.id, m.elapsed);
        m_traces.insert(erg.id, newTrace(ReplayPoint{elapsed, m_totals.value(erg.id)}));
        // The piece's start is set by the monitor that has rowed longest; this one's own piece
        // began later, and a summary from before then ended an earlier piece.
        m_ownStarts.insert(erg.id, now - std::max(m.elapsed, 0.0));
    }
}

void RowingRun::rebaseline(const MonitorMetrics &metrics)
{
    // Replaces the whole map: a monitor absent from `metrics` loses its baseline, and its next
    // reading only sets a new one.
    m_previous = metrics;
}

void RowingRun::holdMonitorSummaries()
{
    // Covers those rowing at this moment, and lasts until begin() replaces the set. From here on
    // their totals come from the deltas in sample() alone.
    for (const Erg &erg : std::as_const(m_participants))
        m_summaryOverrides.insert(erg.id);
}

// ---------------------------------------------------------------------------------------------
// Running

double RowingRun::endedAt(const QUuid &id, double endingSince) const
{
    // The race clock when the end state was first seen; a pause is not part of it, while the
    // time since sessionStart would include it.
    const auto ended = m_endingElapsed.constFind(id);
    // The fallback turns a time since 2001 into race-clock seconds by subtracting the start of the
    // piece.
    return ended != m_endingElapsed.cend() ? *ended : endingSince - m_sessionStart;
}

void RowingRun::sample(const QUuid &id, const Metrics &reading, double now, double elapsed)
{
    // A reading exactly kFreshSeconds old is already too old, and the negated comparison also
    // turns away a NaN age.
    if (!reading.updatedAt || !(now - *reading.updatedAt < kFreshSeconds))
        return;

    // The later of the two starts counts: an erg that joined late, or whose monitor began later
    // than the others, must not be given a summary from before its own piece.
    const double start = std::max(m_sessionStart, m_ownStarts.value(id, m_sessionStart));
    if (reading.summary && reading.summary->receivedAt >= start && !m_summaryOverrides.contains(id)) {
        const MonitorSummary &summary = *reading.summary;
        // The summary replaces what the deltas had added up, so taking the same one again on a
        // later tick changes none of these four values.
        m_totals.insert(id, summary.metres);
        m_workSeconds.insert(id, summary.seconds);
        // One sample holding the summary's rate makes averageRate() return exactly that rate.
        m_rateTotals.insert(id, double(summary.rate));
        m_rateSamples.insert(id, 1);
        // A terminated workout still gives its metres and seconds, but it does not count as a
        // finish.
        if (reading.workoutState != kTerminatedState) {
            // If the end state was seen before the summary arrived, the finish is the time of that
            // first sighting, so a slow summary does not make the erg slower.
            const auto since = m_endingSince.constFind(id);
            m_finishes.insert(id, since != m_endingSince.cend() ? endedAt(id, *since) : elapsed);
        }
        // The totals are complete here; adding a delta as well would count the last metres twice.
        return;
    }

    if (isEndState(reading.workoutState)) {
        auto since = m_endingSince.find(id);
        if (since == m_endingSince.end()) {
            // Two clocks are kept for the first sighting: `now` measures the hold, while `elapsed`
            // becomes the finish. Seen first at 500 with the race clock at 240, the erg is
            // finished from 502 on, with a time of 240.
            since = m_endingSince.insert(id, now);
            m_endingElapsed.insert(id, elapsed);
        }
        if (now - *since >= kEndStateHoldSeconds)
            m_finishes.insert(id, endedAt(id, *since));
    }

    // Looked up after the end-state hold, which has to run on even while the monitor repeats the
    // same notification.
    const auto before = m_previous.find(id);
    if (before != m_previous.end() && before->updatedAt == reading.updatedAt)
        return; // the same notification, seen again by a faster clock

    // One working state of the two is enough: the first reading after the work stops still holds
    // the metres rowed since the previous one. With neither working, as between two rest readings,
    // nothing is added.
    if (before != m_previous.end()
        && (isWorkingState(reading.workoutState) || isWorkingState(before->workoutState))) {
        m_totals[id] += increment(reading.distance, before->distance);
        m_workSeconds[id] += increment(reading.elapsed, before->elapsed);
        m_rateTotals[id] += double(reading.strokeRate);
        m_rateSamples[id] += 1;
    }

    // The baseline moves on even when nothing was counted, so that metres shown outside the
    // working states do not turn up in a later delta.
    if (before != m_previous.end())
        *before = reading;
    else
        m_previous.insert(id, reading);
}

Metrics RowingRun::simulate(const QUuid &id, int index, double dt, double elapsed, Metrics reading, double now)
{
    const double position = double(index);
    // The index spreads the demo ergs by 0.17 m/s each, and the sine makes them drift by up to
    // 0.12 m/s. From index 0 upwards the speed is at least 3.38 m/s, so the divisions by it below
    // never meet zero.
    const double speed = 3.5 + 0.17 * position + 0.12 * std::sin(0.125 * elapsed + position);
    const int rate = 25 + index;

    bool resting = false;
    const double amount = double(m_workout.amount);
    const double repetitions = double(m_workout.repetitions);
    const double rest = double(m_workout.rest);

    if (m_workout.unit == WorkUnit::seconds) {
        const double cycle = rest + amount;
        // For 3 × 60 s with 30 s rest at 100 s: one full cycle of 90 s, 10 s into the next, so 70
        // s worked. At 155 s the erg is 65 s into the second cycle: 120 s worked, and resting.
        double cycles = cycle > 0 ? std::trunc(elapsed / cycle) : 0.0;
        // Held at the last repetition, so that time past the end does not open a further one and
        // the work stays at amount × repetitions.
        cycles = std::clamp(cycles, 0.0, std::max(repetitions - 1, 0.0));
        const double within = elapsed - cycle * cycles;
        const double worked = std::min(within, amount) + cycles * amount;
        resting = within >= amount;

        const auto seconds = m_workSeconds.constFind(id);
        // Work time follows from `elapsed`, not from `dt`, and metres are earned only for its
        // growth. A tick that crosses into a rest therefore earns just its working part, and a
        // tick within the rest earns nothing.
        const double gained = seconds != m_workSeconds.cend() ? std::max(worked - *seconds, 0.0) : worked;
        m_totals[id] += gained * speed;
        m_workSeconds.insert(id, worked);
        reading.intervalType = resting ? kRestInterval : 0;
        // The last repetition ends without a rest: 3 × 60 s with 30 s rest finishes at 240 s, not
        // at 270 s.
        if (elapsed >= rest * (repetitions - 1) + amount * repetitions)
            m_finishes.insert(id, elapsed);
    } else {
        const double done = m_totals.value(id, 0.0);
        double repeat = amount > 0 ? std::trunc(done / amount) : 0.0;
        repeat = std::clamp(repeat, 0.0, std::max(repetitions - 1, 0.0));
        // Each completed repetition owes one rest, and all race time not spent working counts as
        // rest taken. In 2 × 500 m with 60 s rest, an erg that reaches 500 m at 140 s owes 60 s
        // and has taken none, so it rests until 200 s.
        const double restOwed = rest * repeat;
        const double restTaken = elapsed - m_workSeconds.value(id, 0.0);
        // The small margin keeps rounding in the summed work seconds from adding another tick of
        // rest.
        if (restOwed > restTaken + 0.001) {
            resting = true;
            reading.intervalType = kRestInterval;
        } else {
            // The step stops at the end of the current repetition, so the rest begins exactly
            // there. Only step / speed is booked as work, which leaves the unused part of the tick
            // to count as rest.
            double step = std::min(amount * (repeat + 1) - done, dt * speed);
            if (!(step > 0))
                step = 0;
            const double total = (m_totals[id] += step);
            m_workSeconds[id] += step / speed;
            reading.intervalType = 1;
            if (total >= amount * repetitions)
                m_finishes.insert(id, elapsed);
        }
    }

    // Filled from the accumulators after the step, so the returned reading agrees with what
    // metres() and workSeconds() report.
    reading.distance = m_totals.value(id, 0.0);
    reading.elapsed = m_workSeconds.value(id, 0.0);
    reading.pace = 500.0 / speed;
    reading.strokeRate = rate;
    reading.workoutState = resting ? kRestState : kRowingState;
    reading.updatedAt = now;

    // Rest ticks are left out, otherwise they would weigh in the average rate of the work.
    if (!resting) {
        m_rateTotals[id] += double(rate);
        m_rateSamples[id] += 1;
    }
    return reading;
}

void RowingRun::recordProgress(const QUuid &id, double elapsed)
{
    // Has to follow sample() or simulate() in a tick, as it looks at the new total. A total of
    // 2004 m in a 2000 m piece is cut to 2000, and a finish already set by a summary or end state
    // is kept.
    if (m_workout.unit == WorkUnit::metres) {
        const auto total = m_totals.find(id);
        const double target = goal();
        if (total != m_totals.end() && *total >= target) {
            *total = target;
            if (!m_finishes.contains(id))
                m_finishes.insert(id, elapsed);
        }
    }

    // Trace times count from the moment the erg joined: one that joined at 90 s has its point at 5
    // s when the race clock shows 95.
    const double t = elapsed - m_joinedAt.value(id, 0.0);
    QList<ReplayPoint> &trace = m_traces[id];
    // The gap is measured from the last point stored, so faster ticks do not add more points. A
    // finished erg gets its point even when less than a second has passed.
    const bool due = trace.isEmpty() ? t >= 0 : t - trace.constLast().seconds >= 1.0;
    if (due || m_finishes.contains(id))
        trace.append(ReplayPoint{t, m_totals.value(id, 0.0)});
}

void RowingRun::join(const Erg &erg, double elapsed, double now, const std::optional<Metrics> &reading)
{
    // A late erg may have been selected at the start without rowing, and is then in the roster
    // already; a second entry must not appear. The participants get no such check, so the caller
    // must not pass an erg that is rowing.
    if (!std::any_of(m_raceRoster.cbegin(), m_raceRoster.cend(), [&](const Erg &e) { return e.id == erg.id; }))
        m_raceRoster.append(erg);
    m_participants.append(erg);
    m_joinedAt.insert(erg.id, elapsed);
    m_traces.insert(erg.id, newTrace(ReplayPoint{0, 0}));
    // Metres already on the monitor are kept out by the baseline. Without a reading, the old
    // baseline must go too, so that the first sample sets a fresh one.
    if (reading)
        m_previous.insert(erg.id, *reading);
    else
        m_previous.remove(erg.id);

    // The monitor keeps its last summary through the reset that loads this piece; counted, it
    // would become the joiner's total and finish on the next tick. Its own piece begins now, and
    // after the summary it showed when it joined, even one received in this very instant.
    double ownStart = now;
    // sample() accepts a summary received exactly at the own start, so the start is moved to the
    // next larger double.
    if (reading && reading->summary && reading->summary->receivedAt >= ownStart)
        ownStart = std::nextafter(reading->summary->receivedAt, std::numeric_limits<double>::infinity());
    m_ownStarts.insert(erg.id, ownStart);
    m_endingSince.remove(erg.id);
    m_endingElapsed.remove(erg.id);
}

bool RowingRun::leave(const QUuid &id, double elapsed)
{
    if (!rows(id))
        return false;
    // The erg stays among the participants with its totals, so result() still gives it a full row
    // and everyoneFinished() no longer waits for it.
    m_finishes.insert(id, elapsed);
    return true;
}

void RowingRun::finishEveryone(double elapsed)
{
    for (const Erg &erg : std::as_const(m_participants)) {
        // Those who finished earlier keep their own times.
        if (!m_finishes.contains(erg.id))
            m_finishes.insert(erg.id, elapsed);
    }
}

void RowingRun::updateParticipant(const QUuid &id, const std::function<void(Erg &)> &edit)
{
    // Changes the participant's copy alone, not the one in the race roster, and does nothing for
    // an unknown id. `edit` must hold a callable and leave the id as it is, since every
    // accumulator is keyed by it.
    for (Erg &erg : m_participants) {
        if (erg.id == id) {
            edit(erg);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Ending

std::optional<double> RowingRun::paceBoatFinish(const PaceErg &boat, const Workout &workout, double goal,
                                               double elapsed)
{
    // Written as a negation so that a NaN distance also counts as not having reached the goal.
    if (!(boat.metres(elapsed, workout) >= goal))
        return std::nullopt;

    // The moment the boat's own distance rule first reached the goal, never after the piece.
    std::optional<double> reached;
    if (boat.recording && !boat.recording->isEmpty()) {
        const QList<ReplayPoint> &points = *boat.recording;
        if (points.constFirst().metres >= goal) {
            reached = 0.0; // held at its first point from the start
        } else {
            for (qsizetype i = 1; i < points.size(); ++i) {
                const ReplayPoint &b = points.at(i);
                if (!(b.metres >= goal))
                    continue;
                const ReplayPoint &a = points.at(i - 1);
                // Interpolates between the two points around the goal: from 250 m at 60 s to 254 m
                // at 61 s, a goal of 252 m is reached at 60.5 s. Points that do not advance in
                // both time and distance would divide by zero or run backwards, so the later
                // point's time is taken.
                reached = b.seconds > a.seconds && b.metres > a.metres
                    ? a.seconds + (goal - a.metres) * (b.seconds - a.seconds) / (b.metres - a.metres)
                    : b.seconds;
                break;
            }
        }
    } else if (boat.pace > 0) {
        // Pace is seconds per 500 m: 2000 m at a pace of 120 takes 480 s.
        const double work = goal * boat.pace / 500.0; // seconds of rowing to the goal
        double rests = 0;
        // Rests are added only for a boat without a recording; one that carries an empty recording
        // also reaches this branch, but gets none. For a goal of 2000 m in 500 m repetitions,
        // three rests come before the goal; at 60 s each they add 180 s.
        if (!boat.recording && workout.amount > 0) {
            // Every repetition before the one in which the goal falls ends in a rest.
            const double before = std::max(std::ceil(goal / double(workout.amount)) - 1.0, 0.0);
            rests = before * std::max(double(workout.rest), 0.0);
        }
        reached = work + rests;
    }
    // The boat is known to have reached the goal, so when no usable moment can be worked out, the
    // end of the piece stands in for it.
    if (!reached || !std::isfinite(*reached))
        return elapsed;
    return std::clamp(*reached, 0.0, elapsed);
}

SessionResult RowingRun::result(const Finishing &finishing) const
{
    const double elapsed = finishing.elapsed;
    const auto teamName = [&](const std::optional<QUuid> &teamId) {
        // Calling an empty std::function would throw, so without a lookup every row goes without a
        // crew name.
        return finishing.teamName ? finishing.teamName(teamId) : std::nullopt;
    };

    SessionResult result;
    result.date = finishing.date;
    result.workout = m_workout;
    result.isDemo = m_demo;
    // The ids that have a row already. Participants come first, then pace boats, then the rest of
    // the roster, which is skipped where an id is found here.
    QSet<QUuid> rowed;

    for (const Erg &erg : std::as_const(m_participants)) {
        ResultRow row;
        row.id = erg.id;
        row.name = erg.displayName();
        row.teamName = teamName(erg.teamId);
        row.metres = m_totals.value(erg.id, 0.0);
        row.seconds = m_workSeconds.value(erg.id, 0.0);
        row.finishSeconds = finishTime(erg.id);
        row.averageRate = averageRate(erg.id);
        if (const auto trace = m_traces.constFind(erg.id); trace != m_traces.cend())
            row.trace = *trace;
        if (const auto score = finishing.consistency.constFind(erg.id); score != finishing.consistency.cend())
            row.consistency = *score;
        row.isStrokeSeat = m_workout.strokeSeat(erg) == erg.id;
        result.rows.append(std::move(row));
        rowed.insert(erg.id);
    }

    const bool distance = m_workout.unit == WorkUnit::metres;
    const double target = goal();
    const double timed = timedLength(m_workout);
    for (const PaceErg &boat : finishing.paceBoats) {
        if (!boat.enabled)
            continue;
        const double metres = boat.metres(elapsed, m_workout);
        ResultRow row;
        row.id = boat.id;
        row.name = boat.name;
        if (distance) {
            row.metres = std::min(metres, target);
            // A boat that reached the distance before the piece ended finished then, not at the end.
            row.finishSeconds = paceBoatFinish(boat, m_workout, target, elapsed);
            // A boat that fell short has no finish and is given the whole length of the piece.
            row.seconds = row.finishSeconds.value_or(elapsed);
        } else {
            row.metres = metres;
            // Time past the planned end is not counted. For a planned 330 s, a piece stopped at
            // 200 s gives the boat 200 s and no finish.
            row.seconds = std::min(timed, elapsed);
            if (elapsed >= timed)
                row.finishSeconds = elapsed;
        }
        row.averageRate = double(boat.strokeRate.value_or(0));
        result.rows.append(std::move(row));
        rowed.insert(boat.id);
    }

    for (const Erg &rosterErg : std::as_const(m_raceRoster)) {
        if (rowed.contains(rosterErg.id))
            continue;
        const auto savedErg = std::find_if(finishing.savedErgs.cbegin(), finishing.savedErgs.cend(),
                                           [&](const Erg &e) { return e.id == rosterErg.id; });
        ResultRow row;
        row.id = rosterErg.id;
        // The erg's present name is preferred, so a rename during the piece shows; an erg deleted
        // meanwhile keeps the name it had at the start.
        row.name = (savedErg != finishing.savedErgs.cend() ? *savedErg : rosterErg).displayName();
        row.teamName = teamName(rosterErg.teamId);
        // The key must be spelled exactly as in the set given to setScratchedEntries(), or a
        // scratched erg is reported as not started.
        row.status = m_scratchedEntries.contains(u"erg:"_s + uuidText(rosterErg.id)) ? u"Scratched"_s
                                                                                       : u"Not started"_s;
        result.rows.append(std::move(row));
        rowed.insert(rosterErg.id);
    }
    // A pace boat or a monitor can give numbers no file can hold (an absurd pace in an old state
    // file); the history would then refuse every later save.
    for (ResultRow &row : result.rows)
        row = withFiniteNumbers(std::move(row));
    return result;
}

void RowingRun::dropParticipantsAndTotals()
{
    // The race roster, finishes and traces stay as they are.
    m_participants.clear();
    m_totals.clear();
}

void RowingRun::clearSetup()
{
    m_participants.clear();
    m_raceRoster.clear();
    m_paceBoats.clear();
    m_totals.clear();
    m_finishes.clear();
}

void RowingRun::clearResults()
{
    // The workout, pace boats and scratched keys are kept, so goal() still answers for the piece
    // just cleared.
    m_participants.clear();
    m_raceRoster.clear();
    m_totals.clear();
    m_workSeconds.clear();
    m_rateTotals.clear();
    m_rateSamples.clear();
    m_previous.clear();
    m_finishes.clear();
    m_traces.clear();
    m_joinedAt.clear();
    m_endingSince.clear();
    m_endingElapsed.clear();
}

void RowingRun::restoreEntrants(const Entrants &entrants)
{
    m_participants = entrants.participants;
    m_raceRoster = entrants.roster;
    m_totals = entrants.totals;
}

// ---------------------------------------------------------------------------------------------
// Queries

bool RowingRun::rows(const QUuid &id) const
{
    return std::any_of(m_participants.cbegin(), m_participants.cend(), [&](const Erg &erg) { return erg.id == id; });
}

QList<ReplayPoint> RowingRun::newTrace(ReplayPoint first) const
{
    // Room for the whole piece at a slow pace (4:10 /500 m), and for every rest, at most an hour:
    // a longer piece grows from there.
    constexpr double kSlowMetresPerSecond = 2.0;
    constexpr qsizetype kMostReserved = 3600;
    // One point a second: 2000 m without rests is reckoned at 1000 s and gets room for 1002
    // points. The workout has to be set before this is called.
    const double work = m_workout.unit == WorkUnit::seconds ? goal() : goal() / kSlowMetresPerSecond;
    const double rests = double(std::max<std::int64_t>(m_workout.repetitions - 1, 0)) * double(m_workout.rest);
    QList<ReplayPoint> trace;
    trace.reserve(std::clamp<qsizetype>(qsizetype(work + rests) + 2, 2, kMostReserved));
    trace.append(first);
    return trace;
}

double RowingRun::goal() const
{
    // Both factors are converted first, so the product cannot overflow an integer. Rests are not
    // part of the goal.
    return double(m_workout.amount) * double(m_workout.repetitions);
}

double RowingRun::totalMetres() const
{
    double sum = 0;
    for (const double metres : m_totals)
        sum += metres;
    return sum;
}

double RowingRun::averageRate(const QUuid &id) const
{
    // Without samples this is 0 / 1, so the rate is 0; a sum of 84 over 3 samples gives 28.
    return m_rateTotals.value(id, 0.0) / double(std::max(1, m_rateSamples.value(id, 1)));
}

double RowingRun::progress(const QUuid &id) const
{
    const double done = m_workout.unit == WorkUnit::metres ? m_totals.value(id, 0.0) : m_workSeconds.value(id, 0.0);
    // A goal of zero gives NaN when nothing is done, which becomes 0 below, and infinity
    // otherwise, which is capped at 1.
    const double share = done / goal();
    if (!(share > 0))
        return 0.0; // also NaN
    return std::min(share, 1.0);
}

std::optional<double> RowingRun::finishTime(const QUuid &id) const
{
    const auto found = m_finishes.constFind(id);
    if (found == m_finishes.cend())
        return std::nullopt;
    return *found;
}

std::optional<Metrics> RowingRun::baseline(const QUuid &id) const
{
    const auto found = m_previous.constFind(id);
    if (found == m_previous.cend())
        return std::nullopt;
    return *found;
}

bool RowingRun::everyoneFinished() const
{
    // True as well when nobody rows, so a caller that ends the piece on this has to know there are
    // participants.
    return std::all_of(m_participants.cbegin(), m_participants.cend(),
                       [this](const Erg &erg) { return m_finishes.contains(erg.id); });
}

// How a piece's per-erg accumulators fill: from each real monitor's live readings, or from the
// demo simulation, and what the display reads back of them (progress and finish).

#include "session/sessionstore.h"

#include <algorithm>
#include <cmath>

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
    // 120 after 100 adds 20; 15 after 100 means a restarted counter and adds 15. If `previous` is
    // NaN the comparison fails and the whole reading counts.
    const double delta = previous <= reading ? reading - previous : reading;
    return delta > 0 ? delta : 0.0; // also NaN
}

} // namespace

double SessionStore::endedAt(const QUuid &id, double endingSince) const
{
    // The race clock when the end state was first seen; a pause is not part of it, while the
    // time since sessionStart would include it.
    const auto ended = m_endingElapsed.constFind(id);
    return ended != m_endingElapsed.cend() ? *ended : endingSince - m_sessionStart;
}

// Works in two ways: a monitor's own summary replaces the totals outright, and until one arrives
// each new notification adds its difference from the one in m_previous.
void SessionStore::sample(const Erg &erg, double now)
{
    const QUuid &id = erg.id;
    if (!m_bluetooth.isConnected(id))
        return;
    const auto found = m_current.constFind(id);
    // The age test is negated so that a NaN age counts as stale too.
    if (found == m_current.cend() || !found->updatedAt || !(now - *found->updatedAt < kFreshSeconds))
        return;
    const Metrics &reading = *found;

    // A summary received before the session start belongs to earlier work. Ergs in
    // m_raceOverrideErgs go on by increments even when they have a summary.
    if (reading.summary && reading.summary->receivedAt >= m_sessionStart && !m_raceOverrideErgs.contains(id)) {
        const MonitorSummary &summary = *reading.summary;
        // These are set, not added, so reading the same summary on another tick changes nothing.
        // One rate sample makes the summary's rate the mean.
        m_totals.insert(id, summary.metres);
        m_workSeconds.insert(id, summary.seconds);
        m_rateTotals.insert(id, double(summary.rate));
        m_rateSamples.insert(id, 1);
        // A terminated workout keeps its metres and seconds but gets no finish time from its
        // summary.
        if (reading.workoutState != kTerminatedState) {
            const auto since = m_endingSince.constFind(id);
            m_finishes.insert(id, since != m_endingSince.cend() ? endedAt(id, *since) : m_elapsed);
        }
        return;
    }

    if (isEndState(reading.workoutState)) {
        // Only the first sight of an end state is noted; later ticks find the entry and leave both
        // times alone.
        auto since = m_endingSince.find(id);
        if (since == m_endingSince.end()) {
            since = m_endingSince.insert(id, now);
            m_endingElapsed.insert(id, m_elapsed);
        }
        // The hold delays the finish without lengthening it: an end first seen at 420.0 s on the
        // race clock is entered as 420.0 once the hold has passed.
        if (now - *since >= kEndStateHoldSeconds)
            m_finishes.insert(id, endedAt(id, *since));
    }

    const auto before = m_previous.find(id);
    if (before != m_previous.end() && before->updatedAt == reading.updatedAt)
        return; // the same notification, seen again by a faster clock

    // One working side is enough, so the notification that already shows the end state still
    // brings the last metres. An erg's first reading has nothing before it and only sets the
    // baseline.
    if (before != m_previous.end()
        && (isWorkingState(reading.workoutState) || isWorkingState(before->workoutState))) {
        m_totals[id] += increment(reading.distance, before->distance);
        m_workSeconds[id] += increment(reading.elapsed, before->elapsed);
        m_rateTotals[id] += double(reading.strokeRate);
        m_rateSamples[id] += 1;
    }

    // The baseline moves even when nothing was counted, so metres from outside the working states
    // are not added later.
    if (before != m_previous.end())
        *before = reading;
    else
        m_previous.insert(id, reading);
}

void SessionStore::simulate(const Erg &erg, int index, double dt)
{
    const QUuid &id = erg.id;
    const double position = double(index);
    // In metres per second: index 0 rows about 3.5, each further index 0.17 more, and the sine
    // swings it by up to 0.12 either way.
    const double speed = 3.5 + 0.17 * position + 0.12 * std::sin(0.125 * m_elapsed + position);
    const int rate = 25 + index;

    Metrics reading = m_current.value(id);
    bool resting = false;
    const double amount = double(m_activeWorkout.amount);
    const double repetitions = double(m_activeWorkout.repetitions);
    const double rest = double(m_activeWorkout.rest);

    if (m_activeWorkout.unit == WorkUnit::seconds) {
        const double cycle = rest + amount;
        // With 60 s work, 30 s rest and 3 repetitions, 100 s elapsed gives cycle 1, 10 s within it
        // and 70 s worked. At 80 s it is cycle 0 with 60 s worked, resting.
        double cycles = cycle > 0 ? std::trunc(m_elapsed / cycle) : 0.0;
        // Time past the end stays in the last repetition. The inner max keeps the upper bound from
        // falling below the lower one, which std::clamp requires.
        cycles = std::clamp(cycles, 0.0, std::max(repetitions - 1, 0.0));
        const double within = m_elapsed - cycle * cycles;
        const double worked = std::min(within, amount) + cycles * amount;
        resting = within >= amount;

        const auto seconds = m_workSeconds.constFind(id);
        // Metres come only from newly worked seconds; `worked` stands still during a rest, so
        // nothing is gained then.
        const double gained = seconds != m_workSeconds.cend() ? std::max(worked - *seconds, 0.0) : worked;
        m_totals[id] += gained * speed;
        m_workSeconds.insert(id, worked);
        reading.intervalType = resting ? kRestInterval : 0;
        // No rest follows the last repetition: 3 times 60 s with 30 s rests ends at 240 s.
        if (m_elapsed >= rest * (repetitions - 1) + amount * repetitions)
            m_finishes.insert(id, m_elapsed);
    } else {
        const double done = m_totals.value(id, 0.0);
        double repeat = amount > 0 ? std::trunc(done / amount) : 0.0;
        repeat = std::clamp(repeat, 0.0, std::max(repetitions - 1, 0.0));
        const double restOwed = rest * repeat;
        // Clock time not spent working counts as rest. With 500 m repeats and 60 s rest, reaching
        // 500 m owes 60 s, and rowing resumes once elapsed leads the work seconds by that much.
        // The 0.001 absorbs rounding.
        const double restTaken = m_elapsed - m_workSeconds.value(id, 0.0);
        if (restOwed > restTaken + 0.001) {
            resting = true;
            reading.intervalType = kRestInterval;
        } else {
            // Capped at the end of the repetition, so that the rest starts exactly on its
            // boundary.
            double step = std::min(amount * (repeat + 1) - done, dt * speed);
            if (!(step > 0))
                step = 0;
            const double total = (m_totals[id] += step);
            // A capped step takes less than `dt`; the remainder already counts towards the rest.
            m_workSeconds[id] += step / speed;
            reading.intervalType = 1;
            if (total >= amount * repetitions)
                m_finishes.insert(id, m_elapsed);
        }
    }

    reading.distance = m_totals.value(id, 0.0);
    reading.elapsed = m_workSeconds.value(id, 0.0);
    // Seconds per 500 m: 4 m/s gives 125.
    reading.pace = 500.0 / speed;
    reading.strokeRate = rate;
    reading.workoutState = resting ? kRestState : kRowingState;
    reading.updatedAt = m_clock.now();
    m_currentMirrorsMonitors = false;
    m_current.insert(id, reading);
    Q_EMIT currentChanged();

    // A resting tick adds no rate sample, so rests do not pull on the mean.
    if (!resting) {
        m_rateTotals[id] += double(rate);
        m_rateSamples[id] += 1;
    }
}

double SessionStore::progress(const QUuid &id) const
{
    const double done = m_activeWorkout.unit == WorkUnit::metres ? m_totals.value(id, 0.0) : m_workSeconds.value(id, 0.0);
    // 500 m done of 4 times 500 m is 0.25. A zero amount with something done divides to infinity,
    // which the cap below turns into 1.
    const double share = done / (double(m_activeWorkout.amount) * double(m_activeWorkout.repetitions));
    if (!(share > 0))
        return 0.0; // also NaN
    return std::min(share, 1.0);
}

std::optional<double> SessionStore::finishTime(const QUuid &id) const
{
    const auto found = m_finishes.constFind(id);
    if (found == m_finishes.cend())
        return std::nullopt;
    return *found;
}

bool SessionStore::finished(const QUuid &id) const
{
    return m_finishes.contains(id);
}

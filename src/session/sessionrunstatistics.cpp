// The running rate and split ranges of every boat, the stroke-match scores of the stroke-seat
// games, and the labels built on them.

#include "session/sessionrun.h"

#include "pm5/bluetoothstore.h"
#include "session/sessionmonitors.h"
#include "session/sessionstore.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Working, and not in a rest interval.
bool isRowing(const Metrics &reading)
{
    const bool working = reading.workoutState == 1 || reading.workoutState == 4 || reading.workoutState == 5;
    return working && reading.intervalType != 2;
}

} // namespace

// Feeds each boat's rate and split into m_liveStats for the last `duration` seconds and returns
// whether any of them changed. Ergs are sampled from their monitor readings; pace boats have none,
// so theirs are worked out from the distance they cover.
bool SessionRun::sampleLiveStats(double now, double duration)
{
    bool changed = false;
    for (const Erg &erg : m_rowing.participants()) {
        // A finished erg keeps the ranges it had, so paddling on afterwards does not widen them.
        if (m_rowing.finished(erg.id))
            continue;
        const ErgReadings &current = m_store.monitors()->current();
        const auto found = current.constFind(erg.id);
        if (found == current.cend() || !isRowing(*found))
            continue;
        // Demo readings skip the connection and age checks. For real ergs a reading stamped later
        // than `now` gives a negative age and is left out like a stale one.
        if (!m_rowing.isDemo()) {
            if (!m_store.bluetooth().isConnected(erg.id) || !found->updatedAt)
                continue;
            const double age = now - *found->updatedAt;
            if (!(age >= 0 && age < SessionMonitors::kFreshSeconds))
                continue;
        }
        // The entry is created on first use, after the checks, so an erg that never gave a usable
        // reading has none.
        BoatLiveStats &stats = m_liveStats[erg.id];
        const BoatLiveStats before = stats;
        stats.rate.add(double(found->strokeRate), duration);
        stats.split.add(found->pace, duration);
        changed = changed || stats != before;
    }

    for (const PaceErg &boat : m_rowing.paceBoats()) {
        const double metres = boat.metres(m_elapsed, m_rowing.workout());
        // Clamped at the start of the piece: 2 seconds in with a duration of 5, the earlier point
        // is 0 and not -3.
        const double earlier = boat.metres(std::max(m_elapsed - duration, 0.0), m_rowing.workout());
        const double moved = metres - earlier;
        if (!(duration > 0) || !(moved > 0))
            continue;
        BoatLiveStats &stats = m_liveStats[boat.id];
        const BoatLiveStats before = stats;
        // Seconds per 500 metres: 4 metres in 1 second give 125, a split of 2:05. The check above
        // keeps the division away from a boat that has not moved.
        stats.split.add(500.0 * duration / moved, duration);
        if (boat.strokeRate)
            stats.rate.add(double(*boat.strokeRate), duration);
        changed = changed || stats != before;
    }

    return changed;
}

// The rate a boat holds right now, or none when it is finished, not rowing, stale or unknown. It
// applies the same conditions as sampleLiveStats(), so a score never rests on a reading the live
// ranges would reject. Pace boats are looked up first, which lets one serve as a stroke seat.
std::optional<int> SessionRun::currentRate(const QUuid &id, double now, double duration) const
{
    for (const PaceErg &boat : m_rowing.paceBoats()) {
        if (boat.id != id)
            continue;
        const double metres = boat.metres(m_elapsed, m_rowing.workout());
        const double earlier = boat.metres(std::max(m_elapsed - duration, 0.0), m_rowing.workout());
        if (!(metres > earlier) || !boat.strokeRate)
            return std::nullopt;
        return int(*boat.strokeRate);
    }
    for (const Erg &erg : m_rowing.participants()) {
        if (erg.id != id)
            continue;
        if (m_rowing.finished(id))
            return std::nullopt;
        const ErgReadings &current = m_store.monitors()->current();
        const auto found = current.constFind(id);
        if (found == current.cend() || !isRowing(*found))
            return std::nullopt;
        if (!m_rowing.isDemo()) {
            if (!m_store.bluetooth().isConnected(id) || !found->updatedAt)
                return std::nullopt;
            const double age = now - *found->updatedAt;
            if (!(age >= 0 && age < SessionMonitors::kFreshSeconds))
                return std::nullopt;
        }
        return found->strokeRate;
    }
    return std::nullopt;
}

// Scores each participant against its stroke seat over the last `duration` seconds and returns
// whether any score changed. Workouts without a special mode are not scored.
bool SessionRun::sampleConsistency(double now, double duration)
{
    if (m_rowing.workout().resolvedSpecialMode() == SpecialMode::none)
        return false;
    bool changed = false;
    for (const Erg &erg : m_rowing.participants()) {
        const std::optional<QUuid> seat = m_rowing.workout().strokeSeat(erg);
        if (!seat || *seat == erg.id)
            continue; // the stroke seat itself is not scored
        const std::optional<int> target = currentRate(*seat, now, duration);
        // Without a positive target there is nothing to match, so the time is not scored. The
        // erg's own rate may be 0 and still counts.
        if (!target || *target <= 0)
            continue;
        const std::optional<int> own = currentRate(erg.id, now, duration);
        if (!own)
            continue;
        ConsistencyScore &score = m_consistency[erg.id];
        const ConsistencyScore before = score;
        score.record(*own, *target, duration);
        changed = changed || score != before;
    }
    return changed;
}

QString SessionRun::consistencyLabel(const Erg &erg) const
{
    const bool running = m_store.isActive() || m_store.phase() == Phase::paused;
    // While a piece runs or is paused its own workout decides the stroke seat, so editing the
    // set-up meanwhile does not change the labels.
    const Workout workout = running ? m_rowing.workout() : m_store.configuredWorkout();
    if (workout.strokeSeat(erg) == erg.id)
        return u"Stroke seat"_s;
    const auto score = m_consistency.constFind(erg.id);
    const bool scored = score != m_consistency.cend() && score->seconds != 0;
    // Shown only while active: a paused piece without a score falls through to the text for a
    // missing or empty score.
    if (m_store.isActive() && !scored)
        return u"Waiting for stroke match"_s;
    return consistencyText(score != m_consistency.cend() ? score->percent() : std::nullopt);
}

// The plain mean of the team's scored ergs, not weighted by time: 80 and 90 give 85 even if one
// was scored for far longer.
std::optional<double> SessionRun::teamConsistency(const QUuid &teamId) const
{
    QList<double> percentages;
    for (const Erg &erg : m_store.entries()) {
        if (erg.teamId != teamId)
            continue;
        const auto score = m_consistency.constFind(erg.id);
        // Ergs without scored time are left out rather than counted as 0, which would pull the
        // team down.
        if (score == m_consistency.cend() || !(score->seconds > 0))
            continue;
        if (const auto percent = score->percent())
            percentages.append(*percent);
    }
    // Returning none here also keeps the division below from having a zero count.
    if (percentages.isEmpty())
        return std::nullopt;
    double sum = 0;
    for (double p : std::as_const(percentages))
        sum += p;
    return sum / double(percentages.size());
}

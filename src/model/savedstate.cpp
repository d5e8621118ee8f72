#include "model/savedstate.h"

namespace {

// A generous guess at the document's size. Traces are nearly all of a large document; reserving
// once spares the writer repeated growth of a buffer of tens of megabytes. Pages reserved but
// never written cost nothing.
std::size_t estimatedBytes(const SavedState &s)
{
    std::size_t bytes = 64 * 1024 + std::size_t(s.configurations.size()) * 16 * 1024;
    for (const SessionResult &result : s.history) {
        bytes += 1024;
        for (const ResultRow &row : result.rows)
            bytes += 512 + (row.trace ? std::size_t(row.trace->size()) * 48 : 0);
    }
    for (const PaceErg &boat : s.paceErgs)
        bytes += 256 + (boat.recording ? std::size_t(boat.recording->size()) * 48 : 0);
    return bytes;
}

} // namespace

Result<QByteArray> SavedState::encoded(json::TextReuse *reuse) const
{
    json::Writer w;
    w.reserve(estimatedBytes(*this));
    const bool lent = reuse && reuse->lend(w);
    toJson(w);
    if (!w.ok()) {
        if (lent)
            reuse->settle(nullptr);
        return Failure{w.error()};
    }
    QByteArray bytes = w.take();
    if (lent)
        reuse->settle(&bytes);
    return bytes;
}

void SavedState::toJson(json::Writer &w) const
{
    // sessionFilePath stays in memory: a state file never says where a session file lives.
    w.beginObject();
    w.field("completedWorkoutCount", completedWorkoutCount);
    w.field("workoutSequenceComplete", workoutSequenceComplete);
    w.field("previousWorkouts", previousWorkouts);
    w.field("workoutQueue", workoutQueue);
    w.field("warmupWorkout", warmupWorkout);
    w.field("warmupTimeLimitSeconds", warmupTimeLimitSeconds);
    w.field("liveBinding", liveBinding);
    w.field("resumeSession", resumeSession);
    w.field("sessionKind", sessionKind);
    w.field("eventReadOnly", eventReadOnly);
    w.field("fundraising", fundraising);
    w.field("fundraisingLocalMetres", fundraisingLocalMetres);
    w.field("donationURL", donationUrl);
    w.field("configurations", configurations);
    w.field("activeConfigurationID", activeConfigurationId);
    w.field("previousConfiguration", previousConfiguration);
    w.field("ergs", ergs);
    w.field("teams", teams);
    w.field("history", history);
    w.field("workouts", workouts);
    w.field("selectedWorkout", selectedWorkout);
    w.field("paceErgs", paceErgs);
    w.field("autoOrder", autoOrder);
    w.field("teamOrder", teamOrder);
    w.field("ergOrder", ergOrder);
    w.field("roomOrder", roomOrder);
    w.field("demoMode", demoMode);
    w.field("raceTeamMode", raceTeamMode);
    w.field("raceSelection", raceSelection);
    w.endObject();
}

SavedState SavedState::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    SavedState s;
    o.readIfPresent("completedWorkoutCount", s.completedWorkoutCount);
    o.readIfPresent("workoutSequenceComplete", s.workoutSequenceComplete);
    o.readIfPresent("workoutQueue", s.workoutQueue);
    o.readIfPresent("previousWorkouts", s.previousWorkouts);
    o.readIfPresent("warmupWorkout", s.warmupWorkout);
    o.readIfPresent("warmupTimeLimitSeconds", s.warmupTimeLimitSeconds);
    o.readIfPresent("liveBinding", s.liveBinding);
    o.readIfPresent("resumeSession", s.resumeSession);
    o.readIfPresent("sessionKind", s.sessionKind);
    o.readIfPresent("eventReadOnly", s.eventReadOnly);
    o.readIfPresent("fundraisingLocalMetres", s.fundraisingLocalMetres);
    o.readIfPresent("fundraising", s.fundraising);
    o.readIfPresent("donationURL", s.donationUrl);
    o.readIfPresent("configurations", s.configurations);
    o.readIfPresent("activeConfigurationID", s.activeConfigurationId);
    o.readIfPresent("previousConfiguration", s.previousConfiguration);
    o.readIfPresent("ergs", s.ergs);
    o.readIfPresent("teams", s.teams);
    o.readIfPresent("history", s.history);
    o.readIfPresent("workouts", s.workouts);
    o.readIfPresent("selectedWorkout", s.selectedWorkout);
    o.readIfPresent("paceErgs", s.paceErgs);
    o.readIfPresent("autoOrder", s.autoOrder);
    o.readIfPresent("roomOrder", s.roomOrder);
    o.readIfPresent("teamOrder", s.teamOrder);
    o.readIfPresent("ergOrder", s.ergOrder);
    o.readIfPresent("demoMode", s.demoMode);
    o.readIfPresent("raceTeamMode", s.raceTeamMode);
    o.readIfPresent("raceSelection", s.raceSelection);
    return s;
}

/*
 * Turns a window's whole state into one JSON object and back. Encoding always runs toJson, whether
 * or not the caller brings texts to copy from, so one list of fields decides what a file holds.
 * Reading starts from a default-constructed state and overwrites just what the document carries,
 * so a shorter document still loads. Each key written here is read back under the same spelling; a
 * key changed on one side alone would silently lose its value on the next load.
 */
#include "model/savedstate.h"

Result<QByteArray> SavedState::encoded(json::TextReuse *reuse) const
{
    // Without texts to copy from, a document of its own still has its traces written over
    // several threads.
    json::TextReuse own;
    // `own` is destroyed on return, so its texts serve this one call; copying unchanged traces
    // from save to save needs a caller that keeps its own object and passes it each time.
    return (reuse ? reuse : &own)->encode([this](json::Writer &w) { toJson(w); });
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
    // Written even when false: the default is true, so a dropped false would come back as
    // performance order.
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
    // The member defaults stand in for absent keys: without "autoOrder" the state gets true,
    // without "selectedWorkout" the default 2,000 m piece, without "ergs" an empty roster.
    SavedState s;
    o.readIfPresent("completedWorkoutCount", s.completedWorkoutCount);
    o.readIfPresent("workoutSequenceComplete", s.workoutSequenceComplete);
    // Values are looked up by key, so this order may differ from the one in toJson.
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

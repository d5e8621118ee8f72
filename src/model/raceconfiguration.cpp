#include "model/raceconfiguration.h"

#include <algorithm>

void RaceConfiguration::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("workoutQueue", workoutQueue);
    w.field("warmupWorkout", warmupWorkout);
    w.field("warmupTimeLimitSeconds", warmupTimeLimitSeconds);
    w.field("sessionKind", sessionKind);
    w.field("fundraising", fundraising);
    w.field("donationURL", donationUrl);
    w.field("id", id);
    w.field("name", name);
    w.field("workout", workout);
    w.field("ergs", ergs);
    w.field("teams", teams);
    w.field("paceErgs", paceErgs);
    QList<QUuid> ids(selected.cbegin(), selected.cend());
    std::sort(ids.begin(), ids.end());
    w.field("selected", ids);
    w.field("demoMode", demoMode);
    w.endObject();
}

RaceConfiguration RaceConfiguration::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    RaceConfiguration c;
    c.workoutQueue = o.optional<QList<Workout>>("workoutQueue");
    c.warmupWorkout = o.optional<Workout>("warmupWorkout");
    c.warmupTimeLimitSeconds = o.optional<std::int64_t>("warmupTimeLimitSeconds");
    c.sessionKind = o.optional<SessionKind>("sessionKind");
    c.fundraising = o.optional<Fundraising>("fundraising");
    c.donationUrl = o.optional<QString>("donationURL");
    c.id = o.required<QUuid>("id");
    c.name = o.required<QString>("name");
    c.workout = o.required<Workout>("workout");
    c.ergs = o.required<QList<Erg>>("ergs");
    c.teams = o.required<QList<Crew>>("teams");
    c.paceErgs = o.required<QList<PaceErg>>("paceErgs");
    c.selected = o.required<QSet<QUuid>>("selected");
    c.demoMode = o.required<bool>("demoMode");
    return c;
}

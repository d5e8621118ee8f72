/*
 * Maps the live packet and its nested parts to and from JSON. A packet writes its own fields and
 * hands boats, setup and contributions to their own conversions, which in turn handle ranges and
 * teams. Each type has a writing and a reading function that must agree on keys and on which
 * fields may be absent. The readers copy values without checking their ranges or wording.
 */
#include "live/oarfestpacket.h"

#include "model/livestats.h"
#include "platform/json.h"

// Takes a snapshot: the average is computed here once, and later changes to the statistic do not
// reach this object.
BroadcastRange::BroadcastRange(const LiveStatRange &range)
    : minimum(range.minimum), maximum(range.maximum), average(range.average())
{
}

void BroadcastRange::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("minimum", minimum);
    w.field("maximum", maximum);
    w.field("average", average);
    w.endObject();
}

// The constructors rule out designated initialisers, so the values go by position. All three have
// the same type, and a swapped pair would still compile.
BroadcastRange BroadcastRange::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    return {o.optional<double>("minimum"), o.optional<double>("maximum"), o.optional<double>("average")};
}

void BroadcastBoat::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("longName", longName);
    w.field("id", id);
    w.field("name", name);
    w.field("team", team);
    w.field("metres", metres);
    w.field("split", split);
    w.field("spm", spm);
    w.field("paceBoat", paceBoat);
    w.field("live", live);
    w.field("finishSeconds", finishSeconds);
    // A range is written as an object even when it has no values yet, which is why the reader can
    // require both ranges while their members stay optional.
    w.field("rateRange", rateRange);
    w.field("splitRange", splitRange);
    w.field("club", club);
    w.field("teamId", teamId);
    w.field("color", color);
    w.field("scratched", scratched);
    w.endObject();
}

// Designated initialisers must follow the order of declaration, so moving a member in the struct
// means moving its line here as well.
BroadcastBoat BroadcastBoat::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    return {
        .longName = o.optional<QString>("longName"),
        .id = o.required<QString>("id"),
        .name = o.required<QString>("name"),
        .team = o.required<QString>("team"),
        .metres = o.required<double>("metres"),
        .split = o.required<double>("split"),
        .spm = o.required<double>("spm"),
        .paceBoat = o.required<bool>("paceBoat"),
        .live = o.required<bool>("live"),
        .finishSeconds = o.optional<double>("finishSeconds"),
        .rateRange = o.required<BroadcastRange>("rateRange"),
        .splitRange = o.required<BroadcastRange>("splitRange"),
        .club = o.optional<QString>("club"),
        .teamId = o.optional<QString>("teamId"),
        .color = o.optional<QString>("color"),
        .scratched = o.optional<bool>("scratched"),
    };
}

// A missing lineup and an empty one are distinct: the first leaves the key out, the second writes
// a list without names.
void BroadcastTeam::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("id", id);
    w.field("name", name);
    w.field("lineup", lineup);
    w.endObject();
}

BroadcastTeam BroadcastTeam::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    return {
        .id = o.required<QString>("id"),
        .name = o.required<QString>("name"),
        .lineup = o.optional<QList<QString>>("lineup"),
    };
}

void BroadcastSetup::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("configuration", configuration);
    w.field("teams", teams);
    w.field("displayMode", displayMode);
    w.field("amount", amount);
    w.field("repetitions", repetitions);
    w.field("rest", rest);
    w.field("specialMode", specialMode);
    w.endObject();
}

// Only the configuration may be missing. The display and special modes arrive as plain text, so an
// unfamiliar word is kept as it is, not turned into a default.
BroadcastSetup BroadcastSetup::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    return {
        .configuration = o.optional<RaceConfiguration>("configuration"),
        .teams = o.required<QList<BroadcastTeam>>("teams"),
        .displayMode = o.required<QString>("displayMode"),
        .amount = o.required<std::int64_t>("amount"),
        .repetitions = o.required<std::int64_t>("repetitions"),
        .rest = o.required<std::int64_t>("rest"),
        .specialMode = o.required<QString>("specialMode"),
    };
}

void OarfestPacket::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("version", version);
    w.field("sourceId", sourceId);
    w.field("raceId", raceId);
    w.field("sequence", sequence);
    w.field("raceName", raceName);
    w.field("phase", phase);
    w.field("demo", demo);
    w.field("elapsed", elapsed);
    w.field("goal", goal);
    w.field("unit", unit);
    // Both lists are written even when empty, as the contributions of a setup packet are, because
    // the reader requires their keys.
    w.field("contributions", contributions);
    w.field("boats", boats);
    w.field("setup", setup);
    w.field("startsAt", startsAt);
    w.endObject();
}

// The version is carried over as read and not compared with the default of 1, so a caller that
// depends on it has to look at it. Absent setup and start time stay absent, which keeps a missing
// start time apart from a start at zero.
OarfestPacket OarfestPacket::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    return {
        .version = o.required<std::int64_t>("version"),
        .sourceId = o.required<QString>("sourceId"),
        .raceId = o.required<QString>("raceId"),
        .sequence = o.required<std::int64_t>("sequence"),
        .raceName = o.required<QString>("raceName"),
        .phase = o.required<QString>("phase"),
        .demo = o.required<bool>("demo"),
        .elapsed = o.required<double>("elapsed"),
        .goal = o.required<double>("goal"),
        .unit = o.required<QString>("unit"),
        .contributions = o.required<QList<OarfestContribution>>("contributions"),
        .boats = o.required<QList<BroadcastBoat>>("boats"),
        .setup = o.optional<BroadcastSetup>("setup"),
        .startsAt = o.optional<double>("startsAt"),
    };
}

/*
 * Converts one segment's contribution to and from a JSON object, used by both the ledger and the
 * live packet, which hold lists of these. The two functions mirror each other key by key, so
 * renaming a key in one alone breaks the round trip.
 */
#include "live/oarfestcontribution.h"

#include "platform/json.h"

void OarfestContribution::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("paceBoat", paceBoat);
    w.field("segmentId", segmentId);
    w.field("rowerId", rowerId);
    w.field("name", name);
    w.field("team", team);
    w.field("metres", metres);
    w.field("club", club);
    w.field("teamId", teamId);
    w.endObject();
}

OarfestContribution OarfestContribution::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    return {
        .paceBoat = o.optional<bool>("paceBoat"),
        .segmentId = o.required<QString>("segmentId"),
        .rowerId = o.required<QString>("rowerId"),
        .name = o.required<QString>("name"),
        .team = o.required<QString>("team"),
        .metres = o.required<double>("metres"),
        .club = o.optional<QString>("club"),
        .teamId = o.optional<QString>("teamId"),
    };
}

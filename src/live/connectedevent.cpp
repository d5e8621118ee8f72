/*
 * Writes an event's settings as one JSON object and reads them back under the same field names.
 * The names must agree in both directions: an optional value stored under a name the reader does
 * not ask for would come back absent. The member donationUrl is spelled "donationURL" in the JSON.
 */
#include "live/connectedevent.h"

#include "platform/json.h"

void ConnectedEvent::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("sessionKind", sessionKind);
    w.field("closed", closed);
    w.field("certifiedAt", certifiedAt);
    w.field("configurationRevision", configurationRevision);
    w.field("operatorActive", operatorActive);
    w.field("totalMetres", totalMetres);
    w.field("donationURL", donationUrl);
    w.field("configuration", configuration);
    w.field("visibility", visibility);
    w.field("configurationNotice", configurationNotice);
    w.field("title", title);
    w.field("mode", mode);
    w.field("club", club);
    w.field("goal", goal);
    w.field("teamCount", teamCount);
    w.field("raceDistance", raceDistance);
    w.endObject();
}

ConnectedEvent ConnectedEvent::fromJson(const json::Value &v)
{
    // The initializers below must follow the order in which the struct declares its members, as
    // C++ requires for designated initializers, so a new field goes in the same place in both.
    const auto o = v.toObject();
    return {
        .sessionKind = o.optional<SessionKind>("sessionKind"),
        .closed = o.optional<bool>("closed"),
        .certifiedAt = o.optional<double>("certifiedAt"),
        .configurationRevision = o.optional<std::int64_t>("configurationRevision"),
        .operatorActive = o.optional<bool>("operatorActive"),
        .totalMetres = o.optional<double>("totalMetres"),
        .donationUrl = o.optional<QString>("donationURL"),
        .configuration = o.optional<RaceConfiguration>("configuration"),
        .visibility = o.optional<QString>("visibility"),
        .configurationNotice = o.optional<QString>("configurationNotice"),
        .title = o.required<QString>("title"),
        .mode = o.required<QString>("mode"),
        .club = o.required<QString>("club"),
        .goal = o.required<double>("goal"),
        .teamCount = o.optional<std::int64_t>("teamCount"),
        .raceDistance = o.optional<double>("raceDistance"),
    };
}

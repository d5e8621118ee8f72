#include "live/broadcastdiskstate.h"

#include "platform/json.h"

#include <QUuid>

using namespace Qt::StringLiterals;

QString BroadcastDiskState::newSourceId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

void BroadcastDiskState::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("sourceId", sourceId);
    w.field("eventMetres", eventMetres);
    w.field("sequence", sequence);
    w.field("server", server);
    w.field("eventId", eventId);
    w.field("enabled", enabled);
    w.field("club", club);
    w.field("eventName", eventName);
    w.field("eventSettings", eventSettings);
    w.field("configurationRevision", configurationRevision);
    w.field("raceId", raceId);
    w.field("ledger", ledger);
    w.field("pending", pending);
    w.endObject();
}

BroadcastDiskState BroadcastDiskState::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    return {
        .sourceId = o.required<QString>("sourceId"),
        .eventMetres = o.optional<double>("eventMetres"),
        .sequence = o.required<std::int64_t>("sequence"),
        .server = o.required<QString>("server"),
        .eventId = o.required<QString>("eventId"),
        .enabled = o.required<bool>("enabled"),
        .club = o.optional<QString>("club"),
        .eventName = o.optional<QString>("eventName"),
        .eventSettings = o.optional<ConnectedEvent>("eventSettings"),
        .configurationRevision = o.optional<std::int64_t>("configurationRevision"),
        .raceId = o.optional<QString>("raceId"),
        .ledger = o.required<OarfestLedger>("ledger"),
        .pending = o.required<QList<OarfestPacket>>("pending"),
    };
}

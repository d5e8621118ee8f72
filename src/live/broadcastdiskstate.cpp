/*
 * Turns the broadcast's saved state into JSON and back, and fits it into a file of limited size.
 * encodedWithin tries the whole state first, then measures it without its queue and gives the
 * remaining bytes to the newest packets. It works on copies, so the caller's state keeps its full
 * queue, and it reports which sequences were left out.
 */
#include "live/broadcastdiskstate.h"

#include "platform/json.h"

#include <QUuid>

using namespace Qt::StringLiterals;

Result<FittedBroadcastState> encodedWithin(const BroadcastDiskState &state, qint64 maxBytes)
{
    auto whole = json::encode(state);
    if (!whole)
        return whole.failure();
    // A state of exactly maxBytes still fits and keeps its whole queue.
    if (whole.value().size() <= maxBytes)
        return FittedBroadcastState{whole.take(), {}};

    // The size without packets is the fixed cost; what remains of maxBytes is the room for the
    // queue.
    BroadcastDiskState rest = state;
    rest.pending.clear();
    const auto bare = json::encode(rest);
    if (!bare)
        return bare.failure();
    if (bare.value().size() > maxBytes)
        return Failure{u"Even without its offline queue, the broadcast state is larger than the %1 bytes its file may hold."_s.arg(maxBytes)};
    // The newest packets that fit: counted from the end of the queue, which is oldest first.
    const auto fit = json::itemsThatFit(state.pending.crbegin(), state.pending.crend(), maxBytes - bare.value().size());
    if (!fit)
        return fit.failure();
    // With 5 packets queued and room for 3, `dropped` is 2: the two at the front, the oldest, go.
    const qsizetype dropped = state.pending.size() - qsizetype(fit.value());

    BroadcastDiskState trimmed = state;
    trimmed.pending.remove(0, dropped);
    auto bytes = json::encode(trimmed);
    if (!bytes)
        return bytes.failure();
    FittedBroadcastState out{bytes.take(), {}};
    // Read from the untouched `state`, as `trimmed` no longer holds these packets.
    for (qsizetype i = 0; i < dropped; ++i)
        out.droppedSequences.append(state.pending.at(i).sequence);
    return out;
}

QString BroadcastDiskState::newSourceId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Field names must match those in fromJson, or files already written stop being readable.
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
    // Designated initialisers must follow the order in which the struct declares its members.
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

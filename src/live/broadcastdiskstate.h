#pragma once

#include "live/connectedevent.h"
#include "live/oarfestledger.h"
#include "live/oarfestpacket.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/result.h"

#include <cstdint>
#include <optional>

namespace json {
class Writer;
class Value;
} // namespace json

// Everything the broadcast keeps across launches for one event: the event, the offline packet
// queue and the current race's ledger. The format of the broadcast state file and of the
// per-event archive files. Publisher keys are never part of it.
struct BroadcastDiskState
{
    // Names this state as a packet source; made once, kept through every rewrite.
    QString sourceId = newSourceId();
    std::optional<double> eventMetres{}; // the event's total last reported by the service
    std::int64_t sequence = 0;           // of the last packet made; the next one gets +1
    QString server{};                    // the current event's service; empty when none
    QString eventId{};                   // empty when no event is set
    bool enabled = false;                // publishing to the current event is on
    std::optional<QString> club{};
    std::optional<QString> eventName{};
    std::optional<ConnectedEvent> eventSettings{};
    std::optional<std::int64_t> configurationRevision{};
    std::optional<QString> raceId{};     // UUID text of the race being captured
    OarfestLedger ledger{};
    QList<OarfestPacket> pending{};      // not yet accepted by the service, oldest first

    [[nodiscard]] static QString newSourceId(); // a new upper-case UUID text

    void toJson(json::Writer &w) const;
    // Every non-optional member is required, and one unreadable queued packet makes the whole
    // file unreadable: a state is taken whole or not at all. A sequence at its largest still
    // reads, queue and all; the broadcast then refuses to number another packet.
    static BroadcastDiskState fromJson(const json::Value &v);
    friend bool operator==(const BroadcastDiskState &, const BroadcastDiskState &) = default;
};

// A state's compact bytes within `maxBytes`, the largest file its reader takes: whole when they
// fit, else without the oldest queued packets that leave no room for the rest.
struct FittedBroadcastState
{
    QByteArray bytes;
    QList<std::int64_t> droppedSequences; // of the packets left out, oldest first
};
[[nodiscard]] Result<FittedBroadcastState> encodedWithin(const BroadcastDiskState &state, qint64 maxBytes);

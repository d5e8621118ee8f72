#pragma once

#include "live/oarfestcontribution.h"

#include <QString>

#include <QHash>
#include <QList>

#include <map>
#include <optional>

namespace json {
class Writer;
class Value;
} // namespace json

// Who rowed how many metres in the current race. A boat may change rowers during a race; each
// unbroken stretch of one rower in one boat (a segment, a "rower shift" to the operator) gets
// its own contribution, credited from the boat's metres at the moment the rower took the seat.
struct OarfestLedger
{
    // The current segment of one boat.
    struct Seat
    {
        QString segmentId{};  // equals the segmentId of the segment's contribution
        QString name{};       // exactly as the boat gave it
        QString team{};
        double baseline = 0;  // the boat's metres when the segment began
        double last = 0;      // the boat's highest metres so far in the race
        std::optional<QString> club{};
        std::optional<QString> teamId{};

        void toJson(json::Writer &w) const;
        static Seat fromJson(const json::Value &v);
        friend bool operator==(const Seat &, const Seat &) = default;
    };

    // What the records of one frame learn about the ledger, so that a frame of many boats
    // neither renames each team once per boat nor searches the contributions for every seat.
    // It holds only while nothing but record() and markPaceBoat() changes the ledger.
    class Frame
    {
        friend struct OarfestLedger;
        QHash<QString, qsizetype> m_segments;   // segment id → its first contribution
        bool m_indexed = false;
        QHash<QString, QString> m_teamNames;    // team id → the name the last record gave it
    };

    std::map<QString, Seat> seats{};             // by boat id
    QList<OarfestContribution> contributions{}; // in the order the segments began

    // Credits a boat's cumulative metres in the race to the rower in its seat, opening a new
    // segment when another rower (name, team, club or team id) has taken it. Metres that are
    // negative or not finite are ignored entirely. A boat's metres never count backwards: a
    // lower reading than before credits nothing until the boat passes its best again.
    void record(const QString &id, const QString &name, const QString &team, double metres,
                const QString &club = {}, const std::optional<QString> &teamId = std::nullopt);
    // The same, as one of the records of `frame`.
    void record(Frame &frame, const QString &id, const QString &name, const QString &team, double metres,
                const QString &club = {}, const std::optional<QString> &teamId = std::nullopt);
    // Marks the contribution of the boat's current segment as a pace boat's; nothing when the
    // boat has no seat.
    void markPaceBoat(Frame &frame, const QString &id);

    // The same person rowing again, in any boat, whatever the case or surrounding spaces of the
    // name: SHA-256 hex of trimmed lower-case name, lower-case team and club joined by "|".
    [[nodiscard]] static QString rowerId(const QString &name, const QString &team, const QString &club);

    void toJson(json::Writer &w) const;
    static OarfestLedger fromJson(const json::Value &v);
    friend bool operator==(const OarfestLedger &, const OarfestLedger &) = default;

private:
    [[nodiscard]] OarfestContribution *segment(Frame &frame, const QString &segmentId);
    void newSeat(Frame &frame, const QString &id, const QString &name, const QString &team, double baseline, const QString &club,
                 const std::optional<QString> &teamId);
};

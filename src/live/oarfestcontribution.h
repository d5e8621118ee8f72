#pragma once

#include <QString>

#include <optional>

namespace json {
class Writer;
class Value;
} // namespace json

// The metres credited to one rower segment: one rower in one seat for an unbroken stretch of
// a race. Only the contribution ledger creates and updates these.
struct OarfestContribution
{
    std::optional<bool> paceBoat{}; // true for a pace boat's segment, absent otherwise
    QString segmentId{};            // UUID text of the segment
    QString rowerId{};              // SHA-256 hex of the rower's identity, the same across segments
    QString name{};                 // as the boat gave it
    QString team{};
    double metres = 0;
    std::optional<QString> club{};  // the ledger always sets it, possibly to empty text
    std::optional<QString> teamId{};

    void toJson(json::Writer &w) const;
    static OarfestContribution fromJson(const json::Value &v);
    friend bool operator==(const OarfestContribution &, const OarfestContribution &) = default;
};

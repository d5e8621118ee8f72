#pragma once

#include "model/raceconfiguration.h"
#include "model/sessionkind.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace json {
class Writer;
class Value;
} // namespace json

// A live event's settings as the service returns them, kept in the broadcast state and read by
// the session engine and the screens. Only the title, mode, club and goal are required.
struct ConnectedEvent
{
    std::optional<SessionKind> sessionKind{};
    std::optional<bool> closed{};
    std::optional<double> certifiedAt{}; // milliseconds since 1970; only its presence counts
    std::optional<std::int64_t> configurationRevision{};
    std::optional<bool> operatorActive{};
    std::optional<double> totalMetres{};
    std::optional<QString> donationUrl{};
    std::optional<RaceConfiguration> configuration{};
    std::optional<QString> visibility{}; // "public", "unlisted", "private" as the service says
    std::optional<QString> configurationNotice{};
    QString title{};
    QString mode{};                      // "live" or "demo"
    QString club{};
    double goal = 0;                     // metres
    std::optional<std::int64_t> teamCount{};
    std::optional<double> raceDistance{}; // metres

    void toJson(json::Writer &w) const;
    static ConnectedEvent fromJson(const json::Value &v);
    // Every field: absent equals only absent, NaN equals nothing.
    friend bool operator==(const ConnectedEvent &, const ConnectedEvent &) = default;
};

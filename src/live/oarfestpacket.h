#pragma once

// One live packet: the JSON body of an ingest request and an element of the offline queue in
// the broadcast state file. A packet is a live frame of a race (every boat's position and
// statistics, and the metres credited to each rower so far) or a setup packet describing the
// session between races. Keys are the field names; absent optionals are left out.

#include "live/oarfestcontribution.h"
#include "model/raceconfiguration.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class LiveStatRange;

namespace json {
class Writer;
class Value;
} // namespace json

// Minimum, maximum and average of one live statistic of a boat over the current race.
struct BroadcastRange
{
    std::optional<double> minimum{};
    std::optional<double> maximum{};
    std::optional<double> average{};

    BroadcastRange() = default;
    BroadcastRange(std::optional<double> minimum, std::optional<double> maximum, std::optional<double> average)
        : minimum(minimum), maximum(maximum), average(average)
    {
    }
    // The session engine's running statistic: its extremes and its time-weighted average.
    explicit BroadcastRange(const LiveStatRange &range);

    void toJson(json::Writer &w) const;
    static BroadcastRange fromJson(const json::Value &v);
    friend bool operator==(const BroadcastRange &, const BroadcastRange &) = default;
};

// One line of the race: an erg, a pace boat or a team.
struct BroadcastBoat
{
    std::optional<QString> longName{}; // a crew's long description
    QString id{};                      // UUID text of the erg, pace boat or team
    QString name{};
    QString team{};                    // empty when the boat rows for no team
    double metres = 0;                 // in the current piece
    double split = 0;                  // seconds per 500 m
    double spm = 0;                    // strokes per minute
    bool paceBoat = false;
    bool live = false;                 // racing with current data
    std::optional<double> finishSeconds{}; // piece time at the finish; absent while rowing
    BroadcastRange rateRange{};
    BroadcastRange splitRange{};
    std::optional<QString> club{};
    std::optional<QString> teamId{};   // absent for an individual
    std::optional<QString> color{};    // "#" and six hexadecimal digits
    std::optional<bool> scratched{};

    void toJson(json::Writer &w) const;
    static BroadcastBoat fromJson(const json::Value &v);
    friend bool operator==(const BroadcastBoat &, const BroadcastBoat &) = default;
};

// One team of the race setup.
struct BroadcastTeam
{
    QString id{};   // UUID text of the crew
    QString name{};
    std::optional<QList<QString>> lineup{}; // rower names in seat order

    void toJson(json::Writer &w) const;
    static BroadcastTeam fromJson(const json::Value &v);
    friend bool operator==(const BroadcastTeam &, const BroadcastTeam &) = default;
};

// The session's setup as spectators need it.
struct BroadcastSetup
{
    std::optional<RaceConfiguration> configuration{};
    QList<BroadcastTeam> teams{};
    QString displayMode{};   // as the session engine names it
    std::int64_t amount = 0; // whole metres or seconds, per the piece's unit
    std::int64_t repetitions = 0;
    std::int64_t rest = 0;   // whole seconds between repetitions
    QString specialMode{};   // "none", "strokeSeat" or "teamStrokeSeat"

    void toJson(json::Writer &w) const;
    static BroadcastSetup fromJson(const json::Value &v);
    friend bool operator==(const BroadcastSetup &, const BroadcastSetup &) = default;
};

// One sequenced snapshot sent to the live service.
struct OarfestPacket
{
    std::int64_t version = 1;
    QString sourceId{};       // UUID text of the sending broadcast state
    QString raceId{};         // UUID text of the race; "setup" for a setup packet
    std::int64_t sequence = 0; // one more than the previous packet from this source
    QString raceName{};
    QString phase{};          // "idle", "countdown", "rowing", "paused" or "finished"
    bool demo = false;
    double elapsed = 0;       // piece time in seconds
    double goal = 0;          // the piece's total in its unit
    QString unit{};           // "metres" or "seconds"
    QList<OarfestContribution> contributions{}; // empty in a setup packet
    QList<BroadcastBoat> boats{};
    std::optional<BroadcastSetup> setup{};
    // The end of the countdown in milliseconds since 1970-01-01 00:00 UTC (not the system's
    // usual seconds since 2001); absent in a setup packet.
    std::optional<double> startsAt{};

    void toJson(json::Writer &w) const;
    static OarfestPacket fromJson(const json::Value &v);
    friend bool operator==(const OarfestPacket &, const OarfestPacket &) = default;
};

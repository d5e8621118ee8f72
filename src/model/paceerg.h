#pragma once

// A pace boat: a simulated competitor that rows a fixed pace or replays a recorded result.

#include "model/results.h"

#include "platform/json.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <cstdint>
#include <optional>

struct Workout;

struct PaceErg
{
    // The paces a fixed-pace boat may row, seconds per 500 m (one second to a day): any pace
    // a person means, a sprint no rower manages or a crawl included. Far outside them the
    // figures run away: a pace near zero sends a timed piece to infinite metres, and one of
    // more than a day never reaches 500 m in the longest piece a workout holds.
    static constexpr double kFastestPace = 1;
    static constexpr double kSlowestPace = 86'400;

    QUuid id = QUuid::createUuid();
    QString name{};
    double pace = 0;                              // fixed pace, seconds per 500 m
    std::optional<QList<ReplayPoint>> recording{}; // a result to replay, points in increasing time
    std::optional<QString> source{};              // where the recording came from; free text
    bool enabled = true;
    std::optional<std::int64_t> strokeRate{};     // strokes per minute; above 0 lets it lead as a stroke seat

    // A recording is present, even an empty one (which still rows the fixed pace).
    [[nodiscard]] bool isReplay() const { return recording.has_value(); }

    // Metres rowed `at` seconds into the piece, ignoring the workout's intervals: along the
    // recording (interpolated, held at its ends) or at the fixed pace. Negative or NaN times
    // count as 0.
    [[nodiscard]] double metres(double at) const;

    // Metres rowed `at` seconds into `workout`: a fixed-pace boat rows each repetition's work,
    // stands still through each rest and stops after the last repetition; a replay follows its
    // recording whatever the workout.
    [[nodiscard]] double metres(double at, const Workout &workout) const;

    // A pace a fixed-pace boat may row: kFastestPace to kSlowestPace.
    [[nodiscard]] static bool isRowablePace(double secondsPer500);
    // A boat that follows a recording moves by it whatever its pace; one of a fixed pace needs a
    // rowable one, or 0 (a new boat's, which stands still).
    [[nodiscard]] bool hasRowablePace() const { return isReplay() || pace == 0 || isRowablePace(pace); }

    // The operator's typed target pace, seconds per 500 m: "1:45", "105", "2:00.5", "0:30"
    // (white space around it ignored). Absent for a text that is not one or two numbers, seconds
    // of 60 or more, a negative part, or a pace that is not rowable.
    [[nodiscard]] static std::optional<double> parseSplit(QStringView text);

    // Every key is required in the file form except the three optional fields.
    void toJson(json::Writer &w) const;
    static PaceErg fromJson(const json::Value &v);

    friend bool operator==(const PaceErg &, const PaceErg &) = default;
};

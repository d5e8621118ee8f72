#pragma once

#include "platform/json.h"

#include <QObject>

#include <QList>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

class QLocale;
struct Erg;
struct PaceErg;

namespace WorkoutEnums {
Q_NAMESPACE

// Whether a workout's amount counts metres or seconds.
enum class WorkUnit { metres, seconds };

// The stroke-seat game: everyone follows one seat, or each team its own.
enum class SpecialMode { none, strokeSeat, teamStrokeSeat };

// How a team's members make its score (the rules live with the results).
enum class TeamScoring { best, slowest, average, cumulative };

Q_ENUM_NS(WorkUnit)
Q_ENUM_NS(SpecialMode)
Q_ENUM_NS(TeamScoring)

} // namespace WorkoutEnums

using WorkUnit = WorkoutEnums::WorkUnit;
using SpecialMode = WorkoutEnums::SpecialMode;
using TeamScoring = WorkoutEnums::TeamScoring;

template<>
struct json::EnumTexts<WorkUnit>
{
    static constexpr std::pair<WorkUnit, std::string_view> items[] = {
        {WorkUnit::metres, "metres"}, {WorkUnit::seconds, "seconds"}};
};

template<>
struct json::EnumTexts<SpecialMode>
{
    static constexpr std::pair<SpecialMode, std::string_view> items[] = {
        {SpecialMode::none, "none"}, {SpecialMode::strokeSeat, "strokeSeat"}, {SpecialMode::teamStrokeSeat, "teamStrokeSeat"}};
};

template<>
struct json::EnumTexts<TeamScoring>
{
    static constexpr std::pair<TeamScoring, std::string_view> items[] = {
        {TeamScoring::best, "best"}, {TeamScoring::slowest, "slowest"},
        {TeamScoring::average, "average"}, {TeamScoring::cumulative, "cumulative"}};
};

// The text menus and results show: "Fastest", "Slowest", "Average", "Team total".
[[nodiscard]] QString title(TeamScoring scoring);

// One piece the room rows: a distance or a time, optionally repeated with rests, capped by a
// time limit, played as a stroke-seat game. Amounts and times are whole numbers as the files
// hold them; the bounds of isValid() are also what a monitor may be programmed with.
struct Workout
{
    std::optional<QString> workoutTitle{};          // typed by the operator; blank counts as none
    std::optional<std::int64_t> automaticNameIndex{}; // number of the automatic title
    std::optional<std::int64_t> timeLimitSeconds{}; // cap of the whole piece
    QString name = QStringLiteral("2,000 m race");
    WorkUnit unit = WorkUnit::metres;
    std::int64_t amount = 2000;                     // metres or seconds of one repetition
    std::int64_t repetitions = 1;
    std::int64_t rest = 60;                         // seconds between repetitions
    std::optional<SpecialMode> specialMode{};       // absent: none
    std::optional<QUuid> strokeSeatId{};            // erg or pace boat everyone follows (strokeSeat)
    // Per team, the erg or pace boat it follows (teamStrokeSeat); keyed by teamStrokeSeatKey().
    std::optional<std::map<QString, QUuid>> teamStrokeSeats{};
    std::optional<TeamScoring> teamScoring{};       // absent: the unit's default

    // Limit 1…86,400 s when set; amount 1…100,000 m or 1…86,400 s; 1…20 repetitions; rest 0…3,600 s.
    [[nodiscard]] bool isValid() const;

    [[nodiscard]] QString workoutTypeName() const;     // "Intervals", "Time" or "Distance"
    [[nodiscard]] QString defaultWorkoutTitle() const; // type name, plus " n" when the index n > 1
    [[nodiscard]] QString displayWorkoutTitle() const; // the trimmed title, else the default one

    // One line such as "4 × 500 m · 1:00 rest · 20:00 limit"; metres are grouped the locale's way.
    [[nodiscard]] QString summary(const QLocale &locale) const;

    // The longest a group workout of this piece may run, in seconds: for a time piece all work
    // and rests, or the time limit when smaller; for a distance piece the time limit, if any.
    [[nodiscard]] std::optional<std::int64_t> durationLimit() const;

    [[nodiscard]] SpecialMode resolvedSpecialMode() const;
    [[nodiscard]] TeamScoring resolvedTeamScoring() const; // time pieces: cumulative; distance: best

    // The erg or pace boat that `erg` follows in the stroke-seat game; absent outside one.
    [[nodiscard]] std::optional<QUuid> strokeSeat(const Erg &erg) const;

    // A copy whose stroke seats name ergs of the roster or pace boats that can lead.
    [[nodiscard]] Workout assigningDefaultStrokeSeats(const QList<Erg> &roster, const QList<PaceErg> &paceBoats) const;

    // The same workouts in the same order; every untitled one gets an automatic index that makes
    // its default title unique in the list, titles compared without regard to case.
    [[nodiscard]] static QList<Workout> uniquelyNamed(QList<Workout> workouts);

    // The five built-in pieces, built once.
    [[nodiscard]] static const QList<Workout> &presets();

    void toJson(json::Writer &w) const;
    static Workout fromJson(const json::Value &v);
    friend bool operator==(const Workout &, const Workout &) = default;
};

// The key of a team's entry in teamStrokeSeats: its id as upper-case UUID text, or
// "individuals" for the ergs without a team.
[[nodiscard]] QString teamStrokeSeatKey(const std::optional<QUuid> &teamId);

// Minutes and two-digit seconds of the whole seconds, with no hour field (3,725 s → "62:05");
// "—" for a negative, infinite or undefined value.
[[nodiscard]] QString clock(double seconds);

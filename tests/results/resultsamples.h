/*
 * Builds the rows and results that tests feed to the result texts, with fixed times and rates so
 * that expected strings can be written out by hand. The row builders give each row a fresh id, and
 * their rows go into distancePiece or timePiece. The functions are inline so that several test
 * sources can include them.
 */
#pragma once

#include "model/results.h"
#include "results/resulttexts.h"

#include <QLocale>
#include <QTimeZone>

// Result rows as the session engine writes them, and the English style the texts are checked in.
namespace samples {

inline TextStyle english()
{
    return TextStyle{QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()};
}

// A rower who took part: the engine gives every one the stroke-seat flag.
inline ResultRow rower(const QString &name, double metres, std::optional<double> finish = std::nullopt,
                       std::optional<QString> team = std::nullopt)
{
    ResultRow row;
    row.id = QUuid::createUuid();
    row.name = name;
    row.teamName = std::move(team);
    row.metres = metres;
    // Without a finish the row still has 400 elapsed seconds, while finishSeconds stays empty.
    row.seconds = finish.value_or(400);
    row.finishSeconds = finish;
    row.averageRate = 28;
    row.isStrokeSeat = false;
    return row;
}

// Leaves isStrokeSeat and the team unset, which sets these rows apart from a rower's, whose flag
// is present but false.
inline ResultRow paceBoat(const QString &name, double metres, std::optional<double> finish = std::nullopt)
{
    ResultRow row;
    row.id = QUuid::createUuid();
    row.name = name;
    row.metres = metres;
    row.seconds = finish.value_or(400);
    row.finishSeconds = finish;
    row.averageRate = 24;
    return row;
}

// Sets no metres or times, so those keep the defaults of ResultRow.
inline ResultRow didNotRow(const QString &name, const QString &status, std::optional<QString> team = std::nullopt)
{
    ResultRow row;
    row.id = QUuid::createUuid();
    row.name = name;
    row.teamName = std::move(team);
    row.status = status;
    return row;
}

inline SessionResult distancePiece(QList<ResultRow> rows, std::int64_t metres = 2000)
{
    SessionResult result;
    result.workout.name = QStringLiteral("2,000 m race");
    result.workout.unit = WorkUnit::metres;
    result.workout.amount = metres;
    result.date = 760'000'000; // 2025-01-31 07:06:40 UTC
    result.rows = std::move(rows);
    return result;
}

inline SessionResult timePiece(QList<ResultRow> rows)
{
    // Keeps the date and rows of distancePiece and replaces the whole workout description; 600
    // seconds are the ten minutes in the name.
    SessionResult result = distancePiece(std::move(rows));
    result.workout.name = QStringLiteral("Ten minutes");
    result.workout.unit = WorkUnit::seconds;
    result.workout.amount = 600;
    return result;
}

} // namespace samples

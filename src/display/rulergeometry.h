#pragma once

// Where the shared distance ruler draws its ticks, labels, finish and leader marker on a canvas
// of a given width: the whole piece from the start (x = 32) to the finish (x = u + 32).

#include <QList>
#include <QString>

struct RulerLabel
{
    double x = 0; // the label's centre
    QString text{};
    friend bool operator==(const RulerLabel &, const RulerLabel &) = default;
};

struct RulerGeometry
{
    double goal = 1;          // the piece's total, at least 1
    double usableWidth = 1;   // u
    double minorStep = 1;     // metres or seconds between minor ticks
    double labelStep = 5;     // between labels
    QList<double> minorTicks{}; // x of each tick 7 pt long
    QList<double> majorTicks{}; // x of each tick 14 pt long, every fifth, and the finish
    QList<RulerLabel> labels{};
    QString endLabel{};         // "2,000 m", or the clock of a time piece
    double endLabelRight = 0; // the end label's trailing edge
    double finishX = 0;
    double markerX = 0;       // the leader triangle's tip
    double flagLeft = 0;      // the checkered flag's left column; the right one is 6 pt on

    friend bool operator==(const RulerGeometry &, const RulerGeometry &) = default;
};

// `totalGoal` metres (a distance piece) or seconds; `width` the canvas width in points;
// `leaderProgress` 0…1. Numbers take the default locale's digit grouping.
[[nodiscard]] RulerGeometry rulerGeometry(double totalGoal, bool metresPiece, double width, double leaderProgress);

// Where the leader marker's tip stands on a ruler drawn for any leader.
[[nodiscard]] double rulerMarkerX(const RulerGeometry &ruler, double leaderProgress);

// The ruler's accessibility label: "Shared ruler. Leading boat 42 percent".
[[nodiscard]] QString rulerAccessibleName(double leaderProgress);

/*
 * Lays out the ruler as plain numbers, scaling the piece linearly onto the width left between
 * fixed margins. rulerGeometry() settles goal and usable width first, because steps, ticks and
 * labels are all worked out from them; rulerMarkerX() needs only a finished geometry to place
 * another leader.
 */
#include "display/rulergeometry.h"

#include "model/workout.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The first of b, 2b, 5b and 10b at least `raw`, with b the power of ten at or below it.
double niceStep(double raw)
{
    // A raw of 25 gives b = 10; 10 and 20 are too small, so the step is 50. The logarithm needs
    // raw above 0, and the caller passes at least 1.
    const double b = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double k : {1.0, 2.0, 5.0, 10.0}) {
        if (k * b >= raw)
            return k * b;
    }
    return 10 * b;
}

QString valueText(double value, bool metresPiece)
{
    return metresPiece ? QLocale().toString(qint64(value)) : clock(value);
}

} // namespace

RulerGeometry rulerGeometry(double totalGoal, bool metresPiece, double width, double leaderProgress)
{
    RulerGeometry g;
    g.goal = std::max(std::isfinite(totalGoal) ? totalGoal : 1.0, 1.0);
    g.usableWidth = std::max(width - 144, 1.0);
    const double G = g.goal;
    const double u = g.usableWidth;
    const auto x = [&](double value) { return value * u / G + 32; };

    // Keeps minor ticks at least 10 points apart. With G = 2000 and u = 800, 25 becomes a step of
    // 50, major is 250, span 325 and the label step 500.
    g.minorStep = niceStep(std::max(10 * G / u, 1.0));
    const double major = 5 * g.minorStep;
    const double span = 130 * G / u; // the value 130 points cover
    g.labelStep = std::max(std::ceil(span / major) * major, major);

    const auto tickCount = qint64(std::floor(G / g.minorStep));
    for (qint64 i = 0; i <= tickCount; ++i) {
        const double at = double(i) * g.minorStep * u / G + 32;
        (i % 5 == 0 ? g.majorTicks : g.minorTicks).append(at);
    }
    const auto labelCount = qint64(std::floor(G / g.labelStep));
    for (qint64 i = 0; i <= labelCount; ++i) {
        const double value = double(i) * g.labelStep;
        // Leaves the last 130 points free for the end label: in the example above 1500 is below
        // 1675 and stays, 2000 is dropped.
        if (value < G - span)
            g.labels.append({x(value), valueText(value, metresPiece)});
    }
    g.finishX = u + 32;
    g.majorTicks.append(g.finishX);
    g.endLabel = metresPiece ? QLocale().toString(qint64(G)) + u" m"_s : clock(G);
    g.endLabelRight = width - 112;
    g.markerX = rulerMarkerX(g, leaderProgress);
    g.flagLeft = width - 118;
    return g;
}

QString rulerAccessibleName(double leaderProgress)
{
    return u"Shared ruler. Leading boat "_s + QString::number(qint64(std::floor(leaderProgress * 100))) + u" percent"_s;
}

double rulerMarkerX(const RulerGeometry &ruler, double leaderProgress)
{
    return std::clamp(leaderProgress, 0.0, 1.0) * ruler.usableWidth + 32;
}

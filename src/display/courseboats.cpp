#include "display/courseboats.h"

#include "display/rowtexts.h"
#include "model/racezoom.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

bool zoomEnabled(const RaceView &v)
{
    return tracksLeaders(v.zoomMode, v.zoomClock - v.zoomCycleStart);
}

PerformanceRank ergRank(const RaceView &v, const Erg &erg)
{
    if (v.ranksIndexed) {
        if (const auto known = v.ergStandings.constFind(erg.id); known != v.ergStandings.cend())
            return known->rank;
    }
    if (!v.hasRaceDistance())
        return {};
    PerformanceRank rank{.metres = v.metres.value(erg.id, 0.0)};
    // Finishers all stand at the full distance, so only their finish times tell them apart:
    // that holds while paused and over the results too, or places there would follow the ids.
    if (v.metresPiece() && v.progress.value(erg.id, 0.0) >= 1.0) {
        if (const auto finish = v.finishTimes.constFind(erg.id); finish != v.finishTimes.cend())
            rank.finishSeconds = *finish;
    }
    return rank;
}

double paceMetresAt(const RaceView &v, const PaceErg &boat, double seconds)
{
    const double metres = boat.metres(seconds, v.sessionWorkout);
    if (v.metresPiece() && v.totalGoal >= 1)
        return std::min(metres, v.totalGoal);
    return metres;
}

double paceMetres(const RaceView &v, const PaceErg &boat)
{
    return paceMetresAt(v, boat, v.paceSeconds());
}

PerformanceRank paceRank(const RaceView &v, const PaceErg &boat)
{
    const double t = v.paceSeconds();
    const auto at = [&](double seconds) { return paceMetresAt(v, boat, seconds); };
    PerformanceRank rank{.metres = at(t)};
    if (v.hasRaceDistance() && v.metresPiece() && rank.metres >= v.totalGoal) {
        double low = 0;
        double high = t;
        for (int i = 0; i < 40; ++i) {
            const double mid = (low + high) / 2;
            if (at(mid) >= v.totalGoal)
                high = mid;
            else
                low = mid;
        }
        rank.finishSeconds = high;
    }
    return rank;
}

namespace {

// A rank as the standing compares it: a comparison that a value which is not a number made
// false both ways would tie that boat with every other, and the sorts would disagree.
PerformanceRank comparable(const PerformanceRank &rank)
{
    PerformanceRank key = rank;
    if (std::isnan(key.metres))
        key.metres = -std::numeric_limits<double>::infinity();
    if (key.finishSeconds && std::isnan(*key.finishSeconds))
        key.finishSeconds.reset();
    return key;
}

} // namespace

bool standsAhead(const PerformanceRank &a, const QString &aId, const PerformanceRank &b, const QString &bId)
{
    const PerformanceRank x = comparable(a);
    const PerformanceRank y = comparable(b);
    if (x.leads(y))
        return true;
    if (y.leads(x))
        return false;
    return aId < bId;
}

bool boatPrecedes(const ZoomBoat &a, const ZoomBoat &b)
{
    return standsAhead(a.rank, a.id, b.rank, b.id);
}

BoatFigures ergFigures(const RaceView &v, const Erg &erg)
{
    const Metrics &m = v.reading(erg.id);
    const bool resting = m.workoutState == 3 || m.intervalType == 2;
    BoatFigures figures{.pace = m.pace, .rate = m.strokeRate};
    if (erg.isDemo) {
        figures.live = !resting;
    } else {
        const bool connected = v.connection.value(erg.id).isConnected();
        const bool fresh = m.updatedAt && v.zoomClock - *m.updatedAt < kFreshSeconds;
        figures.live = connected && fresh && !resting;
    }
    return figures;
}

bool onCourse(const RaceView &v, const Erg &erg)
{
    return v.isActive() ? v.entryIds.contains(erg.id) : v.selected.contains(erg.id);
}

ZoomBoat ergBoat(const RaceView &v, const Erg &erg)
{
    const Metrics &m = v.reading(erg.id);
    const bool connected = v.connection.value(erg.id).isConnected();
    const bool resting = m.workoutState == 3 || m.intervalType == 2;
    const bool fresh = m.updatedAt && v.zoomClock - *m.updatedAt < kFreshSeconds;
    const BoatFigures figures = ergFigures(v, erg);

    ZoomBoat boat{.id = rowId(u"erg:", erg.id), .name = erg.displayName(), .color = v.ergColor(erg),
                  .rank = ergRank(v, erg), .pace = figures.pace, .rate = figures.rate, .live = figures.live};
    if (erg.isDemo)
        boat.status = resting ? u"Resting"_s : QString();
    else if (!connected)
        boat.status = u"Disconnected · last known position"_s;
    else if (!fresh)
        boat.status = u"Waiting for live data · last known position"_s;
    else
        boat.status = resting ? u"Resting"_s : QString();

    if (!v.hasRaceDistance() && !v.busy) {
        const auto reading = v.metreReadings.constFind(erg.id);
        const double n = reading != v.metreReadings.cend() ? reading->metres : m.distance;
        const bool readingFresh = reading != v.metreReadings.cend() && v.zoomClock - reading->receivedAt < kFreshSeconds;
        if (!erg.isDemo && !connected)
            boat.status = u"Erg disconnected"_s;
        else if (erg.isDemo || readingFresh)
            boat.status = u"Erg: "_s + groupedWhole(n) + u" m · warm-up"_s;
        else
            boat.status = u"Waiting for metre data"_s;
    }
    boat.stats = v.liveStats.value(erg.id);
    boat.longName = erg.longName.value_or(QString());
    boat.crewId = erg.teamId;
    return boat;
}

ZoomBoat paceBoat(const RaceView &v, const PaceErg &pace)
{
    const double t = v.paceSeconds();
    const double d = paceMetresAt(v, pace, t) - paceMetresAt(v, pace, std::max(t - 0.5, 0.0));
    ZoomBoat boat{.id = rowId(u"pace:", pace.id), .name = pace.name, .color = DisplayColors::purple,
                  .rank = paceRank(v, pace)};
    if (v.isActive())
        boat.pace = d > 0 ? 250.0 / d : 0;
    else
        boat.pace = pace.pace;
    boat.live = !v.isActive() || d > 0;
    boat.rate = int(pace.strokeRate.value_or(0));
    boat.status = u"Pace boat · target SPM"_s;
    boat.stats = v.liveStats.value(pace.id);
    return boat;
}

QList<ZoomBoat> zoomBoats(const RaceView &v)
{
    QList<ZoomBoat> boats;
    boats.reserve(v.available.size() + v.paceErgs.size());
    for (const Erg &erg : v.available) {
        if (onCourse(v, erg))
            boats.append(ergBoat(v, erg));
    }
    for (const PaceErg &pace : v.paceErgs) {
        if (pace.enabled)
            boats.append(paceBoat(v, pace));
    }
    return sortedBoats(std::move(boats));
}

QList<ZoomBoat> sortedBoats(QList<ZoomBoat> boats)
{
    return sortedBoatsBy(std::move(boats), boatPrecedes);
}

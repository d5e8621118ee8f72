#include "display/leader.h"

#include "display/laneorder.h"
#include "model/results.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

double share(double value, double goal)
{
    if (goal >= 1)
        value /= goal;
    if (std::isnan(value))
        return 0;
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

double laneProgress(const RaceView &v, const Erg &erg)
{
    if (v.ranksIndexed) {
        if (const auto known = v.ergStandings.constFind(erg.id); known != v.ergStandings.cend())
            return known->progress;
    }
    if (!v.isActive() && v.phase != Phase::paused && v.phase != Phase::results)
        return 0;
    if (v.isActive() && v.entryIds.contains(erg.id))
        return v.progress.value(erg.id, 0.0);
    const Metrics &m = v.reading(erg.id);
    return share(v.metresPiece() ? m.distance : m.elapsed, v.totalGoal);
}

double paceProgress(const RaceView &v, const PaceErg &boat)
{
    const double t = v.paceSeconds();
    const double metres = v.isActive() ? boat.metres(t, v.sessionWorkout) : boat.metres(t);
    return share(v.metresPiece() ? metres : t, v.totalGoal);
}

double teamProgress(const RaceView &v, const Crew &crew)
{
    if (v.ranksIndexed) {
        if (const auto known = v.teamStandings.constFind(crew.id); known != v.teamStandings.cend())
            return known->progress;
    }
    const QList<Erg> scored = scoredMembers(v, crew.id);
    QList<double> progress;
    progress.reserve(scored.size());
    for (const Erg &erg : scored)
        progress.append(laneProgress(v, erg));
    return score(v.sessionWorkout.resolvedTeamScoring(), progress);
}

Leader leader(const RaceView &v, const QStringList &topLevelIds)
{
    // Each candidate carries the position of its row (a member its crew's), so that among equal
    // values the higher row wins; a boat without a row comes after every row.
    const auto rowOf = [&topLevelIds](const QString &id) {
        const qsizetype at = topLevelIds.indexOf(id);
        return at < 0 ? std::numeric_limits<qsizetype>::max() : at;
    };
    double best = -1;
    qsizetype bestRow = std::numeric_limits<qsizetype>::max();
    // The palette's id of the best so far (none: a pace boat's purple); its colour is looked up
    // once, for the winner.
    std::optional<QUuid> bestColor;
    bool bestIsPace = false;
    bool anyBest = false;
    Leader result;
    const auto offer = [&](double progress, const std::optional<QUuid> &colorId, bool pace, qsizetype row) {
        if (progress > best || (progress == best && row < bestRow)) {
            best = progress;
            bestRow = row;
            bestColor = colorId;
            bestIsPace = pace;
            anyBest = true;
        }
    };

    if (v.teamDisplay != TeamDisplay::rowers) {
        for (const Crew &crew : v.raceTeams) {
            const qsizetype row = rowOf(rowId(u"team:", crew.id));
            offer(teamProgress(v, crew), crew.id, false, row);
            if (v.teamDisplay == TeamDisplay::grouped && !v.collapsedTeams.contains(crew.id)) {
                const QList<Erg> roster = crewMembers(v, crew.id); // const: read without copying the shared list
                for (const Erg &erg : roster)
                    offer(laneProgress(v, erg), erg.teamId, false, row);
            }
        }
    }
    for (const Erg &erg : v.available) {
        if (v.teamDisplay == TeamDisplay::rowers || !erg.teamId)
            offer(laneProgress(v, erg), erg.teamId ? erg.teamId : erg.id, false, rowOf(rowId(u"erg:", erg.id)));
    }
    for (const PaceErg &pace : v.paceErgs) {
        if (pace.enabled)
            offer(paceProgress(v, pace), std::nullopt, true, rowOf(rowId(u"pace:", pace.id)));
    }
    if (anyBest)
        result.color = bestIsPace ? DisplayColors::purple : v.color(bestColor);
    result.progress = best < 0 ? 0 : std::clamp(best, 0.0, 1.0);
    return result;
}

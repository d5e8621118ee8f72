#include "display/leader.h"

#include "display/courseboats.h"
#include "display/laneorder.h"
#include "model/results.h"
#include "session/uuidtext.h"

#include <QHash>

#include <algorithm>
#include <cmath>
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
    return share(v.metresPiece() ? paceMetres(v, boat) : v.paceSeconds(), v.totalGoal);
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

namespace {

// The largest progress of the boats the lane list can show: crews by score, the members of
// expanded grouped crews, single ergs (every erg in "rowers"), enabled pace boats.
double leaderProgress(const RaceView &v)
{
    double best = -1;
    const auto offer = [&best](double progress) { best = std::max(best, progress); };
    if (v.teamDisplay != TeamDisplay::rowers) {
        for (const Crew &crew : v.raceTeams) {
            offer(teamProgress(v, crew));
            if (v.teamDisplay == TeamDisplay::grouped && !v.collapsedTeams.contains(crew.id)) {
                const QList<Erg> roster = crewMembers(v, crew.id); // const: read without copying the shared list
                for (const Erg &erg : roster)
                    offer(laneProgress(v, erg));
            }
        }
    }
    for (const Erg &erg : v.available) {
        if (v.teamDisplay == TeamDisplay::rowers || !erg.teamId)
            offer(laneProgress(v, erg));
    }
    for (const PaceErg &pace : v.paceErgs) {
        if (pace.enabled)
            offer(paceProgress(v, pace));
    }
    // A value that is not a number never leads; none at all stands at the start.
    return best < 0 || std::isnan(best) ? 0 : std::clamp(best, 0.0, 1.0);
}

// The colour of the leading row, walking the rows in display order: the first row (or expanded
// member) whose progress is above every earlier one's gives it, cyan when no row does. It may
// be another boat's colour than the one that sets the leader's progress: an erg without a row
// counts for the progress only.
QColor leaderColor(const RaceView &v, const QStringList &topLevelIds)
{
    QHash<QUuid, const Crew *> crews;
    for (const Crew &crew : v.raceTeams)
        crews.insert(crew.id, &crew);
    QHash<QUuid, const Erg *> ergs;
    QHash<QUuid, const PaceErg *> paces;
    double best = -1;
    std::optional<QUuid> bestColor; // the palette's id of the best so far (none: a pace boat's purple)
    bool anyBest = false;
    const auto offer = [&](double progress, const std::optional<QUuid> &colorId) {
        if (progress > best) {
            best = progress;
            bestColor = colorId;
            anyBest = true;
        }
    };
    for (const QString &id : topLevelIds) {
        if (id.startsWith(u"team:")) {
            const std::optional<QUuid> uuid = readUuid(QStringView(id).mid(5));
            const Crew *crew = uuid ? crews.value(*uuid) : nullptr;
            if (!crew)
                continue;
            offer(teamProgress(v, *crew), crew->id);
            if (v.teamDisplay == TeamDisplay::grouped && !v.collapsedTeams.contains(crew->id)) {
                const QList<Erg> roster = crewMembers(v, crew->id); // const: read without copying the shared list
                for (const Erg &erg : roster)
                    offer(laneProgress(v, erg), erg.teamId);
            }
        } else if (id.startsWith(u"erg:")) {
            if (ergs.isEmpty()) {
                for (const Erg &erg : v.available)
                    ergs.insert(erg.id, &erg);
            }
            const std::optional<QUuid> uuid = readUuid(QStringView(id).mid(4));
            if (const Erg *erg = uuid ? ergs.value(*uuid) : nullptr)
                offer(laneProgress(v, *erg), erg->teamId ? erg->teamId : erg->id);
        } else if (id.startsWith(u"pace:")) {
            if (paces.isEmpty()) {
                for (const PaceErg &pace : v.paceErgs)
                    paces.insert(pace.id, &pace);
            }
            const std::optional<QUuid> uuid = readUuid(QStringView(id).mid(5));
            if (const PaceErg *pace = uuid ? paces.value(*uuid) : nullptr; pace && pace->enabled)
                offer(paceProgress(v, *pace), std::nullopt);
        }
    }
    if (!anyBest)
        return DisplayColors::cyan;
    return bestColor ? v.color(bestColor) : DisplayColors::purple;
}

} // namespace

Leader leader(const RaceView &v, const QStringList &topLevelIds)
{
    return {.progress = leaderProgress(v), .color = leaderColor(v, topLevelIds)};
}

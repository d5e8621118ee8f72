#include "display/statsboats.h"

#include "display/laneorder.h"

#include <QHash>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// "6 ergs · Average stroke rate and split", written once for each count of members.
QString averagedStatus(qsizetype members)
{
    thread_local QHash<qsizetype, QString> written;
    if (const auto known = written.constFind(members); known != written.cend())
        return *known;
    if (written.size() >= 1024)
        written.clear();
    return *written.insert(members, QString::number(members) + u" ergs · Average stroke rate and split"_s);
}

// A crew's boat from the course boats of its members: their split, rate and freshness averaged.
// It stands where its row stands: by the crew's rank, which the workout's team scoring makes of
// its scored members' metres and finish times, as the lane list ranks it.
ZoomBoat crewBoat(const RaceView &v, const Crew &crew, const QList<BoatFigures> &members)
{
    ZoomBoat boat{.id = rowId(u"team:", crew.id), .name = crew.displayName(), .color = v.color(crew.id),
                  .rank = teamRank(v, crew)};
    double paceSum = 0;
    int paceCount = 0;
    double rateSum = 0;
    int rateCount = 0;
    for (const BoatFigures &member : members) {
        if (!member.live)
            continue;
        boat.live = true;
        if (member.pace > 0) {
            paceSum += member.pace;
            ++paceCount;
        }
        if (member.rate > 0) {
            rateSum += member.rate;
            ++rateCount;
        }
    }
    boat.pace = paceCount > 0 ? paceSum / paceCount : 0;
    boat.rate = rateCount > 0 ? int(std::floor(rateSum / rateCount)) : 0;
    boat.status = members.isEmpty() ? u"Assign erg"_s : averagedStatus(members.size());
    boat.lineup = crew.lineup.value_or(QStringList());
    boat.longName = crew.entryDescription();
    return boat;
}

} // namespace

ZoomBoat teamBoat(const RaceView &v, const Crew &crew, const QHash<QString, const ZoomBoat *> &byId)
{
    QList<BoatFigures> members;
    const QList<Erg> roster = crewMembers(v, crew.id); // const: read without copying the shared list
    for (const Erg &erg : roster) {
        if (const ZoomBoat *boat = byId.value(rowId(u"erg:", erg.id)))
            members.append({.pace = boat->pace, .rate = boat->rate, .live = boat->live});
    }
    return crewBoat(v, crew, members);
}

QList<ZoomBoat> statsBoats(const RaceView &v, const QList<ZoomBoat> &courseBoats)
{
    QList<ZoomBoat> boats;
    if (v.teamDisplay == TeamDisplay::rowers) {
        for (const ZoomBoat &boat : courseBoats) {
            if (!v.scratched.contains(boat.id))
                boats.append(boat);
        }
        return boats;
    }
    boats.reserve(courseBoats.size() + v.raceTeams.size());
    QHash<QString, const ZoomBoat *> byId;
    byId.reserve(courseBoats.size());
    for (const ZoomBoat &boat : courseBoats) {
        byId.insert(boat.id, &boat);
        if (!boat.crewId && !v.scratched.contains(boat.id))
            boats.append(boat);
    }
    for (const Crew &crew : v.raceTeams) {
        const QString key = rowId(u"team:", crew.id);
        if (!v.scratched.contains(key))
            boats.append(teamBoat(v, crew, byId));
    }
    return sortedBoats(std::move(boats));
}

QList<ZoomBoat> statsBoats(const RaceView &v)
{
    if (v.teamDisplay == TeamDisplay::rowers)
        return statsBoats(v, zoomBoats(v));
    // A crew's members show on the board only through the crew's averages: their own boats, with
    // their names, colours and status lines, are not built at all.
    QList<ZoomBoat> boats;
    boats.reserve(v.available.size() + v.paceErgs.size() + v.raceTeams.size());
    for (const Erg &erg : v.available) {
        if (!erg.teamId && onCourse(v, erg) && !v.scratched.contains(rowId(u"erg:", erg.id)))
            boats.append(ergBoat(v, erg));
    }
    for (const PaceErg &pace : v.paceErgs) {
        if (pace.enabled && !v.scratched.contains(rowId(u"pace:", pace.id)))
            boats.append(paceBoat(v, pace));
    }
    for (const Crew &crew : v.raceTeams) {
        if (v.scratched.contains(rowId(u"team:", crew.id)))
            continue;
        QList<BoatFigures> members;
        const QList<Erg> roster = crewMembers(v, crew.id); // const: read without copying the shared list
        for (const Erg &erg : roster) {
            if (onCourse(v, erg))
                members.append(ergFigures(v, erg));
        }
        boats.append(crewBoat(v, crew, members));
    }
    return sortedBoats(std::move(boats));
}

StatsPaging statsPaging(int boatCount, int storedPage)
{
    StatsPaging paging;
    paging.pageCount = boatCount <= kCardsPerPage ? 1 : (boatCount + kCardsPerPage - 1) / kCardsPerPage;
    paging.page = std::clamp(storedPage, 0, paging.pageCount - 1);
    return paging;
}

double statsBoardHeight(double storedHeight, double columnHeight)
{
    return std::min(storedHeight, std::max(230.0, 0.6 * columnHeight));
}

double resizedStatsHeight(double startHeight, double translationY)
{
    return std::min(std::max(startHeight - translationY, 230.0), 420.0);
}

namespace {

std::pair<int, int> entries(int page, int boatCount)
{
    return {page * kCardsPerPage + 1, std::min(page * kCardsPerPage + kCardsPerPage, boatCount)};
}

} // namespace

QString pageDotAccessibleName(int page, int boatCount)
{
    const auto [first, last] = entries(page, boatCount);
    return u"Stats entries "_s + QString::number(first) + u" to "_s + QString::number(last);
}

QString pageDotHelp(int page, int boatCount)
{
    const auto [first, last] = entries(page, boatCount);
    return u"Show entries "_s + QString::number(first) + u"–"_s + QString::number(last);
}

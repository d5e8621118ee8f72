#include "display/statsboats.h"

#include "display/laneorder.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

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

// A member's part in its crew's boat: its figures and the metres it has rowed.
struct MemberBoat
{
    BoatFigures figures;
    double metres = 0;
};

// A crew's boat from its members on the course: it has rowed what they have rowed together, and
// it never has a finish time of its own.
ZoomBoat crewBoat(const RaceView &v, const Crew &crew, const QList<MemberBoat> &members)
{
    ZoomBoat boat{.id = rowId(u"team:", crew.id), .name = crew.displayName(), .color = v.color(crew.id)};
    double paceSum = 0;
    int paceCount = 0;
    double rateSum = 0;
    int rateCount = 0;
    for (const MemberBoat &boatOfMember : members) {
        boat.rank.metres += boatOfMember.metres;
        const BoatFigures &member = boatOfMember.figures;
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

// The board's order: more metres first, then, among boats at the same metres, the earlier finish
// (finishers all stand at the full distance, and only their finish times tell them apart), then
// the id text. A crew's boat has no finish time. Metres or a time that are not a number come last.
constexpr double kNone = std::numeric_limits<double>::infinity(); // no metres or no finish: last

bool standsBefore(const ZoomBoat &a, const ZoomBoat &b)
{
    const auto behind = [](const PerformanceRank &rank) { return std::isnan(rank.metres) ? kNone : -rank.metres; };
    const auto finish = [](const PerformanceRank &rank) {
        const double seconds = rank.finishSeconds.value_or(kNone);
        return std::isnan(seconds) ? kNone : seconds;
    };
    if (behind(a.rank) != behind(b.rank))
        return behind(a.rank) < behind(b.rank);
    if (finish(a.rank) != finish(b.rank))
        return finish(a.rank) < finish(b.rank);
    return a.id < b.id;
}

} // namespace

ZoomBoat teamBoat(const RaceView &v, const Crew &crew, const QHash<QString, const ZoomBoat *> &byId)
{
    QList<MemberBoat> members;
    const QList<Erg> roster = crewMembers(v, crew.id); // const: read without copying the shared list
    for (const Erg &erg : roster) {
        if (const ZoomBoat *boat = byId.value(rowId(u"erg:", erg.id)))
            members.append({.figures = {.pace = boat->pace, .rate = boat->rate, .live = boat->live},
                            .metres = boat->rank.metres});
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
    return sortedBoatsBy(std::move(boats), standsBefore);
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
        QList<MemberBoat> members;
        const QList<Erg> roster = crewMembers(v, crew.id); // const: read without copying the shared list
        for (const Erg &erg : roster) {
            if (onCourse(v, erg))
                members.append({.figures = ergFigures(v, erg), .metres = ergRank(v, erg).metres});
        }
        boats.append(crewBoat(v, crew, members));
    }
    return sortedBoatsBy(std::move(boats), standsBefore);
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

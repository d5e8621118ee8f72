#include "display/lanerows.h"

#include "display/laneorder.h"
#include "display/leader.h"
#include "display/rowtexts.h"
#include "model/results.h"
#include "session/uuidtext.h"

#include <QHash>

using namespace Qt::StringLiterals;

QList<RowRole<LaneRow>> LaneRow::roles()
{
    return {
        {"rowId", &LaneRow::id},
        {"kind", &LaneRow::kind},
        {"groupId", &LaneRow::groupId},
        {"lastInGroup", &LaneRow::lastInGroup},
        {"name", &LaneRow::name},
        {"rowColor", &LaneRow::color},
        {"handleColor", &LaneRow::handleColor},
        {"place", &LaneRow::place},
        {"placeLeads", &LaneRow::placeLeads},
        {"distance", &LaneRow::distance},
        {"distanceLeft", &LaneRow::distanceLeft},
        {"progress", &LaneRow::progress},
        {"compact", &LaneRow::compact},
        {"hasLane", &LaneRow::hasLane},
        {"description", &LaneRow::description},
        {"scratched", &LaneRow::scratched},
        {"figures", &LaneRow::figures},
        {"showsSignal", &LaneRow::showsSignal},
        {"signalText", &LaneRow::signalText},
        {"signalReceiving", &LaneRow::signalReceiving},
        {"signalAccessibleName", &LaneRow::signalAccessibleName},
        {"crewName", &LaneRow::crewName},
        {"crewColor", &LaneRow::crewColor},
        {"crewId", &LaneRow::crewId},
        {"strokeSeatShown", &LaneRow::strokeSeatShown},
        {"isStrokeSeat", &LaneRow::isStrokeSeat},
        {"matchText", &LaneRow::matchText},
        {"makeSeatShown", &LaneRow::makeSeatShown},
        {"makeSeatEnabled", &LaneRow::makeSeatEnabled},
        {"makeSeatHelp", &LaneRow::makeSeatHelp},
        {"memberCount", &LaneRow::memberCount},
        {"teamMatch", &LaneRow::teamMatch},
        {"teamState", &LaneRow::teamState},
        {"chevronShown", &LaneRow::chevronShown},
        {"chevronSymbol", &LaneRow::chevronSymbol},
        {"chevronAccessibleName", &LaneRow::chevronAccessibleName},
        {"menuEnabled", &LaneRow::menuEnabled},
        {"connectTitle", &LaneRow::connectTitle},
        {"participationTitle", &LaneRow::participationTitle},
        {"pieceTitle", &LaneRow::pieceTitle},
        {"paceToggleTitle", &LaneRow::paceToggleTitle},
        {"paceChangesEnabled", &LaneRow::paceChangesEnabled},
    };
}

namespace {

// What every row shares: its place on the board and its menu's enabled state.
struct RowContext
{
    const RaceView &v;
    QHash<QString, int> standing; // row id → index among the board's boats
};

void placeRow(const RowContext &c, LaneRow &row)
{
    const auto at = c.standing.constFind(row.id);
    if (at == c.standing.cend()) {
        row.place = u"—"_s;
        return;
    }
    row.place = u"#"_s + QString::number(*at + 1);
    row.placeLeads = *at == 0;
}

QString blankToEmpty(const QString &text)
{
    return text.trimmed().isEmpty() ? QString() : text;
}

LaneRow ergRow(const RowContext &c, const Erg &erg, bool nested)
{
    const RaceView &v = c.v;
    LaneRow row{.id = rowId(u"erg:", erg.id), .kind = nested ? LaneKind::member : LaneKind::erg,
                .name = erg.displayName(), .color = v.ergColor(erg)};
    row.handleColor = row.color;
    placeRow(c, row);
    const double metres = ergRank(v, erg).metres;
    row.distance = distanceText(metres);
    row.distanceLeft = distanceLeftText(v, metres);
    row.progress = laneProgress(v, erg);
    row.compact = nested;
    row.description = blankToEmpty(erg.longName.value_or(QString()));

    if (v.hasRaceDistance() || v.busy) {
        const Metrics &m = v.reading(erg.id);
        row.figures = liveFigures(m.pace, m.strokeRate);
    } else {
        const ErgSignal signal = ergSignal(v, {erg});
        row.showsSignal = true;
        row.signalText = signal.text;
        row.signalReceiving = signal.receiving;
        row.signalAccessibleName = signal.accessibleName;
    }

    if (v.teamDisplay == TeamDisplay::rowers && erg.teamId) {
        for (const Crew &crew : v.teams) {
            if (crew.id == *erg.teamId) {
                row.crewName = crew.displayName();
                row.crewColor = v.color(crew.id);
                row.crewId = uuidText(crew.id);
                break;
            }
        }
    }

    if (v.sessionWorkout.resolvedSpecialMode() != SpecialMode::none) {
        row.strokeSeatShown = true;
        row.isStrokeSeat = v.sessionWorkout.strokeSeat(erg) == erg.id;
        if (!row.isStrokeSeat) {
            if (v.isActive() || v.hasConsistency.contains(erg.id))
                row.matchText = v.consistencyLabels.value(erg.id);
            row.makeSeatShown = !v.isActive();
            row.makeSeatEnabled = !v.busy;
            row.makeSeatHelp = u"Have the crew follow "_s + erg.displayName();
        }
    }

    row.menuEnabled = v.phase != Phase::programming;
    if (!erg.isDemo)
        row.connectTitle = v.connection.value(erg.id).isConnected() ? u"Disconnect"_s : u"Reconnect"_s;
    row.participationTitle = v.selected.contains(erg.id) ? u"Deactivate"_s : u"Activate"_s;
    if (v.isActive())
        row.pieceTitle = v.takesPart(erg) ? u"Leave piece"_s : u"Join piece"_s;
    return row;
}

LaneRow teamRow(const RowContext &c, const Crew &crew, const QList<Erg> &members)
{
    const RaceView &v = c.v;
    const TeamScoring scoring = v.sessionWorkout.resolvedTeamScoring();
    LaneRow row{.id = rowId(u"team:", crew.id), .kind = LaneKind::team, .name = crew.displayName(),
                .color = v.color(crew.id)};
    row.handleColor = row.color;
    placeRow(c, row);
    const QList<Erg> scored = scoredMembers(v, crew.id);
    // The crew's rank scores its scored members' race metres, as the distance cell does.
    const PerformanceRank rank = teamRank(v, crew);
    row.distance = distanceText(rank.metres);
    row.distanceLeft = distanceLeftText(v, rank.metres);
    row.progress = std::clamp(teamProgress(v, crew), 0.0, 1.0);
    row.description = blankToEmpty(crew.entryDescription());
    row.memberCount = QString::number(members.size());

    if (!v.hasRaceDistance() && !v.busy) {
        const ErgSignal signal = ergSignal(v, members);
        row.showsSignal = true;
        row.signalText = signal.text;
        row.signalReceiving = signal.receiving;
        row.signalAccessibleName = signal.accessibleName;
    } else {
        row.figures = teamScoreLabel(rank.finishSeconds, scoring);
        if (v.sessionWorkout.resolvedSpecialMode() != SpecialMode::none)
            row.teamMatch = consistencyText(v.teamConsistency.value(crew.id));
        row.teamState = teamState(v, scored);
    }

    if (v.teamDisplay == TeamDisplay::grouped) {
        row.chevronShown = true;
        row.chevronSymbol = v.collapsedTeams.contains(crew.id) ? u"chevron.right"_s : u"chevron.down"_s;
    }
    row.chevronAccessibleName = u"Show or hide "_s + row.name + u" rowers"_s;
    return row;
}

LaneRow paceRow(const RowContext &c, const PaceErg &pace)
{
    const RaceView &v = c.v;
    LaneRow row{.id = rowId(u"pace:", pace.id), .kind = LaneKind::pace, .name = pace.name,
                .color = DisplayColors::purple};
    row.handleColor = row.color;
    placeRow(c, row);
    const double t = v.paceSeconds();
    const double metres = v.isActive() ? pace.metres(t, v.sessionWorkout) : pace.metres(t);
    row.distance = distanceText(metres);
    row.distanceLeft = distanceLeftText(v, metres);
    row.progress = paceProgress(v, pace);
    row.hasLane = pace.enabled;
    row.figures = paceBoatFigures(pace);
    row.paceToggleTitle = pace.enabled ? u"Disable"_s : u"Enable"_s;
    row.paceChangesEnabled = !v.busy;
    return row;
}

} // namespace

QList<LaneRow> laneRows(const RaceView &v, const QStringList &topLevelIds, const QList<ZoomBoat> &standings)
{
    RowContext c{v, {}};
    c.standing.reserve(standings.size());
    for (qsizetype i = 0; i < standings.size(); ++i)
        c.standing.insert(standings.at(i).id, int(i));

    QHash<QString, const Crew *> crews;
    for (const Crew &crew : v.teams)
        crews.insert(rowId(u"team:", crew.id), &crew);
    QHash<QString, const PaceErg *> paces;
    for (const PaceErg &pace : v.paceErgs)
        paces.insert(rowId(u"pace:", pace.id), &pace);
    // Grouped crews leave few ergs at the top level: the roster is indexed only when one is.
    QHash<QString, const Erg *> ergs;
    const auto ergOf = [&v, &ergs](const QString &id) -> const Erg * {
        if (!id.startsWith(u"erg:"))
            return nullptr;
        if (ergs.isEmpty()) {
            for (const Erg &erg : v.available)
                ergs.insert(rowId(u"erg:", erg.id), &erg);
        }
        return ergs.value(id);
    };

    QList<LaneRow> rows;
    rows.reserve(v.available.size() + v.teams.size() + v.paceErgs.size());
    for (const QString &id : topLevelIds) {
        const qsizetype first = rows.size();
        if (const Crew *crew = crews.value(id)) {
            const QList<Erg> members = rankedErgs(v, crewMembers(v, crew->id));
            rows.append(teamRow(c, *crew, members));
            if (v.teamDisplay == TeamDisplay::grouped && !v.collapsedTeams.contains(crew->id)) {
                for (const Erg &erg : members)
                    rows.append(ergRow(c, erg, true));
            }
        } else if (const Erg *erg = ergOf(id)) {
            rows.append(ergRow(c, *erg, false));
        } else if (const PaceErg *pace = paces.value(id)) {
            rows.append(paceRow(c, *pace));
        }
        const bool scratched = v.scratched.contains(id);
        for (qsizetype i = first; i < rows.size(); ++i) {
            rows[i].groupId = id;
            rows[i].scratched = scratched;
            rows[i].lastInGroup = i == rows.size() - 1;
        }
    }
    return rows;
}

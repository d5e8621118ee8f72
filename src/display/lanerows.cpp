/*
 * Builds the lane list's rows from a RaceView. laneRows() walks the top-level ids, finds the crew,
 * erg or pace boat behind each and adds its row, followed by member rows when a grouped crew is
 * open. The fixed part comes from an earlier row with the same id or is built anew; the live part
 * is then written over it. A copied row still holds its old live values, so the live functions
 * must set or clear whatever may have changed. Earlier rows may be passed only if
 * sameFixedRowInputs() holds for the two views; laneRows() does not check this.
 */
#include "display/lanerows.h"

#include "display/earlierrows.h"
#include "display/laneorder.h"
#include "display/leader.h"
#include "display/rowtexts.h"
#include "model/results.h"
#include "session/uuidtext.h"

#include <QHash>

using namespace Qt::StringLiterals;

// liveRoles() looks roles up by these names, so renaming one that it lists means changing both
// places.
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
    };
}

namespace {

// What every row shares: its place on the board and its menu's enabled state.
struct RowContext
{
    // Held by reference, so a context must not outlive the view it was made for.
    const RaceView &v;
    QHash<QString, int> standing; // row id → index among the board's boats
};

void placeRow(const RowContext &c, LaneRow &row)
{
    const auto at = c.standing.constFind(row.id);
    // Both place fields are written on either path, because a reused row may have been on the
    // board, or leading, a moment ago.
    if (at == c.standing.cend()) {
        row.place = u"—"_s;
        row.placeLeads = false;
        return;
    }
    row.place = placeText(*at);
    row.placeLeads = *at == 0;
}

QString blankToEmpty(const QString &text)
{
    // Only wholly blank text is emptied; other text is returned as it is, outer spaces included.
    return text.trimmed().isEmpty() ? QString() : text;
}

void showSignal(LaneRow &row, const ErgSignal &signal)
{
    row.showsSignal = true;
    row.signalText = signal.text;
    row.signalReceiving = signal.receiving;
    row.signalAccessibleName = signal.accessibleName;
}

void clearSignal(LaneRow &row)
{
    row.showsSignal = false;
    row.signalText.clear();
    row.signalReceiving = false;
    row.signalAccessibleName.clear();
}

// Each kind of row in two parts: what only the roster, the settings and the run's phase decide
// (`…Fixed`, see sameFixedRowInputs()), and what the readings and the clock move (`…Live`, every
// live role). A row built before from the same fixed inputs needs only its live part again.

LaneRow ergFixed(const RaceView &v, const Erg &erg, bool nested)
{
    LaneRow row{.id = rowId(u"erg:", erg.id), .kind = nested ? LaneKind::member : LaneKind::erg,
                .name = erg.displayName(), .color = v.ergColor(erg)};
    row.handleColor = row.color;
    row.compact = nested;
    row.description = blankToEmpty(erg.longName.value_or(QString()));

    // The crew button belongs to the "rowers" display, where no crew row stands above the erg. If
    // the crew is not found the name stays empty, which means no button.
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

    // Without a special mode the whole cell stays hidden. The erg holding the seat is only marked;
    // the others get the button while no piece is active, and it is disabled while the view is
    // busy.
    if (v.sessionWorkout.resolvedSpecialMode() != SpecialMode::none) {
        row.strokeSeatShown = true;
        row.isStrokeSeat = v.sessionWorkout.strokeSeat(erg) == erg.id;
        if (!row.isStrokeSeat) {
            row.makeSeatShown = !v.isActive();
            row.makeSeatEnabled = !v.busy;
            row.makeSeatHelp = u"Have the crew follow "_s + erg.displayName();
        }
    }

    row.menuEnabled = v.phase != Phase::programming;
    row.participationTitle = v.selected.contains(erg.id) ? u"Deactivate"_s : u"Activate"_s;
    if (v.isActive())
        row.pieceTitle = v.takesPart(erg) ? u"Leave piece"_s : u"Join piece"_s;
    return row;
}

void ergLive(const RowContext &c, const Erg &erg, LaneRow &row)
{
    const RaceView &v = c.v;
    placeRow(c, row);
    // Read once, so that the distance and the distance left are worked out from the same figure.
    const double metres = ergRank(v, erg).metres;
    row.distance = distanceText(metres);
    row.distanceLeft = distanceLeftText(v, metres);
    row.progress = laneProgress(v, erg);

    // Figures and signal share one cell, so each branch also clears what the other wrote on an
    // earlier pass.
    if (v.hasRaceDistance() || v.busy) {
        const Metrics &m = v.reading(erg.id);
        row.figures = liveFigures(m.pace, m.strokeRate);
        clearSignal(row);
    } else {
        row.figures.clear();
        showSignal(row, ergSignal(v, {erg}));
    }

    row.matchText.clear();
    // Reads two flags set by ergFixed(), so the fixed part has to be in place first. The seat
    // holder gets no match text, as the others are matched against it; outside an active piece,
    // the text needs an entry in hasConsistency.
    if (row.strokeSeatShown && !row.isStrokeSeat && (v.isActive() || v.hasConsistency.contains(erg.id)))
        row.matchText = v.consistencyLabels.value(erg.id);

    if (erg.isDemo)
        row.connectTitle.clear();
    else
        row.connectTitle = v.connection.value(erg.id).isConnected() ? u"Disconnect"_s : u"Reconnect"_s;
}

LaneRow teamFixed(const RaceView &v, const Crew &crew, const QList<Erg> &members)
{
    LaneRow row{.id = rowId(u"team:", crew.id), .kind = LaneKind::team, .name = crew.displayName(),
                .color = v.color(crew.id)};
    row.handleColor = row.color;
    row.description = blankToEmpty(crew.entryDescription());
    // Counts the whole crew, including members who are not entered and so do not score.
    row.memberCount = QString::number(members.size());
    if (v.teamDisplay == TeamDisplay::grouped) {
        row.chevronShown = true;
        row.chevronSymbol = v.collapsedTeams.contains(crew.id) ? u"chevron.right"_s : u"chevron.down"_s;
    }
    row.chevronAccessibleName = u"Show or hide "_s + row.name + u" rowers"_s;
    return row;
}

void teamLive(const RowContext &c, const Crew &crew, const QList<Erg> &members, LaneRow &row)
{
    const RaceView &v = c.v;
    placeRow(c, row);
    // The crew's rank scores its scored members' race metres, as the distance cell does.
    const PerformanceRank rank = teamRank(v, crew);
    row.distance = distanceText(rank.metres);
    row.distanceLeft = distanceLeftText(v, rank.metres);
    // Held to the 0…1 that the row's progress allows: 1.2 becomes 1 and -0.1 becomes 0.
    row.progress = std::clamp(teamProgress(v, crew), 0.0, 1.0);

    // Cleared up front because the signal branch sets neither, and the other sets the match only
    // in a special mode.
    row.teamMatch.clear();
    row.teamState.clear();
    if (!v.hasRaceDistance() && !v.busy) {
        row.figures.clear();
        showSignal(row, ergSignal(v, members));
    } else {
        clearSignal(row);
        row.figures = teamScoreLabel(rank.finishSeconds, v.sessionWorkout.resolvedTeamScoring());
        if (v.sessionWorkout.resolvedSpecialMode() != SpecialMode::none)
            row.teamMatch = consistencyText(v.teamConsistency.value(crew.id));
        // The state looks at scored members only, whereas the signal above covers the whole crew.
        row.teamState = teamState(v, scoredMembers(v, crew.id));
    }
}

LaneRow paceFixed(const PaceErg &pace)
{
    LaneRow row{.id = rowId(u"pace:", pace.id), .kind = LaneKind::pace, .name = pace.name,
                .color = DisplayColors::purple};
    row.handleColor = row.color;
    row.hasLane = pace.enabled;
    // Figures are a live role for ergs and crews, but a pace boat's line depends only on its own
    // settings. It is therefore written here, and paceLive() leaves it alone.
    row.figures = paceBoatFigures(pace);
    row.paceToggleTitle = pace.enabled ? u"Disable"_s : u"Enable"_s;
    return row;
}

void paceLive(const RowContext &c, const PaceErg &pace, LaneRow &row)
{
    const RaceView &v = c.v;
    placeRow(c, row);
    const double metres = paceMetres(v, pace);
    row.distance = distanceText(metres);
    row.distanceLeft = distanceLeftText(v, metres);
    row.progress = paceProgress(v, pace);
}

} // namespace

QColor withoutSaturation(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // The weights add up to 1, so greys and white keep their value, while pure green becomes a
    // grey of 0.7152 and pure red one of 0.2126.
    const double luminance = 0.2126 * rgb.redF() + 0.7152 * rgb.greenF() + 0.0722 * rgb.blueF();
    return QColor::fromRgbF(float(luminance), float(luminance), float(luminance), rgb.alphaF());
}

QString placeText(int index)
{
    // Sixty places ten times a second: the first hundred are written once.
    static const QList<QString> kWritten = [] {
        QList<QString> texts;
        for (int i = 0; i < 100; ++i)
            texts.append(u"#"_s + QString::number(i + 1));
        return texts;
    }();
    // Index 99 still comes from the list as "#100"; index 100 is past its end and is put together
    // as "#101".
    return index >= 0 && index < kWritten.size() ? kWritten.at(index) : u"#"_s + QString::number(index + 1);
}

// Whatever a …Fixed function reads from the view must be compared here, or a reused row would keep
// an outdated value. The display mode counts twice over: the same erg id is a member row in
// grouped display and a top-level row in "rowers". Scratched ids are compared although laneRows()
// rewrites that flag each time, because liveRoles() does not list it.
bool sameFixedRowInputs(const RaceView &a, const RaceView &b)
{
    return a.phase == b.phase && a.busy == b.busy && a.teamDisplay == b.teamDisplay && a.available == b.available
        && a.teams == b.teams && a.raceTeams == b.raceTeams && a.paceErgs == b.paceErgs
        && a.sessionWorkout == b.sessionWorkout && a.selected == b.selected && a.entryIds == b.entryIds
        && a.collapsedTeams == b.collapsedTeams && a.scratched == b.scratched && a.colors == b.colors
        && a.fallbackColor == b.fallbackColor;
}

QList<LaneRow> laneRows(const RaceView &v, const QStringList &topLevelIds, const QList<ZoomBoat> &standings,
                        const QList<LaneRow> *earlier)
{
    RowContext c{v, {}};
    c.standing.reserve(standings.size());
    // The index in the standings becomes the place: the third boat has index 2 and shows "#3".
    for (qsizetype i = 0; i < standings.size(); ++i)
        c.standing.insert(standings.at(i).id, int(i));

    // These maps hold pointers into the view's own lists, which stay put during the call; none of
    // them leaves this function.
    QHash<QString, const Crew *> crews;
    for (const Crew &crew : v.teams)
        crews.insert(rowId(u"team:", crew.id), &crew);
    QHash<QString, const PaceErg *> paces;
    for (const PaceErg &pace : v.paceErgs)
        paces.insert(rowId(u"pace:", pace.id), &pace);
    // Grouped crews leave few ergs at the top level: the roster is indexed only when one is.
    QHash<QString, const Erg *> ergs;
    // The prefix is tested before the index is built, so an id of another kind never causes the
    // roster to be indexed.
    const auto ergOf = [&v, &ergs](const QString &id) -> const Erg * {
        if (!id.startsWith(u"erg:"))
            return nullptr;
        if (ergs.isEmpty()) {
            for (const Erg &erg : v.available)
                ergs.insert(rowId(u"erg:", erg.id), &erg);
        }
        return ergs.value(id);
    };

    // With no earlier rows, find() returns none each time and every row is built in full.
    EarlierRows before(earlier);
    QList<LaneRow> rows;
    rows.reserve(v.available.size() + v.teams.size() + v.paceErgs.size());
    // Each row is copied once, into its place, and its live part written there.
    const auto addRow = [&](const QString &id, const auto &fixed) -> LaneRow & {
        // The number of rows so far is the position the new row will take, so an unchanged list is
        // matched place by place without a lookup by id.
        if (const LaneRow *earlierRow = before.find(id, rows.size()))
            rows.append(*earlierRow);
        else
            rows.append(fixed());
        // The reference is good only until the next append, which may move the rows; the callers
        // finish with it in the same statement.
        return rows.last();
    };
    const auto addErg = [&](const Erg &erg, bool nested) {
        ergLive(c, erg, addRow(rowId(u"erg:", erg.id), [&] { return ergFixed(v, erg, nested); }));
    };
    for (const QString &id : topLevelIds) {
        const qsizetype first = rows.size();
        if (const Crew *crew = crews.value(id)) {
            // Members are gathered even for a collapsed crew, since its own row needs their count
            // and signal. Their ranked order is also the order of the nested rows.
            const QList<Erg> members = rankedErgs(v, crewMembers(v, crew->id));
            teamLive(c, *crew, members, addRow(id, [&] { return teamFixed(v, *crew, members); }));
            if (v.teamDisplay == TeamDisplay::grouped && !v.collapsedTeams.contains(crew->id)) {
                for (const Erg &erg : members)
                    addErg(erg, true);
            }
        } else if (const Erg *erg = ergOf(id)) {
            addErg(*erg, false);
        } else if (const PaceErg *pace = paces.value(id)) {
            paceLive(c, *pace, addRow(id, [&] { return paceFixed(*pace); }));
        }
        // Looked up by the top-level id, so member rows are greyed along with their crew.
        const bool scratched = v.scratched.contains(id);
        // Covers just the rows this id added. A crew at 4 with members at 5 and 6 runs from 4 to
        // 6, and only row 6 ends the group; an id that matched nothing added no row, so the loop
        // does not run.
        for (qsizetype i = first; i < rows.size(); ++i) {
            rows[i].groupId = id;
            rows[i].scratched = scratched;
            rows[i].lastInGroup = i == rows.size() - 1;
        }
    }
    return rows;
}

const QList<qsizetype> &LaneRow::liveRoles()
{
    // Must list every role that a …Live function can change. lastInGroup is here as well, because
    // a change of rank among the members can put another row at the end of the group.
    static const QList<qsizetype> columns = LaneListModel::roleColumns(
        {"lastInGroup", "place", "placeLeads", "distance", "distanceLeft", "progress", "figures", "showsSignal",
         "signalText", "signalReceiving", "signalAccessibleName", "matchText", "teamMatch", "teamState",
         "connectTitle"});
    return columns;
}

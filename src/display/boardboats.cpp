/*
 * Works out what the statistics and course boards show from boats already in standing order.
 * boardBoats() gives each boat its place, gap and finished texts, reusing some from the previous
 * run. courseBoard() then copies the leading rows and sets their courseFraction, which
 * boardBoats() leaves at 0. courseRowsThatFit() and courseRowSizing() share the 85-point smallest
 * row: one turns a height into a count, the other a height and a count into sizes.
 */
#include "display/boardboats.h"

#include "display/earlierrows.h"
#include "display/lanerows.h"
#include "display/rowtexts.h"
#include "model/erg.h"
#include "model/pacetext.h"
#include "model/racezoom.h"
#include "model/workout.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

QList<RowRole<BoardBoat>> BoardBoat::roles()
{
    // finishSeconds has no role of its own; it reaches a view through statusText and boardStatus.
    return {
        {"boatId", &BoardBoat::id},   {"name", &BoardBoat::name},     {"boatColor", &BoardBoat::color},
        {"position", &BoardBoat::position}, {"metres", &BoardBoat::metres}, {"gap", &BoardBoat::gap},
        {"pace", &BoardBoat::pace},   {"rate", &BoardBoat::rate},     {"status", &BoardBoat::status},
        {"live", &BoardBoat::live},   {"lineup", &BoardBoat::lineup}, {"longName", &BoardBoat::longName},
        {"positionText", &BoardBoat::positionText}, {"rateText", &BoardBoat::rateText},
        {"splitText", &BoardBoat::splitText},       {"metresText", &BoardBoat::metresText},
        {"behindText", &BoardBoat::behindText},     {"statusText", &BoardBoat::statusText},
        {"lineupText", &BoardBoat::lineupText},     {"boardTitle", &BoardBoat::boardTitle},
        {"boardMetres", &BoardBoat::boardMetres},   {"boardSplit", &BoardBoat::boardSplit},
        {"boardRate", &BoardBoat::boardRate},       {"boardStatus", &BoardBoat::boardStatus},
        {"courseFraction", &BoardBoat::courseFraction},
    };
}

// The names have to match those in roles(). boardTitle is listed because it carries the place,
// while lineupText is not, since it follows from the lineup alone. A role added later whose value
// moves with the readings belongs here too.
const QList<qsizetype> &BoardBoat::liveRoles()
{
    // Not the id, name, colour, lineup or long name: the roster, crews and palette decide those.
    static const QList<qsizetype> columns = BoardBoatListModel::roleColumns(
        {"position", "metres", "gap", "pace", "rate", "status", "live", "positionText", "rateText", "splitText",
         "metresText", "behindText", "statusText", "boardTitle", "boardMetres", "boardSplit", "boardRate",
         "boardStatus", "courseFraction"});
    return columns;
}

QList<RowRole<PageDot>> PageDot::roles()
{
    return {
        {"page", &PageDot::id},
        {"current", &PageDot::current},
        {"accessibleName", &PageDot::accessibleName},
        {"help", &PageDot::help},
    };
}

namespace {

// "28" and "28 spm": a board shows few distinct rates, the same ones tick after tick.
const QString &rateText(int rate, bool withUnit)
{
    // One cache per thread needs no lock. The returned reference points into the hash, so callers
    // copy the text before the next call, which may insert or clear.
    thread_local QHash<int, std::pair<QString, QString>> written;
    auto at = written.find(rate);
    if (at == written.end()) {
        if (written.size() >= 1024)
            written.clear();
        const QString number = QString::number(rate);
        at = written.insert(rate, {number, number + u" spm"_s});
    }
    return withUnit ? at->second : at->first;
}

} // namespace

QString BoardBoatListModel::splitTitle()
{
    return u"SPLIT "_s + paceUnit().toUpper();
}

// Places come from the index alone, so the standings must arrive sorted, and boats with equal
// metres get successive places.
QList<BoardBoat> boardBoats(const QList<ZoomBoat> &standings, const QList<BoardBoat> *earlier)
{
    EarlierRows<BoardBoat> earlierBoats(earlier);
    QList<BoardBoat> boats;
    boats.reserve(standings.size());
    const double first = standings.isEmpty() ? 0 : standings.first().rank.metres;
    for (qsizetype i = 0; i < standings.size(); ++i) {
        const ZoomBoat &boat = standings.at(i);
        // With the first boat at 1,200 m and this one at 1,150 m the gap is 50. A boat listed
        // lower with more metres would give a negative gap, and NaN metres a NaN one; both become
        // 0.
        const double gap = first - boat.rank.metres;
        boats.append({.id = boat.id,
                      .name = boat.name,
                      .color = boat.color,
                      .position = int(i) + 1,
                      .metres = boat.rank.metres,
                      .gap = std::isnan(gap) || gap < 0 ? 0 : gap,
                      .pace = boat.pace,
                      .rate = boat.rate,
                      .status = boat.status,
                      .live = boat.live,
                      .lineup = boat.lineup,
                      .longName = boat.longName,
                      .finishSeconds = boat.rank.finishSeconds});
        BoardBoat &b = boats.last();
        const QString finished = b.finishSeconds ? u"Finished · "_s + clock(*b.finishSeconds) : QString();
        b.positionText = placeText(int(i));
        // The card's rate and split depend on live, the course board's further down do not: a boat
        // that is not live but has a rate of 28 reads "—" on the card and "28 spm" on the course
        // board.
        b.rateText = b.live && b.rate > 0 ? rateText(b.rate, false) : u"—"_s;
        b.splitText = b.live ? split(b.pace) : u"—"_s;
        b.metresText = groupedWhole(b.metres);
        b.behindText = b.gap < 1 ? u"--"_s : groupedWhole(b.gap);
        b.statusText = b.finishSeconds ? finished : b.status.isEmpty() ? u"Live"_s : b.status;
        // A crew's lineup and a boat's title change with the roster and the places only, not
        // with each reading: those of a moment ago are kept while what they are made of stands.
        const BoardBoat *before = earlierBoats.find(b.id, i);
        if (before && before->lineup == b.lineup) {
            b.lineupText = before->lineupText;
        } else {
            QStringList shortNames;
            for (const QString &name : std::as_const(b.lineup))
                shortNames.append(lineupDisplayName(name));
            b.lineupText = shortNames.join(u" · "_s);
        }
        if (before && before->position == b.position && before->name == b.name)
            b.boardTitle = before->boardTitle;
        else
            b.boardTitle = b.positionText + u" · "_s + b.name;
        b.boardMetres = distanceText(b.metres);
        b.boardSplit = paceText(b.pace);
        b.boardRate = b.rate < 1 ? u"— spm"_s : rateText(b.rate, true);
        b.boardStatus = b.finishSeconds ? finished : b.status;
    }
    return boats;
}

int clampedZoomCount(int stored)
{
    return std::clamp(stored, 1, 10);
}

int courseRowsThatFit(double height)
{
    constexpr double kScale = 56 + 10;   // the scale and the gap under it
    constexpr double kSmallestRow = 85;
    constexpr double kGap = 10;
    // Written as a negation so that NaN counts as an unknown height too, along with zero and
    // negative values.
    if (!(height > 0))
        return std::numeric_limits<int>::max();
    // n rows take n × 85 + (n − 1) × 10 points at the least.
    const double rows = std::floor((height - kScale + kGap) / (kSmallestRow + kGap));
    // A height of 436 gives (436 − 66 + 10) / 95 = 4 rows, 435 gives 3, and 100 gives 0, raised to
    // 1. The cap of 1,000 keeps a huge or infinite height within int.
    return rows >= 1 ? int(std::min(rows, 1000.0)) : 1;
}

CourseRowSizing courseRowSizing(double height, int rows)
{
    // 500 points and 4 rows give 424 / 4 − 10 = 96 and a title of 22.08. At 436 points the 80 that
    // results is raised to 85. A count below 1 is taken as 1, which avoids a division by zero.
    const double row = std::max((height - 76) / std::max(rows, 1) - 10, 85.0);
    return {.rowHeight = row, .fontSize = std::min(std::max(0.23 * row, 20.0), 48.0)};
}

CourseBoard courseBoard(const QList<BoardBoat> &standings, int count, std::optional<double> finish)
{
    CourseBoard board;
    board.boats = standings.mid(0, clampedZoomCount(count));
    std::vector<double> metres;
    for (const BoardBoat &boat : std::as_const(board.boats))
        metres.push_back(boat.metres);
    // The window is built from the shown boats only, so those past the count do not stretch it. It
    // needs all their metres first, hence a second pass for the fractions.
    const RaceZoomWindow window(metres, finish);
    for (BoardBoat &boat : board.boats)
        boat.courseFraction = window.fraction(boat.metres);
    for (const double tick : window.ticks())
        board.ticks.append({.fraction = window.fraction(tick), .label = groupedWhole(tick) + u" m"_s});
    // A finish outside the window, or NaN, fails this test and leaves finishFraction empty.
    if (finish && window.lower() <= *finish && *finish <= window.upper())
        board.finishFraction = window.fraction(*finish);
    // Both ends whole, without grouping: the label is read aloud, not shown.
    const auto whole = [](double value) { return QString::number(std::isfinite(value) ? qint64(value) : 0); };
    board.scaleAccessibleName =
        u"Distance scale "_s + whole(window.lower()) + u" to "_s + whole(window.upper()) + u" metres"_s;
    return board;
}

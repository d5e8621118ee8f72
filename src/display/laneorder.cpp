/*
 * Turns one RaceView into ordered rows, and a drop into a new set of orders, without writing to
 * the view. Ranks build upward: a crew's rank is scored from its members' erg ranks, and with
 * autoOrder on those ranks decide the order. With it off, rows follow their positions in the
 * view's saved lists. A drop function first checks the dragged text, then takes the starting
 * orders, replaces one of the three lists and returns the result, or none when it refuses.
 */
#include "display/laneorder.h"

#include "display/courseboats.h"
#include "session/uuidtext.h"

#include <algorithm>
#include <iterator>
#include <limits>

using namespace Qt::StringLiterals;

QList<Erg> crewMembers(const RaceView &v, const QUuid &crewId)
{
    // A crew absent from the index gives an empty list, just as the scan below does for a crew
    // without ergs.
    if (v.membersIndexed)
        return v.membersByCrew.value(crewId);
    QList<Erg> members;
    for (const Erg &erg : v.available) {
        if (erg.teamId == crewId)
            members.append(erg);
    }
    return members;
}

QList<Erg> scoredMembers(const RaceView &v, const QUuid &crewId)
{
    QList<Erg> members = crewMembers(v, crewId);
    // Nearly always every member is entered: the shared list is then handed on uncopied.
    const auto notEntered = [&v](const Erg &erg) { return !v.entryIds.contains(erg.id); };
    // The const view keeps any_of from calling the non-const begin(), which would detach the
    // shared list; removeIf runs only once some member has to go.
    if (v.isActive() && std::ranges::any_of(std::as_const(members), notEntered))
        members.removeIf(notEntered);
    return members;
}

PerformanceRank teamRank(const RaceView &v, const Crew &crew)
{
    // Stored standings save the scoring work when the view has them; a crew missing from them is
    // still scored below.
    if (v.ranksIndexed) {
        if (const auto known = v.teamStandings.constFind(crew.id); known != v.teamStandings.cend())
            return known->rank;
    }
    // Both lists hold one entry per scored member in the same order. A member without a finish
    // time keeps its empty slot, so finishScore can tell that one is missing.
    const TeamScoring scoring = v.sessionWorkout.resolvedTeamScoring();
    const QList<Erg> scored = scoredMembers(v, crew.id);
    QList<double> metres;
    QList<std::optional<double>> finishes;
    metres.reserve(scored.size());
    finishes.reserve(scored.size());
    for (const Erg &erg : scored) {
        const PerformanceRank rank = ergRank(v, erg);
        metres.append(rank.metres);
        finishes.append(rank.finishSeconds);
    }
    return {.metres = score(scoring, metres), .finishSeconds = finishScore(scoring, finishes)};
}

namespace {

// Position in a saved order; missing ids after every known one.
template<class T>
qsizetype orderPosition(const QList<T> &order, const T &id)
{
    // indexOf gives -1 for a missing id, which would sort ahead of position 0, so it becomes the
    // largest value instead. Two missing ids compare equal.
    const qsizetype at = order.indexOf(id);
    return at < 0 ? std::numeric_limits<qsizetype>::max() : at;
}

// Sorts indexes paired with ranks, so rank() runs once per item and not at every comparison; for a
// crew, each call may score all its members. The items themselves are copied only at the end, and
// only if the order changed.
template<class Item, class Rank>
void sortByRank(QList<Item> &items, Rank rank)
{
    if (items.size() < 2)
        return;
    struct Ranked
    {
        PerformanceRank rank;
        qsizetype index;
    };
    QList<Ranked> ranked;
    ranked.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        ranked.append({rank(items.at(i)), i});
    const auto precedes = [&items](const Ranked &a, const Ranked &b) {
        if (a.rank.leads(b.rank))
            return true;
        if (b.rank.leads(a.rank))
            return false;
        return uuidTextBefore(items.at(a.index).id, items.at(b.index).id); // ties by the id's text
    };
    if (ranked.size() <= 16) {
        // A crew's handful of members, ten times a second: an insertion sort keeps equal items in
        // their order as the stable sort does, without its buffer.
        for (qsizetype i = 1; i < ranked.size(); ++i) {
            const Ranked next = ranked.at(i);
            qsizetype j = i;
            // Entries that `next` precedes shift one place right, over its old slot, which is why
            // it was copied out first. With b leading c and c leading a, the list a, b, c becomes
            // b, a, c and then b, c, a.
            for (; j > 0 && precedes(next, ranked.at(j - 1)); --j)
                ranked[j] = ranked.at(j - 1);
            ranked[j] = next;
        }
    } else {
        std::stable_sort(ranked.begin(), ranked.end(), precedes);
    }
    bool moved = false;
    // The indexes were appended as 0, 1, 2…, so the order is unchanged exactly when each still
    // equals its place. The list then stays shared with its source.
    for (qsizetype i = 0; i < ranked.size() && !moved; ++i)
        moved = ranked.at(i).index != i;
    if (!moved)
        return;
    // Copied from the list as it stands: it is usually shared, and moving out would copy it first.
    QList<Item> sorted;
    sorted.reserve(items.size());
    for (const Ranked &r : std::as_const(ranked))
        sorted.append(std::as_const(items).at(r.index));
    items = std::move(sorted);
}

template<class Item>
void sortBySavedOrder(QList<Item> &items, const QList<QUuid> &order)
{
    // Stability matters here: ids missing from the saved order all compare equal and must stay in
    // the order given.
    std::stable_sort(items.begin(), items.end(), [&order](const Item &a, const Item &b) {
        return orderPosition(order, a.id) < orderPosition(order, b.id);
    });
}

} // namespace

QList<Erg> rankedErgs(const RaceView &v, QList<Erg> ergs)
{
    if (v.autoOrder)
        sortByRank(ergs, [&v](const Erg &erg) { return ergRank(v, erg); });
    else
        sortBySavedOrder(ergs, v.ergOrder);
    return ergs;
}

QList<Crew> rankedTeams(const RaceView &v)
{
    QList<Crew> teams = v.raceTeams;
    if (v.autoOrder)
        sortByRank(teams, [&v](const Crew &crew) { return teamRank(v, crew); });
    else
        sortBySavedOrder(teams, v.teamOrder);
    return teams;
}

PerformanceRank topRank(const RaceView &v, const QString &id)
{
    // Takes the text after the first colon: for "erg:" the colon is at 3 and the id starts at 4.
    // Without a colon indexOf gives -1, so the whole text is read, and no prefix below matches it.
    const std::optional<QUuid> uuid = readUuid(QStringView(id).mid(id.indexOf(u':') + 1));
    if (!uuid)
        return {};
    if (id.startsWith(u"team:")) {
        for (const Crew &crew : v.teams) {
            if (crew.id == *uuid)
                return teamRank(v, crew);
        }
    } else if (id.startsWith(u"erg:")) {
        for (const Erg &erg : v.available) {
            if (erg.id == *uuid)
                return ergRank(v, erg);
        }
    } else if (id.startsWith(u"pace:")) {
        for (const PaceErg &pace : v.paceErgs) {
            // A disabled pace boat gets the default rank, as it does in topLevelIds(), so both
            // agree on where it stands.
            if (pace.id == *uuid)
                return pace.enabled ? paceRank(v, pace) : PerformanceRank{};
        }
    }
    return {};
}

QStringList topLevelIds(const RaceView &v)
{
    if (v.autoOrder) {
        // Rank and id text order every row completely, so the crews and singles need no order of
        // their own first; each rank is taken from the row's own crew, erg or pace boat.
        QList<std::pair<PerformanceRank, QString>> ranked;
        ranked.reserve(v.raceTeams.size() + v.available.size() + v.paceErgs.size());
        if (v.teamDisplay != TeamDisplay::rowers) {
            for (const Crew &crew : v.raceTeams)
                ranked.append({teamRank(v, crew), rowId(u"team:", crew.id)});
        }
        for (const Erg &erg : v.available) {
            if (v.selected.contains(erg.id) && (v.teamDisplay == TeamDisplay::rowers || !erg.teamId))
                ranked.append({ergRank(v, erg), rowId(u"erg:", erg.id)});
        }
        for (const PaceErg &pace : v.paceErgs)
            ranked.append({pace.enabled ? paceRank(v, pace) : PerformanceRank{},
                           rowId(u"pace:", pace.id)});
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) {
            return standsAhead(a.first, a.second, b.first, b.second);
        });
        QStringList ids;
        ids.reserve(ranked.size());
        for (auto &row : ranked)
            ids.append(std::move(row.second));
        return ids;
    }

    QStringList ids;
    if (v.teamDisplay != TeamDisplay::rowers) {
        for (const Crew &crew : rankedTeams(v))
            ids.append(rowId(u"team:", crew.id));
    }
    QList<Erg> singles;
    for (const Erg &erg : v.available) {
        if (v.selected.contains(erg.id) && (v.teamDisplay == TeamDisplay::rowers || !erg.teamId))
            singles.append(erg);
    }
    for (const Erg &erg : rankedErgs(v, singles))
        ids.append(rowId(u"erg:", erg.id));
    for (const PaceErg &pace : v.paceErgs)
        ids.append(rowId(u"pace:", pace.id));

    // Rows arrive here as crews, singles, then pace boats, and that sequence survives for ids the
    // room order lacks. With a saved order of erg:2, team:1, the rows team:1, erg:2, pace:3 become
    // erg:2, team:1, pace:3.
    std::stable_sort(ids.begin(), ids.end(), [&v](const QString &a, const QString &b) {
        return orderPosition(v.roomOrder, a) < orderPosition(v.roomOrder, b);
    });
    return ids;
}

QColor topColor(const RaceView &v, const QString &id)
{
    const std::optional<QUuid> uuid = readUuid(QStringView(id).mid(id.indexOf(u':') + 1));
    if (uuid && id.startsWith(u"team:")) {
        for (const Crew &crew : v.teams) {
            if (crew.id == *uuid)
                return v.color(crew.id);
        }
    } else if (uuid && id.startsWith(u"erg:")) {
        for (const Erg &erg : v.available) {
            if (erg.id == *uuid)
                return v.ergColor(erg);
        }
    }
    return id.startsWith(u"pace:") ? DisplayColors::purple : DisplayColors::cyan;
}

FrozenOrder freezeOrder(const RaceView &v)
{
    FrozenOrder order{.roomOrder = topLevelIds(v)};
    for (const Crew &crew : rankedTeams(v))
        order.teamOrder.append(crew.id);
    // With autoOrder off this also tidies the saved list: ergs missing from it are added at the
    // end, and ids of ergs no longer available drop out.
    for (const Erg &erg : rankedErgs(v, v.available))
        order.ergOrder.append(erg.id);
    return order;
}

namespace {

// The orders a drop starts from: what is on screen while "Order by performance" is on (the drop
// keeps every other row where it was shown), else the saved ones.
FrozenOrder startingOrder(const RaceView &v)
{
    if (v.autoOrder)
        return freezeOrder(v);
    return {.roomOrder = v.roomOrder, .teamOrder = v.teamOrder, .ergOrder = v.ergOrder};
}

} // namespace

std::optional<DropOutcome> dropBetween(const RaceView &v, const QStringList &items, const std::optional<QString> &before)
{
    if (items.isEmpty())
        return std::nullopt;
    const QString &dropped = items.first();
    const QStringList shown = topLevelIds(v);
    // An empty `before` never equals the dropped id, so a drop on the end zone passes this test.
    if (!shown.contains(dropped) || dropped == before)
        return std::nullopt;
    DropOutcome outcome{startingOrder(v)};
    // The dragged row is taken out before the target is looked up, so the index fits the shortened
    // list. Dropping a before c in a, b, c leaves b, c with c at 1, giving b, a, c; the old index
    // 2 would give b, c, a.
    QStringList ids = shown;
    ids.removeAll(dropped);
    const qsizetype at = before ? ids.indexOf(*before) : -1;
    // A `before` that is not shown is treated like the end zone: the row goes last.
    ids.insert(at < 0 ? ids.size() : at, dropped);
    outcome.order.roomOrder = ids;
    return outcome;
}

std::optional<DropOutcome> dropOnto(const RaceView &v, const QStringList &items, const QString &target)
{
    if (items.isEmpty())
        return std::nullopt;
    const QString &dropped = items.first();
    const QStringList shown = topLevelIds(v);
    if (dropped == target || !shown.contains(dropped))
        return std::nullopt;
    DropOutcome outcome{startingOrder(v)};
    // The move is made in the rows as shown, not in the saved room order, so the new order has no
    // ids of rows that are not on screen.
    outcome.order.roomOrder = movingRow(dropped, target, shown);
    return outcome;
}

std::optional<DropOutcome> dropOnMember(const RaceView &v, const QStringList &items, const QUuid &target)
{
    if (items.isEmpty() || !items.first().startsWith(u"erg:"))
        return std::nullopt;
    const std::optional<QUuid> draggedId = readUuid(QStringView(items.first()).mid(4));
    if (!draggedId)
        return std::nullopt;
    const auto find = [&v](const QUuid &id) -> const Erg * {
        for (const Erg &erg : v.available) {
            if (erg.id == id)
                return &erg;
        }
        return nullptr;
    };
    const Erg *dragged = find(*draggedId);
    const Erg *onto = find(target);
    // Both crew ids are optional, and two empty ones compare equal, which lets ergs without a crew
    // be reordered among themselves.
    if (!dragged || !onto || dragged->id == onto->id || dragged->teamId != onto->teamId)
        return std::nullopt;
    DropOutcome outcome{startingOrder(v)};
    // An erg missing from the saved order (added after the last freeze) moves nothing: the drop
    // is still taken, and switches performance order off.
    outcome.order.ergOrder = movingRow(dragged->id, onto->id, outcome.order.ergOrder);
    return outcome;
}

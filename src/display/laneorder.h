#pragma once

// Which rows the lane list has and in which order: by performance ("Order by performance") or
// by the room order the operator set by dragging; the ranks compared; the orders frozen into the
// document; and the drops that change them.

#include "display/raceview.h"
#include "model/results.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// The crew's members: the available ergs that row for it, in roster order.
[[nodiscard]] QList<Erg> crewMembers(const RaceView &v, const QUuid &crewId);
// The members that count for its score: those entered while a piece is active, else all.
[[nodiscard]] QList<Erg> scoredMembers(const RaceView &v, const QUuid &crewId);

// The crew's ordering key from its scored members' erg ranks and the workout's team scoring.
[[nodiscard]] PerformanceRank teamRank(const RaceView &v, const Crew &crew);

// The erg and team orderings: by rank with "Order by performance", else by the saved orders
// (ids missing from them last, in the order given).
[[nodiscard]] QList<Erg> rankedErgs(const RaceView &v, QList<Erg> ergs);
[[nodiscard]] QList<Crew> rankedTeams(const RaceView &v);

// The rank of a row identifier; one that names nothing ranks as 0 m.
[[nodiscard]] PerformanceRank topRank(const RaceView &v, const QString &id);

// Top-level rows in display order: race teams (unless "rowers"), selected single ergs (every
// selected erg in "rowers"), then every pace boat.
[[nodiscard]] QStringList topLevelIds(const RaceView &v);

// The colour of a row's drag handle.
[[nodiscard]] QColor topColor(const RaceView &v, const QString &id);

// The orders on screen, as the document keeps them.
struct FrozenOrder
{
    QStringList roomOrder{};
    QList<QUuid> teamOrder{};
    QList<QUuid> ergOrder{}; // every available erg, selected or not
    friend bool operator==(const FrozenOrder &, const FrozenOrder &) = default;
};
[[nodiscard]] FrozenOrder freezeOrder(const RaceView &v);

// The saved orders after an accepted drop; the caller writes them with autoOrder off and saves.
struct DropOutcome
{
    FrozenOrder order;
};

// A row dropped on the insertion zone above `before` (none: the end zone). Refused (none) for
// no text, a text that is no shown row, or the row above which it was dropped.
[[nodiscard]] std::optional<DropOutcome> dropBetween(const RaceView &v, const QStringList &items,
                                                     const std::optional<QString> &before);
// A row dropped onto another row: it takes that row's place.
[[nodiscard]] std::optional<DropOutcome> dropOnto(const RaceView &v, const QStringList &items, const QString &target);
// A crew member's "erg:" row dropped onto another member of the same crew (or both without one):
// it takes that member's place in the erg order. With either erg missing from the saved erg
// order the drop is taken but leaves the order as it was.
[[nodiscard]] std::optional<DropOutcome> dropOnMember(const RaceView &v, const QStringList &items, const QUuid &target);

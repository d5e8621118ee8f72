#include "display/rowsteps.h"

#include "session/uuidtext.h"

using namespace Qt::StringLiterals;

namespace {

// The row beside `rowId` in `rows`, one place towards `step`; none at either end or when the
// row is not there.
std::optional<QString> neighbour(const QStringList &rows, const QString &rowId, RowStep step)
{
    const qsizetype at = rows.indexOf(rowId);
    if (at < 0)
        return std::nullopt;
    const qsizetype next = step == RowStep::up ? at - 1 : at + 1;
    if (next < 0 || next >= rows.size())
        return std::nullopt;
    return rows.at(next);
}

} // namespace

std::optional<DropOutcome> stepRow(const RaceView &v, const QString &rowId, RowStep step)
{
    const QStringList top = topLevelIds(v);
    if (top.contains(rowId)) {
        const std::optional<QString> target = neighbour(top, rowId, step);
        return target ? dropOnto(v, {rowId}, *target) : std::nullopt;
    }
    // A member row: only shown under its crew while crews are grouped with their rowers.
    if (v.teamDisplay != TeamDisplay::grouped || !rowId.startsWith(u"erg:"_s))
        return std::nullopt;
    const std::optional<QUuid> ergId = readUuid(QStringView(rowId).mid(4));
    if (!ergId)
        return std::nullopt;
    for (const Erg &erg : v.available) {
        if (erg.id != *ergId)
            continue;
        if (!erg.teamId || !top.contains(u"team:"_s + uuidText(*erg.teamId)) || v.collapsedTeams.contains(*erg.teamId))
            return std::nullopt;
        QStringList members;
        for (const Erg &member : rankedErgs(v, crewMembers(v, *erg.teamId)))
            members.append(u"erg:"_s + uuidText(member.id));
        const std::optional<QString> target = neighbour(members, rowId, step);
        if (!target)
            return std::nullopt;
        return dropOnMember(v, {rowId}, *readUuid(QStringView(*target).mid(4)));
    }
    return std::nullopt;
}

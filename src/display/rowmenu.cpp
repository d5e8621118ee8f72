/*
 * Turns a control chosen on a lane row into the one effect the window is to carry out, changing
 * nothing itself. rowDecision() splits the row id into kind and id, looks the row up in the view
 * it is given and passes an erg or pace boat on to the rules for that kind. An accepted decision
 * carries a copy of the erg, crew or pace boat it acts on. Whatever finds no row or no matching
 * rule ends as a default RowDecision, whose effect is refused.
 */
#include "display/rowmenu.h"

#include "session/uuidtext.h"

#include <QStringView>

namespace {

const Erg *findErg(const RaceView &v, const QUuid &id)
{
    for (const Erg &erg : v.available) {
        if (erg.id == id)
            return &erg;
    }
    return nullptr;
}

const Crew *findCrew(const RaceView &v, const std::optional<QUuid> &id)
{
    if (!id)
        return nullptr;
    for (const Crew &crew : v.teams) {
        if (crew.id == *id)
            return &crew;
    }
    return nullptr;
}

RowDecision ergDecision(const RaceView &v, const Erg &erg, RowCommand command)
{
    // The name and crew buttons are not menu items: they open their editors whatever the
    // phase. Everything else sits in the menu, which is disabled while the monitors are
    // programmed.
    if (command == RowCommand::editName)
        return {.effect = RowEffect::editErg, .erg = erg};
    if (command == RowCommand::editCrew) {
        // The crew button of an erg row counts only in the rowers display. In another display, for
        // an erg without a crew, or for a crew id not among the saved crews, the pointer is null
        // and the command is refused.
        const Crew *crew = v.teamDisplay == TeamDisplay::rowers ? findCrew(v, erg.teamId) : nullptr;
        if (!crew)
            return {};
        return {.effect = RowEffect::editCrew, .crew = *crew};
    }
    if (command == RowCommand::strokeSeat) {
        const bool offered = v.sessionWorkout.resolvedSpecialMode() != SpecialMode::none
                             && v.sessionWorkout.strokeSeat(erg) != erg.id && !v.isActive() && !v.busy;
        if (!offered)
            return {};
        return {.effect = RowEffect::makeStrokeSeat, .erg = erg};
    }
    if (v.phase == Phase::programming)
        return {};
    switch (command) {
    case RowCommand::menuEditName:
        return {.effect = RowEffect::editErg, .erg = erg};
    case RowCommand::connection:
        if (erg.isDemo)
            return {};
        return {.effect = v.connection.value(erg.id).isConnected() ? RowEffect::disconnect : RowEffect::connect,
                .erg = erg};
    case RowCommand::participation:
        return {.effect = RowEffect::toggleParticipation, .erg = erg};
    case RowCommand::piece:
        // Outside countdown and rowing there is no piece to leave or join. Past this check
        // takesPart() comes down to whether the erg is among the entries, since it tests
        // isActive() too.
        if (!v.isActive())
            return {};
        return {.effect = v.takesPart(erg) ? RowEffect::leavePiece : RowEffect::askToJoin, .erg = erg};
    default:
        return {};
    }
}

RowDecision paceDecision(const PaceErg &pace, RowCommand command)
{
    switch (command) {
    case RowCommand::editName:
    case RowCommand::menuEditName:
        return {.effect = RowEffect::editPace, .pace = pace};
    // Both act at once, whatever the phase: the writer saves from a snapshot of the document, so
    // a change while a piece runs races nothing.
    case RowCommand::paceToggle:
        return {.effect = RowEffect::togglePace, .pace = pace};
    case RowCommand::paceRemove:
        return {.effect = RowEffect::removePace, .pace = pace};
    default:
        return {};
    }
}

} // namespace

RowDecision rowDecision(const RaceView &v, const QString &rowId, RowCommand command)
{
    // The first colon parts kind from id: in an "erg:" row it stands at 3, so the id is read from
    // 4 on. Without a colon indexOf() gives -1 and the row is refused.
    const qsizetype colon = rowId.indexOf(u':');
    if (colon < 0)
        return {};
    const QStringView kind = QStringView(rowId).left(colon);
    const std::optional<QUuid> id = readUuid(QStringView(rowId).mid(colon + 1));
    if (!id)
        return {};
    if (kind == u"erg") {
        const Erg *erg = findErg(v, *id);
        return erg ? ergDecision(v, *erg, command) : RowDecision{};
    }
    if (kind == u"team") {
        const Crew *crew = findCrew(v, id);
        if (!crew || command != RowCommand::editCrew)
            return {};
        return {.effect = RowEffect::editCrew, .crew = *crew};
    }
    if (kind == u"pace") {
        for (const PaceErg &pace : v.paceErgs) {
            if (pace.id == *id)
                return paceDecision(pace, command);
        }
    }
    return {};
}

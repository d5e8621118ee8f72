#pragma once

// What a lane row's menu, its name buttons and the stroke seat button do, decided afresh from the
// race view when chosen (a menu opened a while ago may be stale).

#include "display/raceview.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The controls of a row, as the view offers them.
enum class RowCommand {
    editName,      // the name button, or a pace boat's "Edit pace boat…"
    menuEditName,  // an erg's "Edit screen name…", in the menu that programming disables
    editCrew,      // the crew button of an erg row in "rowers" display, or a crew's name
    connection,    // "Disconnect" / "Reconnect"
    participation, // "Deactivate" / "Activate"
    piece,         // "Leave piece" / "Join piece"
    strokeSeat,    // "Make stroke seat"
    paceToggle,    // "Disable" / "Enable"
    paceRemove,    // "Remove"
};

// What the window does for a chosen control; `refused` when the row cannot take it now.
enum class RowEffect {
    refused,
    editErg,
    editCrew,
    editPace,
    connect,
    disconnect, // leaves the piece first
    toggleParticipation,
    leavePiece,
    askToJoin,  // opens "Join this piece?"; nothing changes until it is accepted
    makeStrokeSeat,
    togglePace,
    removePace,
};

struct RowDecision
{
    RowEffect effect = RowEffect::refused;
    std::optional<Erg> erg{};
    std::optional<Crew> crew{};
    std::optional<PaceErg> pace{};
};

[[nodiscard]] RowDecision rowDecision(const RaceView &v, const QString &rowId, RowCommand command);

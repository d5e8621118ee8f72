#pragma once

#include "model/sessionkind.h"
#include "session/phase.h"

#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

#include <optional>

// The rules of the race control panel: six stage tiles in event order, what each offers, how it
// looks and what a click on it does. Kept apart from the objects they read, so each is a table.

// What the panel reads of the session store.
struct RaceControlInputs
{
    Phase phase = Phase::ready;
    EventStage eventStage = EventStage::preEvent; // the store's stage, whatever read-only says
    bool eventReadOnly = false;
    bool raceReady = false;
    bool hasLatest = false; // a latest result exists
    bool busy = false;
};

// A tile's action: its title (also its accessible name and help) and its symbol.
struct StageAction
{
    QString title{};
    QString symbol{};
    friend bool operator==(const StageAction &, const StageAction &) = default;
};

namespace TileLooks {
Q_NAMESPACE
QML_ELEMENT // QML spells a value with the enum's name between: TileLooks.TileLook.current

// How a tile is drawn (the colour table of the panel).
enum class TileLook {
    forwardAction, // black on the accent
    backAction,    // accent on a tinted plate
    current,       // no action, the current stage
    other,         // no action, any other stage
};
Q_ENUM_NS(TileLook)
} // namespace TileLooks

using TileLook = TileLooks::TileLook;

// What a click on a tile does, decided from the store's state at the moment of the click.
enum class TileClick {
    none,
    askReturn,   // a piece is counting down, rowing or paused: confirm before returning
    returnNow,   // return to the tile's stage at once
    enterWarmUp,
    prepare,     // the window opens the setup or the ready-check sheet
    startRace,
    resume,
    pause,
    askFinish,
    showResults,
};

namespace RaceControlRules {

// The certified stage for a read-only event, else the store's stage.
[[nodiscard]] EventStage currentStage(const RaceControlInputs &in);
[[nodiscard]] std::optional<StageAction> action(EventStage tile, const RaceControlInputs &in);
[[nodiscard]] TileLook look(EventStage tile, const RaceControlInputs &in);
// Only the certified tile is ever disabled: while there is no result to show.
[[nodiscard]] bool enabled(EventStage tile, const RaceControlInputs &in);
// The first line: the stage's raw value, "Racing · Paused" while paused.
[[nodiscard]] QString name(EventStage tile, const RaceControlInputs &in);
// The second line of a tile without an action.
[[nodiscard]] QString caption(EventStage tile, const RaceControlInputs &in);
[[nodiscard]] QString accessibleName(EventStage tile, const RaceControlInputs &in);
[[nodiscard]] TileClick click(EventStage tile, const RaceControlInputs &in);

// The return confirmation, by the stage it returns to and what the store does to the attempt:
// a piece still counting down is dropped without a result, a rowing or paused one is kept.
[[nodiscard]] QString returnTitle(EventStage returnStage);
[[nodiscard]] QString returnMessage(Phase phase);
[[nodiscard]] QString returnButton(EventStage returnStage);

// "Start from current erg metres…" in the options menu.
[[nodiscard]] bool currentMetresEnabled(const RaceControlInputs &in);

} // namespace RaceControlRules

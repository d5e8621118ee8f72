#pragma once

#include "model/sessionkind.h"
#include "session/phase.h"

#include <QString>

// The rules of the window's header, apart from the objects they read, so each is a table.

// What decides between the expanded and the collapsed header, in the order the rule asks.
struct HeaderVisibilityInputs
{
    SessionKind sessionKind = SessionKind::localEvent;
    bool isActive = false;           // a piece counting down or rowing
    bool autoHideControls = true;    // the display setting
    bool toolbarHover = false;
    bool panelOpen = false;          // race control confirmation, setup, view, broadcast, announcer or sound settings
    bool adding = false;
    bool sheetOpen = false;          // "Names & teams" or "Workouts"
    bool editorOpen = false;         // a pace boat, erg or crew editor
    Phase phase = Phase::ready;
    bool hasError = false;
    bool bluetoothPermissionDenied = false;
};

namespace HeaderRules {

// True: the full header with its instruments; false: the 32-point row. A race collapses the
// header only while it runs, nothing keeps the header open, and Bluetooth access is granted (so
// the status strip can always offer to enable it).
[[nodiscard]] bool controlsVisible(const HeaderVisibilityInputs &in);

enum class TitleRow { expanded, collapsed };

// The session's title: the chooser's title while no session is open, else the workout's name,
// else a placeholder that names what the row shows.
[[nodiscard]] QString title(bool sessionChooserShown, const QString &workoutName, TitleRow row);

// The setup button's symbol and its help text, which is also its accessible name.
[[nodiscard]] QString setupSymbol(SessionKind kind);
[[nodiscard]] QString setupHelp(SessionKind kind);

} // namespace HeaderRules

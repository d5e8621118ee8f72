#pragma once

#include "session/phase.h"

#include <QString>

#include <optional>

enum class WindowKind {
    main,    // the application's window on "state.json", opened at launch
    further, // a window from "New Window", on a state file of its own that nothing reopens
};

// What closing a window must ask before it loses work. The texts are in race wording; the
// window applies the session's wording (a group workout says "workout").
struct CloseQuestion
{
    QString title;
    QString detail;
    QString confirmLabel;
    bool finishesPiece = false; // confirming finishes the piece first, as "Finish Race" does

    friend bool operator==(const CloseQuestion &, const CloseQuestion &) = default;
};

namespace WindowCloseRules {

// None: the window closes without a question. A piece that is programming, counting down,
// rowing or paused is never dropped silently; a further window's open session cannot be
// opened again once its window closes, so that asks too.
[[nodiscard]] std::optional<CloseQuestion> question(WindowKind kind, Phase phase, bool sessionOpen);

} // namespace WindowCloseRules

#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The choices a caller passes to the session store's operations, so that a call site says what
// it asks for instead of passing `true` or `false`.
namespace SessionOptions {
Q_NAMESPACE
QML_ELEMENT // QML spells a value with the enum's name between: SessionOptions.Toggle.on

// Whether a new store connects the session's monitors as it opens (outside demo mode).
enum class MonitorConnection {
    automatic, // the application's windows
    onRequest, // a store that only reads or edits the session
};
Q_ENUM_NS(MonitorConnection)

// What a live frame is to the broadcast: a tick's frame it may drop while it keeps one a second,
// one it must take now, or the piece's last one.
enum class FrameKind {
    regular,
    forced,
    final,
};
Q_ENUM_NS(FrameKind)

// What follows a finished piece: the next queued workout moves into place, or the workout stays.
enum class AfterFinish {
    nextWorkout,
    sameWorkout,
};
Q_ENUM_NS(AfterFinish)

// Returning from a piece to an earlier stage while it runs needs the operator's confirmation.
enum class RestartConfirmation {
    unconfirmed,
    confirmed,
};
Q_ENUM_NS(RestartConfirmation)

// The roster the session rows with.
enum class RosterMode {
    live, // the registered monitors
    demo, // the simulated crews and ergs
};
Q_ENUM_NS(RosterMode)

// Where saving the current setup puts it.
enum class SaveTarget {
    activeSetup, // replaces the active saved setup, or adds one when none is active
    newSetup,    // always a new saved setup
};
Q_ENUM_NS(SaveTarget)

// Turning a hand-made choice on or off: the ready check's override, a workout erg's taking part.
enum class Toggle {
    off,
    on,
};
Q_ENUM_NS(Toggle)

} // namespace SessionOptions

using SessionOptions::AfterFinish;
using SessionOptions::FrameKind;
using SessionOptions::MonitorConnection;
using SessionOptions::RestartConfirmation;
using SessionOptions::RosterMode;
using SessionOptions::SaveTarget;
using SessionOptions::Toggle;

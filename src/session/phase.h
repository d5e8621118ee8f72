#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

namespace SessionPhases {
Q_NAMESPACE
QML_ELEMENT // QML spells a value with the enum's name between: SessionPhases.Phase.rowing

// Where a session stands between and during pieces. Never stored: a session always opens ready.
enum class Phase {
    ready,       // nothing runs; a piece can be prepared or started
    programming, // the ready check or the warm-up loads the monitors
    countdown,   // the start countdown runs
    rowing,      // a piece runs
    paused,      // a piece is held; its clock stands still
    results,     // the last piece's result is shown
};
Q_ENUM_NS(Phase)

} // namespace SessionPhases

using Phase = SessionPhases::Phase;

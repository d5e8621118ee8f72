#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

// Where loading one erg's monitor stands in the ready check, the warm-up or a late join. Only
// `acknowledged` counts as loaded for the race.
struct ErgProgramming
{
    Q_GADGET

public:
    enum class State {
        unassigned,           // the ready check left this erg out
        sending,
        preparing,            // ending what the monitor ran before the workout goes in
        acknowledged,         // the workout is in and the monitor waits for the start
        demoReady,
        lostConnection,       // was acknowledged, then the link went down
        failed,               // `reason` says why
        warmupDemoReady,
        warmupDisconnected,   // the warm-up skipped a monitor that was not connected
        warmupLoaded,
        warmupJustRow,        // no warm-up workout: the monitor was only reset
    };
    Q_ENUM(State)

    State state = State::sending;
    QString reason; // failed only: the monitor link's sentence

    // The text shown for this erg while it is loaded.
    [[nodiscard]] QString text() const;

    friend bool operator==(const ErgProgramming &, const ErgProgramming &) = default;
};

using ErgProgrammings = QHash<QUuid, ErgProgramming>;

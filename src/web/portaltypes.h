#pragma once

#include "model/sessionkind.h"
#include "model/workout.h"

#include <QString>

// One club of the signed-in operator.
struct PortalClub
{
    QString id{};
    QString name{};

    friend bool operator==(const PortalClub &, const PortalClub &) = default;
};

// One event of the operator as the live service lists it.
struct PortalSession
{
    QString id{};
    QString title{};
    QString club{};        // empty when the service names none
    bool isWorkout = false; // a group workout rather than a competition
    bool readOnly = false;  // closed or certified: only its results can be viewed

    friend bool operator==(const PortalSession &, const PortalSession &) = default;
};

// What a new live event is made of.
struct BroadcastRequest
{
    QString name{};
    SessionKind kind = SessionKind::event;
    QString clubId{};
    QString visibility = QStringLiteral("unlisted");
    Workout workout{};

    friend bool operator==(const BroadcastRequest &, const BroadcastRequest &) = default;
};

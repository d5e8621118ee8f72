#pragma once

// What QML reaches of the libraries below the session: the objects the session store hands out
// and the enums their properties and the store's take. Those libraries are plain C++ without a
// QML module of their own, so their types are registered here, as foreign types of
// Catchboard.Session. QML only receives these objects; it never makes one.
//
// Qt 6.4 looks an enum value up by name only when the name starts with an upper-case letter.
// Our values are lower-case, so QML spells them with the enum's name in between:
// `SessionPhases.Phase.rowing`, `MonitorLink.State.connected`, `SessionEnums.EventStage.racing`.

#include "audio/raceannouncer.h"
#include "audio/racesounds.h"
#include "live/oarfestbroadcast.h"
#include "model/displaymodes.h"
#include "model/racezoom.h"
#include "model/sessionkind.h"
#include "model/workout.h"
#include "pm5/bluetoothstore.h"
#include "pm5/monitorlink.h"
#include "session/ergprogramming.h"

#include <QObject>
#include <QtQml/qqml.h>

struct BluetoothStoreForeign
{
    Q_GADGET
    QML_FOREIGN(BluetoothStore)
    QML_NAMED_ELEMENT(BluetoothStore)
    QML_UNCREATABLE("A window's session store holds its Bluetooth store.")
};

struct OarfestBroadcastForeign
{
    Q_GADGET
    QML_FOREIGN(OarfestBroadcast)
    QML_NAMED_ELEMENT(OarfestBroadcast)
    QML_UNCREATABLE("A window's session store holds its broadcast.")
};

struct RaceAnnouncerForeign
{
    Q_GADGET
    QML_FOREIGN(RaceAnnouncer)
    QML_NAMED_ELEMENT(RaceAnnouncer)
    QML_UNCREATABLE("A window's session store holds its announcer.")
};

struct RaceSoundsForeign
{
    Q_GADGET
    QML_FOREIGN(RaceSounds)
    QML_NAMED_ELEMENT(RaceSounds)
    QML_UNCREATABLE("A window's session store holds its race sounds.")
};

// The enums of the model: SessionKind and EventStage; WorkUnit, SpecialMode and TeamScoring;
// RaceZoomMode; TeamDisplay and BoatMeasurement.
namespace SessionEnumsForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(SessionEnums)
QML_NAMED_ELEMENT(SessionEnums)
} // namespace SessionEnumsForeign

namespace WorkoutEnumsForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(WorkoutEnums)
QML_NAMED_ELEMENT(WorkoutEnums)
} // namespace WorkoutEnumsForeign

namespace RaceZoomEnumsForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(RaceZoomEnums)
QML_NAMED_ELEMENT(RaceZoomEnums)
} // namespace RaceZoomEnumsForeign

namespace DisplayModeEnumsForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(DisplayModeEnums)
QML_NAMED_ELEMENT(DisplayModeEnums)
} // namespace DisplayModeEnumsForeign

// The states of a gadget: registered as a namespace, because a gadget registered as an element
// becomes a value type, whose name QML wants lower-case and which then cannot carry the enum.
namespace MonitorLinkForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(MonitorLink)
QML_NAMED_ELEMENT(MonitorLink)
} // namespace MonitorLinkForeign

namespace ErgProgrammingForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(ErgProgramming)
QML_NAMED_ELEMENT(ErgProgramming)
} // namespace ErgProgrammingForeign

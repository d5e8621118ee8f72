#pragma once

// What the content area shows besides the lanes: the line naming the scratched entries, the
// monitors that advertise but are not registered, and whether the last result sits under the lanes.

#include "model/erg.h"
#include "session/sessiontypes.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

struct DiscoveredMonitor
{
    QUuid id;
    QString name; // as advertised

    friend bool operator==(const DiscoveredMonitor &, const DiscoveredMonitor &) = default;
};

// "Scratched: " and the scratched entries' names in start-summary order; empty when none was.
[[nodiscard]] QString scratchedLine(const QList<EntryConnection> &entries, const EntryKeys &scratched);

// The advertising monitors that get a "Connect" row, by upper-case id text: none in demo mode,
// and none for a monitor that is already a saved erg of either roster.
[[nodiscard]] QList<DiscoveredMonitor> discoveredMonitors(const QHash<QUuid, QString> &advertised, bool demoMode,
                                                          const QList<Erg> &savedErgs);

// The name a monitor registers under: its advertised name, or "Erg" once it has stopped advertising.
[[nodiscard]] QString registrationName(const QHash<QUuid, QString> &advertised, const QUuid &id);

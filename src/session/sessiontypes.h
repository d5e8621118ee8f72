#pragma once

#include "model/metrics.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

// The session's small value types, for the code that passes them without needing the store.

using ErgIds = QSet<QUuid>;
using EntryKeys = QSet<QString>;
using ErgReadings = QHash<QUuid, Metrics>;

// One race entry as the start summaries show it: a crew, or a single erg without a crew.
struct EntryConnection
{
    QString key{};      // "team:" or "erg:" followed by the UUID's upper-case text
    QString name{};     // the crew's or erg's display name
    int connected = 0;  // connected ergs of the entry
    int expected = 1;   // ergs the entry should have, at least 1

    friend bool operator==(const EntryConnection &, const EntryConnection &) = default;
};

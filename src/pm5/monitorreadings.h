#pragma once

#include "model/metrics.h"
#include "pm5/monitorlink.h"

#include <QHash>
#include <QString>
#include <QUuid>

// What the Bluetooth store publishes of the room's monitors, keyed by peripheral identifier: the
// values the session and the screens keep and compare without the store itself.

// The distance of a monitor's latest general status and when it arrived (seconds since 2001).
struct MetreReading
{
    double metres = 0;
    double receivedAt = 0;

    friend bool operator==(const MetreReading &, const MetreReading &) = default;
};

using MonitorTexts = QHash<QUuid, QString>;
using MonitorLinks = QHash<QUuid, MonitorLink>;
using MonitorMetrics = QHash<QUuid, Metrics>;
using MonitorMetreReadings = QHash<QUuid, MetreReading>;

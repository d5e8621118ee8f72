#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// How the race entries stand before a start, as the start summary counts them. A value QML reads
// as `ergStatusCounts.ready` and so on.
struct ErgStatusCounts
{
    Q_GADGET
    QML_VALUE_TYPE(ergStatusCounts)
    Q_PROPERTY(int expected MEMBER expected FINAL)
    Q_PROPERTY(int connected MEMBER connected FINAL)
    Q_PROPERTY(int receiving MEMBER receiving FINAL)
    Q_PROPERTY(int ready MEMBER ready FINAL)

public:
    int expected = 0;  // ergs the race entries should have
    int connected = 0; // ergs that will row; may exceed expected
    int receiving = 0; // of those, the ones with live metres
    int ready = 0;     // never above expected

    friend bool operator==(const ErgStatusCounts &, const ErgStatusCounts &) = default;
};

#pragma once

#include <QList>
#include <QString>
#include <QUuid>

class SessionStore;

// A monitor the race setup can put into the race: its id and the name it is listed under.
struct AssignableDevice
{
    QUuid id;
    QString name;

    friend bool operator==(const AssignableDevice &, const AssignableDevice &) = default;
};

// Every discovered monitor and every erg of the current mode that is not a placeholder, once
// each: a registered monitor under its erg's saved name, an unregistered one under the name it
// advertised. Sorted by name in code-point order after canonical normalisation, so upper case
// sorts before lower case; equal names keep no particular order.
[[nodiscard]] QList<AssignableDevice> assignableDevices(const SessionStore &store);

/*
 * Merges the discovered monitors with the roster's available ergs in one map keyed by id, then
 * returns it as a name-sorted list.
 */
#include "setup/assignabledevices.h"

#include "model/characters.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionroster.h"
#include "session/sessionstore.h"

#include <algorithm>

QList<AssignableDevice> assignableDevices(const SessionStore &store)
{
    QHash<QUuid, QString> names = store.bluetooth().discovered();
    for (const Erg &erg : store.roster()->available()) {
        if (erg.isPlaceholder.value_or(false))
            continue;
        // insert() replaces the advertised name under the same id, so this loop must run after the
        // map is seeded from discovery.
        names.insert(erg.id, erg.name);
    }
    QList<AssignableDevice> devices;
    devices.reserve(names.size());
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        devices.append({it.key(), it.value()});
    std::stable_sort(devices.begin(), devices.end(), [](const AssignableDevice &a, const AssignableDevice &b) {
        return codePointLess(a.name.normalized(QString::NormalizationForm_C),
                             b.name.normalized(QString::NormalizationForm_C));
    });
    return devices;
}

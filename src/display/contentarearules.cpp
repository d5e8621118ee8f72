#include "display/contentarearules.h"

#include "session/sessionstore.h"

#include "session/uuidtext.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QString scratchedLine(const QList<EntryConnection> &entries, const EntryKeys &scratched)
{
    QStringList names;
    for (const EntryConnection &entry : entries) {
        if (scratched.contains(entry.key))
            names.append(entry.name);
    }
    return names.isEmpty() ? QString() : u"Scratched: "_s + names.join(u", "_s);
}

QList<DiscoveredMonitor> discoveredMonitors(const QHash<QUuid, QString> &advertised, bool demoMode,
                                            const QList<Erg> &savedErgs)
{
    QList<DiscoveredMonitor> rows;
    if (demoMode)
        return rows;
    for (auto it = advertised.cbegin(); it != advertised.cend(); ++it) {
        const bool saved = std::any_of(savedErgs.cbegin(), savedErgs.cend(),
                                       [&](const Erg &erg) { return erg.id == it.key(); });
        if (!saved)
            rows.append({.id = it.key(), .name = it.value()});
    }
    std::sort(rows.begin(), rows.end(),
              [](const DiscoveredMonitor &a, const DiscoveredMonitor &b) { return uuidText(a.id) < uuidText(b.id); });
    return rows;
}

QString registrationName(const QHash<QUuid, QString> &advertised, const QUuid &id)
{
    return advertised.value(id, u"Erg"_s);
}

#include "account/resultslinksmodel.h"

#include "web/portalsite.h"

#include "live/oarfestbroadcast.h"

using namespace Qt::StringLiterals;

QList<RowRole<ResultsLink>> ResultsLink::roles()
{
    return {{"title", &ResultsLink::title}, {"url", &ResultsLink::url}};
}

ResultsLinksModel::ResultsLinksModel(OarfestBroadcast *broadcast, Owner owner, QObject *parent)
    : RowListModel(parent), m_broadcast(broadcast), m_owner(owner)
{
    if (m_broadcast)
        connect(m_broadcast, &OarfestBroadcast::savedEventsChanged, this, &ResultsLinksModel::rebuild);
    rebuild();
}

void ResultsLinksModel::rebuild()
{
    const QString prefix = m_owner == Owner::chooser ? u"View online results · "_s : QString();
    QList<ResultsLink> links;
    if (m_broadcast) {
        for (const SavedLiveEvent &event : m_broadcast->savedEvents()) {
            if (!event.closed)
                continue;
            if (const auto url = eventResultsUrl(event.server, event.eventId))
                links.append({event.id(), prefix + event.title, *url});
        }
    }
    update(std::move(links));
}

#include "account/resultslinksmodel.h"

#include "shell/portalsite.h"

#include "live/oarfestbroadcast.h"

using namespace Qt::StringLiterals;

ResultsLinksModel::ResultsLinksModel(OarfestBroadcast *broadcast, Owner owner, QObject *parent)
    : QAbstractListModel(parent), m_broadcast(broadcast), m_owner(owner)
{
    if (m_broadcast)
        connect(m_broadcast, &OarfestBroadcast::savedEventsChanged, this, &ResultsLinksModel::rebuild);
    rebuild();
}

void ResultsLinksModel::rebuild()
{
    const QString prefix = m_owner == Owner::chooser ? u"View online results · "_s : QString();
    QList<Link> links;
    if (m_broadcast) {
        for (const SavedLiveEvent &event : m_broadcast->savedEvents()) {
            if (!event.closed)
                continue;
            if (const auto url = eventResultsUrl(event.server, event.eventId))
                links.append({prefix + event.title, *url});
        }
    }
    if (links == m_links)
        return;
    // The list changes when an event is saved or closed, never on a tick.
    const bool countChanges = links.size() != m_links.size();
    beginResetModel();
    m_links = std::move(links);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

int ResultsLinksModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_links.size());
}

QVariant ResultsLinksModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Link &link = m_links[index.row()];
    switch (role) {
    case TitleRole:
    case Qt::DisplayRole:
        return link.title;
    case UrlRole:
        return link.url;
    default:
        return {};
    }
}

QHash<int, QByteArray> ResultsLinksModel::roleNames() const
{
    return {{TitleRole, "title"}, {UrlRole, "url"}};
}

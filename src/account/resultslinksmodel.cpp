#include "account/resultslinksmodel.h"

#include "account/portalsite.h"

#include "live/oarfestbroadcast.h"

using namespace Qt::StringLiterals;

ResultsLinksModel::ResultsLinksModel(OarfestBroadcast *broadcast, Owner owner, QObject *parent)
    : QAbstractListModel(parent), m_broadcast(broadcast), m_owner(owner)
{
    if (m_broadcast)
        connect(m_broadcast, &OarfestBroadcast::savedEventsChanged, this, &ResultsLinksModel::rebuild);
    rebuild();
}

void ResultsLinksModel::showClosedEvent(const QString &server, const QString &eventId, const QString &title)
{
    m_closed = Closed{server, eventId, title};
    rebuild();
}

void ResultsLinksModel::rebuild()
{
    const QString prefix = m_owner == Owner::chooser ? u"View online results · "_s : QString();
    QList<Link> links;
    auto add = [&](const QString &server, const QString &eventId, const QString &title) {
        const QString id = server + u'/' + eventId;
        if (std::any_of(links.cbegin(), links.cend(), [&](const Link &l) { return l.id == id; }))
            return;
        if (const auto url = eventResultsUrl(server, eventId))
            links.append({id, prefix + title, *url});
    };
    if (m_closed)
        add(m_closed->server, m_closed->eventId, m_closed->title);
    if (m_broadcast) {
        for (const SavedLiveEvent &event : m_broadcast->savedEvents()) {
            if (event.closed)
                add(event.server, event.eventId, event.title);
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

#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

class OarfestBroadcast;

// The online results links of the Results sheet: one per closed live event the window's
// broadcast has saved, in the broadcast's order, each opening the event's public page. An event
// whose address does not form a URL gets no row.
class ResultsLinksModel final : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The account menu and the session chooser make their results links.")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged FINAL)

public:
    enum class Owner {
        menu,    // the link reads the event's title
        chooser, // "View online results · " and the title
    };
    enum Role { TitleRole = Qt::UserRole + 1, UrlRole };

    ResultsLinksModel(OarfestBroadcast *broadcast, Owner owner, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    struct Link
    {
        QString title;
        QUrl url;
        friend bool operator==(const Link &, const Link &) = default;
    };
    [[nodiscard]] const QList<Link> &links() const { return m_links; }

Q_SIGNALS:
    void countChanged();

private:
    void rebuild();

    QPointer<OarfestBroadcast> m_broadcast;
    Owner m_owner;
    QList<Link> m_links;
};

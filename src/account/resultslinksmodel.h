#pragma once

#include "session/rowlistmodel.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

class OarfestBroadcast;

// One online results link: the event's title as its owner words it, and its public page.
struct ResultsLink
{
    QString id; // the saved event's identity
    QString title;
    QUrl url;
    friend bool operator==(const ResultsLink &, const ResultsLink &) = default;
    static QList<RowRole<ResultsLink>> roles();
};

// The online results links of the Results sheet: one per closed live event the window's
// broadcast has saved, in the broadcast's order, each opening the event's public page. An event
// whose address does not form a URL gets no row.
class ResultsLinksModel final : public RowListModel<ResultsLink>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The account menu and the session chooser make their results links.")

public:
    enum class Owner {
        menu,    // the link reads the event's title
        chooser, // "View online results · " and the title
    };

    ResultsLinksModel(OarfestBroadcast *broadcast, Owner owner, QObject *parent = nullptr);

private:
    void rebuild();

    QPointer<OarfestBroadcast> m_broadcast;
    Owner m_owner;
};

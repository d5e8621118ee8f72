#pragma once

#include "shell/portaltypes.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQmlIntegration/qqmlintegration.h>

// The operator's events on the live service as the chooser lists them, in the service's order.
// Rows are identified by the event's id: a reload updates, moves, inserts and removes rows
// rather than resetting the list.
class OnlineSessionsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The session chooser lists the online sessions.")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged FINAL)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        SubtitleRole,   // the club and the kind, the empty ones left out
        SymbolRole,     // "figure.rower" or "flag.checkered"
        IsWorkoutRole,  // teal rather than orange
        ReadOnlyRole,   // only its results can be viewed
        TrailingSymbolRole,
    };

    explicit OnlineSessionsModel(QObject *parent = nullptr);

    void setSessions(const QList<PortalSession> &sessions);
    [[nodiscard]] const QList<PortalSession> &sessions() const { return m_sessions; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] static QString subtitle(const PortalSession &session);

Q_SIGNALS:
    void countChanged();

private:
    QList<PortalSession> m_sessions;
};

#pragma once

#include "web/portaltypes.h"
#include "session/rowlistmodel.h"

#include <QList>
#include <QtQmlIntegration/qqmlintegration.h>

// One of the operator's events as the chooser lists it.
struct OnlineSession : PortalSession
{
    friend bool operator==(const OnlineSession &, const OnlineSession &) = default;
    static QList<RowRole<OnlineSession>> roles();
};

// The operator's events on the live service as the chooser lists them, in the service's order.
// Rows are identified by the event's id: a reload updates, moves, inserts and removes rows
// rather than resetting the list.
class OnlineSessionsModel : public RowListModel<OnlineSession>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The session chooser lists the online sessions.")

public:
    using RowListModel::RowListModel;

    void setSessions(const QList<PortalSession> &sessions);
    [[nodiscard]] const QList<OnlineSession> &sessions() const { return rows(); }

    [[nodiscard]] static QString subtitle(const PortalSession &session);
};

#pragma once

#include "fakeliveservice.h"

#include "web/portalsite.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkCookie>
#include <QString>

#include <functional>
#include <optional>

// The live service as the account sees it, on 127.0.0.1 at a free port: the sign-in and manage
// pages, the clubs, the events, their connections, event creation and the workout library, with
// the sign-in kept as a session cookie. Events it creates also answer the broadcast's requests
// (FakeLiveService), so a code it hands out connects a session store. "localhost" stands for the
// identity host. API requests without the service's Origin are refused, as a browser-facing
// service refuses cross-site requests. Every request is recorded; each route can misbehave.
class FakeAccountService final : public FakeLiveService
{
    Q_OBJECT
public:
    enum class Route { LoginPage, Login, ManagePage, Clubs, Events, CreateEvent, Connection, WorkoutLibrary };

    struct Club
    {
        QString id;
        QString name;
    };

    static inline const QByteArray kCookieName = "kw_session";

    explicit FakeAccountService(QObject *parent = nullptr);
    ~FakeAccountService() override;

    // The site of this service: its own address, with "localhost" as the identity host.
    [[nodiscard]] PortalSite site() const;

    // Signs a user in as the sign-in page does and gives the cookie it sets (host-only, for
    // 127.0.0.1). Signing out forgets every session.
    [[nodiscard]] QNetworkCookie signInCookie();
    void signOutEveryone() { m_sessions.clear(); }

    QList<Club> clubs;
    // The events GET /api/events lists, as the service writes them; tests may add odd entries.
    QJsonArray events;
    QList<QJsonObject> plans; // the workout library, in the service's order

    // Adds an event to the list (and to the broadcast side) as if created earlier; gives its id.
    QString addPortalEvent(const QString &title, const QString &slug = {}, const QString &kind = {});
    // Changes a listed event's entry.
    void editEvent(const QString &id, const std::function<void(QJsonObject &)> &edit);

    // The next `times` requests to the route misbehave; a negative count: until cleared.
    void setFault(Route route, Fault fault, int times = -1);
    void clearFault(Route route);

    // Called for every account request as it arrives, before the service answers it.
    std::function<void(Route, const Request &)> onAccountRequest;

    [[nodiscard]] QList<Request> requests(Route route) const;
    using FakeLiveService::requests;
    [[nodiscard]] int heldCount() const; // stalled account requests still open
    void dropHeld();                      // closes every stalled request's connection

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Armed
    {
        Fault fault;
        int remaining = -1;
    };

    std::optional<Fault> takeFault(Route route);
    void reply(const QHttpServerRequest &request, QTcpSocket *socket, int status, const QByteArray &body,
               const QByteArray &contentType = "application/json",
               const QList<std::pair<QByteArray, QByteArray>> &headers = {});
    bool answerFault(const Fault &fault, const QHttpServerRequest &request, QTcpSocket *socket);
    [[nodiscard]] bool signedIn(const Request &request) const;
    void answer(Route route, const QStringList &parts, const Request &recorded, const QHttpServerRequest &request,
                QTcpSocket *socket);

    QHash<QString, QString> m_tokens; // event id (lower case) → publisher key
    QList<QByteArray> m_sessions;
    QHash<Route, Armed> m_faults;
    QList<std::pair<Route, Request>> m_byRoute;
    QList<QPointer<QTcpSocket>> m_held;
};

/*
 * Answers the account side of a fake web service over HTTP. handleRequest maps method and path to
 * a Route, records the request, lets an armed fault take it over and otherwise passes it to
 * answer; what fits no Route goes to FakeLiveService. The pages answer anyone, while the API
 * routes check the Origin and then the session that signInCookie stored. addPortalEvent enters an
 * event in the listing, the token table and the base service together, so the three stay in step.
 */
#include "fakeaccountservice.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray errorBody(const QString &message)
{
    return compact(QJsonObject{{u"error"_s, message}});
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

} // namespace

FakeAccountService::FakeAccountService(QObject *parent) : FakeLiveService(parent)
{
}

PortalSite FakeAccountService::site() const
{
    return {QUrl(server()), u"localhost"_s};
}

// Each call adds a session and leaves earlier ones valid, so several sign-ins can be live together
// until signOutEveryone clears the list. The Login route calls this too, so both kinds of cookie
// pass the same check.
QNetworkCookie FakeAccountService::signInCookie()
{
    const QByteArray session = QUuid::createUuid().toByteArray(QUuid::Id128);
    m_sessions.append(session);
    QNetworkCookie cookie(kCookieName, session);
    cookie.setDomain(u"127.0.0.1"_s);
    cookie.setPath(u"/"_s);
    cookie.setHttpOnly(true);
    return cookie;
}

FakeAccountService::~FakeAccountService()
{
    // The base destructor aborts only its own stalled sockets, so the ones held here have to be
    // closed by this class.
    dropHeld();
}

// Entries stay in the list after the abort. They are QPointers, which turn null when a socket is
// destroyed, hence the check before each use.
void FakeAccountService::dropHeld()
{
    for (const auto &socket : std::as_const(m_held))
        if (socket)
            socket->abort();
}

int FakeAccountService::heldCount() const
{
    return int(std::count_if(m_held.begin(), m_held.end(), [](const auto &s) { return !s.isNull(); }));
}

QString FakeAccountService::addPortalEvent(const QString &title, const QString &slug, const QString &kind)
{
    const QString id = newId();
    // The token takes the first eight characters of the id: one starting 3f2a9c10 gives
    // "key-3f2a9c10". The same string must go to m_tokens and to addEvent, or the connection route
    // would hand out a token that the base service refuses with 401.
    const QString token = u"key-"_s + id.left(8);
    QJsonObject event{{u"id"_s, id}, {u"title"_s, title}, {u"closed"_s, false}, {u"certified_at"_s, QJsonValue()}};
    if (!slug.isEmpty())
        event.insert(u"slug"_s, slug);
    if (!kind.isEmpty())
        event.insert(u"session_kind"_s, kind);
    events.append(event);
    m_tokens.insert(id, token);
    QJsonObject settings = FakeLiveService::settings(title);
    // The listed entry keeps kind as given, but the broadcast settings know two values:
    // "groupWorkout" stays, and anything else, an empty kind included, becomes "event".
    settings.insert(u"sessionKind"_s, kind == u"groupWorkout"_s ? u"groupWorkout"_s : u"event"_s);
    addEvent(id, token, settings);
    return id;
}

// Changes the listing only; the token and the base service's settings stay as they were. The loop
// runs to the end, so entries sharing the id are all edited, and an unknown id changes nothing.
void FakeAccountService::editEvent(const QString &id, const std::function<void(QJsonObject &)> &edit)
{
    for (qsizetype i = 0; i < events.size(); ++i) {
        QJsonObject event = events.at(i).toObject();
        if (event.value(u"id"_s).toString() != id)
            continue;
        edit(event);
        // at() returned a copy, so the edited object has to be written back.
        events.replace(i, event);
    }
}

void FakeAccountService::setFault(Route route, Fault fault, int times)
{
    m_faults.insert(route, Armed{std::move(fault), times});
}

void FakeAccountService::clearFault(Route route)
{
    m_faults.remove(route);
}

QList<FakeLiveService::Request> FakeAccountService::requests(Route route) const
{
    QList<Request> out;
    for (const auto &[r, request] : m_byRoute)
        if (r == route)
            out.append(request);
    return out;
}

// Uses up one count of the route's fault. With times = 2 the first request leaves 1, the second
// reaches 0 and removes the entry, and the third is answered normally. A count that is not
// positive is never reduced.
std::optional<FakeLiveService::Fault> FakeAccountService::takeFault(Route route)
{
    auto it = m_faults.find(route);
    if (it == m_faults.end() || it->fault.kind == Fault::Kind::None)
        return std::nullopt;
    Fault fault = it->fault;
    if (it->remaining > 0 && --it->remaining == 0)
        m_faults.erase(it);
    return fault;
}

void FakeAccountService::reply(const QHttpServerRequest &request, QTcpSocket *socket, int status,
                               const QByteArray &body, const QByteArray &contentType,
                               const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    auto responder = makeResponder(request, socket);
    responder.writeStatusLine(QHttpServerResponder::StatusCode(status));
    responder.writeHeader("Content-Type", contentType);
    for (const auto &[name, value] : headers)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    responder.writeBody(body);
}

// True means that the request is dealt with and answer must not run, even for Stall and Drop,
// where no response is written.
bool FakeAccountService::answerFault(const Fault &fault, const QHttpServerRequest &request, QTcpSocket *socket)
{
    switch (fault.kind) {
    case Fault::Kind::None:
        return false;
    case Fault::Kind::Status:
        reply(request, socket, fault.status, fault.error ? errorBody(*fault.error) : fault.rawBody, "application/json",
              fault.headers);
        return true;
    case Fault::Kind::Redirect:
        reply(request, socket, fault.status, fault.rawBody, "application/json",
              fault.headers + QList<std::pair<QByteArray, QByteArray>>{{"Location", fault.location.toUtf8()}});
        return true;
    case Fault::Kind::EmptyOk:
        reply(request, socket, 200, {}, "application/json", fault.headers);
        return true;
    case Fault::Kind::NonJsonOk:
        reply(request, socket, 200, "<html><body>Sign in</body></html>", "text/html", fault.headers);
        return true;
    case Fault::Kind::Stall:
        m_held.append(socket); // never answered
        return true;
    case Fault::Kind::Drop:
        // Queued so that the abort runs from the event loop after the handler has returned, not
        // while the server is still working on this socket. If the socket is destroyed first, the
        // call is dropped.
        QMetaObject::invokeMethod(socket, [socket] { socket->abort(); }, Qt::QueuedConnection);
        return true;
    }
    return false;
}

bool FakeAccountService::signedIn(const Request &request) const
{
    const auto header = request.header("Cookie");
    if (!header)
        return false;
    // For "a=1; kw_session=abc" the second pair is trimmed to "kw_session=abc", and skipping the
    // 10 characters of the name and the "=" leaves "abc" to look up. The "=" in the prefix keeps a
    // name such as "kw_session2" from matching.
    for (const QByteArray &pair : header->split(';')) {
        const QByteArray trimmed = pair.trimmed();
        if (trimmed.startsWith(QByteArray(kCookieName + '=')) && m_sessions.contains(trimmed.mid(kCookieName.size() + 1)))
            return true;
    }
    return false;
}

bool FakeAccountService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Request recorded;
    recorded.method = request.method() == QHttpServerRequest::Method::Post ? "POST"
        : request.method() == QHttpServerRequest::Method::Get             ? "GET"
                                                                          : "OTHER";
    // The path is split while still encoded and each part is decoded afterwards, so an encoded
    // slash stays inside its part: "/api/events/a%2Fb/connection" gives four parts with "a/b" as
    // the third. Decoding first would give five and miss the route.
    recorded.path = request.url().path(QUrl::FullyEncoded);
    recorded.headers = request.headers();
    recorded.body = request.body();

    QStringList parts;
    for (const QString &part : recorded.path.split(u'/', Qt::SkipEmptyParts))
        parts.append(QUrl::fromPercentEncoding(part.toUtf8()));

    std::optional<Route> route;
    const bool post = recorded.method == "POST";
    if (parts == QStringList{u"auth"_s, u"login"_s})
        route = post ? Route::Login : Route::LoginPage;
    else if (!parts.isEmpty() && parts[0] == u"manage"_s && !post)
        route = Route::ManagePage;
    else if (parts == QStringList{u"api"_s, u"clubs"_s} && !post)
        route = Route::Clubs;
    else if (parts == QStringList{u"api"_s, u"events"_s})
        route = post ? Route::CreateEvent : Route::Events;
    else if (parts.size() == 4 && parts[0] == u"api"_s && parts[1] == u"events"_s && parts[3] == u"connection"_s
             && post)
        route = Route::Connection;
    else if (parts == QStringList{u"api"_s, u"workout-library"_s})
        route = Route::WorkoutLibrary;
    if (!route)
        return FakeLiveService::handleRequest(request, socket);

    // Recorded first, so requests(route) includes stalled and dropped requests; the base class's
    // own list does not get them. The callback runs before takeFault and can still arm or clear a
    // fault for this very request.
    m_byRoute.append({*route, recorded});
    if (onAccountRequest)
        onAccountRequest(*route, recorded);
    if (auto fault = takeFault(*route); fault && answerFault(*fault, request, socket))
        return true;
    answer(*route, parts, recorded, request, socket);
    return true;
}

void FakeAccountService::answer(Route route, const QStringList &parts, const Request &recorded,
                                const QHttpServerRequest &request, QTcpSocket *socket)
{
    switch (route) {
    case Route::LoginPage:
        reply(request, socket, 200,
              "<html><body><form method=\"post\" action=\"/auth/login?" + request.url().query(QUrl::FullyEncoded).toUtf8()
                  + "\"><input name=\"user\"><button id=\"signin\">Sign in</button></form></body></html>",
              "text/html");
        return;
    case Route::Login: {
        const QNetworkCookie cookie = signInCookie();
        QString back = request.query().queryItemValue(u"return_to"_s, QUrl::FullyDecoded);
        // Keeps the redirect on this server: "/events/5" is followed, while an empty value, a full
        // URL or "//other/x", which a browser reads as another host, becomes "/manage".
        if (!back.startsWith(u'/') || back.startsWith(u"//"_s))
            back = u"/manage"_s;
        reply(request, socket, 303, {}, "text/html",
              {{"Set-Cookie", QByteArray(kCookieName + "=" + cookie.value() + "; Path=/; HttpOnly")}, {"Location", back.toUtf8()}});
        return;
    }
    case Route::ManagePage:
        reply(request, socket, 200, "<html><body><h1>Manage</h1></body></html>", "text/html");
        return;
    default:
        break;
    }

    // The API: same-origin callers with a session only.
    if (recorded.header("Origin") != server().toUtf8()) {
        // An absent Origin also differs from the server's address and ends here. A request with
        // neither Origin nor session therefore gets 403, not 401.
        reply(request, socket, 403, errorBody(u"Origin not allowed."_s));
        return;
    }
    if (!signedIn(recorded)) {
        reply(request, socket, 401, errorBody(u"Sign in required"_s));
        return;
    }

    switch (route) {
    case Route::Clubs: {
        QJsonArray list;
        for (const Club &club : std::as_const(clubs))
            list.append(QJsonObject{{u"id"_s, club.id}, {u"name"_s, club.name}});
        reply(request, socket, 200, QJsonDocument(list).toJson(QJsonDocument::Compact));
        return;
    }
    case Route::Events:
        reply(request, socket, 200, QJsonDocument(events).toJson(QJsonDocument::Compact));
        return;
    case Route::CreateEvent: {
        const QJsonObject body = recorded.json();
        const QString clubId = body.value(u"clubId"_s).toString();
        const auto club = std::find_if(clubs.cbegin(), clubs.cend(), [&](const Club &c) { return c.id == clubId; });
        if (club == clubs.cend() || body.value(u"title"_s).toString().isEmpty()) {
            reply(request, socket, 422, errorBody(u"Choose a club you organise."_s));
            return;
        }
        const QString id = addPortalEvent(body.value(u"title"_s).toString(), body.value(u"slug"_s).toString(),
                                          body.value(u"sessionKind"_s).toString());
        editEvent(id, [&](QJsonObject &event) { event.insert(u"club_name"_s, club->name); });
        reply(request, socket, 201, compact(QJsonObject{{u"id"_s, id}}));
        return;
    }
    case Route::Connection: {
        // An entry that a test put straight into events has no token of its own, so it is listed
        // but gets 404 here.
        const auto token = m_tokens.constFind(parts[2].toLower());
        if (token == m_tokens.cend()) {
            reply(request, socket, 404, errorBody(u"Event not found."_s));
            return;
        }
        reply(request, socket, 200, compact(QJsonObject{{u"token"_s, *token}}));
        return;
    }
    case Route::WorkoutLibrary: {
        if (recorded.method == "POST") {
            const QJsonObject body = recorded.json();
            const QString id = body.value(u"id"_s).toString();
            // Saving replaces by id and moves to the front: with plans A, B a post of B leaves B,
            // A. A delete stops after the removal and reports ok even if no plan had the id.
            plans.removeIf([&](const QJsonObject &p) { return p.value(u"id"_s).toString() == id; });
            if (body.value(u"action"_s).toString() != u"delete"_s)
                plans.prepend(body);
            reply(request, socket, 200, compact(QJsonObject{{u"ok"_s, true}}));
            return;
        }
        QJsonArray list;
        for (const QJsonObject &plan : std::as_const(plans))
            list.append(plan);
        reply(request, socket, 200, compact(QJsonObject{{u"plans"_s, list}}));
        return;
    }
    // The page routes returned from the first switch, so no route gets here.
    default:
        return;
    }
}

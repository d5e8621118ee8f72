/*
 * Serves a logbook's profile, results and challenges as JSON to GET requests on the loopback
 * address. handleRequest matches the path, records the request and lets an armed fault answer
 * first; otherwise challenges go to anyone, while the profile and results need a Bearer token
 * found in m_users. Both lists go through page, which cuts out the page asked for and writes the
 * paging details in the form that paging selects. Stalled sockets are kept in m_stalled and
 * aborted by the destructor.
 */
#include "fakelogbookservice.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QTcpSocket>

#include <algorithm>

using namespace Qt::StringLiterals;

std::optional<QByteArray> FakeLogbookService::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

FakeLogbookService::FakeLogbookService(QObject *parent) : QAbstractHttpServer(parent)
{
    m_port = listen(QHostAddress::LocalHost, 0);
}

FakeLogbookService::~FakeLogbookService()
{
    for (const auto &socket : std::as_const(m_stalled))
        if (socket)
            socket->abort();
}

QUrl FakeLogbookService::base() const
{
    // The closing slash matters when a relative path is resolved: "users/me" gives /api/users/me,
    // while without it "api" would be replaced.
    return QUrl(u"http://127.0.0.1:"_s + QString::number(m_port) + u"/api/"_s);
}

void FakeLogbookService::setFault(Endpoint endpoint, Fault fault, int times)
{
    m_faults.insert(endpoint, Armed{std::move(fault), times});
}

QList<FakeLogbookService::Request> FakeLogbookService::requests(Endpoint endpoint) const
{
    QList<Request> out;
    for (const Request &r : m_requests)
        if (r.endpoint == endpoint)
            out.append(r);
    return out;
}

QJsonObject FakeLogbookService::result(qint64 id, const QString &date, qint64 distance, const QString &type,
                                       qint64 tenths)
{
    return {{u"id"_s, id}, {u"date"_s, date}, {u"distance"_s, distance}, {u"time"_s, tenths}, {u"type"_s, type}};
}

// An unset activity leaves the key out; a set but empty one is written as an empty string.
QJsonObject FakeLogbookService::challenge(const QString &key, const QString &name, const QString &start,
                                          const QString &end, std::optional<QString> activity, const QString &link)
{
    QJsonObject o{{u"key"_s, key}, {u"name"_s, name}, {u"start"_s, start}, {u"end"_s, end}, {u"link"_s, link}};
    if (activity)
        o.insert(u"activity"_s, *activity);
    return o;
}

void FakeLogbookService::respond(const QHttpServerRequest &request, QTcpSocket *socket, int status,
                                 const QByteArray &body, const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    auto responder = makeResponder(request, socket);
    responder.writeStatusLine(QHttpServerResponder::StatusCode(status));
    responder.writeHeader("Content-Type", "application/json");
    for (const auto &[name, value] : headers)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    responder.writeBody(body);
}

QByteArray FakeLogbookService::page(const QJsonArray &items, const QUrlQuery &query) const
{
    // Missing or unreadable values read as 0 and are raised to 1, which also keeps the page count
    // below from dividing by zero.
    const int number = std::max(1, query.queryItemValue(u"number"_s).toInt());
    const int pageNumber = std::max(1, query.queryItemValue(u"page"_s).toInt());
    QJsonArray data;
    // With 5 items, number 2 and page 3 this copies index 4 alone. A page past the end gives an
    // empty array.
    for (qsizetype i = qsizetype(pageNumber - 1) * number; i < items.size() && i < qsizetype(pageNumber) * number; ++i)
        data.append(items.at(i));
    QJsonObject answer{{u"data"_s, data}};
    // Rounds up: 5 items by 2 give (5 + 1) / 2 = 3 pages, and no items give 0. Endless reports one
    // page more than was asked for, so a client that follows the count never reaches the last.
    // totalPages, when set, replaces the computed count except in Endless.
    const qint64 pages = paging == Paging::Endless ? qint64(pageNumber) + 1
                                                   : totalPages.value_or((items.size() + number - 1) / number);
    if (paging == Paging::Pages || paging == Paging::Endless)
        answer.insert(u"meta"_s, QJsonObject{{u"pagination"_s, QJsonObject{{u"total_pages"_s, pages}}}});
    else if (paging == Paging::NoPagination)
        answer.insert(u"meta"_s, QJsonObject{{u"count"_s, data.size()}});
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

bool FakeLogbookService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString path = request.url().path();
    std::optional<Endpoint> endpoint;
    if (path == u"/api/users/me"_s)
        endpoint = Endpoint::Me;
    else if (path == u"/api/users/me/results"_s)
        endpoint = Endpoint::Results;
    else if (path == u"/api/challenges"_s)
        endpoint = Endpoint::Challenges;
    // Refused before it is recorded, so requests() lists no unknown paths or other methods.
    if (!endpoint || request.method() != QHttpServerRequest::Method::Get) {
        respond(request, socket, 404, R"({"message":"Not found"})");
        return true;
    }
    m_requests.append(Request{*endpoint, path, QUrlQuery(request.url()), request.headers()});

    if (auto it = m_faults.find(*endpoint); it != m_faults.end()) {
        // A copy, because erase may remove the entry before the switch reads it. Faults come
        // before the token check, so they also hit requests without one.
        const Fault fault = it->fault;
        if (it->remaining > 0 && --it->remaining == 0)
            m_faults.erase(it);
        switch (fault.kind) {
        case Fault::Kind::Status:
            respond(request, socket, fault.status, R"({"message":"Failure"})");
            return true;
        case Fault::Kind::Body:
            respond(request, socket, 200, fault.body);
            return true;
        case Fault::Kind::Redirect:
            respond(request, socket, fault.status, {}, {{"Location", fault.location.toUtf8()}});
            return true;
        case Fault::Kind::Stall:
            m_stalled.append(socket);
            return true;
        }
    }

    const QUrlQuery query(request.url());
    if (*endpoint == Endpoint::Challenges) {
        respond(request, socket, 200, page(challenges, query));
        return true;
    }
    QByteArray authorization = request.value("Authorization");
    // For "Bearer abc", mid(7) leaves "abc". A missing header, another scheme or an unknown token
    // all end at cend() and get 401.
    const auto found = authorization.startsWith("Bearer ")
        ? m_users.constFind(QString::fromUtf8(authorization.mid(7)))
        : m_users.cend();
    if (found == m_users.cend()) {
        respond(request, socket, 401, R"({"message":"Unauthenticated"})");
        return true;
    }
    if (*endpoint == Endpoint::Me)
        respond(request, socket, 200, QJsonDocument(QJsonObject{{u"data"_s, found->profile}}).toJson(QJsonDocument::Compact));
    else
        respond(request, socket, 200, page(found->results, query));
    return true;
}

void FakeLogbookService::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    respond(request, socket, 404, R"({"message":"Not found"})");
}

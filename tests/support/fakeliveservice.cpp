/*
 * Plays the event service that a broadcast talks to, over HTTP on the loopback address, with
 * events kept in m_events under lower-cased ids. handleRequest logs each request, maps its method
 * and path to an Endpoint and runs onRequest; then either a fault armed by setFault replies, or
 * answer reads and changes the event. Settings, ingest and certify need the event's key, the
 * status does not. The Fault builders choose the misbehaviour, and stalled sockets are kept in
 * m_stalled for the destructor to abort.
 */
#include "fakeliveservice.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

FakeLiveService::Fault FakeLiveService::Fault::withStatus(int status, std::optional<QString> error)
{
    Fault f;
    f.kind = Kind::Status;
    f.status = status;
    f.error = std::move(error);
    return f;
}

// Shares Kind::Status with withStatus. error stays unset, and only then is rawBody sent.
FakeLiveService::Fault FakeLiveService::Fault::withBody(int status, QByteArray body)
{
    Fault f;
    f.kind = Kind::Status;
    f.status = status;
    f.rawBody = std::move(body);
    return f;
}

FakeLiveService::Fault FakeLiveService::Fault::redirect(QString location)
{
    Fault f;
    f.kind = Kind::Redirect;
    f.status = 302;
    f.location = std::move(location);
    return f;
}

FakeLiveService::Fault FakeLiveService::Fault::emptyOk()
{
    Fault f;
    f.kind = Kind::EmptyOk;
    f.status = 200;
    return f;
}

FakeLiveService::Fault FakeLiveService::Fault::nonJsonOk()
{
    Fault f;
    f.kind = Kind::NonJsonOk;
    f.status = 200;
    return f;
}

FakeLiveService::Fault FakeLiveService::Fault::stall()
{
    Fault f;
    f.kind = Kind::Stall;
    return f;
}

FakeLiveService::Fault FakeLiveService::Fault::drop()
{
    Fault f;
    f.kind = Kind::Drop;
    return f;
}

std::optional<QByteArray> FakeLiveService::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

// Text that does not parse, or JSON that is not an object, gives an empty object, so callers see
// missing fields rather than a failure.
QJsonObject FakeLiveService::Request::json() const
{
    return QJsonDocument::fromJson(body).object();
}

FakeLiveService::FakeLiveService(QObject *parent) : QAbstractHttpServer(parent)
{
    // Port 0 lets the system pick a free port, so several services can run side by side; server()
    // builds its address from the port returned.
    m_port = listen(QHostAddress::LocalHost, 0);
}

FakeLiveService::~FakeLiveService()
{
    for (const auto &socket : std::as_const(m_stalled))
        if (socket)
            socket->abort();
}

QString FakeLiveService::server() const
{
    return u"http://127.0.0.1:"_s + QString::number(m_port);
}

QJsonObject FakeLiveService::settings(const QString &title, int revision)
{
    return QJsonObject{
        {u"title"_s, title},
        {u"mode"_s, u"live"_s},
        {u"club"_s, u"LRC"_s},
        {u"goal"_s, 100000.0},
        {u"configurationRevision"_s, revision},
    };
}

// Adding an id again, in whatever case, replaces the whole event with its packets and
// certification.
void FakeLiveService::addEvent(const QString &eventId, const QString &key, QJsonObject settings)
{
    Event event;
    event.key = key;
    event.settings = std::move(settings);
    m_events.insert(eventId.toLower(), std::move(event));
}

// An unknown id creates an empty event, which the service then answers for instead of sending 404.
// Use the reference at once: adding another event can move the entries in the hash.
FakeLiveService::Event &FakeLiveService::event(const QString &eventId)
{
    return m_events[eventId.toLower()];
}

void FakeLiveService::setFault(Endpoint endpoint, Fault fault, int times)
{
    m_faults.insert(endpoint, Armed{std::move(fault), times});
}

void FakeLiveService::clearFault(Endpoint endpoint)
{
    m_faults.remove(endpoint);
}

QList<FakeLiveService::Request> FakeLiveService::requests(Endpoint endpoint) const
{
    QList<Request> out;
    for (const auto &[e, request] : m_byEndpoint)
        if (e == endpoint)
            out.append(request);
    return out;
}

int FakeLiveService::stalledCount() const
{
    return int(std::count_if(m_stalled.begin(), m_stalled.end(), [](const auto &s) { return !s.isNull(); }));
}

QList<std::pair<QString, qint64>> FakeLiveService::deliveries(const QString &eventId) const
{
    QList<std::pair<QString, qint64>> out;
    const auto it = m_events.constFind(eventId.toLower());
    if (it == m_events.constEnd())
        return out;
    for (const QJsonObject &packet : it->packets)
        out.append({packet.value(u"raceId"_s).toString(), packet.value(u"sequence"_s).toInteger()});
    return out;
}

// Kind::None counts as no fault and uses up nothing. The fault is copied out before erase removes
// its entry: with times = 1 the first call reaches 0, removes it and still returns it.
std::optional<FakeLiveService::Fault> FakeLiveService::takeFault(Endpoint endpoint)
{
    auto it = m_faults.find(endpoint);
    if (it == m_faults.end() || it->fault.kind == Fault::Kind::None)
        return std::nullopt;
    Fault fault = it->fault;
    if (it->remaining > 0 && --it->remaining == 0)
        m_faults.erase(it);
    return fault;
}

void FakeLiveService::respond(const QHttpServerRequest &request, QTcpSocket *socket, int status,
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

namespace {

// code is written only when given. It lets a client tell the two 409 answers to an upload apart: a
// closed event has none, a changed setup has "configuration_conflict".
QByteArray errorBody(const QString &message, const QString &code = {})
{
    QJsonObject o{{u"error"_s, message}};
    if (!code.isEmpty())
        o.insert(u"code"_s, code);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

bool FakeLiveService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Request recorded;
    recorded.method = request.method() == QHttpServerRequest::Method::Post ? "POST"
        : request.method() == QHttpServerRequest::Method::Get             ? "GET"
                                                                          : "OTHER";
    recorded.path = request.url().path();
    recorded.headers = request.headers();
    recorded.body = request.body();
    m_requests.append(recorded);

    // /api/events/<id>, /api/events/<id>/ingest, /api/events/<id>/certify
    const QStringList parts = recorded.path.split(u'/', Qt::SkipEmptyParts);
    // On the ingest path POST is an upload and any other method reads the settings. A path that
    // fits no pattern gets 404 before faults are looked at, so it uses up no count.
    std::optional<Endpoint> endpoint;
    if (parts.size() == 3 && parts[0] == u"api"_s && parts[1] == u"events"_s && recorded.method == "GET")
        endpoint = Endpoint::Status;
    else if (parts.size() == 4 && parts[0] == u"api"_s && parts[1] == u"events"_s && parts[3] == u"ingest"_s)
        endpoint = recorded.method == "POST" ? Endpoint::Ingest : Endpoint::Settings;
    else if (parts.size() == 4 && parts[0] == u"api"_s && parts[1] == u"events"_s && parts[3] == u"certify"_s
        && recorded.method == "POST")
        endpoint = Endpoint::Certify;
    if (!endpoint) {
        respond(request, socket, 404, errorBody(u"Not found."_s));
        return true;
    }
    m_byEndpoint.append({*endpoint, recorded});
    // Runs before takeFault and answer, so a test can arm a fault or change the event for this
    // same request.
    if (onRequest)
        onRequest(*endpoint, recorded);

    if (auto fault = takeFault(*endpoint)) {
        switch (fault->kind) {
        case Fault::Kind::None:
            break;
        case Fault::Kind::Status:
            respond(request, socket, fault->status, fault->error ? errorBody(*fault->error) : fault->rawBody,
                fault->headers);
            return true;
        case Fault::Kind::Redirect:
            respond(request, socket, fault->status, {},
                fault->headers + QList<std::pair<QByteArray, QByteArray>>{{"Location", fault->location.toUtf8()}});
            return true;
        case Fault::Kind::EmptyOk:
            respond(request, socket, 200, {}, fault->headers);
            return true;
        // respond labels this HTML as application/json, so only the body shows that it is not
        // JSON.
        case Fault::Kind::NonJsonOk:
            respond(request, socket, 200, "<html><body>Service page</body></html>", fault->headers);
            return true;
        case Fault::Kind::Stall:
            // Keep the connection open and never answer.
            m_stalled.append(socket);
            return true;
        case Fault::Kind::Drop:
            // Close after the request was read, without a status line.
            QMetaObject::invokeMethod(socket, [socket] { socket->abort(); }, Qt::QueuedConnection);
            return true;
        }
    }
    // Each pattern above has at least three parts, so parts[2] exists and is the event id.
    answer(*endpoint, parts[2], request, socket);
    return true;
}

void FakeLiveService::answer(Endpoint endpoint, const QString &eventId, const QHttpServerRequest &request,
    QTcpSocket *socket)
{
    const auto it = m_events.find(eventId.toLower());
    if (it == m_events.end()) {
        respond(request, socket, 404, errorBody(u"Event not found."_s));
        return;
    }
    Event &event = *it;

    if (endpoint == Endpoint::Status) {
        QJsonObject status{{u"title"_s, event.settings.value(u"title"_s)}, {u"closed"_s, event.closed}};
        status.insert(u"certified_at"_s, event.certifiedAt ? QJsonValue(*event.certifiedAt) : QJsonValue());
        respond(request, socket, 200, compact(QJsonObject{{u"event"_s, status}}));
        return;
    }

    if (request.value("Authorization") != "Bearer " + event.key.toUtf8()) {
        respond(request, socket, 401, errorBody(u"Invalid publisher key."_s));
        return;
    }

    // Read afresh for each request, so a test that raises the revision through event() makes the
    // next certification, or upload that names the old number, a conflict.
    const int revision = event.settings.value(u"configurationRevision"_s).toInt();
    switch (endpoint) {
    case Endpoint::Settings: {
        // A copy, so that closed and certifiedAt reach the client without being stored in the
        // event's settings.
        QJsonObject settings = event.settings;
        if (event.closed)
            settings.insert(u"closed"_s, true);
        if (event.certifiedAt)
            settings.insert(u"certifiedAt"_s, *event.certifiedAt);
        respond(request, socket, 200, compact(settings));
        return;
    }
    case Endpoint::Ingest: {
        if (event.closed) {
            respond(request, socket, 409, errorBody(u"This event is closed."_s));
            return;
        }
        const QByteArray sent = request.value("X-Keelwise-Revision");
        // The revision header is optional: without it the upload goes on. With revision 1, a sent
        // "2" is a conflict, and text that is no number reads as 0.
        if (!sent.isEmpty() && sent.toInt() != revision) {
            respond(request, socket, 409,
                errorBody(u"The event’s setup changed online."_s, u"configuration_conflict"_s));
            return;
        }
        const QJsonObject packet = QJsonDocument::fromJson(request.body()).object();
        if (!packet.value(u"raceId"_s).isString() || !packet.value(u"sequence"_s).isDouble()) {
            respond(request, socket, 400, errorBody(u"The update could not be read."_s));
            return;
        }
        // Only uploads that passed the checks above get here, so deliveries() lists no refused
        // ones. A repeated sequence is appended again.
        event.packets.append(packet);
        // Event total: the latest frame of every race, summed over its contributions.
        QHash<QString, double> perRace;
        // Packets are read in arrival order and insert overwrites, so the last to arrive counts
        // for its race, whatever its sequence. A with 100 + 50, B with 200, then A with 300 leaves
        // A 300 and B 200.
        for (const QJsonObject &p : std::as_const(event.packets)) {
            double sum = 0;
            for (const QJsonValue &c : p.value(u"contributions"_s).toArray())
                sum += c.toObject().value(u"metres"_s).toDouble();
            perRace.insert(p.value(u"raceId"_s).toString(), sum);
        }
        // Starts from the metres in the event's settings, 0 if there are none: with 1000 there,
        // the races above give 1500.
        double total = event.settings.value(u"totalMetres"_s).toDouble();
        for (double v : std::as_const(perRace))
            total += v;
        QJsonObject reply{{u"totalMetres"_s, total}, {u"configurationRevision"_s, revision}};
        if (event.fundraising)
            reply.insert(u"fundraising"_s, *event.fundraising);
        respond(request, socket, 200, compact(reply));
        return;
    }
    case Endpoint::Certify: {
        const QJsonObject body = QJsonDocument::fromJson(request.body()).object();
        if (body.value(u"confirmTitle"_s).toString().isEmpty()) {
            respond(request, socket, 400, errorBody(u"A confirmation title is required."_s));
            return;
        }
        // -1 keeps a missing revision from matching; the usual default of 0 would match an event
        // whose settings carry no revision.
        if (body.value(u"configurationRevision"_s).toInt(-1) != revision) {
            respond(request, socket, 409,
                errorBody(u"The event’s setup changed online."_s, u"configuration_conflict"_s));
            return;
        }
        event.certification = body;
        // From here on uploads get 409, and the settings and status answers show the event as
        // closed and certified.
        event.closed = true;
        event.certifiedAt = 1.7e12;
        respond(request, socket, 200, compact(QJsonObject{{u"ok"_s, true}}));
        return;
    }
    case Endpoint::Status:
        break;
    }
}

// Qt calls this when handleRequest returns false, which the one above never does; the answer is
// the same 404.
void FakeLiveService::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    respond(request, socket, 404, errorBody(u"Not found."_s));
}

#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QTcpSocket;

// The live web service as the broadcast sees it, on 127.0.0.1 at a free port: the ingest
// settings (GET) and upload (POST), the certification and the public event status, with events
// kept in memory. Every request is recorded. Each endpoint can be switched to misbehave.
class FakeLiveService : public QAbstractHttpServer
{
    Q_OBJECT
public:
    enum class Endpoint { Settings, Ingest, Certify, Status };

    struct Fault
    {
        enum class Kind { None, Status, Redirect, EmptyOk, NonJsonOk, Stall, Drop };
        Kind kind = Kind::None;
        int status = 500;
        std::optional<QString> error; // written as {"error": …}
        QByteArray rawBody;           // sent as it is when set (and no error is given)
        QString location;             // the redirect's target
        QList<std::pair<QByteArray, QByteArray>> headers; // sent besides the usual ones

        static Fault withStatus(int status, std::optional<QString> error = std::nullopt);
        static Fault withBody(int status, QByteArray body);
        static Fault redirect(QString location);
        static Fault emptyOk();
        static Fault nonJsonOk();
        static Fault stall();
        static Fault drop();
    };

    struct Request
    {
        QByteArray method;
        QString path;
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;

        [[nodiscard]] std::optional<QByteArray> header(const QByteArray &name) const; // case-insensitive
        [[nodiscard]] QJsonObject json() const;
    };

    struct Event
    {
        QString key;            // the publisher key
        QJsonObject settings;   // the ConnectedEvent the settings request returns
        QList<QJsonObject> packets; // every accepted upload, in arrival order
        std::optional<QJsonObject> fundraising; // returned with every accepted upload when set
        std::optional<QJsonObject> certification; // the body of the accepted certification
        bool closed = false;
        std::optional<double> certifiedAt;
    };

    explicit FakeLiveService(QObject *parent = nullptr);
    ~FakeLiveService() override;

    [[nodiscard]] QString server() const; // "http://127.0.0.1:<port>"
    [[nodiscard]] quint16 port() const { return m_port; }

    // A minimal valid settings object: title, mode "live", club, goal and revision 1.
    static QJsonObject settings(const QString &title, int revision = 1);
    void addEvent(const QString &eventId, const QString &key, QJsonObject settings);
    [[nodiscard]] Event &event(const QString &eventId);

    // The next `times` requests to the endpoint misbehave; a negative count: until cleared.
    void setFault(Endpoint endpoint, Fault fault, int times = -1);
    void clearFault(Endpoint endpoint);

    // Called for every request as it arrives, before the service answers it.
    std::function<void(Endpoint, const Request &)> onRequest;

    [[nodiscard]] const QList<Request> &requests() const { return m_requests; }
    [[nodiscard]] QList<Request> requests(Endpoint endpoint) const;
    [[nodiscard]] int stalledCount() const;
    // Uploads accepted for an event, as (raceId, sequence), in arrival order.
    [[nodiscard]] QList<std::pair<QString, qint64>> deliveries(const QString &eventId) const;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Armed
    {
        Fault fault;
        int remaining = -1;
    };

    std::optional<Fault> takeFault(Endpoint endpoint);
    void respond(const QHttpServerRequest &request, QTcpSocket *socket, int status, const QByteArray &body,
        const QList<std::pair<QByteArray, QByteArray>> &headers = {});
    void answer(Endpoint endpoint, const QString &eventId, const QHttpServerRequest &request, QTcpSocket *socket);

    quint16 m_port = 0;
    QHash<QString, Event> m_events;
    QHash<Endpoint, Armed> m_faults;
    QList<Request> m_requests;
    QList<std::pair<Endpoint, Request>> m_byEndpoint;
    QList<QPointer<QTcpSocket>> m_stalled;
};

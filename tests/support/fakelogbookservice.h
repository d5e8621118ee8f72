#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <optional>
#include <utility>

class QTcpSocket;

// The Concept2 Logbook API on 127.0.0.1 at a free port: the profile and paged results of the
// user a bearer token belongs to, and the paged public challenge list. Every request is
// recorded; each endpoint can be switched to misbehave.
class FakeLogbookService final : public QAbstractHttpServer
{
    Q_OBJECT
public:
    enum class Endpoint { Me, Results, Challenges };

    struct Fault
    {
        enum class Kind { Status, Body, Redirect, Stall };
        Kind kind = Kind::Status;
        int status = 500;
        QByteArray body;  // Body: sent with status 200
        QString location; // Redirect: the target

        static Fault withStatus(int status) { return {Kind::Status, status, {}, {}}; }
        static Fault withBody(QByteArray body) { return {Kind::Body, 200, std::move(body), {}}; }
        static Fault redirect(QString location) { return {Kind::Redirect, 302, {}, std::move(location)}; }
        static Fault stall() { return {Kind::Stall, 0, {}, {}}; }
    };

    // How list answers describe their paging. Endless: every page says one more follows.
    enum class Paging { Pages, NoMeta, NoPagination, Endless };

    struct Request
    {
        Endpoint endpoint;
        QString path;
        QUrlQuery query;
        QList<std::pair<QByteArray, QByteArray>> headers;

        [[nodiscard]] std::optional<QByteArray> header(const QByteArray &name) const; // case-insensitive
        [[nodiscard]] int page() const { return query.queryItemValue(QStringLiteral("page")).toInt(); }
    };

    struct User
    {
        QJsonObject profile;  // the "data" of users/me
        QJsonArray results;   // every result, served in pages
    };

    explicit FakeLogbookService(QObject *parent = nullptr);
    ~FakeLogbookService() override;

    // "http://127.0.0.1:<port>/api/"
    [[nodiscard]] QUrl base() const;

    void addUser(const QString &token, User user) { m_users.insert(token, std::move(user)); }
    [[nodiscard]] User &user(const QString &token) { return m_users[token]; }
    QJsonArray challenges;

    Paging paging = Paging::Pages;
    std::optional<qint64> totalPages; // sent instead of the real page count when set

    // The next `times` requests to the endpoint misbehave; a negative count: until cleared.
    void setFault(Endpoint endpoint, Fault fault, int times = -1);
    void clearFault(Endpoint endpoint) { m_faults.remove(endpoint); }

    [[nodiscard]] const QList<Request> &requests() const { return m_requests; }
    [[nodiscard]] QList<Request> requests(Endpoint endpoint) const;

    static QJsonObject result(qint64 id, const QString &date, qint64 distance, const QString &type = QStringLiteral("rower"),
                              qint64 tenths = 4800);
    static QJsonObject challenge(const QString &key, const QString &name, const QString &start, const QString &end,
                                 std::optional<QString> activity = std::nullopt,
                                 const QString &link = QStringLiteral("https://log.concept2.com/challenges"));

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Armed
    {
        Fault fault;
        int remaining = -1;
    };

    void respond(const QHttpServerRequest &request, QTcpSocket *socket, int status, const QByteArray &body,
                 const QList<std::pair<QByteArray, QByteArray>> &headers = {});
    QByteArray page(const QJsonArray &items, const QUrlQuery &query) const;

    quint16 m_port = 0;
    QHash<QString, User> m_users;
    QHash<Endpoint, Armed> m_faults;
    QList<Request> m_requests;
    QList<QPointer<QTcpSocket>> m_stalled;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <utility>

// Lets the owner of requests abandon them: every request in flight that carries this object is
// aborted at once and its awaiting coroutine resumes with a cancelled reply. Once cancelled it
// stays cancelled; a request started with a cancelled one fails without a transfer.
class HttpCancellation final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void cancel();
    [[nodiscard]] bool isCancelled() const { return m_cancelled; }

Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

struct HttpRequest
{
    enum class Method { Get, Post };
    enum class Redirects {
        Refuse,      // a 3xx is an answer like any other: its status and body come back
        SameOrSafer, // followed unless it leads from https to http
    };

    Method method = Method::Get;
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers; // sent in this order
    QByteArray body;                                  // POST only
    double timeoutSeconds = 12;                       // without a byte moving, the transfer fails
    Redirects redirects = Redirects::Refuse;
    qsizetype maxReplyBytes = 4 * 1024 * 1024; // a longer reply body fails the transfer
    std::shared_ptr<HttpCancellation> cancellation;
};

struct HttpReply
{
    enum class Failure {
        None,       // an HTTP reply arrived: status and body are set
        TimedOut,
        Cancelled,  // the owner cancelled the request
        TooLarge,   // the body passed the request's size cap
        Network,    // refused or dropped connection, unknown host, refused redirect
    };

    std::optional<int> status; // absent when no HTTP reply arrived
    QByteArray body;           // at most the request's cap
    Failure failure = Failure::None;
    QString error; // one sentence for a failed transfer; empty with a reply

    [[nodiscard]] bool isHttp() const { return status.has_value(); }
    [[nodiscard]] bool isSuccess() const { return status && *status >= 200 && *status <= 299; }
};

// The system's HTTP client. Requests carry no cookies, use no cache and no stored credentials;
// a secret travels only in the headers the caller sets, and nothing here logs or keeps one.
class HttpTransport
{
public:
    virtual ~HttpTransport();

    // Never throws: every outcome, the failures included, comes back as a reply.
    [[nodiscard]] virtual QCoro::Task<HttpReply> send(HttpRequest request) = 0;
};

#pragma once

#include "platform/result.h"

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

// An HTTP answer, whatever its status: a refused redirect's 3xx and a server error included.
struct HttpReply
{
    int status = 0;
    QByteArray body; // at most the request's cap

    [[nodiscard]] bool isSuccess() const { return status >= 200 && status <= 299; }
};

// Why no HTTP answer arrived; the failure's sentence says it to the operator.
enum class HttpFailure {
    TimedOut,
    Cancelled, // the owner cancelled the request
    TooLarge,  // the body passed the request's size cap
    Network,   // refused or dropped connection, unknown host, refused redirect
};

// The system's HTTP client. Requests carry no cookies, use no cache and no stored credentials;
// a secret travels only in the headers the caller sets, and nothing here logs or keeps one.
class HttpTransport
{
public:
    virtual ~HttpTransport();

    // Never throws: every outcome comes back as the reply or the failure of the transfer.
    [[nodiscard]] virtual QCoro::Task<Result<HttpReply, HttpFailure>> send(HttpRequest request) = 0;
};

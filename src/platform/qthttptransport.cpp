/*
 * Sends one HTTP request per coroutine and returns either a reply with its status and body or a
 * classified failure. send() starts the request, records it in m_inFlight and suspends until the
 * reply finishes; a size limit, a cancellation or the destructor ends it early by noting a reason
 * on the reply and aborting it. After resuming, the noted reason is weighed before Qt's own error
 * code. A status such as 404 is an answer and not a failure.
 */
#include "platform/qthttptransport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cmath>
#include <coroutine>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Suspends until the reply has finished. The coroutine resumes inside the reply's finished
// signal, which QNetworkAccessManager always emits, also for an abort.
struct ReplyFinished
{
    QNetworkReply *reply;
    // Kept in the awaiter, which lives in the suspended coroutine's frame, so that the handler can
    // remove its own connection.
    QMetaObject::Connection connection;

    // A reply that has already finished will not emit the signal again, so waiting for it would
    // never end.
    bool await_ready() const { return reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        connection = QObject::connect(reply, &QNetworkReply::finished, reply, [this, awaiting] {
            // Disconnects before resuming, because the resumed coroutine may run to its end and
            // destroy this awaiter. Nothing here may touch it after resume().
            QObject::disconnect(connection);
            awaiting.resume();
        });
    }
    void await_resume() const {}
};

// Qt's error matters only for HttpFailure::Network; the other failures have a fixed text, whatever
// code the abort left behind.
QString describe(HttpFailure failure, QNetworkReply::NetworkError error)
{
    switch (failure) {
    case HttpFailure::TimedOut:
        return u"The request timed out."_s;
    case HttpFailure::Cancelled:
        return u"The request was cancelled."_s;
    case HttpFailure::TooLarge:
        return u"The server’s reply was too large."_s;
    case HttpFailure::Network:
        break;
    }
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return u"Could not connect to the server."_s;
    case QNetworkReply::RemoteHostClosedError:
        return u"The network connection was lost."_s;
    case QNetworkReply::HostNotFoundError:
        return u"A server with the specified hostname could not be found."_s;
    case QNetworkReply::SslHandshakeFailedError:
        return u"A secure connection to the server could not be made."_s;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return u"The server redirected the request to an address that is not allowed."_s;
    case QNetworkReply::ProtocolUnknownError:
        return u"The server address is not supported."_s;
    default:
        return u"The network connection failed."_s;
    }
}

// Errors of the connection itself, as opposed to an HTTP status the server chose.
bool isTransferFailure(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    // Codes 1 to 199 are Qt's connection and proxy errors. A 404 gives ContentNotFoundError, 203,
    // which is outside the range and so remains an ordinary reply.
    return (code >= 1 && code <= 199) || error == QNetworkReply::ProtocolUnknownError
        || error == QNetworkReply::ProtocolFailure;
}

QNetworkRequest buildRequest(const HttpRequest &request)
{
    QNetworkRequest out(request.url);
    for (const auto &[name, value] : request.headers)
        out.setRawHeader(name, value);
    // Seconds become whole milliseconds, so 2.5 gives 2500. The lower bound turns zero or a
    // negative value into 1 ms, since Qt takes 0 as no time-out at all. Qt counts time without
    // progress, not the whole duration.
    out.setTransferTimeout(int(std::lround(std::max(0.001, request.timeoutSeconds) * 1000.0)));
    // With Refuse, a redirect comes back to the caller as a reply with its 3xx status. Otherwise
    // it is followed, but not from https to http.
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
        request.redirects == HttpRequest::Redirects::Refuse ? QNetworkRequest::ManualRedirectPolicy
                                                            : QNetworkRequest::NoLessSafeRedirectPolicy);
    // Each request goes to the network, and nothing is shared between requests through the cache,
    // cookies or remembered credentials.
    out.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    out.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    out.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    out.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    out.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    return out;
}

} // namespace

QtHttpTransport::QtHttpTransport() : m_manager(std::make_unique<QNetworkAccessManager>())
{
    m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QtHttpTransport::~QtHttpTransport()
{
    // Set before the aborts: each one resumes a waiting send(), whose caller may at once try
    // another request, and this flag makes that one fail.
    m_closing = true;
    // A copy is needed because each resumed send() removes its reply from m_inFlight while this
    // loop is running.
    const auto replies = m_inFlight;
    for (QNetworkReply *reply : replies) {
        reply->setProperty("keelwiseAbort", int(HttpFailure::Cancelled));
        reply->abort();
    }
}

// The request is taken by value, so it lives in the coroutine's frame across the suspension. A
// request cancelled beforehand fails without touching the network.
QCoro::Task<Result<HttpReply, HttpFailure>> QtHttpTransport::send(HttpRequest request)
{
    if (m_closing || (request.cancellation && request.cancellation->isCancelled()))
        co_return Failure{describe(HttpFailure::Cancelled, QNetworkReply::OperationCanceledError), HttpFailure::Cancelled};

    const QNetworkRequest networkRequest = buildRequest(request);
    QNetworkReply *reply = request.method == HttpRequest::Method::Post ? m_manager->post(networkRequest, request.body)
                                                                      : m_manager->get(networkRequest);
    m_inFlight.insert(reply);

    const qint64 cap = request.maxReplyBytes;
    // Why we aborted it, so the reply's generic "operation cancelled" can be told apart from a
    // transfer time-out.
    auto abortFor = [reply](HttpFailure why) {
        // The first reason wins, so a cancellation that follows a size abort does not change the
        // result.
        if (!reply->property("keelwiseAbort").isValid())
            reply->setProperty("keelwiseAbort", int(why));
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [abortFor, cap](qint64 received, qint64 total) {
        // The announced total can stop a large reply early. It is -1 when unknown, which never
        // exceeds the cap, and then the received count decides.
        if (received > cap || total > cap)
            abortFor(HttpFailure::TooLarge);
    });
    if (request.cancellation) {
        QObject::connect(request.cancellation.get(), &HttpCancellation::cancelled, reply,
            [abortFor] { abortFor(HttpFailure::Cancelled); });
    }

    co_await ReplyFinished{reply, {}};
    m_inFlight.remove(reply);

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QVariant abortReason = reply->property("keelwiseAbort");

    std::optional<HttpFailure> failure;
    if (abortReason.isValid()) {
        failure = HttpFailure(abortReason.toInt());
    } else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        // Nothing of ours aborted it: the transfer time-out did.
        failure = HttpFailure::TimedOut;
    } else if (isTransferFailure(error) || !statusAttribute.isValid()) {
        // A reply without a status code never got an HTTP answer, so it counts as a network
        // failure even if Qt's code is outside the range.
        failure = HttpFailure::Network;
    }

    HttpReply answer;
    if (!failure) {
        answer.status = statusAttribute.toInt();
        // Reading one byte beyond the cap shows an oversized body without loading all of it: with
        // a cap of 1000, a result of 1001 bytes is too large and one of 1000 is accepted.
        answer.body = reply->read(cap + 1);
        if (answer.body.size() > cap)
            failure = HttpFailure::TooLarge;
    }

    // The coroutine may be running inside this reply's finished signal, so the reply must not be
    // deleted directly.
    reply->deleteLater();
    if (failure)
        co_return Failure{describe(*failure, error), *failure};
    co_return answer;
}

#include "platform/qthttptransport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cmath>
#include <coroutine>

using namespace Qt::StringLiterals;

namespace {

// Why a request was aborted from our side, so the reply's generic "operation cancelled"
// can be told apart from a transfer time-out.
struct ReplyWatch
{
    HttpReply::Failure abortedFor = HttpReply::Failure::None;
};

// Suspends until the reply has finished. The coroutine resumes inside the reply's finished
// signal, which QNetworkAccessManager always emits, also for an abort.
struct ReplyFinished
{
    QNetworkReply *reply;
    QMetaObject::Connection connection;

    bool await_ready() const { return reply->isFinished(); }
    void await_suspend(std::coroutine_handle<> awaiting)
    {
        connection = QObject::connect(reply, &QNetworkReply::finished, reply, [this, awaiting] {
            QObject::disconnect(connection);
            awaiting.resume();
        });
    }
    void await_resume() const {}
};

QString describe(HttpReply::Failure failure, QNetworkReply::NetworkError error)
{
    switch (failure) {
    case HttpReply::Failure::TimedOut:
        return u"The request timed out."_s;
    case HttpReply::Failure::Cancelled:
        return u"The request was cancelled."_s;
    case HttpReply::Failure::TooLarge:
        return u"The server’s reply was too large."_s;
    case HttpReply::Failure::None:
    case HttpReply::Failure::Network:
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
    return (code >= 1 && code <= 199) || error == QNetworkReply::ProtocolUnknownError
        || error == QNetworkReply::ProtocolFailure;
}

QNetworkRequest buildRequest(const HttpRequest &request)
{
    QNetworkRequest out(request.url);
    for (const auto &[name, value] : request.headers)
        out.setRawHeader(name, value);
    out.setTransferTimeout(int(std::lround(std::max(0.001, request.timeoutSeconds) * 1000.0)));
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
        request.redirects == HttpRequest::Redirects::Refuse ? QNetworkRequest::ManualRedirectPolicy
                                                            : QNetworkRequest::NoLessSafeRedirectPolicy);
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
    m_closing = true;
    const auto replies = m_inFlight;
    for (QNetworkReply *reply : replies) {
        reply->setProperty("keelwiseAbort", int(HttpReply::Failure::Cancelled));
        reply->abort();
    }
}

QCoro::Task<HttpReply> QtHttpTransport::send(HttpRequest request)
{
    HttpReply out;
    if (m_closing || (request.cancellation && request.cancellation->isCancelled())) {
        out.failure = HttpReply::Failure::Cancelled;
        out.error = describe(out.failure, QNetworkReply::OperationCanceledError);
        co_return out;
    }

    const QNetworkRequest networkRequest = buildRequest(request);
    QNetworkReply *reply = request.method == HttpRequest::Method::Post ? m_manager->post(networkRequest, request.body)
                                                                      : m_manager->get(networkRequest);
    m_inFlight.insert(reply);

    const qint64 cap = request.maxReplyBytes;
    auto abortFor = [reply](HttpReply::Failure why) {
        if (!reply->property("keelwiseAbort").isValid())
            reply->setProperty("keelwiseAbort", int(why));
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [abortFor, cap](qint64 received, qint64 total) {
        if (received > cap || total > cap)
            abortFor(HttpReply::Failure::TooLarge);
    });
    if (request.cancellation) {
        QObject::connect(request.cancellation.get(), &HttpCancellation::cancelled, reply,
            [abortFor] { abortFor(HttpReply::Failure::Cancelled); });
    }

    co_await ReplyFinished{reply, {}};
    m_inFlight.remove(reply);

    const QNetworkReply::NetworkError error = reply->error();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QVariant abortReason = reply->property("keelwiseAbort");

    if (abortReason.isValid()) {
        out.failure = HttpReply::Failure(abortReason.toInt());
    } else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
        // Nothing of ours aborted it: the transfer time-out did.
        out.failure = HttpReply::Failure::TimedOut;
    } else if (isTransferFailure(error) || !statusAttribute.isValid()) {
        out.failure = HttpReply::Failure::Network;
    }

    if (out.failure == HttpReply::Failure::None) {
        out.status = statusAttribute.toInt();
        out.body = reply->read(cap + 1);
        if (out.body.size() > cap) {
            out = HttpReply{};
            out.failure = HttpReply::Failure::TooLarge;
        }
    }
    if (out.failure != HttpReply::Failure::None)
        out.error = describe(out.failure, error);

    reply->deleteLater();
    co_return out;
}

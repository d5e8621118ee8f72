/*
 * Turns a Logbook call into GET requests, and each answer into a decoded envelope or a sentence
 * saying why not. request() builds the message; get() sends it, lets status 200 through and has
 * the body decoded by envelopeFromJson(). user() and challengesPage() make one such trip, while
 * results() repeats it in readAllResults(), which puts each page through pageCountRefusal() before
 * keeping it and hasPageAfter() before asking for another. The first failure ends the call and
 * drops the pages already read.
 */
#include "web/logbookapi.h"

#include "platform/json.h"

#include <QHash>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

#ifndef KEELWISE_LOGBOOK_API
#define KEELWISE_LOGBOOK_API "https://log.concept2.com/api/"
#endif

namespace {

constexpr QByteArrayView kAccept = "application/vnd.c2logbook.v1+json";

// `data` must be there, while `meta` or `pagination` may be missing, which leaves totalPages
// untouched. A pagination object without a readable total_pages fails the whole answer. Each catch
// puts its own key in front, inner first, so the error's path starts with meta, then pagination.
template<class T>
LogbookEnvelope<T> envelopeFromJson(const json::Value &root)
{
    const auto o = root.toObject();
    LogbookEnvelope<T> envelope;
    envelope.data = o.required<T>("data");
    if (const auto meta = o.find("meta")) {
        try {
            if (const auto pagination = meta->toObject().find("pagination")) {
                try {
                    envelope.totalPages = pagination->toObject().required<std::int64_t>("total_pages");
                } catch (json::Error &e) {
                    e.prependKey("pagination");
                    throw;
                }
            }
        } catch (json::Error &e) {
            e.prependKey("meta");
            throw;
        }
    }
    return envelope;
}

// The request's answer decoded as an envelope of T, or the sentence saying why not.
template<class T>
QCoro::Task<Result<LogbookEnvelope<T>>> get(HttpTransport *transport, HttpRequest request)
{
    auto reply = co_await transport->send(std::move(request));
    if (!reply)
        co_return Failure{reply.error()};
    const int status = reply.value().status;
    // Exactly 200 passes: a 204 or a 3xx is worded as a failure too, before its body is parsed.
    if (status != 200)
        co_return Failure{LogbookApi::statusFailure(status)};
    auto decoded = json::decodeWith(
        reply.value().body, [](const json::Value &root) { return envelopeFromJson<T>(root); },
        std::size_t(LogbookApi::kMaxReplyBytes));
    if (!decoded)
        co_return Failure{u"Concept2 sent an answer that could not be read ("_s + decoded.error() + u")."_s};
    co_return decoded.take();
}

LogbookApi::QueryItems pageQuery(int page)
{
    return {{u"number"_s, QString::number(LogbookApi::kPageSize)}, {u"page"_s, QString::number(page)}};
}

// The parameters are taken by value because they must live in the coroutine's frame across each
// wait; a reference could dangle once the caller has moved on. The transport is held by pointer
// alone and must outlive the task.
QCoro::Task<Result<QList<LogbookResult>>> readAllResults(LogbookApi api, HttpTransport *transport, QString token,
                                                         std::shared_ptr<HttpCancellation> cancellation)
{
    QHash<std::int64_t, LogbookResult> byId;
    for (int page = 1;; ++page) {
        if (cancellation && cancellation->isCancelled())
            co_return Failure{u"The request was cancelled."_s};
        HttpRequest request = api.request(u"users/me/results"_s, token, pageQuery(page));
        request.cancellation = cancellation;
        auto answer = co_await get<QList<LogbookResult>>(transport, std::move(request));
        if (!answer)
            co_return Failure{answer.error()};
        // Asked again for each answer, as the count may change while the list is read: 200 pages
        // pass, 201 end the call.
        if (auto refusal = LogbookApi::pageCountRefusal(answer.value().totalPages))
            co_return Failure{*refusal};
        // A result that slid onto a later page during the reading arrives twice; keyed by id, it
        // is kept once.
        for (LogbookResult &result : answer.value().data)
            byId.insert(result.id, std::move(result));
        if (!LogbookApi::hasPageAfter(page, answer.value().totalPages))
            break;
    }
    QList<LogbookResult> results;
    results.reserve(byId.size());
    for (auto it = byId.cbegin(); it != byId.cend(); ++it)
        results.append(it.value());
    // Date texts compare by code point; the greater (later) first.
    std::stable_sort(results.begin(), results.end(),
                     [](const LogbookResult &a, const LogbookResult &b) { return b.date < a.date; });
    co_return results;
}

} // namespace

QUrl LogbookApi::defaultBase()
{
    return QUrl(QString::fromUtf8(KEELWISE_LOGBOOK_API));
}

LogbookApi::LogbookApi(HttpTransport &transport, QUrl base) : m_transport(&transport), m_base(std::move(base)) {}

HttpRequest LogbookApi::request(const QString &path, const std::optional<QString> &token, const QueryItems &query) const
{
    // resolved() replaces whatever follows the base's last slash: "users/me" against "/api/" gives
    // "/api/users/me", but against "/api" it gives "/users/me". A path with a leading slash would
    // drop "/api/" as well.
    QUrl url = m_base.resolved(QUrl(path));
    if (!query.isEmpty()) {
        QUrlQuery items;
        for (const auto &[name, value] : query)
            items.addQueryItem(name, value);
        url.setQuery(items);
    }
    HttpRequest request;
    request.method = HttpRequest::Method::Get;
    request.url = url;
    request.timeoutSeconds = kTimeoutSeconds;
    request.redirects = HttpRequest::Redirects::Refuse;
    request.maxReplyBytes = kMaxReplyBytes;
    request.headers.append({"Accept", kAccept.toByteArray()});
    if (token)
        request.headers.append({"Authorization", "Bearer " + token->toUtf8()});
    return request;
}

QCoro::Task<Result<LogbookEnvelope<LogbookUser>>> LogbookApi::user(QString token,
                                                                   std::shared_ptr<HttpCancellation> cancellation) const
{
    // The local variable hides the method of the same name, hence `this->`. This is no coroutine:
    // the request and the transport pointer are handed to get(), so the returned task does not
    // refer to this object.
    HttpRequest request = this->request(u"users/me"_s, token, {});
    request.cancellation = std::move(cancellation);
    return get<LogbookUser>(m_transport, std::move(request));
}

QCoro::Task<Result<LogbookEnvelope<QList<LogbookChallenge>>>>
LogbookApi::challengesPage(int page, std::shared_ptr<HttpCancellation> cancellation) const
{
    HttpRequest request = this->request(u"challenges"_s, std::nullopt, pageQuery(page));
    request.cancellation = std::move(cancellation);
    return get<QList<LogbookChallenge>>(m_transport, std::move(request));
}

QCoro::Task<Result<QList<LogbookResult>>> LogbookApi::results(QString token,
                                                              std::shared_ptr<HttpCancellation> cancellation) const
{
    return readAllResults(*this, m_transport, std::move(token), std::move(cancellation));
}

// With 3 pages, pages 1 and 2 go on and page 3 stops; a count of 0, or none at all, stops after
// the first page.
bool LogbookApi::hasPageAfter(int page, const std::optional<std::int64_t> &totalPages)
{
    return totalPages && page < *totalPages;
}

std::optional<QString> LogbookApi::pageCountRefusal(const std::optional<std::int64_t> &totalPages)
{
    if (!totalPages || *totalPages <= kMaxPages)
        return std::nullopt;
    return u"Concept2 answered with a list of %1 pages, more than the %2 that are read, so nothing was taken from it."_s
        .arg(*totalPages)
        .arg(kMaxPages);
}

QString LogbookApi::statusFailure(int status)
{
    switch (status) {
    case 401:
        return u"Your Concept2 token has expired or is invalid. Reconnect this account."_s;
    case 403:
        return u"This token needs permission to read your profile and results."_s;
    default:
        return u"Concept2 could not complete the request ("_s + QString::number(status) + u"). Try again shortly."_s;
    }
}

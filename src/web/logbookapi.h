#pragma once

#include "platform/httptransport.h"
#include "platform/result.h"
#include "web/logbookrecords.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <memory>
#include <optional>
#include <utility>

// The Concept2 Logbook web API: the profile of a token's owner, all of that owner's results and
// the public challenge list. A small value over the window's HTTP transport that keeps no state
// between calls; copies are cheap and each running call works on its own copy.
//
// Every request refuses redirects (a 3xx is a failure, so the bearer token never travels to
// another address), has a transfer time-out and caps the reply. A list the service says runs to
// more than kMaxPages pages is refused whole, whatever pages came before: an endless count does
// not keep the reader going, and no total is made from part of a list as if it were all of it.
class LogbookApi
{
public:
    using QueryItems = QList<std::pair<QString, QString>>;

    static constexpr int kPageSize = 250;
    static constexpr int kMaxPages = 200;
    static constexpr double kTimeoutSeconds = 30;
    static constexpr qsizetype kMaxReplyBytes = 8 * 1024 * 1024; // a full page is about 50 kB

    // The service's address, ending in "/api/"; a setting of the build.
    [[nodiscard]] static QUrl defaultBase();

    explicit LogbookApi(HttpTransport &transport, QUrl base = defaultBase());

    [[nodiscard]] const QUrl &base() const { return m_base; }

    // GET base + path (no leading slash) with the query items in order; the token, when given,
    // goes as a bearer token exactly as passed.
    [[nodiscard]] HttpRequest request(const QString &path, const std::optional<QString> &token,
                                      const QueryItems &query) const;

    // "users/me" of the token's owner.
    [[nodiscard]] QCoro::Task<Result<LogbookEnvelope<LogbookUser>>>
    user(QString token, std::shared_ptr<HttpCancellation> cancellation = {}) const;
    // One page (from 1) of the public challenge list.
    [[nodiscard]] QCoro::Task<Result<LogbookEnvelope<QList<LogbookChallenge>>>>
    challengesPage(int page, std::shared_ptr<HttpCancellation> cancellation = {}) const;
    // Every result of the token's owner, each id once (a later page's copy wins), newest date
    // first. Any failed page fails the whole list.
    [[nodiscard]] QCoro::Task<Result<QList<LogbookResult>>>
    results(QString token, std::shared_ptr<HttpCancellation> cancellation = {}) const;

    // Whether a list goes on after `page`: only when the answer said how many pages there are
    // and more remain.
    [[nodiscard]] static bool hasPageAfter(int page, const std::optional<std::int64_t> &totalPages);
    // The failure of a list whose answer counts more than kMaxPages pages; none for one that
    // can be read to its end.
    [[nodiscard]] static std::optional<QString> pageCountRefusal(const std::optional<std::int64_t> &totalPages);

    // The status texts the operator sees.
    [[nodiscard]] static QString statusFailure(int status);

private:
    HttpTransport *m_transport;
    QUrl m_base;
};

#pragma once

#include "platform/httptransport.h"

#include <QSet>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// HttpTransport over one QNetworkAccessManager of its own. Per request: a transfer time-out,
// no cookies in or out, no cache, no reuse of stored credentials, the redirect rule the
// request names, and a cap on the reply body that aborts a longer one before it is parsed.
class QtHttpTransport final : public HttpTransport
{
public:
    QtHttpTransport();
    // Aborts every request still in flight, so no awaiting coroutine is left suspended.
    ~QtHttpTransport() override;
    QtHttpTransport(const QtHttpTransport &) = delete;
    QtHttpTransport &operator=(const QtHttpTransport &) = delete;

    [[nodiscard]] QCoro::Task<Result<HttpReply, HttpFailure>> send(HttpRequest request) override;
    // Requests sent whose reply has not finished yet.
    [[nodiscard]] int inFlight() const { return int(m_inFlight.size()); }

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
    QSet<QNetworkReply *> m_inFlight;
    bool m_closing = false;
};

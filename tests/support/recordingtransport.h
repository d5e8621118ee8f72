#pragma once

#include "platform/httptransport.h"

#include <QList>

#include <memory>
#include <optional>

// Passes every request on to another transport and records it as asked (time-out included).
// With a time-out cap set, the request goes out with the shorter time-out, so a test of a
// stalled server waits a fraction of a second of real time instead of the full time-out.
class RecordingTransport final : public HttpTransport
{
public:
    explicit RecordingTransport(HttpTransport &inner, std::optional<double> timeoutCap = std::nullopt)
        : m_inner(inner), m_timeoutCap(timeoutCap)
    {
    }

    [[nodiscard]] QCoro::Task<Result<HttpReply, HttpFailure>> send(HttpRequest request) override;

    [[nodiscard]] const QList<HttpRequest> &requests() const { return m_requests; }
    [[nodiscard]] int inFlight() const { return *m_inFlight; }
    void clear() { m_requests.clear(); }
    void setTimeoutCap(std::optional<double> cap) { m_timeoutCap = cap; }

private:
    HttpTransport &m_inner;
    std::optional<double> m_timeoutCap;
    QList<HttpRequest> m_requests;
    // Shared with the requests under way: one may end after a test has let this transport go.
    std::shared_ptr<int> m_inFlight = std::make_shared<int>(0);
};

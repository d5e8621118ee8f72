/*
 * Records each request before a cap can shorten its time-out, and counts it as under way until the
 * inner transport replies.
 */
#include "recordingtransport.h"

#include <algorithm>

QCoro::Task<Result<HttpReply, HttpFailure>> RecordingTransport::send(HttpRequest request)
{
    m_requests.append(request);
    if (m_timeoutCap)
        request.timeoutSeconds = std::min(request.timeoutSeconds, *m_timeoutCap);
    const std::shared_ptr<int> inFlight = m_inFlight;
    ++*inFlight;
    auto reply = co_await m_inner.send(std::move(request));
    --*inFlight;
    co_return reply;
}

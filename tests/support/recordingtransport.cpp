#include "recordingtransport.h"

#include <algorithm>

QCoro::Task<Result<HttpReply, HttpFailure>> RecordingTransport::send(HttpRequest request)
{
    m_requests.append(request);
    if (m_timeoutCap)
        request.timeoutSeconds = std::min(request.timeoutSeconds, *m_timeoutCap);
    ++m_inFlight;
    auto reply = co_await m_inner.send(std::move(request));
    --m_inFlight;
    co_return reply;
}

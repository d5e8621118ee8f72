#include "recordingtransport.h"

#include <algorithm>

QCoro::Task<HttpReply> RecordingTransport::send(HttpRequest request)
{
    m_requests.append(request);
    if (m_timeoutCap)
        request.timeoutSeconds = std::min(request.timeoutSeconds, *m_timeoutCap);
    co_return co_await m_inner.send(std::move(request));
}

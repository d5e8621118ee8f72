/*
 * Cancels once: the flag is set before slots run, and repeats emit nothing.
 */
#include "platform/httptransport.h"

HttpTransport::~HttpTransport() = default;

void HttpCancellation::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    Q_EMIT cancelled();
}

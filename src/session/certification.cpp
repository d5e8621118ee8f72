// Certifying the latest result: through the live service for a published result, by the
// session itself for a local one; either way the result is stamped and the session read-only.

#include "session/sessionstore.h"

using namespace Qt::StringLiterals;

QCoro::Task<void> SessionStore::certifyResults()
{
    if (busy() || m_certifyingResults || !m_latest || m_latest->certifiedAt)
        co_return;
    const SessionResult result = *m_latest;
    setCertifyingResults(true);

    if (result.liveEventId) {
        const bool sameEvent = m_broadcast->enabled() && m_broadcast->eventId() == *result.liveEventId
            && result.liveServer && m_broadcast->server() == *result.liveServer;
        if (!sameEvent) {
            setError(u"Reconnect to this race's Live event before certifying its results."_s);
            setCertifyingResults(false);
            co_return;
        }
        const auto guard = m_tasks.guard();
        const auto certified = co_await m_broadcast->certifyResults(result.workout.name);
        if (!guard)
            co_return;
        if (!certified) {
            setError(certified.error());
            setCertifyingResults(false);
            co_return;
        }
    }
    stampCertification(result.id);
    setCertifyingResults(false);
}

void SessionStore::certifyLatestResult()
{
    TaskScope::start(certifyResults());
}

void SessionStore::stampCertification(const QUuid &resultId)
{
    // A later piece may have replaced the result during the wait; the service's certification
    // stands, but this session's newer result is not the one it certified.
    if (!m_latest || m_latest->id != resultId)
        return;
    const double now = m_clock.now();
    editSaved(SavedArea::setup, [](SavedState &s) { s.eventReadOnly = true; });
    SessionResult stamped = *m_latest;
    stamped.certifiedAt = now;
    setLatest(stamped);
    editSaved(SavedArea::results, [&](SavedState &s) {
        for (SessionResult &entry : s.history) {
            if (entry.id == resultId) {
                entry.certifiedAt = now;
                break;
            }
        }
    });
    m_sandbox->noteCertified();
    save();
}

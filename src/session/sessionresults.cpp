// The session's results and their certification: through the live service for a published
// result, by the session itself for a local one; either way the result is stamped and the
// session read-only.

#include "session/sessionresults.h"

#include "live/oarfestbroadcast.h"
#include "platform/clock.h"
#include "session/sessionpublishing.h"
#include "session/sessionstore.h"
#include "session/setupsandbox.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

SessionResults::SessionResults(const SessionStore &store, SessionControl &control)
    : m_store(store), m_control(control)
{
}

void SessionResults::setLatest(const std::optional<SessionResult> &result)
{
    // An equal result emits nothing, so clearing twice signals once.
    if (result == m_latest)
        return;
    m_latest = result;
    Q_EMIT changed();
}

void SessionResults::clearLatest()
{
    setLatest(std::nullopt);
}

void SessionResults::setCertifying(bool certifying)
{
    if (certifying == m_certifying)
        return;
    m_certifying = certifying;
    Q_EMIT certifyingChanged();
}

namespace {

// Words the notice from both counts: removed 3 and kept 97 gives "its 3 oldest results were
// removed" and "The newest 97 are kept."; kept 0 drops the second sentence.
QString historyTrimmedText(qsizetype removed, qsizetype kept)
{
    const QString what = kept == 0 ? (removed == 1 ? u"its only result was removed"_s
                                                   : u"all its %1 results were removed"_s.arg(removed))
        : removed == 1             ? u"its oldest result was removed"_s
                                   : u"its %1 oldest results were removed"_s.arg(removed);
    const QString left = kept == 0 ? QString()
        : kept == 1                ? u" The newest result is kept."_s
                                   : u" The newest %1 are kept."_s.arg(kept);
    return u"The results history grew too large to save, so "_s + what + u"."_s + left;
}

} // namespace

void SessionResults::forget(const QList<QUuid> &resultIds)
{
    const QSet<QUuid> gone(resultIds.cbegin(), resultIds.cend());
    const QList<SessionResult> &history = m_store.saved().history;
    // Without a match there is neither an edit nor a message.
    if (std::none_of(history.cbegin(), history.cend(), [&](const SessionResult &r) { return gone.contains(r.id); }))
        return;
    qsizetype removed = 0;
    m_control.editSaved(SavedArea::results, [&](SavedState &s) {
        removed = s.history.removeIf([&](const SessionResult &r) { return gone.contains(r.id); });
    });
    // The kept count is read after the edit, so it already excludes the removed results. The
    // latest result stays, even if its history entry went.
    m_control.setError(historyTrimmedText(removed, m_store.saved().history.size()));
}

void SessionResults::record(SessionResult result)
{
    // Copies the result before the edit below moves it into the history.
    setLatest(result);
    m_control.editSaved(SavedArea::results, [&](SavedState &s) {
        s.history.prepend(std::move(result));
        // The newest is at the front, so the cut takes the oldest: with 100 stored, the new one
        // makes 101 and the last goes.
        if (s.history.size() > kHistoryLimit)
            s.history.resize(kHistoryLimit);
    });
}

// A result with a live event needs the service's agreement before it is stamped; one without goes
// straight to the stamp. Each failure reports an error and ends the certifying state, so that it
// can be tried again.
QCoro::Task<void> SessionResults::certify()
{
    if (m_store.busy() || m_certifying || !m_latest || m_latest->certifiedAt)
        co_return;
    // A copy, because the latest result may be replaced while the service answers.
    const SessionResult result = *m_latest;
    setCertifying(true);

    if (result.liveEventId) {
        OarfestBroadcast &broadcast = m_store.broadcast();
        // A result that names an event but no server counts as another event; that check also
        // comes before the server is dereferenced.
        const bool sameEvent = broadcast.enabled() && broadcast.eventId() == *result.liveEventId
            && result.liveServer && broadcast.server() == *result.liveServer;
        if (!sameEvent) {
            m_control.setError(u"Reconnect to this race's Live event before certifying its results."_s);
            setCertifying(false);
            co_return;
        }
        const auto guard = m_control.tasks().guard();
        const auto certified = co_await broadcast.certifyResults(result.workout.name);
        // Checked before anything else after the wait, so that no member is touched once the guard
        // has lapsed.
        if (!guard)
            co_return;
        if (!certified) {
            m_control.setError(certified.error());
            setCertifying(false);
            co_return;
        }
    }
    stamp(result.id);
    setCertifying(false);
}

void SessionResults::certifyLatest()
{
    TaskScope::start(certify());
}

void SessionResults::stamp(const QUuid &resultId)
{
    // A later piece may have replaced the result during the wait; the service's certification
    // stands, but this session's newer result is not the one it certified.
    if (!m_latest || m_latest->id != resultId)
        return;
    // Read once, so that the latest result and its history entry carry the same time.
    const double now = m_store.clock().now();
    // Set before the latest result is replaced, so that listeners to changed() already find the
    // session read-only.
    m_control.editSaved(SavedArea::setup, [](SavedState &s) { s.eventReadOnly = true; });
    SessionResult stamped = *m_latest;
    stamped.certifiedAt = now;
    setLatest(stamped);
    m_control.editSaved(SavedArea::results, [&](SavedState &s) {
        for (SessionResult &entry : s.history) {
            // An entry no longer in the history is simply not found; the latest result still keeps
            // its stamp.
            if (entry.id == resultId) {
                entry.certifiedAt = now;
                break;
            }
        }
    });
    m_store.sandbox()->noteCertified();
    m_control.save();
}

void SessionResults::clearResults()
{
    if (m_store.busy() || m_certifying || !m_latest)
        return;
    // The store's reset calls clearLatest() in turn, which is what drops the result here.
    m_control.resetForNextPiece();
}

// Waiting for the offline queue to drain before a session moves on, and certifying results.

#include "live/oarfestbroadcast.h"
#include "live/servicetext.h"

#include "platform/clock.h"
#include "platform/httptransport.h"
#include "platform/json.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kDrainSeconds = 20.0;
constexpr double kPollSeconds = 0.1;

Failure<> cancelledError()
{
    return Failure{u"The operation was cancelled."_s};
}

} // namespace

QCoro::Task<Result<void>> OarfestBroadcast::waitUntilSynced()
{
    const auto guard = m_tasks.guard();
    // No snapshot queues anything new while a wait runs, so the queue can only shrink. Waits may
    // overlap (leaving a session twice): the first takes the callback, the last one to end puts
    // it back, however each ends.
    if (m_drains++ == 0)
        m_heldSnapshot = std::exchange(onSnapshot, nullptr);
    auto finish = [&](Result<void> result) {
        if (guard && --m_drains == 0) {
            // A callback set during the wait is the newer one.
            if (!onSnapshot)
                onSnapshot = std::move(m_heldSnapshot);
            m_heldSnapshot = nullptr;
        }
        return result;
    };

    const double deadline = m_clock.now() + kDrainSeconds;
    for (;;) {
        if (!m_enabled || !m_connected || m_configurationConflict)
            co_return finish(Failure{u"Session has not synced. Reconnect to Live before leaving this session."_s});
        if (!m_sending && m_state.pending.empty())
            co_return finish(success);
        if (m_clock.now() >= deadline)
            co_return finish(Failure{u"Session is still waiting to sync. Your current session remains open. "
                                     u"Try again when Live is connected."_s});
        flush();
        const bool slept = co_await m_waits.sleep(kPollSeconds);
        if (!guard || !slept)
            co_return finish(cancelledError());
    }
}

QCoro::Task<Result<void>> OarfestBroadcast::certifyResults(QString title)
{
    const auto guard = m_tasks.guard();
    const Failure<> notSynced{
        u"Results have not synced. Reconnect and wait for updates to finish before certifying."_s};
    const Failure<> notConnected{u"Connect to the Live event before certifying."_s};

    // A race whose final frame never made it into the queue: the service holds an older frame,
    // and certifying would publish it as the final leaderboard.
    if (m_unsentFinalRace && m_state.raceId == m_unsentFinalRace)
        co_return notSynced;

    const QString startAccount = account();
    const double deadline = m_clock.now() + kDrainSeconds;
    while (m_sending || !m_state.pending.empty()) {
        if (!m_enabled || !m_connected || m_configurationConflict || m_clock.now() >= deadline)
            co_return notSynced;
        flush();
        const bool slept = co_await m_waits.sleep(kPollSeconds);
        if (!guard || !slept)
            co_return cancelledError();
    }

    if (!m_enabled || account() != startAccount || !m_state.configurationRevision)
        co_return notConnected;
    const std::optional<QString> key = publisherKey();
    if (!key)
        co_return notConnected;
    const QUrl url(m_state.server + u"/api/events/"_s + m_state.eventId + u"/certify"_s, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        co_return notConnected;

    json::Writer body;
    body.beginObject();
    body.field("confirmTitle", title);
    body.field("configurationRevision", *m_state.configurationRevision);
    body.endObject();
    if (!body.ok())
        co_return Failure{body.error()};

    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = url;
    request.headers.emplaceBack("Authorization", "Bearer " + key->toUtf8());
    request.headers.emplaceBack("Content-Type", "application/json");
    request.body = body.take();
    request.timeoutSeconds = 20;
    request.redirects = HttpRequest::Redirects::Refuse;
    request.cancellation = m_lifetime;

    const auto sent = co_await m_transport->send(std::move(request));
    if (!guard)
        co_return cancelledError();
    if (!sent)
        co_return Failure{sent.error()};
    if (!sent.value().isSuccess()) {
        co_return Failure{serviceError(sent.value().body).value_or(u"Could not certify results."_s)};
    }

    // The service certified the event the request named; should another event have been
    // connected meanwhile, that one is left as it is.
    if (account() != startAccount)
        co_return success;

    if (m_state.eventSettings) {
        m_state.eventSettings->closed = true;
        m_state.eventSettings->certifiedAt = (m_clock.now() + Clock::kUnixOffset) * 1000.0;
    }
    setEventSettings(m_state.eventSettings);
    disconnect();
    refreshSavedEvents();
    setStatus(u"Certified · final leaderboard published"_s);
    co_return success;
}

#include "pm5/bluetoothstore.h"

#include "model/workout.h"
#include "pm5/completion.h"
#include "pm5/pm5log.h"
#include "platform/clock.h"

#include <QMetaObject>

using namespace Qt::StringLiterals;

// Command transactions: one framed request written in small pieces, each after the previous is
// confirmed, and ended by the reply that acknowledges it, by a failure, or after 5 s.

namespace {

constexpr double kAcknowledgementSeconds = 5.0;
constexpr int kLongestPiece = 20; // bytes per write, even when the link allows more
constexpr double kReadyPollSeconds = 0.1;
constexpr int kReadyChecks = 50;
// A reply frame of the longest content, every byte stuffed, is well below this; more bytes
// without a stop flag are no reply of this protocol.
constexpr qsizetype kLongestReply = 1024;

const QString kNotReadyForProgramming = u"Monitor is not ready for programming."_s;
const QString kControlUnavailable = u"PM5 control channel is unavailable."_s;
const QString kTimedOut = u"PM5 acknowledgement timed out. Check the monitor and resend."_s;
const QString kRejected = u"PM5 rejected the command or returned an unexpected response."_s;
const QString kEmptyResponse = u"Empty PM5 response"_s;
const QString kDisconnected = u"Monitor disconnected. Reconnect and resend the workout."_s;
const QString kConnectionLost = u"Connection lost. Reconnect this erg."_s;
const QString kNeverReady = u"PM5 did not become ready. Retry the ready check."_s;

} // namespace

QCoro::Task<Result<void>> BluetoothStore::program(Workout workout, QUuid id)
{
    if (!workout.isValid() || !isConnected(id) || !m_receive.contains(id) || !m_transmit.contains(id))
        co_return Failure<>{kNotReadyForProgramming};
    const auto guard = m_tasks.guard();
    const auto requests = PMProtocol::workoutRequests(workout);
    for (const auto &request : requests) {
        const Result<void> sent = co_await send(request, id);
        if (!sent)
            co_return sent;
        if (!guard)
            co_return Failure<>{kDisconnected};
    }
    co_return success;
}

QCoro::Task<Result<void>> BluetoothStore::resetWorkout(QUuid id)
{
    const auto guard = m_tasks.guard();
    const Result<void> sent = co_await send(PMProtocol::terminateWorkout(), id);
    if (!sent)
        co_return sent;
    if (!guard)
        co_return Failure<>{kDisconnected};
    co_return co_await waitUntilReady(id);
}

QCoro::Task<Result<void>> BluetoothStore::waitUntilReady(QUuid id)
{
    const auto guard = m_tasks.guard();
    for (int check = 1; check <= kReadyChecks; ++check) {
        if (!isConnected(id))
            co_return Failure<>{kConnectionLost};
        const auto reading = m_metrics.constFind(id);
        if (reading != m_metrics.cend() && reading->workoutState == 0)
            co_return success;
        co_await pause(kReadyPollSeconds);
        if (!guard)
            co_return Failure<>{kConnectionLost};
    }
    co_return Failure<>{kNeverReady};
}

QCoro::Task<> BluetoothStore::pause(double seconds)
{
    auto done = std::make_shared<Completion>();
    std::erase_if(m_pauses, [](const auto &weak) { return weak.expired(); });
    m_pauses.push_back(done);
    const auto timer = m_clock.createTimer();
    // Resumed from the event loop, not from inside the timer's own signal, so the timer can go
    // away with this frame.
    QObject::connect(timer.get(), &Timer::fired, [done] { done->finish(std::nullopt, Completion::Resume::Later); });
    timer->start(seconds, false);
    // Needs no guard: nothing of the store is touched after the wait; the caller checks its own.
    co_await done->wait();
}

QCoro::Task<Result<void>> BluetoothStore::send(PMProtocol::Request request, QUuid id)
{
    const auto receive = m_receive.constFind(id);
    if (m_pending.contains(id) || !m_central || !m_peripherals.contains(id) || receive == m_receive.cend()
        || !(receive->properties & BleProperty::Write))
        co_return Failure<>{kControlUnavailable};

    qCInfo(lcPM5, "PM5 send commands: %s", qUtf8Printable(PMProtocol::hex(request.commandIds)));

    const int piece = std::clamp(m_central->maximumWriteLength(id), 1, kLongestPiece);
    Transaction transaction;
    transaction.tag = ++m_lastTag;
    for (qsizetype at = 0; at < request.data.size(); at += piece)
        transaction.chunks.push_back(request.data.mid(at, piece));
    transaction.request = std::move(request);
    transaction.continuation = std::make_shared<Completion>();

    // The time-out covers every write and the reply. It hands its failure to the event loop,
    // tagged, so that it can only ever end this transaction, never a later one on the monitor.
    transaction.timeout = m_clock.createTimer();
    QObject::connect(transaction.timeout.get(), &Timer::fired, this, [this, id, tag = transaction.tag] {
        QMetaObject::invokeMethod(this, [this, id, tag] { fail(id, kTimedOut, tag); }, Qt::QueuedConnection);
    });
    transaction.timeout->start(kAcknowledgementSeconds, false);

    const auto done = transaction.continuation;
    m_pending.emplace(id, std::move(transaction));
    writeNext(id);

    // Needs no guard: the outcome alone answers, and the store released it if it went away.
    const Completion::Outcome outcome = co_await done->wait();
    if (outcome)
        co_return Failure<>{*outcome};
    co_return success;
}

void BluetoothStore::writeNext(const QUuid &id)
{
    const auto it = m_pending.find(id);
    if (it == m_pending.end() || !m_central || !m_peripherals.contains(id) || !m_receive.contains(id))
        return;
    Transaction &transaction = it->second;
    if (transaction.nextChunk >= transaction.chunks.size())
        return; // every piece is out; the reply ends the transaction
    const QByteArray piece = transaction.chunks[transaction.nextChunk++];
    m_central->writeValue(id, m_receive.value(id).uuid, piece);
}

void BluetoothStore::valueWritten(const QUuid &id, const QUuid &characteristic, const BleFailure &error)
{
    if (characteristic != m_receiveId)
        return;
    if (error)
        fail(id, *error);
    else
        writeNext(id);
}

void BluetoothStore::reply(const QUuid &id, const QByteArray &value, const BleFailure &error)
{
    if (error) {
        fail(id, *error);
        return;
    }
    if (value.isEmpty()) {
        fail(id, kEmptyResponse);
        return;
    }
    qCInfo(lcPM5, "PM5 reply: %s", qUtf8Printable(PMProtocol::hex(value)));

    const auto it = m_pending.find(id);
    if (it == m_pending.end())
        return;
    Transaction &transaction = it->second;
    // A start flag begins a new reply; anything gathered before it was a broken one.
    if (std::uint8_t(value.front()) == PMProtocol::kStartFlag)
        transaction.response = value;
    else
        transaction.response.append(value);
    if (transaction.response.size() > kLongestReply) {
        fail(id, kRejected);
        return;
    }
    if (std::uint8_t(transaction.response.back()) != PMProtocol::kStopFlag)
        return;
    if (!PMProtocol::accepts(transaction.response, transaction.request.commandIds)) {
        fail(id, kRejected);
        return;
    }
    Transaction finished = std::move(it->second);
    m_pending.erase(it);
    finished.timeout.reset();
    // Last: the caller resumes here and may send the next command at once.
    finished.continuation->finish(std::nullopt);
}

void BluetoothStore::fail(const QUuid &id, const QString &reason, std::optional<std::uint64_t> tag)
{
    const auto it = m_pending.find(id);
    if (it == m_pending.end() || (tag && it->second.tag != *tag))
        return;
    Transaction failed = std::move(it->second);
    m_pending.erase(it);
    failed.timeout.reset();
    failed.continuation->finish(reason);
}

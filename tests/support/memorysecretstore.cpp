/*
 * Secrets sit in a map keyed by service and account. read() and write() record the call before
 * applying the knobs that make them fail, while setItem() and item() bypass those knobs.
 */
#include "memorysecretstore.h"

#include "platform/clock.h"

#include <QCoroSignal>

QCoro::Task<std::optional<QByteArray>> MemorySecretStore::read(QString service, QString account, bool interactive)
{
    reads.push_back({service, account, interactive});
    // A locked store still answers an interactive read unless prompts are refused.
    if (locked && (!interactive || refusePrompts))
        co_return std::nullopt;
    co_return item(service, account);
}

QCoro::Task<SecretStore::WriteStatus> MemorySecretStore::write(QString service, QString account, QByteArray secret)
{
    ++writeCount;
    if (writeDelaySeconds > 0 && m_clock) {
        auto timer = m_clock->createTimer();
        timer->start(writeDelaySeconds, false);
        co_await qCoro(timer.get(), &Timer::fired);
    }
    // Checked after the wait, so failWrites as it stands when the timer fires decides the outcome;
    // until then item() still returns the old secret, though writeCount already includes this
    // write.
    if (failWrites)
        co_return WriteStatus{failureStatus};
    m_items[{service, account}] = secret;
    co_return WriteStatus{};
}

QCoro::Task<void> MemorySecretStore::remove(QString service, QString account)
{
    m_items.erase({service, account});
    co_return;
}

void MemorySecretStore::setItem(const QString &service, const QString &account, const QByteArray &secret)
{
    m_items[{service, account}] = secret;
}

std::optional<QByteArray> MemorySecretStore::item(const QString &service, const QString &account) const
{
    const auto found = m_items.find({service, account});
    if (found == m_items.end())
        return std::nullopt;
    return found->second;
}

#pragma once

#include "platform/secretstore.h"

#include <map>
#include <utility>
#include <vector>

class Clock;

// Secrets in memory, with the platform's behaviours a test needs to provoke: a locked store
// (reads without interaction find nothing), a user who refuses the prompt, failing writes and
// writes that take time on a manual clock.
class MemorySecretStore final : public SecretStore
{
public:
    // Writes with a delay wait on timers of `clock`, which must outlive the store's writes.
    explicit MemorySecretStore(Clock *clock = nullptr) : m_clock(clock) {}

    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> read(QString service, QString account,
                                                              bool interactive) override;
    [[nodiscard]] QCoro::Task<WriteStatus> write(QString service, QString account, QByteArray secret) override;
    [[nodiscard]] QCoro::Task<void> remove(QString service, QString account) override;

    void setItem(const QString &service, const QString &account, const QByteArray &secret);
    [[nodiscard]] std::optional<QByteArray> item(const QString &service, const QString &account) const;
    [[nodiscard]] std::size_t itemCount() const { return m_items.size(); }

    bool locked = false;          // only interactive reads find items
    bool refusePrompts = false;   // interactive reads find nothing either
    bool failWrites = false;      // writes store nothing and report failure
    int failureStatus = -25308;   // the status a failed write reports (the Keychain's "interaction not allowed")
    double writeDelaySeconds = 0; // writes finish this long after they start (needs a clock)

    struct Read
    {
        QString service;
        QString account;
        bool interactive = false;
        friend bool operator==(const Read &, const Read &) = default;
    };
    std::vector<Read> reads;
    int writeCount = 0;

private:
    Clock *m_clock;
    std::map<std::pair<QString, QString>, QByteArray> m_items;
};

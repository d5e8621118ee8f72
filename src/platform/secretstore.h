#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>

// Generic password items in the platform's secret store (the Keychain on macOS, the Secret
// Service or KWallet on Linux): one secret per (service, account) pair. Every operation resumes
// on the main thread.
class SecretStore
{
public:
    virtual ~SecretStore();

    // The item's secret, or nothing: no item, access refused or cancelled, or the store is
    // locked or unavailable. With `interactive` false the platform never prompts: an item that
    // would need the user's permission or an unlock reads as nothing. With `interactive` true
    // the platform may ask the user, and the read waits for the answer.
    [[nodiscard]] virtual QCoro::Task<std::optional<QByteArray>> read(QString service, QString account,
                                                                      bool interactive) = 0;

    // How a write ended: the store's own status code, 0 once the store confirmed the item.
    struct WriteStatus
    {
        int status = 0;
        [[nodiscard]] bool stored() const { return status == 0; }
        explicit operator bool() const { return stored(); }
    };

    // Adds the item, or replaces the secret of the existing one.
    [[nodiscard]] virtual QCoro::Task<WriteStatus> write(QString service, QString account, QByteArray secret) = 0;

    // Deletes the item when there is one; a missing item or a refusal is not reported.
    [[nodiscard]] virtual QCoro::Task<void> remove(QString service, QString account) = 0;
};

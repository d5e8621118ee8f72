#pragma once

#include "platform/secretstore.h"

// The platform's secret store through QtKeychain. Secrets go to the Keychain, the Secret
// Service or KWallet only: the insecure plain-file fallback stays off, so when no store is
// available a write fails and a read finds nothing.
//
// QtKeychain cannot ask the platform not to prompt. On Linux a read without interaction first
// asks the Secret Service over D-Bus whether it runs and its default collection is unlocked,
// and reads nothing otherwise (a locked collection would raise an unlock prompt). On macOS and
// Windows the read goes ahead: an item this application wrote reads there without a prompt.
class KeychainSecretStore final : public SecretStore
{
public:
    [[nodiscard]] QCoro::Task<std::optional<QByteArray>> read(QString service, QString account,
                                                              bool interactive) override;
    // The status is QtKeychain's error code.
    [[nodiscard]] QCoro::Task<WriteStatus> write(QString service, QString account, QByteArray secret) override;
    [[nodiscard]] QCoro::Task<void> remove(QString service, QString account) override;
};

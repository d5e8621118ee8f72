#pragma once

#include "platform/result.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

class Clock;
class SecretStore;

// Publisher keys of live events, one generic-password item per event in the platform's secret
// store: service "com.tidewing.oarfest", account server + "/" + eventId, data the key's UTF-8
// bytes. Keys never go into the broadcast's state or archive files.
namespace PublisherKeys {

inline constexpr QStringView kService = u"com.tidewing.oarfest";

// How long going live waits for the secret store to confirm a write.
inline constexpr double kWriteDeadlineSeconds = 2.0;

// The item's account text, also the event's live event id.
[[nodiscard]] QString account(const QString &server, const QString &eventId);

} // namespace PublisherKeys

// Reads the key stored for an account; nothing when there is none, access is refused or
// cancelled, the store is locked, or the data is not UTF-8 text. With `interactive` false the
// platform never prompts.
using KeyReader = std::function<QCoro::Task<std::optional<QString>>(QString account, bool interactive)>;

// Stores a key for an account, adding the item or updating the existing one.
using KeyWriter = std::function<QCoro::Task<Result<void>>(QString key, QString account)>;

// The reader and writer over a secret store, which must outlive them. A failed write gives
// "Could not store publisher key in Keychain".
[[nodiscard]] KeyReader secretStoreKeyReader(SecretStore &store);
[[nodiscard]] KeyWriter secretStoreKeyWriter(SecretStore &store);

// Runs `writer` and yields true when it confirms within the deadline, false when it fails or the
// deadline on `clock` passes first. A write still running at the deadline goes on and stores
// the key; its late answer is dropped. `clock` must outlive the write.
[[nodiscard]] QCoro::Task<bool> boundedKeyWrite(KeyWriter writer, QString key, QString account, Clock &clock,
                                                double deadlineSeconds = PublisherKeys::kWriteDeadlineSeconds);

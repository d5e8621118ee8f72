#pragma once

// What the targets that need a running store build around it: a manual clock, preferences in
// memory, a temporary Tidewing folder, a room of simulated monitors, a transport that answers
// every request with one canned reply, keys in memory, silent speech and sound. Nothing
// reaches the network, the keyring or the user's files.

#include "fuzztargets.h"

#include "live/oarfestbroadcast.h"
#include "platform/httptransport.h"
#include "platform/preferences.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionstore.h"

#include "support/manualclock.h"
#include "support/memorysecretstore.h"
#include "support/simulatedpm5room.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace fuzz {

[[nodiscard]] inline QByteArray bytesOf(Bytes data)
{
    return QByteArray(reinterpret_cast<const char *>(data.data()), qsizetype(data.size()));
}

// Answers every request at once: with the queued replies first, in order, then with `reply`, or
// fails it as a network failure when it has none.
class CannedTransport final : public HttpTransport
{
public:
    QList<HttpReply> queue;
    std::optional<HttpReply> reply;
    QList<HttpRequest> requests;

    [[nodiscard]] QCoro::Task<Result<HttpReply, HttpFailure>> send(HttpRequest request) override;
};

class World
{
public:
    World();
    ~World();
    World(const World &) = delete;
    World &operator=(const World &) = delete;

    ManualClock clock;
    MemoryPreferences preferences;
    SimulatedPM5Room room{clock};
    std::unique_ptr<BluetoothStore> bluetooth; // made by the first store, or by bluetoothStore()
    CannedTransport transport;
    MemorySecretStore secrets{&clock};

    [[nodiscard]] BluetoothStore &bluetoothStore();
    [[nodiscard]] QString file(const QString &name) const; // in the Tidewing folder
    static void writeFile(const QString &path, const QByteArray &bytes);
    [[nodiscard]] static QByteArray readFile(const QString &path);

    [[nodiscard]] OarfestBroadcast::Services broadcastServices();
    [[nodiscard]] std::unique_ptr<OarfestBroadcast> makeBroadcast(const QString &stateFile);
    // A store on `stateFile`, its monitors connected only on request.
    [[nodiscard]] std::unique_ptr<SessionStore> makeStore(const QString &stateFile);

    // Runs posted events and deferred deletions until nothing is left to do (bounded).
    void settle();

    // Starts a piece with whatever the store holds, lets 20 s of it pass, finishes it and saves:
    // the saves a session makes after a setup was taken in.
    void rowBriefly(SessionStore &store);

private:
    QTemporaryDir m_dir;
};

// Whether a store's last save went through.
[[nodiscard]] bool savedWithoutError(const SessionStore &store);

// Whether this input of a reader that refused it also goes through the (slow) store. One in 32,
// chosen by the bytes so a replay repeats it: a refused input never reaches the store's own
// code, so most of them would only slow the fuzzer down.
[[nodiscard]] bool sampledRefusal(Bytes data);

// Runs a task until it ends; the canned transport answers at once, so it ends without time
// passing. Empty when it is still waiting after the event loop has run dry.
template<class T>
std::optional<T> finish(World &world, QCoro::Task<T> task)
{
    auto result = std::make_shared<std::optional<T>>();
    [](QCoro::Task<T> running, std::shared_ptr<std::optional<T>> out) -> QCoro::Task<void> {
        *out = co_await std::move(running);
    }(std::move(task), result);
    for (int round = 0; round < 20 && !result->has_value(); ++round)
        world.settle();
    return std::move(*result);
}

// The same for a task without a value: whether it ended.
inline bool finish(World &world, QCoro::Task<void> task)
{
    auto done = std::make_shared<bool>(false);
    [](QCoro::Task<void> running, std::shared_ptr<bool> out) -> QCoro::Task<void> {
        co_await std::move(running);
        *out = true;
    }(std::move(task), done);
    for (int round = 0; round < 20 && !*done; ++round)
        world.settle();
    return *done;
}

} // namespace fuzz

#include "platform/keychainsecretstore.h"

#include <QPointer>
#include <QCoroSignal>

#include <qt6keychain/keychain.h>

#ifdef KEELWISE_SECRET_SERVICE
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QCoroDBus>
#endif

using namespace Qt::StringLiterals;

namespace {

#ifdef KEELWISE_SECRET_SERVICE

constexpr int kDbusTimeoutMs = 5000;

// One D-Bus call; the reply's first argument, or nothing on an error or no reply.
QCoro::Task<std::optional<QVariant>> callSecretService(QDBusMessage message)
{
    auto bus = QDBusConnection::sessionBus();
    const QDBusMessage reply = co_await bus.asyncCall(message, kDbusTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return std::nullopt;
    co_return reply.arguments().constFirst();
}

// Whether the Secret Service can hand out an item of its default collection without asking the
// user: the service runs (it is not merely activatable) and that collection is unlocked. The
// question itself never prompts.
QCoro::Task<bool> secretServiceReadableWithoutPrompt()
{
    if (!QDBusConnection::sessionBus().isConnected())
        co_return false;

    auto owner = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                u"org.freedesktop.DBus"_s, u"NameHasOwner"_s);
    owner << u"org.freedesktop.secrets"_s;
    const auto running = co_await callSecretService(owner);
    if (!running || !running->toBool())
        co_return false;

    auto alias = QDBusMessage::createMethodCall(u"org.freedesktop.secrets"_s, u"/org/freedesktop/secrets"_s,
                                                u"org.freedesktop.Secret.Service"_s, u"ReadAlias"_s);
    alias << u"default"_s;
    const auto collection = co_await callSecretService(alias);
    if (!collection)
        co_return false;
    const QString path = collection->value<QDBusObjectPath>().path();
    if (path.isEmpty() || path == u"/"_s) // no default collection: making one needs the user
        co_return false;

    auto get = QDBusMessage::createMethodCall(u"org.freedesktop.secrets"_s, path, u"org.freedesktop.DBus.Properties"_s,
                                              u"Get"_s);
    get << u"org.freedesktop.Secret.Collection"_s << u"Locked"_s;
    const auto locked = co_await callSecretService(get);
    if (!locked)
        co_return false;
    co_return !locked->value<QDBusVariant>().variant().toBool();
}

#endif

// Runs a started job to its end and gives its error code. The job deletes itself once it has
// finished, also when the awaiting coroutine is gone by then, so no platform callback is left
// pointing at a freed job.
QCoro::Task<int> finishWithStatus(QKeychain::Job *job)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QPointer<QKeychain::Job> guard(job);
    job->start();
    co_await qCoro(job, &QKeychain::Job::finished);
    co_return guard ? int(guard->error()) : int(QKeychain::OtherError);
}

QCoro::Task<bool> finish(QKeychain::Job *job)
{
    co_return co_await finishWithStatus(job) == QKeychain::NoError;
}

} // namespace

QCoro::Task<std::optional<QByteArray>> KeychainSecretStore::read(QString service, QString account, bool interactive)
{
#ifdef KEELWISE_SECRET_SERVICE
    if (!interactive && !co_await secretServiceReadableWithoutPrompt())
        co_return std::nullopt;
#else
    Q_UNUSED(interactive);
#endif
    auto *job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    QPointer<QKeychain::ReadPasswordJob> guard(job);
    if (!co_await finish(job) || !guard)
        co_return std::nullopt;
    co_return guard->binaryData();
}

QCoro::Task<SecretStore::WriteStatus> KeychainSecretStore::write(QString service, QString account, QByteArray secret)
{
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setBinaryData(secret);
    co_return WriteStatus{co_await finishWithStatus(job)};
}

QCoro::Task<void> KeychainSecretStore::remove(QString service, QString account)
{
    auto *job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    static_cast<void>(co_await finish(job));
}

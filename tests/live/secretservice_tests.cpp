// Runs only under with_secret_service.sh: a private session bus with an unlocked gnome-keyring
// (or, for the NoSecretService cases, with nothing offering the Secret Service).

#include "live/publisherkeys.h"
#include "platform/clock.h"
#include "platform/keychainsecretstore.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"com.tidewing.oarfest"_s;

// Each test its own event, so the tests do not depend on one another's items.
QString freshAccount()
{
    return u"https://live.keelwise.example/"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Every file under the throwaway home that holds `secret` in the clear.
QStringList filesHolding(const QByteArray &secret)
{
    QStringList found;
    for (const char *variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        QDirIterator it(qEnvironmentVariable(variable), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(secret))
                found << file.fileName();
        }
    }
    return found;
}

QString defaultCollection()
{
    auto alias = QDBusMessage::createMethodCall(u"org.freedesktop.secrets"_s, u"/org/freedesktop/secrets"_s,
                                                u"org.freedesktop.Secret.Service"_s, u"ReadAlias"_s);
    alias << u"default"_s;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(alias);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusObjectPath>().path();
}

bool lockCollection(const QString &path)
{
    auto lock = QDBusMessage::createMethodCall(u"org.freedesktop.secrets"_s, u"/org/freedesktop/secrets"_s,
                                               u"org.freedesktop.Secret.Service"_s, u"Lock"_s);
    lock << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(path)});
    return QDBusConnection::sessionBus().call(lock).type() == QDBusMessage::ReplyMessage;
}

// Watches the bus for the requests that make the Secret Service unlock a collection, which is
// what raises the system's password prompt.
class UnlockRequestMonitor
{
public:
    UnlockRequestMonitor()
    {
        m_process.start(u"dbus-monitor"_s,
                        {u"--session"_s,
                         u"type='method_call',interface='org.freedesktop.Secret.Service',member='Unlock'"_s,
                         u"type='method_call',interface='org.freedesktop.Secret.Prompt'"_s,
                         u"type='method_call',interface='org.freedesktop.DBus',member='NameHasOwner'"_s});
        m_started = m_process.waitForStarted(10000) && !sync().isEmpty();
    }
    ~UnlockRequestMonitor()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    [[nodiscard]] bool started() const { return m_started; }

    // Whether an unlock or a prompt was requested since the monitor started.
    [[nodiscard]] bool sawUnlockRequest()
    {
        const QByteArray seen = sync();
        return seen.contains("member=Unlock") || seen.contains("interface=org.freedesktop.Secret.Prompt");
    }

private:
    // Everything the monitor printed up to now: a marker call goes through the bus after all
    // earlier messages, so once the monitor prints it, it has printed them too.
    QByteArray sync()
    {
        const QString marker = u"keelwise.marker.x"_s + QUuid::createUuid().toString(QUuid::Id128);
        auto call = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                   u"org.freedesktop.DBus"_s, u"NameHasOwner"_s);
        call << marker;
        for (int attempt = 0; attempt < 100; ++attempt) {
            QDBusConnection::sessionBus().call(call);
            m_process.waitForReadyRead(100);
            m_output += m_process.readAllStandardOutput();
            if (m_output.contains(marker.toLatin1()))
                return m_output;
        }
        return {};
    }

    QProcess m_process;
    QByteArray m_output;
    bool m_started = false;
};

} // namespace

TEST(KeychainSecretStore, RunsAgainstAnUnlockedSecretService)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run this program through with_secret_service.sh";
    EXPECT_FALSE(defaultCollection().isEmpty());
}

TEST(KeychainSecretStore, StoresUpdatesAndReadsASecret)
{
    KeychainSecretStore store;
    const QString account = freshAccount();

    EXPECT_FALSE(QCoro::waitFor(store.read(kService, account, false)).has_value());

    EXPECT_TRUE(QCoro::waitFor(store.write(kService, account, "pk_live_first")));
    EXPECT_EQ(QCoro::waitFor(store.read(kService, account, false)), QByteArray("pk_live_first"));

    EXPECT_TRUE(QCoro::waitFor(store.write(kService, account, "pk_live_second")));
    EXPECT_EQ(QCoro::waitFor(store.read(kService, account, false)), QByteArray("pk_live_second"));
    EXPECT_EQ(QCoro::waitFor(store.read(kService, account, true)), QByteArray("pk_live_second"));

    // The same account under another service is another item.
    EXPECT_FALSE(QCoro::waitFor(store.read(u"com.tidewing.concept2"_s, account, false)).has_value());
}

TEST(KeychainSecretStore, NeverLeavesTheSecretInAPlainFile)
{
    KeychainSecretStore store;
    const QByteArray secret = "pk_live_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    ASSERT_TRUE(QCoro::waitFor(store.write(kService, freshAccount(), secret)));
    EXPECT_EQ(filesHolding(secret), QStringList());
}

TEST(PublisherKeysInTheSecretService, ConnectStoresTheKeyWithinTheDeadlineAndResumeReadsIt)
{
    KeychainSecretStore store;
    const KeyReader read = secretStoreKeyReader(store);
    const KeyWriter write = secretStoreKeyWriter(store);
    const QString account = freshAccount();
    SystemClock clock;

    EXPECT_TRUE(QCoro::waitFor(boundedKeyWrite(write, u"pk_live_\u00E5\u00E9"_s, account, clock)));
    EXPECT_EQ(QCoro::waitFor(read(account, false)), u"pk_live_\u00E5\u00E9"_s);

    // Connecting the same event again with a new key updates the one item.
    EXPECT_TRUE(QCoro::waitFor(boundedKeyWrite(write, u"pk_live_rotated"_s, account, clock)));
    EXPECT_EQ(QCoro::waitFor(read(account, false)), u"pk_live_rotated"_s);
}

// Last in this program: it locks the keyring, and unlocking again would need a prompt.
TEST(KeychainSecretStoreLocked, ReadsNothingAndAsksForNoUnlockWithoutInteraction)
{
    KeychainSecretStore store;
    const QString account = freshAccount();
    ASSERT_TRUE(QCoro::waitFor(store.write(kService, account, "pk_live_locked")));
    ASSERT_EQ(QCoro::waitFor(store.read(kService, account, false)), QByteArray("pk_live_locked"));

    ASSERT_TRUE(lockCollection(defaultCollection()));
    UnlockRequestMonitor monitor;
    ASSERT_TRUE(monitor.started());

    EXPECT_FALSE(QCoro::waitFor(store.read(kService, account, false)).has_value());
    EXPECT_FALSE(QCoro::waitFor(secretStoreKeyReader(store)(account, false)).has_value());
    EXPECT_FALSE(monitor.sawUnlockRequest());

    // An interactive read does ask (and, with no display to prompt on, gets no answer), which
    // also shows that the monitor sees such a request.
    EXPECT_FALSE(QCoro::waitFor(store.read(kService, account, true)).has_value());
    EXPECT_TRUE(monitor.sawUnlockRequest());
}

TEST(NoSecretService, ReadsNothingAndRefusesToStoreWithoutFallingBackToAFile)
{
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "run this program through with_secret_service.sh";
    KeychainSecretStore store;
    const QString account = freshAccount();
    EXPECT_FALSE(QCoro::waitFor(store.read(kService, account, false)).has_value());
    EXPECT_FALSE(QCoro::waitFor(store.write(kService, account, "pk_live_nowhere")));
    EXPECT_FALSE(QCoro::waitFor(store.read(kService, account, true)).has_value());
    EXPECT_EQ(filesHolding("pk_live_nowhere"), QStringList());

    const auto written = QCoro::waitFor(secretStoreKeyWriter(store)(u"pk_live_nowhere"_s, account));
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), u"Could not store publisher key in Keychain"_s);
}

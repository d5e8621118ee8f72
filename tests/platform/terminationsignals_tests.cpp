#include "platform/terminationsignals.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <signal.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

} // namespace

TEST(TerminationSignals, ASignalRightAfterASaveEndsTheProgramAsAQuitWithTheFileWritten)
{
    struct Case
    {
        const char *name;
        int signal;
        const char *mode;
        bool saved;
    };
    const Case cases[] = {
        {"terminate", SIGTERM, "handled", true},
        {"interrupt", SIGINT, "handled", true},
        {"hang-up", SIGHUP, "handled", true},
        // Without the handlers the default action ends the process before the write lands.
        {"terminate, default action", SIGTERM, "bare", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"state.json"_s);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(KEELWISE_TERMINATION_CHILD), {path, QString::fromLatin1(c.mode)});
        ASSERT_TRUE(child.waitForStarted(30'000)) << child.errorString().toStdString();
        // save() has returned once the child says so; the signal follows at once.
        while (!child.canReadLine())
            ASSERT_TRUE(child.waitForReadyRead(30'000)) << "the child never saved";
        ASSERT_EQ(child.readLine(), QByteArray("saved\n"));
        ASSERT_EQ(::kill(pid_t(child.processId()), c.signal), 0);
        ASSERT_TRUE(child.waitForFinished(30'000));

        if (c.saved) {
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(child.exitCode(), 0);
            EXPECT_EQ(contentsOf(path), QByteArray("the last result"));
        } else {
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
            EXPECT_FALSE(QFile::exists(path));
        }
    }
}

TEST(TerminationSignals, OneInstanceHoldsTheHandlersAndGivesThemBack)
{
    struct sigaction before = {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &before), 0);
    {
        const TerminationSignals first;
        EXPECT_TRUE(first.installed());
        const TerminationSignals second;
        EXPECT_FALSE(second.installed()) << "a second instance took the handlers over";
        struct sigaction during = {};
        ASSERT_EQ(::sigaction(SIGTERM, nullptr, &during), 0);
        EXPECT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after = {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &after), 0);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

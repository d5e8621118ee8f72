#include "platform/terminationsignals.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <signal.h>

#include <vector>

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

TEST(TerminationSignals, ASignalOnceTheProgramIsEndingEndsItAtOnce)
{
    struct Case
    {
        const char *name;
        const char *mode;
        std::vector<int> before; // sent once the child has saved, before its loop has ended
        std::vector<int> after;  // sent once its loop has ended; empty: the loop never ends
    };
    const Case cases[] = {
        // Ctrl+C ends the loop; the last writes hang; Ctrl+C again.
        {"a second signal while the final writes hang", "hanging", {SIGINT}, {SIGINT}},
        {"a terminate after an interrupt", "hanging", {SIGINT}, {SIGTERM}},
        // Quit from the program itself, then the writes hang: nothing would read the first.
        {"the first signal after a quit whose writes hang", "quitting", {}, {SIGTERM}},
        // The main thread is held in a call that never returns: the first signal waits for the
        // loop, the second does not.
        {"a second signal while the main thread is held", "stuck", {SIGTERM, SIGINT}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QStringLiteral(KEELWISE_TERMINATION_CHILD),
                    {dir.filePath(u"state.json"_s), QString::fromLatin1(c.mode)});
        ASSERT_TRUE(child.waitForStarted(30'000)) << child.errorString().toStdString();
        const auto expectLine = [&](const QByteArray &line) {
            while (!child.canReadLine())
                ASSERT_TRUE(child.waitForReadyRead(30'000)) << "the child never said " << line.trimmed().toStdString();
            ASSERT_EQ(child.readLine(), line);
        };
        expectLine("saved\n");
        for (const int signal : c.before)
            ASSERT_EQ(::kill(pid_t(child.processId()), signal), 0);
        if (!c.after.empty()) {
            expectLine("loop ended\n");
            for (const int signal : c.after)
                ASSERT_EQ(::kill(pid_t(child.processId()), signal), 0);
        }
        // Before the handlers knew the program was ending, the child stayed until killed here.
        EXPECT_TRUE(child.waitForFinished(30'000)) << "the child is still running";
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit); // ended by the signal's default action
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(30'000);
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

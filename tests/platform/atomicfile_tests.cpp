#include "platform/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/pipewatch.h"

#include <chrono>
#include <random>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

// The child of the crash test: rewrites `path` for ever, alternating the two contents, and
// reports on `ready` once the first rewrite is done. Never returns.
[[noreturn]] void rewriteUntilKilled(const QString &path, const QByteArray (&contents)[2], int ready)
{
    for (unsigned long long i = 0;; ++i) {
        if (!AtomicFile::write(path, contents[i % 2]).ok())
            _exit(1);
        if (i < 2 && ::write(ready, "w", 1) != 1)
            _exit(2);
    }
}

// The two ways to read a whole file, which refuse the same files with the same sentences.
struct Reader
{
    const char *name;
    Result<QByteArray, AtomicFile::ReadFailure> (*read)(const QString &, qint64);
};
const Reader kReaders[] = {
    {"read", &AtomicFile::read},
    {"mapped", [](const QString &path, qint64 maxBytes) -> Result<QByteArray, AtomicFile::ReadFailure> {
         auto mapped = AtomicFile::readMapped(path, maxBytes);
         if (!mapped)
             return mapped.failure();
         // A copy the test may keep after the mapping goes.
         return QByteArray(mapped.value().bytes.constData(), mapped.value().bytes.size());
     }},
};

} // namespace

TEST(AtomicFile, WritesCreatingMissingFoldersAndReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a/b/state.json"_s);
    const auto written = AtomicFile::write(path, "{\"x\":1}");
    ASSERT_TRUE(written.ok()) << written.error().toStdString();
    EXPECT_EQ(contentsOf(path), QByteArray("{\"x\":1}"));

    const auto read = AtomicFile::read(path, 1024);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(read.value(), QByteArray("{\"x\":1}"));
}

TEST(AtomicFile, ReplacesTheWholeFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"state.json"_s);
    ASSERT_TRUE(AtomicFile::write(path, QByteArray(10'000, 'x')).ok());
    ASSERT_TRUE(AtomicFile::write(path, "short").ok());
    EXPECT_EQ(contentsOf(path), QByteArray("short"));
    ASSERT_TRUE(AtomicFile::write(path, QByteArray()).ok());
    const auto read = AtomicFile::read(path, 10);
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read.value().isEmpty());
    // No temporary files are left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"state.json"_s});
}

// A mapped file's bytes stay as they were read while their owner lives, though the file is
// replaced and removed: a write never touches the file a reader mapped.
TEST(AtomicFile, AMappedReadKeepsTheBytesItReadWhileTheFileIsReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"state.json"_s);
    const QByteArray first(100'000, 'a');
    ASSERT_TRUE(AtomicFile::write(path, first).ok());

    auto mapped = AtomicFile::readMapped(path, 1 << 20);
    ASSERT_TRUE(mapped.ok()) << mapped.error().toStdString();
    EXPECT_TRUE(mapped.value().owner) << "on this system the file is mapped";
    const QByteArray bytes = mapped.value().bytes;
    const std::shared_ptr<const void> owner = mapped.value().owner;
    mapped = Failure{u"let go"_s, AtomicFile::ReadFailure::Missing};
    EXPECT_EQ(bytes, first);

    ASSERT_TRUE(AtomicFile::write(path, QByteArray(200'000, 'b')).ok());
    EXPECT_EQ(bytes, first) << "the replacing write changed what was mapped";
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(bytes, first);

    // An empty file reads empty, with nothing to map.
    ASSERT_TRUE(AtomicFile::write(path, QByteArray()).ok());
    const auto empty = AtomicFile::readMapped(path, 10);
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty.value().bytes.isEmpty());
}

TEST(AtomicFile, ReadFailuresSayWhy)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(u"big.json"_s);
    ASSERT_TRUE(AtomicFile::write(big, QByteArray(2048, 'b')).ok());
    const QString locked = dir.filePath(u"locked.json"_s);
    ASSERT_TRUE(AtomicFile::write(locked, "x").ok());
    QFile::setPermissions(locked, QFileDevice::Permissions());
    const bool isRoot = QFile(locked).open(QIODevice::ReadOnly); // root reads anything

    const struct
    {
        const char *name;
        QString path;
        qint64 cap;
        std::optional<AtomicFile::ReadFailure> failure;
        QString error;
    } cases[] = {
        {"missing", dir.filePath(u"none.json"_s), 100, AtomicFile::ReadFailure::Missing,
         u"The file \u201C%1\u201D does not exist."_s.arg(dir.filePath(u"none.json"_s))},
        {"missing folder", dir.filePath(u"no/none.json"_s), 100, AtomicFile::ReadFailure::Missing, QString()},
        {"a folder", dir.path(), 100, AtomicFile::ReadFailure::Unreadable, QString()},
        {"over the cap", big, 2047, AtomicFile::ReadFailure::TooLarge,
         u"The file \u201C%1\u201D is larger than 2047 bytes."_s.arg(big)},
        {"at the cap", big, 2048, std::nullopt, QString()},
        {"not readable", locked, 100, isRoot ? std::nullopt : std::optional(AtomicFile::ReadFailure::Unreadable), QString()},
    };
    for (const Reader &reader : kReaders)
    for (const auto &c : cases) {
        SCOPED_TRACE(reader.name);
        SCOPED_TRACE(c.name);
        const auto r = reader.read(c.path, c.cap);
        EXPECT_EQ(r.code(), c.failure);
        EXPECT_EQ(r.ok(), !c.failure);
        if (c.failure) {
            EXPECT_TRUE(r.error().endsWith(u'.')) << r.error().toStdString();
        } else {
            EXPECT_TRUE(r.error().isEmpty());
        }
        if (!c.error.isEmpty()) {
            EXPECT_EQ(r.error(), c.error);
        }
    }
}

TEST(AtomicFile, RefusesADeviceWithNoSizeBeyondTheCap)
{
    // /dev/zero reports size 0 and never ends: it is refused before a byte is read.
    for (const Reader &reader : kReaders) {
        SCOPED_TRACE(reader.name);
        const auto r = reader.read(u"/dev/zero"_s, 100'000);
        EXPECT_EQ(r.code(), AtomicFile::ReadFailure::Unreadable);
    }
}

TEST(AtomicFile, OpensOnlyRegularFilesAndNeverWaitsOnAPipe)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(u"race.row"_s);
    PipeWatch watch(pipe);
    ASSERT_TRUE(watch.made());
    const QString link = dir.filePath(u"link.row"_s);
    ASSERT_TRUE(QFile::link(pipe, link));
    const QString file = dir.filePath(u"file.row"_s);
    ASSERT_TRUE(AtomicFile::write(file, "{}").ok());
    const QString fileLink = dir.filePath(u"file-link.row"_s);
    ASSERT_TRUE(QFile::link(file, fileLink));

    const auto notAFile = [](const QString &path) {
        return u"\u201C%1\u201D is a pipe, a socket or a device, not a file."_s.arg(path);
    };
    struct Case
    {
        const char *name;
        QString path;
        std::optional<AtomicFile::ReadFailure> failure;
        QString error;
    };
    const Case cases[] = {
        {"a named pipe", pipe, AtomicFile::ReadFailure::Unreadable, notAFile(pipe)},
        {"a link to a named pipe", link, AtomicFile::ReadFailure::Unreadable, notAFile(link)},
        {"a device that never ends", u"/dev/zero"_s, AtomicFile::ReadFailure::Unreadable, notAFile(u"/dev/zero"_s)},
        {"an empty device", u"/dev/null"_s, AtomicFile::ReadFailure::Unreadable, notAFile(u"/dev/null"_s)},
        {"a link to a regular file", fileLink, std::nullopt, QString()},
    };
    for (const Reader &reader : kReaders)
    for (const auto &c : cases) {
        SCOPED_TRACE(reader.name);
        SCOPED_TRACE(c.name);
        const auto r = reader.read(c.path, 100'000);
        EXPECT_EQ(r.code(), c.failure);
        EXPECT_EQ(r.error().toStdString(), c.error.toStdString());
    }
    EXPECT_FALSE(watch.readerCame()) << "a read opened the pipe and waited for a writer";
}

TEST(AtomicFile, KeepingAPipeAsideNeverWaitsOnIt)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(u"state.json"_s);
    PipeWatch watch(pipe);
    ASSERT_TRUE(watch.made());
    EXPECT_TRUE(AtomicFile::keepAside(pipe, 0));
    EXPECT_FALSE(QFileInfo::exists(pipe));
    EXPECT_FALSE(watch.readerCame());
}

TEST(AtomicFile, WriteFailureSaysWhy)
{
    QTemporaryDir dir;
    // A file where the folder should be.
    ASSERT_TRUE(AtomicFile::write(dir.filePath(u"blocker"_s), "x").ok());
    const auto r = AtomicFile::write(dir.filePath(u"blocker/state.json"_s), "y");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error().startsWith(u"The folder \u201C"_s)) << r.error().toStdString();
    EXPECT_EQ(contentsOf(dir.filePath(u"blocker"_s)), QByteArray("x"));
}

TEST(AtomicFile, AKilledWriterLeavesOneWholeContent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"state.json"_s);
    // Large enough that a kill often lands inside a write; different sizes and bytes, so any
    // mix, cut or hole shows.
    const QByteArray contents[2] = {QByteArray(512 << 10, 'a'), QByteArray(768 << 10, 'B')};
    ASSERT_TRUE(AtomicFile::write(path, contents[1]).ok());

    std::mt19937 random(std::random_device{}());
    int seen[2] = {0, 0};
    // At least 32 rounds, and more while one content has not turned up yet, so a slow or busy
    // machine cannot leave the kills all on one side of a write.
    for (int round = 0; round < 32 || ((seen[0] == 0 || seen[1] == 0) && round < 256); ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // fork without exec: the child starts writing at once, where a fresh process would
        // first spend a quarter of a second loading. It says when its first and second writes
        // are done.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            rewriteUntilKilled(path, contents, ready[1]);
        }
        close(ready[1]);
        char bytes[2] = {};
        bool started = read(ready[0], bytes, 1) == 1;
        const auto firstDone = std::chrono::steady_clock::now();
        started = started && read(ready[0], bytes + 1, 1) == 1;
        // One write's time on this machine, as loaded as it is now: the kill lands at a random
        // moment of the next two writes.
        const auto oneWrite = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - firstDone);
        close(ready[0]);
        std::uniform_int_distribution<long long> waitMicroseconds(0, 2 * oneWrite.count());
        std::this_thread::sleep_for(std::chrono::microseconds(waitMicroseconds(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "the writer stopped with status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        const QByteArray now = contentsOf(path);
        const bool first = now == contents[0];
        const bool second = now == contents[1];
        ASSERT_TRUE(first || second) << "torn file of " << now.size() << " bytes";
        ++seen[first ? 0 : 1];
    }
    // Both contents turned up, so the kills did land at different points of the loop.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

TEST(AtomicFile, KeepsAnUnreadableFileAsideUnderAFreeDatedName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"state.json"_s);
    // 2023-11-14 22:13:20 UTC, in seconds since 2001.
    constexpr double kNow = 1'700'000'000.0 - 978'307'200.0;
    const QString dated = path + u".unreadable-20231114T221320Z"_s;

    for (const QByteArray &content : {QByteArrayLiteral("first"), QByteArrayLiteral("second")}) {
        ASSERT_TRUE(AtomicFile::write(path, content).ok());
        EXPECT_TRUE(AtomicFile::keepAside(path, kNow));
        EXPECT_FALSE(QFile::exists(path));
    }
    // The second one found the dated name taken and kept the first.
    EXPECT_EQ(contentsOf(dated), "first");
    EXPECT_EQ(contentsOf(dated + u"-2"_s), "second");

    EXPECT_FALSE(AtomicFile::keepAside(dir.filePath(u"missing.json"_s), kNow));
}

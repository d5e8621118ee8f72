#include "platform/backgroundwriter.h"

#include "platform/atomicfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <memory>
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

// The durable writes a writer made, in the order it made them, instead of files.
struct Recorded
{
    QString path;
    QByteArray bytes;
    friend bool operator==(const Recorded &, const Recorded &) = default;
};

void PrintTo(const Recorded &r, std::ostream *os)
{
    *os << r.path.toStdString() << ": " << r.bytes.toStdString();
}

// Counts the snapshots actually encoded, so a replaced one shows as never encoded.
struct Encodes
{
    int count = 0;
    BackgroundWriter::Encode of(QByteArray bytes)
    {
        return [this, bytes] {
            ++count;
            return Result<QByteArray>(bytes);
        };
    }
};

// Snapshot `n` of the kill test: its number, then a body whose size and bytes depend on it, so
// any cut, mix or hole shows when it is compared with the snapshot its header names.
QByteArray snapshot(int n)
{
    QByteArray bytes = QByteArray::number(n) + '\n';
    bytes.append(QByteArray((256 << 10) + (n % 7) * 40'000, char('a' + n % 26)));
    return bytes;
}

// The number of the whole snapshot at `path`, or -1 when the file is torn or missing.
int wholeSnapshotAt(const QString &path)
{
    const QByteArray now = contentsOf(path);
    bool ok = false;
    const int n = now.left(now.indexOf('\n')).toInt(&ok);
    return ok && now == snapshot(n) ? n : -1;
}

} // namespace

TEST(BackgroundWriter, ReplacesSnapshotsNotYetStartedAndKeepsTheQueueOrder)
{
    std::vector<Recorded> written;
    BackgroundWriter writer(BackgroundWriter::Mode::held, [&](const QString &path, const QByteArray &bytes) {
        written.push_back({path, bytes});
        return Result<void>(success);
    });
    Encodes encodes;
    writer.write(u"a"_s, encodes.of("a1"), nullptr, {});
    writer.write(u"b"_s, encodes.of("b1"), nullptr, {});
    writer.write(u"a"_s, encodes.of("a2"), nullptr, {});
    writer.write(u"a"_s, encodes.of("a3"), nullptr, {});
    EXPECT_EQ(writer.waiting(), 2);
    EXPECT_TRUE(written.empty()) << "a held writer writes nothing by itself";

    while (writer.runNext()) {
    }
    // "a" keeps the place of its first write; only its newest snapshot was ever encoded.
    EXPECT_EQ(written, (std::vector<Recorded>{{u"a"_s, "a3"}, {u"b"_s, "b1"}}));
    EXPECT_EQ(encodes.count, 2);
    EXPECT_EQ(writer.waiting(), 0);
}

TEST(BackgroundWriter, AReplacedSnapshotIsLetGoOnTheWritersThread)
{
    // The first write holds the writer's thread until the test lets it go.
    std::mutex mutex;
    std::condition_variable changed;
    bool writing = false;
    bool open = false;
    std::optional<std::thread::id> writerThread; // the thread of the first write (a finish may run a later one)
    std::optional<std::thread::id> releasedOn;
    BackgroundWriter writer(BackgroundWriter::Mode::thread, [&](const QString &, const QByteArray &) {
        std::unique_lock lock(mutex);
        if (!writerThread)
            writerThread = std::this_thread::get_id();
        writing = true;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
        return Result<void>(success);
    });
    // A snapshot that notes the thread it is let go on.
    struct Noted
    {
        std::function<void()> note;
        ~Noted() { note(); }
    };
    auto noted = std::make_shared<Noted>();
    noted->note = [&] {
        const std::lock_guard lock(mutex);
        releasedOn = std::this_thread::get_id();
        changed.notify_all();
    };

    writer.write(u"a"_s, [] { return Result<QByteArray>(QByteArray("a1")); }, nullptr, {});
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return writing; }));
    }
    writer.write(u"a"_s, [noted] { return Result<QByteArray>(QByteArray("a2")); }, nullptr, {});
    noted.reset();
    writer.write(u"a"_s, [] { return Result<QByteArray>(QByteArray("a3")); }, nullptr, {});
    {
        const std::lock_guard lock(mutex);
        EXPECT_FALSE(releasedOn) << "let go on the thread that replaced it";
        open = true;
    }
    changed.notify_all();
    writer.finishAll();
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return releasedOn.has_value(); }));
    EXPECT_EQ(releasedOn, writerThread);
    EXPECT_NE(*releasedOn, std::this_thread::get_id());
}

TEST(BackgroundWriter, ANewerSnapshotWaitsForTheRunningWriteOfItsFile)
{
    std::vector<Recorded> written;
    BackgroundWriter *self = nullptr;
    bool startedDuringWrite = true;
    int fileWrites = 0;
    BackgroundWriter writer(BackgroundWriter::Mode::held, [&](const QString &path, const QByteArray &bytes) {
        if (++fileWrites == 1) {
            // A newer snapshot of the same file arrives while this one is being written: it may
            // not start before this write has ended, whoever asks.
            self->write(u"a"_s, [] { return Result<QByteArray>(QByteArray("a2")); }, nullptr, {});
            startedDuringWrite = self->runNext();
        }
        written.push_back({path, bytes});
        return Result<void>(success);
    });
    self = &writer;
    writer.write(u"a"_s, [] { return Result<QByteArray>(QByteArray("a1")); }, nullptr, {});
    ASSERT_TRUE(writer.runNext());
    EXPECT_FALSE(startedDuringWrite);
    EXPECT_EQ(writer.waiting(), 1);
    ASSERT_TRUE(writer.runNext());
    EXPECT_EQ(written, (std::vector<Recorded>{{u"a"_s, "a1"}, {u"a"_s, "a2"}}));
}

TEST(BackgroundWriter, AFailureReachesTheOwnerOnItsOwnThread)
{
    const auto failing = [](const QString &, const QByteArray &) -> Result<void> {
        return Failure{u"The disk is full."_s};
    };
    struct Case
    {
        const char *name;
        BackgroundWriter::FileWrite fileWrite;
        BackgroundWriter::Encode encode;
        QString reason;
    };
    const Case cases[] = {
        {"the write fails", failing, [] { return Result<QByteArray>(QByteArray("{}")); }, u"The disk is full."_s},
        {"the encoding fails", {}, [] { return Result<QByteArray>(Failure{u"A number is not finite."_s}); },
         u"A number is not finite."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        BackgroundWriter writer(BackgroundWriter::Mode::held, c.fileWrite);
        QObject owner;
        QStringList reasons;
        QThread *reportedOn = nullptr;
        writer.write(dir.filePath(u"state.json"_s), c.encode, &owner, [&](const QString &reason) {
            reasons.append(reason);
            reportedOn = QThread::currentThread();
        });
        // The write runs on another thread; its failure waits for the owner's event loop.
        std::thread([&] { writer.runNext(); }).join();
        EXPECT_TRUE(reasons.isEmpty());
        QCoreApplication::sendPostedEvents(&owner);
        EXPECT_EQ(reasons, QStringList{c.reason});
        EXPECT_EQ(reportedOn, QThread::currentThread());
        EXPECT_FALSE(QFile::exists(dir.filePath(u"state.json"_s))) << "nothing replaced the file";
    }
}

TEST(BackgroundWriter, AFailureForAnOwnerThatIsGoneIsDropped)
{
    BackgroundWriter writer(BackgroundWriter::Mode::held, [](const QString &, const QByteArray &) -> Result<void> {
        return Failure{u"The disk is full."_s};
    });
    int reports = 0;
    auto owner = std::make_unique<QObject>();
    writer.write(u"state.json"_s, [] { return Result<QByteArray>(QByteArray("{}")); }, owner.get(),
                 [&](const QString &) { ++reports; });
    std::thread([&] { writer.runNext(); }).join();
    owner.reset();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(reports, 0);
}

TEST(BackgroundWriter, FinishingAndReadingWaitForEveryAcceptedWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"state.json"_s);
    const QString other = dir.filePath(u"other.json"_s);
    {
        BackgroundWriter held(BackgroundWriter::Mode::held);
        held.write(path, [] { return Result<QByteArray>(QByteArray("one")); }, nullptr, {});
        held.write(other, [] { return Result<QByteArray>(QByteArray("other")); }, nullptr, {});
        // A read of the file sees what was handed over for it, and nothing else is written.
        const auto read = AtomicFile::read(path, 100);
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        EXPECT_EQ(read.value(), QByteArray("one"));
        EXPECT_FALSE(QFile::exists(other));

        held.write(path, [] { return Result<QByteArray>(QByteArray("two")); }, nullptr, {});
        held.finish(path);
        EXPECT_EQ(contentsOf(path), QByteArray("two"));
        EXPECT_FALSE(QFile::exists(other));
        // Going away writes the rest.
    }
    EXPECT_EQ(contentsOf(other), QByteArray("other"));

    // The threaded writer: the newest of a burst is on disk once finish() returns.
    BackgroundWriter threaded;
    for (int n = 0; n < 200; ++n)
        threaded.write(path, [n] { return Result<QByteArray>(QByteArray::number(n)); }, nullptr, {});
    threaded.finish(path);
    EXPECT_EQ(contentsOf(path), QByteArray("199"));
    EXPECT_EQ(threaded.waiting(), 0);
}

TEST(BackgroundWriter, AKilledProcessLeavesAWholeSnapshotAndAQuitWritesTheNewest)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"state.json"_s);
    ASSERT_TRUE(AtomicFile::write(path, snapshot(0)).ok());

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> waitMicroseconds(0, 20'000);
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // fork without exec, as in the atomic file's own crash test: the child hands snapshots
        // to its writer thread faster than they reach the disk, so writes queue behind the
        // running one when the kill comes. It says when its first snapshot is on disk, and again
        // when a later one is.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        const int first = 1000 * (round + 1);
        if (child == 0) {
            close(ready[0]);
            BackgroundWriter writer;
            for (int n = first;; ++n) {
                writer.write(path, [n] { return Result<QByteArray>(snapshot(n)); }, nullptr, {});
                if (n <= first + 1) {
                    writer.finish(path);
                    if (::write(ready[1], "w", 1) != 1)
                        _exit(2);
                }
            }
        }
        close(ready[1]);
        // Every other round waits for a later snapshot on disk, so some kills surely land while
        // later writes run however slow the machine; the others may land before that.
        const bool afterLater = round % 2 == 1;
        char bytes[2] = {};
        const bool started = read(ready[0], bytes, 1) == 1 && (!afterLater || read(ready[0], bytes + 1, 1) == 1);
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(waitMicroseconds(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "the writer stopped with status " << status;

        const int n = wholeSnapshotAt(path);
        ASSERT_GE(n, 0) << "torn file of " << contentsOf(path).size() << " bytes";
        // What was on disk before the kill is never lost to an older snapshot.
        EXPECT_GE(n, afterLater ? first + 1 : first);
    }

    // A clean quit: the process ends right after handing over its last snapshot, and the writer
    // finishes on the way out.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        {
            BackgroundWriter writer;
            for (int n = 1; n <= 50; ++n)
                writer.write(path, [n] { return Result<QByteArray>(snapshot(n)); }, nullptr, {});
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(wholeSnapshotAt(path), 50);
}

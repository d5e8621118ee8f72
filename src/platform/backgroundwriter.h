#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class QObject;
class QThread;

// Writes the system's own files away from the main thread, each one whole (AtomicFile::write).
//
// An owner hands over a file and a function that encodes a snapshot of its state. The snapshot
// is implicitly shared, immutable data (Qt containers and strings copied on the main thread), so
// handing it over costs reference counts, not a copy, and the writer touches no object of the
// main thread. Writes of one file keep their order; a newer snapshot replaces one of the same
// file that has not started, so a burst of edits writes the newest state once. A failure comes
// back on the owner's thread. Closing, releasing and quitting call finish(): what was accepted is
// on disk before the owner goes.
class BackgroundWriter
{
public:
    enum class Mode {
        thread,    // a thread of its own runs the writes (the application's writer)
        immediate, // each write runs inside write(), on the caller's thread
        held,      // writes wait for runNext() or a finish, so a test can step through them
    };
    // Runs on the writer's thread; owns the snapshot it encodes.
    using Encode = std::function<Result<QByteArray>()>;
    // Runs on the owner's thread with the failure's sentence.
    using Failed = std::function<void(const QString &reason)>;
    // The durable write itself; AtomicFile::write unless a test puts a seam here.
    using FileWrite = std::function<Result<void>(const QString &path, const QByteArray &bytes)>;

    explicit BackgroundWriter(Mode mode = Mode::thread, FileWrite fileWrite = {});
    ~BackgroundWriter(); // finishes every accepted write, then ends its thread
    BackgroundWriter(const BackgroundWriter &) = delete;
    BackgroundWriter &operator=(const BackgroundWriter &) = delete;

    // The writer stores use unless they are given one: the application's, on its own thread,
    // or the one a test program puts in its place (nullptr gives the application's back).
    [[nodiscard]] static BackgroundWriter &shared();
    static void setShared(BackgroundWriter *writer);

    // Accepts a write of `path`. A not yet started write of the same file is replaced by this one.
    // `failed` runs on `owner`'s thread: directly when the write ran there, else through its event
    // loop. An owner calls finish() for its files before it is gone.
    void write(const QString &path, Encode encode, QObject *owner, Failed failed);

    // Returns when every write of `path` accepted so far has ended; runs a waiting one itself.
    void finish(const QString &path);
    void finishAll();
    // Every writer's accepted writes of `path` have ended: a read of the file sees the newest.
    static void finishEverywhere(const QString &path);

    // Runs the oldest waiting write that may start, on the calling thread; false when none.
    bool runNext();
    // Writes accepted and not yet started.
    [[nodiscard]] int waiting() const;

private:
    struct Job
    {
        QString path;
        Encode encode;
        QObject *owner = nullptr;
        QThread *ownerThread = nullptr;
        Failed failed;
    };

    // With m_mutex held: the oldest waiting job whose file has no write running, taken out.
    [[nodiscard]] bool takeStartable(Job &job);
    // Runs a taken job without the lock, then marks its file free again.
    void run(Job job);
    void workerLoop();

    Mode m_mode;
    FileWrite m_fileWrite;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_waiting;        // at most one a file, oldest first
    std::vector<QString> m_running;   // files with a write under way
    std::vector<Encode> m_released;   // snapshots of replaced writes, let go on the writer's thread
    bool m_stopping = false;
    std::thread m_thread;             // started with the first write in thread mode
};

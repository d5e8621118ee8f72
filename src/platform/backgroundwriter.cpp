#include "platform/backgroundwriter.h"

#include "platform/atomicfile.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <atomic>

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace {

// Every live writer, so that a read of a file can first wait for the writes of it.
struct Registry
{
    // Recursive: a failure reported during a finish may lead its owner to read a file.
    std::recursive_mutex mutex;
    std::vector<BackgroundWriter *> writers;
};

Registry &registry()
{
    static Registry r;
    return r;
}

std::atomic<BackgroundWriter *> g_shared{nullptr};

} // namespace

BackgroundWriter::BackgroundWriter(Mode mode, FileWrite fileWrite)
    : m_mode(mode)
    , m_fileWrite(fileWrite ? std::move(fileWrite) : FileWrite(&AtomicFile::write))
{
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    r.writers.push_back(this);
}

BackgroundWriter::~BackgroundWriter()
{
    {
        Registry &r = registry();
        const std::lock_guard lock(r.mutex);
        std::erase(r.writers, this);
    }
    finishAll();
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

BackgroundWriter &BackgroundWriter::shared()
{
    if (BackgroundWriter *writer = g_shared.load())
        return *writer;
    // Ends after main returns: its destructor still finishes what was accepted.
    static BackgroundWriter application(Mode::thread);
    return application;
}

void BackgroundWriter::setShared(BackgroundWriter *writer)
{
    g_shared.store(writer);
}

void BackgroundWriter::write(const QString &path, Encode encode, QObject *owner, Failed failed)
{
    Job job{path, std::move(encode), owner, owner ? owner->thread() : nullptr, std::move(failed)};
    if (m_mode == Mode::immediate) {
        finish(path); // an earlier write of the file is never overtaken
        {
            const std::lock_guard lock(m_mutex);
            m_running.push_back(path);
        }
        run(std::move(job));
        return;
    }
    Job replaced;
    {
        const std::lock_guard lock(m_mutex);
        const auto same = std::find_if(m_waiting.begin(), m_waiting.end(),
                                       [&](const Job &waiting) { return waiting.path == path; });
        if (same != m_waiting.end()) {
            // Its snapshot is older than this one and was never started: writing it would only
            // delay the newest state. It keeps its place in the queue.
            replaced = std::exchange(*same, std::move(job));
            // Letting go of a snapshot the owner has since changed frees what only it still
            // holds (a queue of live frames, a history): the writer's thread does that, not the
            // owner's, which is drawing a race.
            if (m_mode == Mode::thread)
                m_released.push_back(std::move(replaced.encode));
        } else {
            m_waiting.push_back(std::move(job));
        }
        if (m_mode == Mode::thread && !m_thread.joinable())
            m_thread = std::thread([this] { workerLoop(); });
    }
    m_changed.notify_all();
    // `replaced` lets go of its snapshot here, outside the lock.
}

bool BackgroundWriter::takeStartable(Job &job)
{
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        if (std::find(m_running.begin(), m_running.end(), it->path) != m_running.end())
            continue; // the file's earlier write is still under way: order per file holds
        job = std::move(*it);
        m_waiting.erase(it);
        m_running.push_back(job.path);
        return true;
    }
    return false;
}

void BackgroundWriter::run(Job job)
{
    const auto encoded = job.encode();
    job.encode = nullptr; // the snapshot goes here, on the thread that wrote it
    Result<void> written = encoded.ok() ? m_fileWrite(job.path, encoded.value()) : Result<void>(Failure{encoded.error()});
    if (!written.ok() && job.owner && job.failed) {
        if (QThread::currentThread() == job.ownerThread) {
            job.failed(written.error());
        } else {
            // Posted while the owner surely lives (it finishes its files before it goes); Qt drops
            // the call if the owner is gone by the time its thread gets to it.
            QMetaObject::invokeMethod(
                job.owner, [failed = std::move(job.failed), reason = written.error()] { failed(reason); },
                Qt::QueuedConnection);
        }
    }
    {
        const std::lock_guard lock(m_mutex);
        m_running.erase(std::find(m_running.begin(), m_running.end(), job.path));
    }
    m_changed.notify_all();
}

void BackgroundWriter::workerLoop()
{
#if defined(__linux__)
    // A write wakes this thread from the main thread, which draws the race. As an ordinary
    // thread it would preempt its waker on a busy processor, and the main thread would stand
    // for the length of an encode; a batch thread never preempts on waking, it takes the
    // next free slice. Only a hint: where it is refused the writer runs as before.
    const sched_param batch{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
#endif
    std::unique_lock lock(m_mutex);
    for (;;) {
        Job job;
        m_changed.wait(lock, [&] { return m_stopping || !m_released.empty() || takeStartable(job); });
        if (!m_released.empty()) {
            std::vector<Encode> released = std::exchange(m_released, {});
            lock.unlock();
            released.clear();
            lock.lock();
        }
        if (!job.encode) {
            if (m_stopping) // with nothing left that may start
                return;
            continue;
        }
        lock.unlock();
        run(std::move(job));
        lock.lock();
    }
}

void BackgroundWriter::finish(const QString &path)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        const bool running = std::find(m_running.begin(), m_running.end(), path) != m_running.end();
        const auto waiting = std::find_if(m_waiting.begin(), m_waiting.end(),
                                          [&](const Job &job) { return job.path == path; });
        if (!running && waiting == m_waiting.end())
            return;
        if (running) {
            m_changed.wait(lock);
            continue;
        }
        // Waiting and free to start: running it here is sooner than waking the thread for it.
        Job job = std::move(*waiting);
        m_waiting.erase(waiting);
        m_running.push_back(path);
        lock.unlock();
        run(std::move(job));
        lock.lock();
    }
}

void BackgroundWriter::finishAll()
{
    for (;;) {
        QString path;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_waiting.empty())
                path = m_waiting.front().path;
            else if (!m_running.empty())
                path = m_running.front();
            else
                return;
        }
        finish(path);
    }
}

void BackgroundWriter::finishEverywhere(const QString &path)
{
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    for (BackgroundWriter *writer : r.writers)
        writer->finish(path);
}

bool BackgroundWriter::runNext()
{
    Job job;
    {
        const std::lock_guard lock(m_mutex);
        if (!takeStartable(job))
            return false;
    }
    run(std::move(job));
    return true;
}

int BackgroundWriter::waiting() const
{
    const std::lock_guard lock(m_mutex);
    return int(m_waiting.size());
}

#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A named pipe at `path` for a test of a reader that must refuse it. A reader that opened it
// would wait for a writer for ever: the watch is that writer. Its thread waits to open the write
// end, which succeeds only once someone opens the pipe to read; it then lets that reader go on
// (to read nothing) and remembers that one came, so a test fails instead of hanging, every
// reader after it as well.
class PipeWatch
{
public:
    explicit PipeWatch(const QString &path) : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (m_made) {
            m_writer = std::thread([this] {
                for (;;) {
                    const int fd = ::open(m_path.constData(), O_WRONLY | O_CLOEXEC);
                    if (fd >= 0)
                        ::close(fd);
                    if (m_releasing || fd < 0)
                        return;
                    m_readerCame = true; // and the next reader is let go in the same way
                }
            });
        }
    }
    ~PipeWatch() { (void)readerCame(); }
    PipeWatch(const PipeWatch &) = delete;
    PipeWatch &operator=(const PipeWatch &) = delete;

    [[nodiscard]] bool made() const { return m_made; }

    // Ends the watch: whether a reader opened the pipe (and would have waited on it) meanwhile.
    [[nodiscard]] bool readerCame()
    {
        if (m_writer.joinable()) {
            m_releasing = true;
            // The writer's open waits for a reader: this one, unless another came first.
            const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            m_writer.join();
            if (fd >= 0)
                ::close(fd);
        }
        return m_readerCame;
    }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_releasing = false;
    std::atomic<bool> m_readerCame = false;
    std::thread m_writer;
};

#pragma once

#include <QByteArray>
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
// reader after it as well. The pipe is reached through a handle that names it whatever later
// takes its place in the folder (a save renames a file over it).
class PipeWatch
{
public:
    explicit PipeWatch(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (::mkfifo(name.constData(), 0600) != 0)
            return;
        // A handle that is neither a reader nor a writer of the pipe.
        m_handle = ::open(name.constData(), O_PATH | O_CLOEXEC);
        if (m_handle < 0)
            return;
        m_pipe = "/proc/self/fd/" + QByteArray::number(m_handle);
        m_writer = std::thread([this] {
            for (;;) {
                const int fd = ::open(m_pipe.constData(), O_WRONLY | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
                if (m_releasing || fd < 0)
                    return;
                m_readerCame = true; // and the next reader is let go in the same way
            }
        });
    }
    ~PipeWatch()
    {
        (void)readerCame();
        if (m_handle >= 0)
            ::close(m_handle);
    }
    PipeWatch(const PipeWatch &) = delete;
    PipeWatch &operator=(const PipeWatch &) = delete;

    [[nodiscard]] bool made() const { return m_handle >= 0; }

    // Ends the watch: whether a reader opened the pipe (and would have waited on it) meanwhile.
    [[nodiscard]] bool readerCame()
    {
        if (m_writer.joinable()) {
            m_releasing = true;
            // The writer's open waits for a reader: this one, unless another came first.
            const int fd = ::open(m_pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            m_writer.join();
            if (fd >= 0)
                ::close(fd);
        }
        return m_readerCame;
    }

private:
    int m_handle = -1;
    QByteArray m_pipe; // the pipe itself, through the handle
    std::atomic<bool> m_releasing = false;
    std::atomic<bool> m_readerCame = false;
    std::thread m_writer;
};

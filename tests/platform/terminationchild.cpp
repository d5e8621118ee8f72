// Saves a file as the application does, through a background writer on its own thread, says
// "saved" on its output once the write is accepted, and waits in its event loop; after the loop
// it finishes the writer's work, as the application's main does. The write reaches the disk only
// once the loop has ended, so the file tells whether a signal ended the loop or the process.
//
// Arguments: the file to write, then "handled" to install the termination handlers or "bare" to
// leave the default actions.

#include "platform/atomicfile.h"
#include "platform/backgroundwriter.h"
#include "platform/terminationsignals.h"

#include <QCoreApplication>
#include <QString>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    const QString path = arguments.at(1);
    std::unique_ptr<TerminationSignals> handlers;
    if (arguments.at(2) == QStringLiteral("handled"))
        handlers = std::make_unique<TerminationSignals>();

    std::mutex mutex;
    std::condition_variable changed;
    bool loopEnded = false;
    BackgroundWriter writer(BackgroundWriter::Mode::thread, [&](const QString &file, const QByteArray &bytes) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return loopEnded; });
        return AtomicFile::write(file, bytes);
    });
    writer.write(path, [] { return Result<QByteArray>(QByteArrayLiteral("the last result")); }, nullptr, {});
    std::fputs("saved\n", stdout);
    std::fflush(stdout);

    const int status = QCoreApplication::exec();
    {
        const std::lock_guard lock(mutex);
        loopEnded = true;
    }
    changed.notify_all();
    writer.finishAll();
    return status;
}

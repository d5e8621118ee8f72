// Saves a file as the application does, through a background writer on its own thread, says
// "saved" on its output once the write is accepted, and waits in its event loop; after the loop
// it says "loop ended" and finishes the writer's work, as the application's main does. The write
// reaches the disk only once the loop has ended, so the file tells whether a signal ended the
// loop or the process.
//
// Arguments: the file to write, then how it runs:
//   "handled"  with the termination handlers;
//   "bare"     with the default actions;
//   "hanging"  with the handlers, and a write that never finishes once the loop has ended;
//   "quitting" as "hanging", but the program quits by itself right after saving;
//   "stuck"    with the handlers, and a main thread that never reaches its loop.

#include "platform/atomicfile.h"
#include "platform/backgroundwriter.h"
#include "platform/terminationsignals.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

void say(const char *line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    const QString path = arguments.at(1);
    const QString mode = arguments.at(2);
    std::unique_ptr<TerminationSignals> handlers;
    if (mode != QStringLiteral("bare"))
        handlers = std::make_unique<TerminationSignals>();
    const bool hangs = mode == QStringLiteral("hanging") || mode == QStringLiteral("quitting");

    std::mutex mutex;
    std::condition_variable changed;
    bool loopEnded = false;
    bool never = false;
    BackgroundWriter writer(BackgroundWriter::Mode::thread, [&](const QString &file, const QByteArray &bytes) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return loopEnded && !hangs; });
        return AtomicFile::write(file, bytes);
    });
    writer.write(path, [] { return Result<QByteArray>(QByteArrayLiteral("the last result")); }, nullptr, {});
    say("saved\n");

    if (mode == QStringLiteral("stuck")) {
        // A call that never returns, on the thread that would read the handlers' socket.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return never; });
    }
    if (mode == QStringLiteral("quitting"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);

    const int status = QCoreApplication::exec();
    say("loop ended\n");
    {
        const std::lock_guard lock(mutex);
        loopEnded = true;
    }
    changed.notify_all();
    writer.finishAll();
    return status;
}

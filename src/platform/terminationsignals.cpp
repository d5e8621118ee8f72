#include "platform/terminationsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <array>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#ifdef Q_OS_UNIX
namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// Written before the handlers go in and cleared after they come out: the handler reads it only
// while it is valid.
volatile sig_atomic_t g_writeEnd = -1;
// Set by the first signal, and when the event loop has returned: nothing then reads the socket,
// or what it asked for is already under way.
volatile sig_atomic_t g_ending = 0;
std::array<struct sigaction, kSignals.size()> g_previous{};

void onTerminationSignal(int signal)
{
    const int savedErrno = errno;
    if (g_ending) {
        // The signal is blocked while its handler runs: raised again with the default action, it
        // ends the process as soon as this returns, with the status a shell reports for it.
        struct sigaction action = {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
        ::raise(signal);
    } else {
        g_ending = 1;
        const auto byte = static_cast<unsigned char>(signal);
        // Non-blocking: a full socket already holds a signal that will end the loop.
        [[maybe_unused]] const ssize_t written = ::write(g_writeEnd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace
#endif

TerminationSignals::TerminationSignals()
{
#ifdef Q_OS_UNIX
    if (g_writeEnd != -1)
        return;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        return;
    // Flags set one by one: socketpair() takes them at creation on Linux only. Neither end
    // reaches a child process, and neither ever blocks the handler or the loop.
    for (const int end : ends) {
        ::fcntl(end, F_SETFD, ::fcntl(end, F_GETFD) | FD_CLOEXEC);
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
    }
    m_readEnd = ends[0];
    g_writeEnd = ends[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readSignals(); });
    // After the loop, main finishes the last writes; should they hang, the first signal ends it.
    if (QCoreApplication *application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, m_notifier.get(), [] { g_ending = 1; });
    g_ending = 0;

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    // One handler at a time: a second signal waits for the first to have marked the ending.
    sigemptyset(&action.sa_mask);
    for (const int signal : kSignals)
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    m_installed = true;
#endif
}

TerminationSignals::~TerminationSignals()
{
#ifdef Q_OS_UNIX
    if (!m_installed)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    m_notifier.reset();
    ::close(g_writeEnd);
    g_writeEnd = -1;
    g_ending = 0;
    ::close(m_readEnd);
#endif
}

void TerminationSignals::readSignals()
{
#ifdef Q_OS_UNIX
    unsigned char bytes[16];
    bool received = false;
    while (::read(m_readEnd, bytes, sizeof bytes) > 0)
        received = true;
    // As a quit does: the loop returns to main, which finishes the saves and cleans up.
    if (received)
        QCoreApplication::exit(0);
#endif
}

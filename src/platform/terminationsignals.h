#pragma once

#include <memory>

class QSocketNotifier;

// Ends the running event loop on SIGTERM, SIGINT or SIGHUP (a logout or shutdown, Ctrl+C in a
// terminal, a terminal closed) the way a quit ends it, so that what main does after the loop
// (the background writer finishing every accepted save) still runs. Without it the default
// action ends the process at once and a save handed to the writer a moment before is lost.
//
// The handler does only what is safe inside a signal handler: it writes the signal's number to a
// socket. The socket wakes the event loop, which ends on the main thread. Once the program is
// ending (a signal asked for it, or the loop has returned), a further signal ends the process at
// once with the signal's default action, as a terminal user pressing Ctrl+C again expects of a
// quit that hangs. The handlers are in place while the object lives; the previous ones come back
// when it goes. One at a time.
class TerminationSignals
{
public:
    TerminationSignals();
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // Whether the handlers are in place (not on a platform without POSIX signals, nor when
    // another instance holds them).
    [[nodiscard]] bool installed() const { return m_installed; }

private:
    void readSignals();

    bool m_installed = false;
    int m_readEnd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

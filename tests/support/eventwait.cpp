#include "eventwait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

bool spinUntil(const std::function<bool()> &done, double limitSeconds)
{
    QDeadlineTimer deadline(qint64(limitSeconds * 1000.0));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Wait for the next event (a socket becoming readable, a posted call) rather than spin.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

#include "support/drive.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>

#include <algorithm>

bool spinUntil(const std::function<bool()> &done, double limitSeconds)
{
    QDeadlineTimer deadline(qint64(limitSeconds * 1000.0));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Wait for the next event (a socket becoming readable, a posted call) rather than spin.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The windows draw as a display would meanwhile: the browser engine's page moves on
        // only as its window draws its frames.
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow *window : windows) {
            if (window->isExposed()) {
                QEvent frame(QEvent::UpdateRequest);
                QCoreApplication::sendEvent(window, &frame);
            }
        }
    }
    return true;
}

bool runClockUntil(ManualClock &clock, const std::function<bool()> &done, double step, double limitSeconds,
                   const std::function<void()> &afterStep)
{
    const double end = clock.now() + limitSeconds;
    while (!done() && clock.now() < end) {
        clock.advance(step);
        if (afterStep)
            afterStep();
    }
    return done();
}

void runClockFor(ManualClock &clock, double seconds, double step, const std::function<void()> &afterStep)
{
    const double end = clock.now() + seconds;
    // The tolerance keeps a sum of tenths that lands a hair short of the end from taking one
    // more tiny step.
    while (clock.now() < end - 1e-9) {
        clock.advance(std::min(step, end - clock.now()));
        if (afterStep)
            afterStep();
    }
}

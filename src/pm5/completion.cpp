/*
 * Settles an outcome once and resumes the coroutine waiting for it, directly or through the event
 * loop.
 */
#include "pm5/completion.h"

#include <QCoreApplication>
#include <QMetaObject>

bool Completion::finish(Outcome outcome, Resume how)
{
    if (m_finished)
        return false;
    // Set before resuming, so a resumed caller that calls finish again gets false.
    m_finished = true;
    m_outcome = std::move(outcome);
    if (how == Resume::Later && QCoreApplication::instance()) {
        // The application object outlives every store, so the resumption always runs.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [self = shared_from_this()] { self->resume(); }, Qt::QueuedConnection);
    } else {
        resume();
    }
    return true;
}

void Completion::resume()
{
    // Emptied before the resume, so the same handle cannot be resumed twice. Without a waiter
    // nothing happens and the outcome stays stored.
    if (auto handle = std::exchange(m_handle, {}))
        handle.resume();
}

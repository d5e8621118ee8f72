#include "app/sessionleaving.h"

#include "live/oarfestbroadcast.h"
#include "shell/rootviewstate.h"
#include "app/sessionfilepanels.h"
#include "shell/windowcontext.h"
#include "model/sessionfile.h"
#include "session/sessionstore.h"
#include "session/sessionpublishing.h"
#include "session/sessionbinding.h"

using namespace Qt::StringLiterals;

SessionLeaving::SessionLeaving(QObject *parent) : WindowModel(parent) {}

SessionLeaving::~SessionLeaving()
{
    if (!m_context)
        return;
    RootViewState &state = *m_context->state();
    // A sync wait still running resumes into nothing; the overlay must not outlive it, nor the
    // question the answers of which came here.
    state.setSyncingBeforeNew(false);
    state.holdElsewhere(kQuestion.toString(), {}, {});
    state.dismiss(kQuestion.toString());
}

void SessionLeaving::followInputs(WindowContext &context)
{
    // The question is this object's; the view state presents it exactly while it is asked, and
    // putting it away (Cancel, Escape) answers nothing: the session stays as it is.
    context.state()->holdElsewhere(
        kQuestion.toString(), [self = QPointer(this)] { return self && self->m_question.has_value(); },
        [self = QPointer(this)] {
            if (self)
                self->cancelLeaving();
        });
}

void SessionLeaving::setPanels(SessionFilePanels *panels)
{
    if (m_panels == panels)
        return;
    m_panels = panels;
    Q_EMIT panelsChanged();
}

void SessionLeaving::setWindow(QWindow *window)
{
    if (m_window == window)
        return;
    m_window = window;
    Q_EMIT windowChanged();
}

QString SessionLeaving::questionTitle() const
{
    if (!m_question)
        return {};
    return *m_question == LeaveFor::newSession ? u"Save this session before opening a new one?"_s
                                               : u"Save this session before closing it?"_s;
}

void SessionLeaving::setQuestion(std::optional<LeaveFor> question)
{
    const QString detail = question && m_context ? m_context->store()->workout().name : QString();
    if (question == m_question && detail == m_questionDetail)
        return;
    m_question = question;
    m_questionDetail = detail;
    Q_EMIT questionChanged();
    if (!m_context)
        return;
    if (m_question)
        m_context->state()->present(kQuestion.toString());
    else
        m_context->state()->dismiss(kQuestion.toString());
}

void SessionLeaving::requestLeavingSession(LeaveFor reason)
{
    if (!m_context)
        return;
    RootViewState &state = *m_context->state();
    if (state.eventWelcome() || state.syncingBeforeNew())
        return;

    if (binding()->liveDestination() && !binding()->readOnly()) {
        state.setSyncingBeforeNew(true);
        m_tasks.start(syncWithLive(), [this](const Result<void> &synced) { syncEnded(synced); });
        return;
    }
    if (binding()->readOnly()) {
        closeCurrentSession();
        return;
    }
    setQuestion(reason);
}

QCoro::Task<Result<void>> SessionLeaving::syncWithLive()
{
    SessionStore &store = *m_context->store();
    store.save();
    store.publishing().sync();
    // The broadcast ends its own wait should the store go meanwhile.
    co_return co_await store.broadcast().waitUntilSynced();
}

void SessionLeaving::syncEnded(const Result<void> &synced)
{
    if (!m_context)
        return;
    if (synced)
        leaveAfterWait();
    else
        m_context->store()->setError(synced.error());
    m_context->state()->setSyncingBeforeNew(false);
}

void SessionLeaving::leaveAfterWait()
{
    if (!m_context || m_context->state()->eventWelcome())
        return;
    SessionStore &store = *m_context->store();
    // What was decided before the wait no longer holds once a piece or warm-up has started:
    // leaving now would drop it.
    if (store.busy()) {
        store.setError(description(SessionFileError::active));
        return;
    }
    closeCurrentSession();
}

void SessionLeaving::saveBeforeLeaving()
{
    if (!m_question)
        return;
    setQuestion(std::nullopt);
    if (!m_panels)
        return;
    // The remembered file is written at once; otherwise the save panel asks, and the session is
    // left only once the panel has written the file.
    m_panels->saveCurrent([self = QPointer(this)] {
        if (self)
            self->leaveAfterWait();
    });
}

void SessionLeaving::leaveWithoutSaving()
{
    if (!m_question)
        return;
    setQuestion(std::nullopt);
    closeCurrentSession();
}

void SessionLeaving::cancelLeaving()
{
    setQuestion(std::nullopt);
}

void SessionLeaving::closeCurrentSession()
{
    if (!m_context)
        return;
    SessionStore &store = *m_context->store();
    RootViewState &state = *m_context->state();
    store.save();
    binding()->stopBroadcasting();
    state.setSummaryResult(std::nullopt);
    state.setEventWelcome(true);
}

void SessionLeaving::closeSessionWindow()
{
    if (!m_context || !m_window)
        return;
    RootViewState &state = *m_context->state();
    if (state.eventWelcome()) {
        state.setWindowToClose(m_window);
        state.setEventWelcome(false);
        return;
    }
    m_window->close();
}

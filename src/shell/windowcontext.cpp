#include "shell/windowcontext.h"

#include "shell/rootviewstate.h"
#include "session/sessionrun.h"
#include "session/sessionstore.h"

WindowOpener::~WindowOpener() = default;

WindowContext::WindowContext(Parts parts, QObject *parent) : QObject(parent), m_parts(parts)
{
    SessionStore &store = m_parts.store;
    connect(&store, &SessionStore::phaseChanged, this, &WindowContext::closeQuestionChanged);
    connect(&store, &SessionStore::kindChanged, this, &WindowContext::closeQuestionChanged);
    connect(&m_parts.state, &RootViewState::eventWelcomeChanged, this, &WindowContext::closeQuestionChanged);

    // The alert and the store's error are one fact: the store holds the item the alert shows.
    m_parts.state.holdElsewhere(
        kLiveAlert.toString(), [&store] { return store.error().has_value(); },
        [&store] { store.setError(std::nullopt); });
    connect(&store, &SessionStore::errorChanged, this, &WindowContext::showAlert);
    showAlert();
    // Closing asks only when there is something to ask; putting the question away keeps the
    // window open and leaves nothing to undo.
    m_parts.state.holdElsewhere(
        kCloseQuestion.toString(), [this] { return closeQuestion().has_value(); }, [] {});
}

WindowContext::~WindowContext()
{
    m_parts.state.holdElsewhere(kLiveAlert.toString(), {}, {});
    m_parts.state.holdElsewhere(kCloseQuestion.toString(), {}, {});
}

void WindowContext::showAlert()
{
    if (m_parts.store.error())
        m_parts.state.present(kLiveAlert.toString());
    else
        m_parts.state.dismiss(kLiveAlert.toString());
}

std::optional<CloseQuestion> WindowContext::closeQuestion() const
{
    // A window closed from its session chooser had no session open, though the chooser has gone.
    const bool sessionOpen = !m_parts.state.eventWelcome() && !m_parts.state.windowToClose();
    auto question = WindowCloseRules::question(m_parts.kind, m_parts.store.phase(), sessionOpen);
    if (question) {
        question->title = m_parts.store.sessionWording(question->title);
        question->detail = m_parts.store.sessionWording(question->detail);
    }
    return question;
}

QString WindowContext::closeTitle() const
{
    const auto question = closeQuestion();
    return question ? question->title : QString();
}

QString WindowContext::closeDetail() const
{
    const auto question = closeQuestion();
    return question ? question->detail : QString();
}

QString WindowContext::closeConfirmLabel() const
{
    const auto question = closeQuestion();
    return question ? question->confirmLabel : QString();
}

void WindowContext::openNewWindow()
{
    m_parts.opener.openNewWindow();
}

void WindowContext::showAbout()
{
    m_parts.opener.showAbout();
}

void WindowContext::confirmClose()
{
    const auto question = closeQuestion();
    if (question && question->finishesPiece)
        m_parts.store.run()->finish(AfterFinish::nextWorkout);
    if (!m_closeConfirmed) {
        m_closeConfirmed = true;
        Q_EMIT closeConfirmedChanged();
    }
}

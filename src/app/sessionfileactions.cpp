#include "app/sessionfileactions.h"

#include "shell/rootviewstate.h"
#include "app/sessionfilepanels.h"
#include "app/sessionleaving.h"
#include "shell/windowcontext.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"
#include "session/setupsandbox.h"

bool FileMenuRules::canReplace(const SessionActivity &activity)
{
    return !activity.busy && !activity.warmupRunning && !activity.warmupPaused && activity.phase != Phase::paused
        && !activity.editingSetup && !activity.syncingBeforeNew;
}

bool FileMenuRules::isEnabled(FileCommand command, const std::optional<FileActionsState> &focused)
{
    switch (command) {
    case FileCommand::newWindow:
        return true;
    case FileCommand::newSession:
    case FileCommand::openSession:
        return focused && focused->canReplace;
    case FileCommand::closeSession:
        return focused && focused->canReplace && focused->hasOpenSession;
    case FileCommand::closeWindow:
    case FileCommand::save:
    case FileCommand::saveAs:
        return focused.has_value();
    }
    return false;
}

SessionFileActions::SessionFileActions(QObject *parent) : WindowModel(parent) {}

void SessionFileActions::setPanels(SessionFilePanels *panels)
{
    if (m_panels == panels)
        return;
    m_panels = panels;
    Q_EMIT panelsChanged();
}

void SessionFileActions::setLeaving(SessionLeaving *leaving)
{
    if (m_leaving == leaving)
        return;
    m_leaving = leaving;
    Q_EMIT leavingChanged();
}

void SessionFileActions::followInputs(WindowContext &context)
{
    // busy() follows the phase and the warm-up's running and paused flags.
    follow(context.store(), &SessionStore::phaseChanged, &SessionFileActions::refresh);
    for (auto signal : {&SessionWarmup::runningChanged, &SessionWarmup::pausedChanged})
        follow(warmup(), signal, &SessionFileActions::refresh);
    follow(sandbox(), &SetupSandbox::editingChanged, &SessionFileActions::refresh);
    for (auto signal : {&RootViewState::eventWelcomeChanged, &RootViewState::syncingBeforeNewChanged})
        follow(context.state(), signal, &SessionFileActions::refresh);
}

void SessionFileActions::refresh()
{
    updateShown(m_shown, state(), &SessionFileActions::stateChanged);
}

std::optional<FileActionsState> SessionFileActions::state() const
{
    if (!m_context)
        return std::nullopt;
    const SessionStore &store = *m_context->store();
    const RootViewState &view = *m_context->state();
    const FileMenuRules::SessionActivity activity{
        .busy = store.busy(),
        .warmupRunning = warmup()->running(),
        .warmupPaused = warmup()->paused(),
        .phase = store.phase(),
        .editingSetup = sandbox()->editing(),
        .syncingBeforeNew = view.syncingBeforeNew(),
    };
    return FileActionsState{.canReplace = FileMenuRules::canReplace(activity), .hasOpenSession = !view.eventWelcome()};
}

void SessionFileActions::newSession()
{
    if (newSessionEnabled() && m_leaving)
        m_leaving->requestLeavingSession(LeaveFor::newSession);
}

void SessionFileActions::closeSession()
{
    if (closeSessionEnabled() && m_leaving)
        m_leaving->requestLeavingSession(LeaveFor::closing);
}

void SessionFileActions::open()
{
    if (!openEnabled() || !m_panels)
        return;
    // An opened file is the session: the chooser goes.
    m_panels->open([context = m_context] {
        if (context)
            context->state()->setEventWelcome(false);
    });
}

void SessionFileActions::save()
{
    if (saveEnabled() && m_panels)
        m_panels->saveCurrent({});
}

void SessionFileActions::saveAs()
{
    if (saveAsEnabled() && m_panels)
        m_panels->save({});
}

void SessionFileActions::closeWindow()
{
    if (closeWindowEnabled() && m_leaving)
        m_leaving->closeSessionWindow();
}

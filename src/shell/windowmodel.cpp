#include "shell/windowmodel.h"

#include "session/sessionstore.h"
#include "shell/windowcontext.h"

WindowModel::WindowModel(QObject *parent) : QObject(parent) {}

WindowContext *WindowModel::context() const
{
    return m_context;
}

SessionStore *WindowModel::store() const
{
    return m_context ? m_context->store() : nullptr;
}

SetupSandbox *WindowModel::sandbox() const
{
    SessionStore *sessionStore = store();
    return sessionStore ? sessionStore->sandbox() : nullptr;
}

SessionBinding *WindowModel::binding() const
{
    SessionStore *sessionStore = store();
    return sessionStore ? sessionStore->binding() : nullptr;
}

SessionRoster *WindowModel::roster() const
{
    SessionStore *sessionStore = store();
    return sessionStore ? sessionStore->roster() : nullptr;
}

SessionRun *WindowModel::run() const
{
    SessionStore *sessionStore = store();
    return sessionStore ? sessionStore->run() : nullptr;
}

SavedSetups *WindowModel::setups() const
{
    SessionStore *sessionStore = store();
    return sessionStore ? sessionStore->setups() : nullptr;
}

SessionWarmup *WindowModel::warmup() const
{
    SessionStore *sessionStore = store();
    return sessionStore ? sessionStore->warmup() : nullptr;
}

SessionResults *WindowModel::results() const
{
    SessionStore *sessionStore = store();
    return sessionStore ? sessionStore->results() : nullptr;
}

void WindowModel::setContext(WindowContext *context)
{
    if (m_context == context)
        return;
    for (const auto &connection : std::as_const(m_inputs))
        disconnect(connection);
    m_inputs.clear();
    m_context = context;
    if (context)
        followInputs(*context);
    Q_EMIT contextChanged();
    refresh();
}

void WindowModel::followInputs(WindowContext &) {}

void WindowModel::refresh() {}

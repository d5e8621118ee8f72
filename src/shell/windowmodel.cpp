#include "shell/windowmodel.h"

#include "session/savedsetups.h"
#include "session/sessionbinding.h"
#include "session/sessionmonitors.h"
#include "session/sessionqueue.h"
#include "session/sessionreadiness.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "session/sessionstore.h"
#include "session/sessionwarmup.h"
#include "session/setupsandbox.h"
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

namespace {

// One area of the context's store, or null without a context.
template<class Area>
Area *areaOf(const WindowModel &model, Area *(SessionStore::*area)() const)
{
    SessionStore *store = model.store();
    return store ? (store->*area)() : nullptr;
}

} // namespace

SetupSandbox *WindowModel::sandbox() const { return areaOf(*this, &SessionStore::sandbox); }
SessionBinding *WindowModel::binding() const { return areaOf(*this, &SessionStore::binding); }
SessionRoster *WindowModel::roster() const { return areaOf(*this, &SessionStore::roster); }
SessionRun *WindowModel::run() const { return areaOf(*this, &SessionStore::run); }
SavedSetups *WindowModel::setups() const { return areaOf(*this, &SessionStore::setups); }
SessionWarmup *WindowModel::warmup() const { return areaOf(*this, &SessionStore::warmup); }
SessionResults *WindowModel::results() const { return areaOf(*this, &SessionStore::results); }
SessionMonitors *WindowModel::monitors() const { return areaOf(*this, &SessionStore::monitors); }
SessionQueue *WindowModel::queue() const { return areaOf(*this, &SessionStore::queue); }
SessionReadiness *WindowModel::readiness() const { return areaOf(*this, &SessionStore::readiness); }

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

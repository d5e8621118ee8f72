#include "app/provisionalchoosermodel.h"

#include "app/rootviewstate.h"
#include "app/windowcontext.h"
#include "session/sessionstore.h"

ProvisionalChooserModel::ProvisionalChooserModel(QObject *parent) : WindowModel(parent) {}

void ProvisionalChooserModel::followInputs(WindowContext &context)
{
    for (auto signal : {&SessionStore::phaseChanged, &SessionStore::warmupRunningChanged})
        follow(context.store(), signal, &ProvisionalChooserModel::refresh);
}

void ProvisionalChooserModel::refresh()
{
    const bool enabled = m_context && !m_context->store()->busy();
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    Q_EMIT enabledChanged();
}

void ProvisionalChooserModel::newCompetition()
{
    open(Choice::competition);
}

void ProvisionalChooserModel::newGroupWorkout()
{
    open(Choice::groupWorkout);
}

void ProvisionalChooserModel::openDemo()
{
    open(Choice::demo);
}

void ProvisionalChooserModel::open(Choice choice)
{
    // A busy session keeps the setup sandbox from opening; starting one would leave it open
    // with saving suspended.
    if (!m_context || m_context->store()->busy())
        return;
    SessionStore &store = *m_context->store();
    store.beginSetupEditing();
    if (choice == Choice::groupWorkout)
        store.newGroupWorkout();
    else
        store.newLocalEvent();
    store.applySetupEditing();
    if (choice == Choice::demo)
        store.setMode(RosterMode::demo);
    m_context->state()->setEventWelcome(false);
}

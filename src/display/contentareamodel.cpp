#include "display/contentareamodel.h"

#include "shell/displaysettings.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionstore.h"
#include "session/uuidtext.h"
#include "session/sessionmonitors.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"

namespace {

template<class T, class Signal>
void assign(ContentAreaModel *model, T &member, const T &value, Signal changed)
{
    if (member == value)
        return;
    member = value;
    Q_EMIT (model->*changed)();
}

} // namespace

ContentAreaModel::ContentAreaModel(QObject *parent) : WindowModel(parent), m_discovered(this) {}

void ContentAreaModel::followInputs(WindowContext &context)
{
    SessionStore *store = context.store();
    // A tick of the run can only scratch entries, so it reads no more than that.
    follow(run(), &SessionRun::ticked, &ContentAreaModel::updateScratchedLine);
    // The entries' links read the selection, the roster and the monitors; the discovered
    // monitors the roster's ergs.
    for (auto signal : {&SessionStore::kindChanged, &SessionStore::selectionChanged, &SessionStore::phaseChanged,
                        &SessionStore::demoModeChanged})
        follow(store, signal, &ContentAreaModel::refresh);
    follow(roster(), &SessionRoster::changed, &ContentAreaModel::refresh);
    follow(results(), &SessionResults::changed, &ContentAreaModel::refresh);
    follow(monitors(), &SessionMonitors::changed, &ContentAreaModel::refresh);
    follow(context.bluetooth(), &BluetoothStore::discoveredChanged, &ContentAreaModel::refresh);
    follow(context.state(), &RootViewState::eventWelcomeChanged, &ContentAreaModel::updateWorkoutQueue);
    follow(context.displaySettings(), &DisplaySettings::workoutQueueVisibleChanged,
           &ContentAreaModel::updateWorkoutQueue);
}

void ContentAreaModel::refresh()
{
    WindowContext *context = m_context;
    if (!context) {
        m_discovered.update({});
        updateWorkoutQueue();
        return;
    }
    const SessionStore &store = *context->store();
    m_scratchedKeys = run()->scratchedEntries();
    assign(this, m_scratchedLine, ::scratchedLine(store.startEntryConnections(), m_scratchedKeys),
           &ContentAreaModel::scratchedLineChanged);
    QList<DiscoveredMonitorRow> rows;
    for (const DiscoveredMonitor &monitor :
         discoveredMonitors(context->bluetooth()->discovered(), store.demoMode(), store.saved().ergs))
        rows.append({.id = monitor.id, .name = monitor.name});
    m_discovered.update(rows);
    assign(this, m_connectEnabled, store.phase() != Phase::programming, &ContentAreaModel::connectEnabledChanged);
    assign(this, m_noErgs, roster()->available().isEmpty(), &ContentAreaModel::noErgsChanged);
    assign(this, m_lastResultShown, results()->latest().has_value() && !store.isActive(),
           &ContentAreaModel::lastResultShownChanged);
    updateWorkoutQueue();
}

void ContentAreaModel::updateWorkoutQueue()
{
    WindowContext *context = m_context;
    const bool slot = context && context->store()->sessionKind() == SessionKind::groupWorkout
                      && !context->state()->eventWelcome();
    const bool visible = !context || context->displaySettings()->workoutQueueVisible();
    if (slot == m_queueSlot && visible == m_queueVisible)
        return;
    m_queueSlot = slot;
    m_queueVisible = visible;
    Q_EMIT workoutQueueChanged();
}

void ContentAreaModel::setWorkoutQueueVisible(bool visible)
{
    if (WindowContext *context = m_context)
        context->displaySettings()->setWorkoutQueueVisible(visible);
}

void ContentAreaModel::hideWorkoutQueue() { setWorkoutQueueVisible(false); }
void ContentAreaModel::showWorkoutQueue() { setWorkoutQueueVisible(true); }

void ContentAreaModel::updateScratchedLine()
{
    WindowContext *context = m_context;
    if (!context || run()->scratchedEntries() == m_scratchedKeys)
        return;
    refresh();
}

void ContentAreaModel::connectMonitor(const QString &monitorId)
{
    WindowContext *context = m_context;
    const std::optional<QUuid> id = readUuid(monitorId);
    if (!context || !id)
        return;
    SessionStore &store = *context->store();
    if (store.phase() == Phase::programming)
        return;
    roster()->registerErg(*id, registrationName(context->bluetooth()->discovered(), *id));
}

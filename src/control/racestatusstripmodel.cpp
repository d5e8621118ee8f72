/*
 * Keeps the race status strip: how many ergs are ready and connected, Bluetooth's state, the first
 * setup problem and the fundraising money. Followed signals lead to refresh, which gathers the
 * inputs from the stores and the view state, and strip turns them into texts and flags. The result
 * replaces m_strip and is announced only when it differs. Setup problems take another path: they
 * are cached in m_issues and renewed by their own signal, and refresh only copies them.
 */
#include "control/racestatusstripmodel.h"

#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionstore.h"
#include "session/sessionreadiness.h"
#include "session/sessionrun.h"
#include "session/sessionwarmup.h"

#include <QLocale>

using namespace Qt::StringLiterals;

// A strip made from default inputs gives refresh something real to compare with and holds complete
// texts before a context arrives.
RaceStatusStripModel::RaceStatusStripModel(QObject *parent) : WindowModel(parent), m_strip(strip({})) {}

StatusStrip RaceStatusStripModel::strip(const StatusStripInputs &in)
{
    StatusStrip strip;
    const ErgStatusCounts &counts = in.counts;
    // A ready-check count replaces both numbers together, while the connected count still comes
    // from counts. With 5 of 6 the symbol is the dashed circle; 6 of 6 gives the checkmark.
    const int ready = in.readyCheckCount ? in.readyCheckCount->ready : counts.ready;
    const int expected = in.readyCheckCount ? in.readyCheckCount->total : counts.expected;
    // 0 of 0 must not count as all ready, hence the test of expected.
    strip.allReady = expected > 0 && ready == expected;
    strip.readinessSymbol = strip.allReady ? u"checkmark.circle.fill"_s : u"circle.dashed"_s;
    strip.readyText = QString::number(ready) + u" of "_s + QString::number(expected) + u" ergs ready"_s;
    strip.connectedText = QString::number(counts.connected) + u" connected"_s;
    strip.readinessHelp = in.preparationStage == EventStage::readyCheck
        ? u"Ready ergs have current metre data and an accepted workout. Click to review assignments."_s
        : u"Ready ergs are receiving current metre data. Click to review assignments."_s;
    strip.readinessEnabled = !in.busy;
    strip.bluetoothDenied = in.bluetoothDenied;
    strip.bluetoothSymbol = in.bluetoothDenied ? u"exclamationmark.triangle.fill"_s : u"antenna.radiowaves.left.and.right"_s;
    strip.bluetoothLabel = in.bluetoothLabel;
    strip.bluetoothHelp = in.bluetoothMessage;
    strip.showsIssue = !in.configurationIssues.isEmpty() && in.controlsVisible;
    strip.issueText = in.configurationIssues.value(0);
    // No fundraiser and a pledge of zero are treated alike.
    strip.showsFundraising = in.pledged.value_or(0) > 0;
    if (strip.showsFundraising) {
        strip.earnedText = in.earnedMoney + u" earned"_s;
        strip.pledgedText = u"of "_s + in.pledgedMoney + u" pledged"_s;
        strip.fundraisingAccessibleName =
            u"Fundraising: "_s + in.earnedMoney + u" earned of "_s + in.pledgedMoney + u" pledged"_s;
    }
    return strip;
}

QString RaceStatusStripModel::enableBluetoothHint()
{
    return u"Turn Bluetooth on and allow access in the system settings."_s;
}

void RaceStatusStripModel::followInputs(WindowContext &context)
{
    SessionStore *store = context.store();
    follow(readiness(), &SessionReadiness::ergStatusCountsChanged, &RaceStatusStripModel::refresh);
    for (auto signal : {&SessionStore::preparationStageChanged, &SessionStore::phaseChanged})
        follow(store, signal, &RaceStatusStripModel::refresh);
    for (auto signal : {&SessionWarmup::runningChanged, &SessionWarmup::pausedChanged})
        follow(warmup(), signal, &RaceStatusStripModel::refresh);
    // The setup's problems are worked out when one of their inputs changes, not on every tick.
    // They read the setup, the live link (an event must be connected) and the setup sheet's
    // state; the readiness publishes its list of setup issues after every such change, and that
    // list holds these problems among the others.
    follow(readiness(), &SessionReadiness::raceSetupIssuesChanged, [this] {
        // The cache must be renewed first, because refresh copies m_issues.
        m_issues = readiness()->raceConfigurationIssues();
        refresh();
    });
    follow(store, &SessionStore::fundraisingChanged, &RaceStatusStripModel::refresh);
    // A piece's ticks move only the money earned.
    follow(run(), &SessionRun::ticked, [this] {
        // Without a fundraiser a tick changes nothing shown here, so the work is skipped.
        if (m_context->store()->saved().fundraising)
            refresh();
    });
    // The signal reports later changes only; problems that exist at this moment have to be read
    // once.
    m_issues = readiness()->raceConfigurationIssues();
    for (auto signal : {&BluetoothStore::permissionDeniedChanged, &BluetoothStore::statusLabelChanged,
                        &BluetoothStore::messageChanged})
        follow(context.bluetooth(), signal, &RaceStatusStripModel::refresh);
    for (auto signal : {&RootViewState::readinessSheetChanged, &RootViewState::readyCheckCountChanged})
        follow(context.state(), signal, &RaceStatusStripModel::refresh);
}

void RaceStatusStripModel::setControlsVisible(bool visible)
{
    if (m_controlsVisible == visible)
        return;
    m_controlsVisible = visible;
    refresh();
}

void RaceStatusStripModel::refresh()
{
    StatusStripInputs in;
    in.controlsVisible = m_controlsVisible;
    if (m_context) {
        const SessionStore &store = *m_context->store();
        const BluetoothStore &bluetooth = *m_context->bluetooth();
        in.counts = readiness()->ergStatusCounts();
        // The ready-check count is used only while the readiness sheet is open; otherwise the
        // readiness's own counts apply, which is why changes of the sheet's state are followed
        // too.
        if (const RootViewState &state = *m_context->state(); state.readinessSheet())
            in.readyCheckCount = state.readyCheckCount();
        in.preparationStage = store.preparationStage();
        in.busy = store.busy();
        in.configurationIssues = m_issues;
        in.bluetoothDenied = bluetooth.permissionDenied();
        in.bluetoothLabel = bluetooth.statusLabel();
        in.bluetoothMessage = bluetooth.message();
        if (const auto &fundraising = store.saved().fundraising) {
            in.pledged = fundraising->pledged;
            in.earnedMoney = fundraising->money(run()->fundraisingEarned(), QLocale());
            in.pledgedMoney = fundraising->money(fundraising->pledged, QLocale());
        }
    }
    StatusStrip next = strip(in);
    // A refresh can end in the same strip, as when a tick leaves the formatted money unchanged;
    // the view then hears nothing.
    if (next == m_strip)
        return;
    m_strip = std::move(next);
    Q_EMIT stripChanged();
}

void RaceStatusStripModel::openSetup()
{
    // Does nothing while the session is busy, whatever the strip last showed, since busy is read
    // at the call.
    if (m_context && !m_context->store()->busy())
        m_context->state()->setRaceSetup(true);
}

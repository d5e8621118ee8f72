/*
 * Keeps one window's race display in step with the stores. Store signals only start a timer; when
 * it fires, refresh() captures a RaceView and show() derives from it the order, lane rows,
 * statistics, course, ruler and sizes, in that order, since later parts read earlier ones. Drops
 * and row commands refresh first, so they are decided on current data, then write to the stores or
 * the window's state and refresh again. m_view is the state they all share: the captured view plus
 * the indexes show() adds to it.
 */
#include "display/racedisplaymodel.h"

#include "shell/displaysettings.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"
#include "display/laneorder.h"
#include "display/statsboats.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionstore.h"
#include "session/uuidtext.h"
#include "session/sessionmonitors.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "session/sessionwarmup.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

// m_view is declared before m_ruler and so is already constructed when its goal and unit are read
// here. The child objects have this model as parent, which deletes them.
RaceDisplayModel::RaceDisplayModel(QObject *parent)
    : WindowModel(parent), m_lanes(this), m_sizing(new RaceSizing(this)),
      m_ruler(new RaceRuler(m_view.totalGoal, m_view.metresPiece(), this)),
      m_statsBoard(new RaceStatsBoard(*this, this)), m_course(new RaceCourseBoard(this))
{
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(0);
    connect(&m_refreshTimer, &QTimer::timeout, this, &RaceDisplayModel::refresh);
}

RaceDisplayModel::~RaceDisplayModel() = default;

// Every input leads to scheduleRefresh() except the insertion target: its getter reads the
// window's state directly, so the change is passed on as this model's own signal without
// rebuilding any rows.
void RaceDisplayModel::followInputs(WindowContext &context)
{
    SessionStore *store = context.store();
    for (auto signal : {&SessionStore::setupChanged, &SessionStore::phaseChanged, &SessionStore::demoModeChanged})
        follow(store, signal, &RaceDisplayModel::scheduleRefresh);
    follow(results(), &SessionResults::changed, &RaceDisplayModel::scheduleRefresh);
    follow(monitors(), &SessionMonitors::changed, &RaceDisplayModel::scheduleRefresh);
    for (auto signal : {&SessionWarmup::runningChanged, &SessionWarmup::pausedChanged})
        follow(warmup(), signal, &RaceDisplayModel::scheduleRefresh);
    for (auto signal : {&SessionRun::ticked, &SessionRun::elapsedChanged, &SessionRun::countdownChanged})
        follow(run(), signal, &RaceDisplayModel::scheduleRefresh);
    follow(monitors(), &SessionMonitors::reported, &RaceDisplayModel::scheduleRefresh);
    for (auto signal : {&BluetoothStore::connectionChanged, &BluetoothStore::metreReadingsChanged})
        follow(context.bluetooth(), signal, &RaceDisplayModel::scheduleRefresh);
    for (auto signal : {&DisplaySettings::teamDisplayChanged, &DisplaySettings::zoomModeChanged,
                        &DisplaySettings::zoomCountChanged,
                        &DisplaySettings::rowsPerPageChanged, &DisplaySettings::statBoardEnabledChanged,
                        &DisplaySettings::statsHeightChanged})
        follow(context.displaySettings(), signal, &RaceDisplayModel::scheduleRefresh);
    for (auto signal : {&RootViewState::zoomClockChanged, &RootViewState::zoomCycleStartChanged,
                        &RootViewState::boardHeightChanged, &RootViewState::collapsedTeamsChanged,
                        &RootViewState::statsPageChanged, &RootViewState::nameColumnWidthChanged})
        follow(context.state(), signal, &RaceDisplayModel::scheduleRefresh);
    follow(context.state(), &RootViewState::insertionTargetChanged, &RaceDisplayModel::insertionTargetChanged);
}

void RaceDisplayModel::scheduleRefresh()
{
    // The first signal starts the timer and those that follow before it fires find it active, so a
    // burst of changes costs one refresh.
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start();
}

void RaceDisplayModel::refresh()
{
    // A direct call also covers a refresh that was still pending, since it reads the same stores
    // now.
    m_refreshTimer.stop();
    if (!m_context)
        return;
    RaceView view = RaceView::capture(*m_context->store(), *m_context->displaySettings(), *m_context->state());
    // The same view again changes no row and no value: shown again, it would only take back
    // orderMoved, which tells of the last update that changed the display.
    if (m_rowsShown && view == m_shownInput)
        return;
    show(view);
}

// Also works without a context. What must be compared with the previous view is taken before
// m_view is replaced, and what the new view needs is indexed before any row is built.
void RaceDisplayModel::show(const RaceView &view)
{
    m_shownInput = view;
    const bool signalHelpMoved = view.signalHelp != m_view.signalHelp;
    const QString viewLabelBefore = viewButtonLabel();
    // A tick moves readings and ranks only: the rows keep their fixed part and compare only their
    // live roles. Anything else that changed builds every row afresh and compares every role.
    const bool onlyLive = m_rowsShown && sameFixedRowInputs(view, m_view);
    // The crews' members change with the roster only.
    const bool sameRoster = m_view.membersIndexed && view.available == m_view.available;
    // Moved out before the assignment below overwrites m_view; the captured view is then given the
    // old index back instead of building it again.
    QHash<QUuid, QList<Erg>> members = sameRoster ? std::move(m_view.membersByCrew) : QHash<QUuid, QList<Erg>>();
    m_view = view;
    if (sameRoster) {
        m_view.membersByCrew = std::move(members);
        m_view.membersIndexed = true;
    } else {
        m_view.indexMembers();
    }
    // Ranks are indexed for every view, as readings move with each tick. laneProgress() and
    // teamProgress() look up these standings rather than compute the progress again.
    m_view.indexRanks();
    const QList<ZoomBoat> standing = statsBoats(m_view);
    const QStringList top = topLevelIds(m_view);
    // Set before the lane list changes, so the flag already tells whether to slide when the rows
    // move. An update that keeps the order sets it back to false.
    if (const bool moved = top != m_topLevelIds; moved != m_orderMoved) {
        m_orderMoved = moved;
        Q_EMIT orderMovedChanged();
    }
    if (m_orderMoved)
        m_topLevelIds = top;
    // When only live values moved, the rows now on display are handed over so that their fixed
    // part can be reused.
    QList<LaneRow> rows = laneRows(m_view, top, standing, onlyLive ? &m_lanes.rows() : nullptr);

    // Names of rows that are gone no longer widen the column.
    if (!m_nameWidths.isEmpty()) {
        // The identifiers are collected here because the rows are moved into the lane list further
        // down.
        QSet<QString> shown;
        for (const LaneRow &row : std::as_const(rows))
            shown.insert(row.id);
        const auto widthsBefore = m_nameWidths.size();
        m_nameWidths.removeIf([&shown](const auto &entry) { return !shown.contains(entry.key()); });
        // The new width goes to the window's state, not to m_view: this pass still sizes the
        // column with the captured width, and the state's change signal schedules the refresh that
        // applies the new one.
        if (m_nameWidths.size() != widthsBefore)
            updateNameColumn();
    }

    if (onlyLive)
        m_lanes.update(std::move(rows), LaneRow::liveRoles());
    else
        m_lanes.update(std::move(rows));
    m_rowsShown = true;
    // The statistics board must be shown before the course board, which takes its boats from the
    // standings' updated rows.
    m_statsBoard->show(m_view, boardBoats(standing, &m_statsBoard->standings()->rows()), onlyLive);
    // A time piece has no distance to give, so the course gets none.
    m_course->show(m_statsBoard->standings()->rows(), m_view.zoomCount,
                   m_view.metresPiece() ? std::optional<double>(m_view.totalGoal) : std::nullopt, onlyLive);

    // The :: picks the free function, which the member of the same name would otherwise hide.
    if (const bool zoom = ::zoomEnabled(m_view); zoom != m_zoomEnabled) {
        m_zoomEnabled = zoom;
        Q_EMIT zoomEnabledChanged();
    }
    if (m_view.hasRaceDistance() != m_hasRaceDistance) {
        m_hasRaceDistance = m_view.hasRaceDistance();
        Q_EMIT hasRaceDistanceChanged();
    }
    m_ruler->show(m_view.totalGoal, m_view.metresPiece(), leader(m_view, top));
    // Only top-level rows count here: expanding a crew adds member rows but does not shrink the
    // others.
    m_sizing->setSizing(laneSizing(m_view.rowsPerPage, int(top.size()), m_view.boardHeight));
    m_sizing->setNameColumnWidth(::nameColumnWidth(m_view.nameColumnWidth));
    // Emitted once m_view is complete, because both getters read it directly.
    if (signalHelpMoved)
        Q_EMIT signalHelpChanged();
    if (viewButtonLabel() != viewLabelBefore)
        Q_EMIT viewButtonLabelChanged();
}

QString RaceDisplayModel::viewButtonLabel() const
{
    const RaceZoomMode mode = m_view.zoomMode;
    return u"View · "_s + (mode == RaceZoomMode::track ? u"Track"_s : mode == RaceZoomMode::dynamic ? u"Dynamic"_s : u"Fit"_s);
}

void RaceDisplayModel::updateNameColumn()
{
    // The largest reported width wins; with none reported the preference's default, 0.
    double widest = 0;
    for (const double width : std::as_const(m_nameWidths))
        widest = std::max(widest, width);
    if (m_context)
        m_context->state()->setNameColumnWidth(widest);
}

// Called for each row as it is measured. Widths that are not finite or are negative are dropped,
// as one of them could spoil the maximum for all rows.
void RaceDisplayModel::reportNameWidth(const QString &rowId, double width)
{
    if (!std::isfinite(width) || width < 0)
        return;
    // −1 stands for a row not yet reported; no accepted width equals it, so even a first width of
    // 0 is stored.
    if (m_nameWidths.value(rowId, -1) == width)
        return;
    m_nameWidths.insert(rowId, width);
    updateNameColumn();
}

QString RaceDisplayModel::insertionTarget() const
{
    return m_context ? m_context->state()->insertionTarget().value_or(QString()) : QString();
}

// Callers have checked m_context. The three orders and the switch to manual order are written in
// one setSaved(), so no listener sees the new order with automatic ordering still on. The closing
// refresh shows the result before the drop call returns.
void RaceDisplayModel::applyDrop(const FrozenOrder &order)
{
    SessionStore &store = *m_context->store();
    SavedState saved = store.saved();
    saved.roomOrder = order.roomOrder;
    saved.teamOrder = order.teamOrder;
    saved.ergOrder = order.ergOrder;
    saved.autoOrder = false;
    store.setSaved(std::move(saved));
    store.save();
    refresh();
}

bool RaceDisplayModel::dropBetween(const QString &text, const QString &before)
{
    if (!m_context)
        return false;
    // A scheduled refresh may still be waiting, and the drop must be judged against the order the
    // stores hold now.
    refresh();
    const std::optional<DropOutcome> outcome =
        ::dropBetween(m_view, {text}, before.isEmpty() ? std::nullopt : std::optional<QString>(before));
    if (!outcome)
        return false;
    // Cleared only for an accepted drop; a refused one leaves the target as it was.
    m_context->state()->setInsertionTarget(std::nullopt);
    applyDrop(outcome->order);
    return true;
}

bool RaceDisplayModel::dropOnto(const QString &text, const QString &targetRowId)
{
    if (!m_context)
        return false;
    refresh();
    const std::optional<DropOutcome> outcome = ::dropOnto(m_view, {text}, targetRowId);
    if (!outcome)
        return false;
    applyDrop(outcome->order);
    return true;
}

bool RaceDisplayModel::dropOnMember(const QString &text, const QString &targetErgId)
{
    // The target is an erg's plain UUID, not a row identifier with a prefix; text that does not
    // parse is refused before anything is read.
    const std::optional<QUuid> target = readUuid(targetErgId);
    if (!m_context || !target)
        return false;
    refresh();
    const std::optional<DropOutcome> outcome = ::dropOnMember(m_view, {text}, *target);
    if (!outcome)
        return false;
    applyDrop(outcome->order);
    return true;
}

bool RaceDisplayModel::moveRowUp(const QString &rowId)
{
    return moveRow(rowId, RowStep::up);
}

bool RaceDisplayModel::moveRowDown(const QString &rowId)
{
    return moveRow(rowId, RowStep::down);
}

// stepRow() answers with the same outcome as a drop, so a keyboard move is frozen and saved in the
// same way. Without an outcome nothing is written.
bool RaceDisplayModel::moveRow(const QString &rowId, RowStep step)
{
    if (!m_context)
        return false;
    refresh();
    const std::optional<DropOutcome> outcome = stepRow(m_view, rowId, step);
    if (!outcome)
        return false;
    applyDrop(outcome->order);
    return true;
}

// The one path for all row commands: rowDecision() picks an effect from the fresh view without
// carrying it out, and the switch applies it to the owner concerned. A refusal returns before
// anything changes. The decision carries the erg, crew or pace boat that its effect uses, which is
// why it is dereferenced without a check.
bool RaceDisplayModel::perform(const QString &rowId, RowCommand command)
{
    if (!m_context)
        return false;
    refresh();
    RowDecision decision = rowDecision(m_view, rowId, command);
    SessionStore &store = *m_context->store();
    RootViewState &state = *m_context->state();
    switch (decision.effect) {
    case RowEffect::refused:
        return false;
    case RowEffect::editErg:
        state.setEditingErg(std::move(decision.erg));
        break;
    case RowEffect::editCrew:
        state.setEditingCrew(std::move(decision.crew));
        break;
    case RowEffect::editPace:
        state.setEditingPace(std::move(decision.pace));
        break;
    case RowEffect::connect:
        m_context->bluetooth()->connectMonitor(decision.erg->id);
        break;
    case RowEffect::disconnect:
        // The erg leaves the piece first, while its monitor has not yet been told to disconnect.
        run()->leavePiece(decision.erg->id);
        m_context->bluetooth()->disconnectMonitor(decision.erg->id);
        break;
    case RowEffect::toggleParticipation:
        run()->toggleParticipation(decision.erg->id);
        break;
    case RowEffect::leavePiece:
        run()->leavePiece(decision.erg->id);
        break;
    case RowEffect::askToJoin:
        state.setJoining(std::move(decision.erg));
        break;
    case RowEffect::makeStrokeSeat:
        roster()->makeStrokeSeat(*decision.erg);
        break;
    case RowEffect::togglePace:
    case RowEffect::removePace: {
        // The saved state is edited as a copy and handed back whole, so the store sees one change.
        SavedState saved = store.saved();
        const QUuid id = decision.pace->id;
        if (decision.effect == RowEffect::removePace) {
            saved.paceErgs.removeIf([&id](const PaceErg &pace) { return pace.id == id; });
        } else {
            // Found again by id, because the decision holds its own pace boat and changing that
            // would not reach the saved list. If it is gone, the copy is discarded and the command
            // fails.
            const auto first = std::ranges::find(saved.paceErgs, id, &PaceErg::id);
            if (first == saved.paceErgs.end())
                return false;
            first->enabled = !first->enabled;
        }
        store.setSaved(std::move(saved));
        store.save();
        break;
    }
    }
    // Shows the effect at once instead of waiting for the stores' signals to schedule it.
    refresh();
    return true;
}

// The name button and the menu item send different commands, so rowDecision() can answer them
// differently for the same row.
bool RaceDisplayModel::editName(const QString &rowId) { return perform(rowId, RowCommand::editName); }
bool RaceDisplayModel::editNameFromMenu(const QString &rowId) { return perform(rowId, RowCommand::menuEditName); }
bool RaceDisplayModel::editCrew(const QString &rowId) { return perform(rowId, RowCommand::editCrew); }
bool RaceDisplayModel::toggleConnection(const QString &rowId) { return perform(rowId, RowCommand::connection); }
bool RaceDisplayModel::toggleParticipation(const QString &rowId) { return perform(rowId, RowCommand::participation); }
bool RaceDisplayModel::joinOrLeavePiece(const QString &rowId) { return perform(rowId, RowCommand::piece); }
bool RaceDisplayModel::makeStrokeSeat(const QString &rowId) { return perform(rowId, RowCommand::strokeSeat); }
bool RaceDisplayModel::togglePace(const QString &rowId) { return perform(rowId, RowCommand::paceToggle); }
bool RaceDisplayModel::removePace(const QString &rowId) { return perform(rowId, RowCommand::paceRemove); }

void RaceDisplayModel::enterInsertionZone(const QString &key)
{
    if (m_context)
        m_context->state()->setInsertionTarget(key);
}

void RaceDisplayModel::leaveInsertionZone(const QString &key)
{
    // Zones may overlap in time: if a drag enters "end" before it leaves row A, the late leave for
    // A finds "end" as the target and must not clear it.
    if (m_context && m_context->state()->insertionTarget() == key)
        m_context->state()->setInsertionTarget(std::nullopt);
}

void RaceDisplayModel::toggleTeamCollapsed(const QString &crewId)
{
    const std::optional<QUuid> id = readUuid(crewId);
    if (!m_context || !id)
        return;
    RootViewState &state = *m_context->state();
    // No refresh here: the state's collapsedTeamsChanged signal schedules the one that adds or
    // removes the member rows.
    state.setTeamCollapsed(*id, !state.collapsedTeams().contains(*id));
}

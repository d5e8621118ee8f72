#include "display/racedisplaymodel.h"

#include "app/displaysettings.h"
#include "app/rootviewstate.h"
#include "app/windowcontext.h"
#include "display/laneorder.h"
#include "display/statsboats.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionstore.h"
#include "session/uuidtext.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

RaceDisplayModel::RaceDisplayModel(QObject *parent)
    : WindowModel(parent), m_lanes(this), m_standings(this), m_cards(this), m_pageDots(this), m_courseBoats(this)
{
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(0);
    connect(&m_refreshTimer, &QTimer::timeout, this, &RaceDisplayModel::refresh);
    m_ruler = rulerGeometry(m_view.totalGoal, m_view.metresPiece(), m_rulerWidth, 0);
}

RaceDisplayModel::~RaceDisplayModel() = default;

void RaceDisplayModel::followInputs(WindowContext &context)
{
    SessionStore *store = context.store();
    for (auto signal : {&SessionStore::setupChanged, &SessionStore::monitorsChanged, &SessionStore::runTicked,
                        &SessionStore::resultsChanged, &SessionStore::phaseChanged, &SessionStore::elapsedChanged,
                        &SessionStore::countdownChanged, &SessionStore::demoModeChanged,
                        &SessionStore::warmupRunningChanged, &SessionStore::warmupPausedChanged})
        follow(store, signal, &RaceDisplayModel::scheduleRefresh);
    follow(store, &SessionStore::monitorReported, &RaceDisplayModel::scheduleRefresh);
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
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start();
}

void RaceDisplayModel::refresh()
{
    m_refreshTimer.stop();
    if (!m_context)
        return;
    show(RaceView::capture(*m_context->store(), *m_context->displaySettings(), *m_context->state()));
}

void RaceDisplayModel::show(const RaceView &view)
{
    const bool textsMoved = view.signalHelp != m_view.signalHelp || view.resizeStatsLabel != m_view.resizeStatsLabel;
    const QString viewLabelBefore = viewButtonLabel();
    // A tick moves readings and ranks only: the rows keep their fixed part and compare only their
    // live roles. Anything else that changed builds every row afresh and compares every role.
    const bool onlyLive = m_rowsShown && sameFixedRowInputs(view, m_view);
    // The crews' members change with the roster only.
    const bool sameRoster = m_view.membersIndexed && view.available == m_view.available;
    QHash<QUuid, QList<Erg>> members = sameRoster ? std::move(m_view.membersByCrew) : QHash<QUuid, QList<Erg>>();
    m_view = view;
    if (sameRoster) {
        m_view.membersByCrew = std::move(members);
        m_view.membersIndexed = true;
    } else {
        m_view.indexMembers();
    }
    m_view.indexRanks();
    const QList<ZoomBoat> standing = statsBoats(m_view);
    const QStringList top = topLevelIds(m_view);
    if (const bool moved = top != m_topLevelIds; moved != m_orderMoved) {
        m_orderMoved = moved;
        Q_EMIT orderMovedChanged();
    }
    if (m_orderMoved)
        m_topLevelIds = top;
    QList<LaneRow> rows = laneRows(m_view, top, standing, onlyLive ? &m_lanes.rows() : nullptr);

    // Names of rows that are gone no longer widen the column.
    if (!m_nameWidths.isEmpty()) {
        QSet<QString> shown;
        for (const LaneRow &row : std::as_const(rows))
            shown.insert(row.id);
        const auto widthsBefore = m_nameWidths.size();
        m_nameWidths.removeIf([&shown](const auto &entry) { return !shown.contains(entry.key()); });
        if (m_nameWidths.size() != widthsBefore)
            updateNameColumn();
    }

    if (onlyLive) {
        m_lanes.update(std::move(rows), LaneRow::liveRoles());
        m_standings.update(boardBoats(standing), BoardBoat::liveRoles());
    } else {
        m_lanes.update(std::move(rows));
        m_standings.update(boardBoats(standing));
    }
    m_rowsShown = true;
    CourseBoard board = courseBoard(m_standings.rows(), m_view.zoomCount,
                                     m_view.metresPiece() ? std::optional<double>(m_view.totalGoal) : std::nullopt);
    if (onlyLive)
        m_courseBoats.update(std::exchange(board.boats, {}), BoardBoat::liveRoles());
    else
        m_courseBoats.update(std::exchange(board.boats, {}));
    if (board != m_courseScale) {
        m_courseScale = std::move(board);
        Q_EMIT courseScaleChanged();
    }

    if (const bool zoom = ::zoomEnabled(m_view); zoom != m_zoomEnabled) {
        m_zoomEnabled = zoom;
        Q_EMIT zoomEnabledChanged();
    }
    if (m_view.hasRaceDistance() != m_hasRaceDistance) {
        m_hasRaceDistance = m_view.hasRaceDistance();
        Q_EMIT hasRaceDistanceChanged();
    }
    const Leader now = leader(m_view, top);
    const bool leaderMoved = now != m_leader;
    m_leader = now;
    updateRuler();
    if (leaderMoved)
        Q_EMIT leaderChanged();

    const LaneSizing sizing = laneSizing(m_view.rowsPerPage, int(top.size()), m_view.boardHeight);
    const double nameColumn = ::nameColumnWidth(m_view.nameColumnWidth);
    if (sizing != m_sizing || nameColumn != m_nameColumnWidth) {
        m_sizing = sizing;
        m_nameColumnWidth = nameColumn;
        Q_EMIT sizingChanged();
    }
    if (textsMoved)
        Q_EMIT textsChanged();
    if (viewButtonLabel() != viewLabelBefore)
        Q_EMIT viewButtonLabelChanged();
    updateStatsBoard(onlyLive);
}

QString RaceDisplayModel::viewButtonLabel() const
{
    const RaceZoomMode mode = m_view.zoomMode;
    return u"View · "_s + (mode == RaceZoomMode::track ? u"Track"_s : mode == RaceZoomMode::dynamic ? u"Dynamic"_s : u"Fit"_s);
}

QList<double> RaceDisplayModel::scaleFractions() const
{
    QList<double> fractions;
    for (const ScaleTick &tick : m_courseScale.ticks)
        fractions.append(tick.fraction);
    return fractions;
}

QStringList RaceDisplayModel::scaleLabels() const
{
    QStringList labels;
    for (const ScaleTick &tick : m_courseScale.ticks)
        labels.append(tick.label);
    return labels;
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

void RaceDisplayModel::reportNameWidth(const QString &rowId, double width)
{
    if (!std::isfinite(width) || width < 0)
        return;
    if (m_nameWidths.value(rowId, -1) == width)
        return;
    m_nameWidths.insert(rowId, width);
    updateNameColumn();
}

void RaceDisplayModel::updateRuler()
{
    // Only the marker follows the leader; the drawing is worked out again when its inputs change.
    const auto drawingInputs = std::make_tuple(m_view.totalGoal, m_view.metresPiece(), m_rulerWidth, QLocale());
    if (drawingInputs == m_rulerInputs) {
        m_ruler.markerX = rulerMarkerX(m_ruler, m_leader.progress);
        return;
    }
    m_rulerInputs = drawingInputs;
    RulerGeometry ruler = rulerGeometry(m_view.totalGoal, m_view.metresPiece(), m_rulerWidth, m_leader.progress);
    // The marker moves with the leader and is announced with it; the rest only when it changes.
    RulerGeometry before = m_ruler;
    before.markerX = ruler.markerX;
    const bool drawingMoved = ruler != before;
    m_ruler = std::move(ruler);
    if (drawingMoved)
        Q_EMIT rulerChanged();
}

double RaceDisplayModel::leaderLineX() const
{
    return m_leader.progress * std::max(m_laneListWidth - 204, 0.0) + 72 - 1.5;
}

void RaceDisplayModel::setRulerWidth(double width)
{
    if (width == m_rulerWidth)
        return;
    m_rulerWidth = width;
    updateRuler();
    Q_EMIT leaderChanged();
}

void RaceDisplayModel::setLaneListWidth(double width)
{
    if (width == m_laneListWidth)
        return;
    m_laneListWidth = width;
    Q_EMIT leaderChanged();
}

QList<double> RaceDisplayModel::labelPositions() const
{
    QList<double> positions;
    for (const RulerLabel &label : m_ruler.labels)
        positions.append(label.x);
    return positions;
}

QStringList RaceDisplayModel::labelTexts() const
{
    QStringList texts;
    for (const RulerLabel &label : m_ruler.labels)
        texts.append(label.text);
    return texts;
}

QString RaceDisplayModel::insertionTarget() const
{
    return m_context ? m_context->state()->insertionTarget().value_or(QString()) : QString();
}

void RaceDisplayModel::setStatsColumnHeight(double height)
{
    if (height == m_statsColumnHeight)
        return;
    m_statsColumnHeight = height;
    Q_EMIT statsBoardChanged();
}

double RaceDisplayModel::statsBoardHeight() const
{
    return ::statsBoardHeight(m_view.statsHeight, m_statsColumnHeight);
}

QString RaceDisplayModel::statsChevronSymbol() const
{
    return m_view.statBoardEnabled ? u"chevron.down"_s : u"chevron.up"_s;
}

QString RaceDisplayModel::statsChevronAccessibleName() const
{
    return m_view.statBoardEnabled ? m_view.collapseStatsLabel : m_view.expandStatsLabel;
}

void RaceDisplayModel::updateStatsBoard(bool onlyLive)
{
    const QList<BoardBoat> &boats = m_standings.rows();
    const StatsPaging paging = statsPaging(int(boats.size()), m_view.statsPage);
    QList<BoardBoat> cards;
    for (int i = paging.page * kCardsPerPage; i < std::min<int>(int(boats.size()), (paging.page + 1) * kCardsPerPage); ++i)
        cards.append(boats.at(i));
    if (onlyLive)
        m_cards.update(std::move(cards), BoardBoat::liveRoles());
    else
        m_cards.update(std::move(cards));
    // The dots' texts follow the count of boats and the page only.
    if (const auto dotsFor = std::make_pair(int(boats.size()), paging.page); dotsFor != m_dotsFor) {
        m_dotsFor = dotsFor;
        QList<PageDot> dots;
        for (int page = 0; page < paging.pageCount; ++page)
            dots.append({.id = page,
                         .current = page == paging.page,
                         .accessibleName = pageDotAccessibleName(page, int(boats.size())),
                         .help = pageDotHelp(page, int(boats.size()))});
        m_pageDots.update(std::move(dots));
    }
    // One signal for the board's scalars; they change with the page, the setting or the count.
    const auto scalars = std::make_tuple(paging.pageCount, paging.page, statsBoardShown(), m_view.statBoardEnabled,
                                         m_view.statsHeight, m_view.collapseStatsLabel, m_view.expandStatsLabel);
    if (scalars != m_boardScalars) {
        m_boardScalars = scalars;
        m_pageCount = paging.pageCount;
        m_page = paging.page;
        Q_EMIT statsBoardChanged();
    }
}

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
    refresh();
    const std::optional<DropOutcome> outcome =
        ::dropBetween(m_view, {text}, before.isEmpty() ? std::nullopt : std::optional<QString>(before));
    if (!outcome)
        return false;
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
        store.leavePiece(decision.erg->id);
        m_context->bluetooth()->disconnectMonitor(decision.erg->id);
        break;
    case RowEffect::toggleParticipation:
        store.toggleParticipation(decision.erg->id);
        break;
    case RowEffect::leavePiece:
        store.leavePiece(decision.erg->id);
        break;
    case RowEffect::askToJoin:
        state.setJoining(std::move(decision.erg));
        break;
    case RowEffect::makeStrokeSeat:
        store.makeStrokeSeat(*decision.erg);
        break;
    case RowEffect::togglePace:
    case RowEffect::removePace: {
        SavedState saved = store.saved();
        const QUuid id = decision.pace->id;
        if (decision.effect == RowEffect::removePace) {
            saved.paceErgs.removeIf([&id](const PaceErg &pace) { return pace.id == id; });
        } else {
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
    refresh();
    return true;
}

bool RaceDisplayModel::editName(const QString &rowId) { return perform(rowId, RowCommand::editName); }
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
    if (m_context && m_context->state()->insertionTarget() == key)
        m_context->state()->setInsertionTarget(std::nullopt);
}

void RaceDisplayModel::toggleTeamCollapsed(const QString &crewId)
{
    const std::optional<QUuid> id = readUuid(crewId);
    if (!m_context || !id)
        return;
    RootViewState &state = *m_context->state();
    state.setTeamCollapsed(*id, !state.collapsedTeams().contains(*id));
}

void RaceDisplayModel::showStatsPage(int page)
{
    if (m_context)
        m_context->state()->setStatsPage(std::max(page, 0));
}

void RaceDisplayModel::toggleStatsBoard()
{
    if (m_context)
        m_context->displaySettings()->setStatBoardEnabled(!m_context->displaySettings()->statBoardEnabled());
}

void RaceDisplayModel::resizeStats(double translationY)
{
    if (!m_context || !std::isfinite(translationY))
        return;
    RootViewState &state = *m_context->state();
    DisplaySettings &settings = *m_context->displaySettings();
    if (!state.resizeStart())
        state.setResizeStart(settings.statsHeight());
    settings.setStatBoardEnabled(true);
    settings.setStatsHeight(resizedStatsHeight(*state.resizeStart(), translationY));
}

void RaceDisplayModel::endStatsResize()
{
    if (m_context)
        m_context->state()->setResizeStart(std::nullopt);
}

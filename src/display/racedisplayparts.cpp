/*
 * Holds the last values handed to each part of the race display, derives geometry, paging and row
 * sizes from them, and emits signals for what differs. Data comes in through the show() methods
 * and the sizing setters, while the views write back the widths and heights they measured, which
 * leads to the same derivations being run again. The statistics board's controls take another
 * path: they write to the window's state or display settings and leave the board's own fields
 * alone until a later show() brings the new values. Where a value depends on several fields, the
 * old result is taken before any of them is overwritten.
 */
#include "display/racedisplayparts.h"

#include "shell/displaysettings.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"
#include "shell/windowmodel.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// ---------------------------------------------------------------------------------------------
// Sizing

void RaceSizing::setSizing(const LaneSizing &sizing)
{
    if (sizing == m_sizing)
        return;
    m_sizing = sizing;
    Q_EMIT sizingChanged();
}

void RaceSizing::setNameColumnWidth(double width)
{
    if (width == m_nameColumnWidth)
        return;
    m_nameColumnWidth = width;
    Q_EMIT nameColumnWidthChanged();
}

// ---------------------------------------------------------------------------------------------
// The ruler and the leader

RaceRuler::RaceRuler(double totalGoal, bool metres, QObject *parent)
    : QObject(parent), m_totalGoal(totalGoal), m_metres(metres), m_ruler(rulerGeometry(totalGoal, metres, 0, 0))
{
}

void RaceRuler::show(double totalGoal, bool metres, const Leader &leader)
{
    // The old leader is compared before it is overwritten. Both signals wait until updateDrawing()
    // has run, so a handler of leaderChanged reads a marker that already fits the new leader.
    const bool leaderMoved = leader != m_leader;
    m_totalGoal = totalGoal;
    m_metres = metres;
    m_leader = leader;
    const bool drawingMoved = updateDrawing();
    if (leaderMoved)
        Q_EMIT leaderChanged();
    if (drawingMoved)
        Q_EMIT drawingChanged();
}

bool RaceRuler::updateDrawing()
{
    // Only the marker follows the leader; the drawing is worked out again when its inputs change.
    const auto drawingInputs = std::make_tuple(m_totalGoal, m_metres, m_rulerWidth, QLocale());
    // The stored inputs start empty, which equals no tuple, so the first call always works out the
    // drawing. The default locale is among them because a change of language settings can alter
    // the label texts at the same goal and width.
    if (drawingInputs == m_drawingInputs) {
        m_ruler.markerX = rulerMarkerX(m_ruler, m_leader.progress);
        return false;
    }
    m_drawingInputs = drawingInputs;
    RulerGeometry ruler = rulerGeometry(m_totalGoal, m_metres, m_rulerWidth, m_leader.progress);
    // The marker moves with the leader and is announced with it; the rest only when it changes.
    RulerGeometry before = m_ruler;
    // Giving the old copy the new marker takes the marker out of the comparison. If the inputs
    // changed but ticks and labels came out the same, the result is false even though the marker
    // moved.
    before.markerX = ruler.markerX;
    const bool drawingMoved = ruler != before;
    m_ruler = std::move(ruler);
    return drawingMoved;
}

double RaceRuler::leaderLineX() const
{
    // With a list 1004 wide and progress 0.5 this is 0.5 * 800 + 72 - 1.5 = 470.5. A list narrower
    // than 204, such as one not yet measured, leaves no span to cross, and the line stays at 70.5
    // for any finite progress.
    return m_leader.progress * std::max(m_laneListWidth - 204, 0.0) + 72 - 1.5;
}

void RaceRuler::setRulerWidth(double width)
{
    if (width == m_rulerWidth)
        return;
    m_rulerWidth = width;
    // The geometry is brought up to the new width before the first signal, so a handler of
    // rulerWidthChanged doesn't read ticks placed for the old one.
    const bool drawingMoved = updateDrawing();
    Q_EMIT rulerWidthChanged();
    Q_EMIT leaderChanged(); // the marker's place on the new width
    if (drawingMoved)
        Q_EMIT drawingChanged();
}

void RaceRuler::setLaneListWidth(double width)
{
    if (width == m_laneListWidth)
        return;
    m_laneListWidth = width;
    Q_EMIT laneListWidthChanged();
    Q_EMIT leaderChanged(); // the leader line's place on the new width
}

QList<double> RaceRuler::labelPositions() const
{
    // Walks the same list in the same order as labelTexts(), so entry i of both belongs to one
    // label.
    QList<double> positions;
    for (const RulerLabel &label : m_ruler.labels)
        positions.append(label.x);
    return positions;
}

QStringList RaceRuler::labelTexts() const
{
    QStringList texts;
    for (const RulerLabel &label : m_ruler.labels)
        texts.append(label.text);
    return texts;
}

// ---------------------------------------------------------------------------------------------
// The statistics board

RaceStatsBoard::RaceStatsBoard(const WindowModel &owner, QObject *parent)
    : QObject(parent), m_owner(owner), m_standings(this), m_cards(this), m_pageDots(this)
{
}

QString RaceStatsBoard::statsChevronSymbol() const
{
    return m_enabled ? u"chevron.down"_s : u"chevron.up"_s;
}

QString RaceStatsBoard::statsChevronAccessibleName() const
{
    return m_enabled ? m_collapseLabel : m_expandLabel;
}

RaceStatsBoard::Scalars RaceStatsBoard::scalars() const
{
    // Read through the getters, so the snapshot includes values that depend on the rows in the
    // models. It has to be taken before those models are updated.
    return {.shown = statsBoardShown(),
            .height = statsBoardHeight(),
            .pageCount = m_pageCount,
            .page = m_page,
            .emptySlots = emptyCardSlots(),
            .chevronSymbol = statsChevronSymbol(),
            .chevronName = statsChevronAccessibleName(),
            .resizeName = m_resizeLabel};
}

void RaceStatsBoard::announce(const Scalars &before)
{
    const Scalars now = scalars();
    if (now.shown != before.shown)
        Q_EMIT statsBoardShownChanged();
    if (now.height != before.height)
        Q_EMIT statsBoardHeightChanged();
    if (now.pageCount != before.pageCount)
        Q_EMIT statsPageCountChanged();
    if (now.page != before.page)
        Q_EMIT statsPageChanged();
    if (now.emptySlots != before.emptySlots)
        Q_EMIT emptyCardSlotsChanged();
    if (now.chevronSymbol != before.chevronSymbol || now.chevronName != before.chevronName)
        Q_EMIT chevronChanged();
    if (now.resizeName != before.resizeName)
        Q_EMIT statsResizeAccessibleNameChanged();
}

void RaceStatsBoard::show(const RaceView &view, QList<BoardBoat> standing, bool onlyLive)
{
    // Taken ahead of the model updates because statsBoardShown() and emptyCardSlots() look at the
    // rows.
    const Scalars before = scalars();
    if (onlyLive)
        m_standings.update(std::move(standing), BoardBoat::liveRoles());
    else
        m_standings.update(std::move(standing));
    m_enabled = view.statBoardEnabled;
    m_statsHeight = view.statsHeight;
    m_collapseLabel = view.collapseStatsLabel;
    m_expandLabel = view.expandStatsLabel;
    m_resizeLabel = view.resizeStatsLabel;

    // `standing` has been moved from by now, so the boats are read back from the model.
    const QList<BoardBoat> &boats = m_standings.rows();
    const StatsPaging paging = statsPaging(int(boats.size()), view.statsPage);
    m_pageCount = paging.pageCount;
    m_page = paging.page;
    QList<BoardBoat> cards;
    // Suppose a page held 4 cards: 10 boats on page 2 would give indices 8 and 9, and
    // emptyCardSlots() would then report 2.
    for (int i = paging.page * kCardsPerPage; i < std::min<int>(int(boats.size()), (paging.page + 1) * kCardsPerPage); ++i)
        cards.append(boats.at(i));
    if (onlyLive)
        m_cards.update(std::move(cards), BoardBoat::liveRoles());
    else
        m_cards.update(std::move(cards));
    // The dots' texts follow the count of boats and the page only.
    if (const auto dotsFor = std::make_pair(int(boats.size()), paging.page); dotsFor != m_dotsFor) {
        // The key starts empty, so the first call fills the dots even when there are no boats.
        m_dotsFor = dotsFor;
        QList<PageDot> dots;
        for (int page = 0; page < paging.pageCount; ++page)
            dots.append({.id = page,
                         .current = page == paging.page,
                         .accessibleName = pageDotAccessibleName(page, int(boats.size())),
                         .help = pageDotHelp(page, int(boats.size()))});
        m_pageDots.update(std::move(dots));
    }
    announce(before);
}

void RaceStatsBoard::setStatsColumnHeight(double height)
{
    if (height == m_statsColumnHeight)
        return;
    // The board's height is derived from the column's, so announce() signals it only when the new
    // column height really alters the result.
    const Scalars before = scalars();
    m_statsColumnHeight = height;
    Q_EMIT statsColumnHeightChanged();
    announce(before);
}

void RaceStatsBoard::showStatsPage(int page)
{
    // A negative page becomes 0. The page shown is settled later, when show() passes the stored
    // one through statsPaging().
    if (WindowContext *context = m_owner.context())
        context->state()->setStatsPage(std::max(page, 0));
}

void RaceStatsBoard::toggleStatsBoard()
{
    // Flips the stored setting, not m_enabled, which may lag until the next show().
    if (WindowContext *context = m_owner.context())
        context->displaySettings()->setStatBoardEnabled(!context->displaySettings()->statBoardEnabled());
}

void RaceStatsBoard::resizeStats(double translationY)
{
    WindowContext *context = m_owner.context();
    if (!context || !std::isfinite(translationY))
        return;
    RootViewState &state = *context->state();
    DisplaySettings &settings = *context->displaySettings();
    // The first movement of a drag records the height it began with. Translations count from
    // there: for a start of 280, movements of -10 and then -25 are both applied to 280, not one on
    // top of the other.
    if (!state.resizeStart())
        state.setResizeStart(settings.statsHeight());
    // Dragging the edge of a collapsed board also opens it.
    settings.setStatBoardEnabled(true);
    settings.setStatsHeight(resizedStatsHeight(*state.resizeStart(), translationY));
}

void RaceStatsBoard::endStatsResize()
{
    // Without this the next drag would measure from the height at which the previous one began.
    if (WindowContext *context = m_owner.context())
        context->state()->setResizeStart(std::nullopt);
}

void RaceStatsBoard::stepStatsHeight(int steps)
{
    constexpr double kStep = 10; // points a key press moves the edge
    // A drag that starts and ends with the one step: upwards makes the board taller.
    resizeStats(-steps * kStep);
    endStatsResize();
}

// ---------------------------------------------------------------------------------------------
// The course board

RaceCourseBoard::RaceCourseBoard(QObject *parent) : QObject(parent), m_courseBoats(this) {}

void RaceCourseBoard::show(QList<BoardBoat> standings, int count, std::optional<double> finish, bool onlyLive)
{
    // The full standings are kept, not just the rows shown, so that a taller board can bring in
    // more boats without new data.
    m_standings = std::move(standings);
    m_count = count;
    m_finish = finish;
    update(onlyLive);
}

void RaceCourseBoard::setCourseHeight(double height)
{
    if (!std::isfinite(height) || height == m_height)
        return;
    m_height = height;
    Q_EMIT courseHeightChanged();
    // A new height can change which rows exist, so this is not limited to the live roles.
    update(false);
}

void RaceCourseBoard::update(bool onlyLive)
{
    // The smaller limit wins: a count of 5 on a board with room for 3 rows asks for 3 boats.
    CourseBoard board = courseBoard(m_standings, std::min(clampedZoomCount(m_count), courseRowsThatFit(m_height)), m_finish);
    // Fewer rows than before (the board got shorter) are not a tick's change of readings.
    onlyLive = onlyLive && board.boats.size() == m_courseBoats.rows().size();
    const CourseRowSizing sizing = courseRowSizing(m_height, int(board.boats.size()));
    // std::exchange() leaves the board's own list empty, as it is in m_scale, so the comparison
    // below looks at the scale and finish line alone. The row sizing needs the number of boats and
    // is therefore worked out first.
    if (onlyLive)
        m_courseBoats.update(std::exchange(board.boats, {}), BoardBoat::liveRoles());
    else
        m_courseBoats.update(std::exchange(board.boats, {}));
    if (board != m_scale) {
        m_scale = std::move(board);
        Q_EMIT scaleChanged();
    }
    if (sizing != m_sizing) {
        m_sizing = sizing;
        Q_EMIT rowSizingChanged();
    }
}

QList<double> RaceCourseBoard::scaleFractions() const
{
    QList<double> fractions;
    for (const ScaleTick &tick : m_scale.ticks)
        fractions.append(tick.fraction);
    return fractions;
}

QStringList RaceCourseBoard::scaleLabels() const
{
    QStringList labels;
    for (const ScaleTick &tick : m_scale.ticks)
        labels.append(tick.label);
    return labels;
}

#pragma once

// The live race display of one window: the lane list with its order, places, texts and sizes,
// the shared ruler and the leader, the course view's zoom switch and the statistics board. One
// update reads the stores once and changes only the rows and values that moved.

#include "shell/windowmodel.h"
#include "display/boardboats.h"
#include "display/laneorder.h"
#include "display/lanerows.h"
#include "display/lanesizing.h"
#include "display/leader.h"
#include "display/rowmenu.h"
#include "display/rulergeometry.h"
#include "display/statsboats.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QTimer>
#include <QtQml/qqml.h>

#include <optional>
#include <tuple>
#include <utility>

class RaceDisplayModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(LaneListModel *lanes READ lanes CONSTANT FINAL)
    Q_PROPERTY(BoardBoatListModel *standings READ standings CONSTANT FINAL) // every boat, leader first
    Q_PROPERTY(BoardBoatListModel *cards READ cards CONSTANT FINAL)         // the page on show
    Q_PROPERTY(PageDotListModel *pageDots READ pageDots CONSTANT FINAL)
    Q_PROPERTY(BoardBoatListModel *courseBoats READ courseBoats CONSTANT FINAL) // the course board's rows

    // The course board's distance scale and finish line; the view button's label.
    Q_PROPERTY(QList<double> scaleFractions READ scaleFractions NOTIFY courseScaleChanged FINAL)
    Q_PROPERTY(QStringList scaleLabels READ scaleLabels NOTIFY courseScaleChanged FINAL)
    Q_PROPERTY(bool courseFinishShown READ courseFinishShown NOTIFY courseScaleChanged FINAL)
    Q_PROPERTY(double courseFinishFraction READ courseFinishFraction NOTIFY courseScaleChanged FINAL)
    Q_PROPERTY(QString scaleAccessibleName READ scaleAccessibleName NOTIFY courseScaleChanged FINAL)
    Q_PROPERTY(QString viewButtonLabel READ viewButtonLabel NOTIFY viewButtonLabelChanged FINAL)

    Q_PROPERTY(bool zoomEnabled READ zoomEnabled NOTIFY zoomEnabledChanged FINAL)
    // The last update put the top-level rows in a new order (a lead changed, a drop landed, a
    // row came or went): the rows slide to their new places rather than jump.
    Q_PROPERTY(bool orderMoved READ orderMoved NOTIFY orderMovedChanged FINAL)
    Q_PROPERTY(bool hasRaceDistance READ hasRaceDistance NOTIFY hasRaceDistanceChanged FINAL)

    // The leader, the ruler's marker and the lane list's leader line.
    Q_PROPERTY(double leaderProgress READ leaderProgress NOTIFY leaderChanged FINAL)
    Q_PROPERTY(QColor leaderColor READ leaderColor NOTIFY leaderChanged FINAL)
    Q_PROPERTY(QString rulerAccessibleName READ rulerAccessibleName NOTIFY leaderChanged FINAL)
    Q_PROPERTY(double markerX READ markerX NOTIFY leaderChanged FINAL)
    Q_PROPERTY(double leaderLineX READ leaderLineX NOTIFY leaderChanged FINAL)

    // The ruler's canvas width and the lane list's width, set by the views; the ruler drawing.
    Q_PROPERTY(double rulerWidth READ rulerWidth WRITE setRulerWidth NOTIFY rulerChanged FINAL)
    Q_PROPERTY(double laneListWidth READ laneListWidth WRITE setLaneListWidth NOTIFY leaderChanged FINAL)
    Q_PROPERTY(QList<double> minorTicks READ minorTicks NOTIFY rulerChanged FINAL)
    Q_PROPERTY(QList<double> majorTicks READ majorTicks NOTIFY rulerChanged FINAL)
    Q_PROPERTY(QList<double> labelPositions READ labelPositions NOTIFY rulerChanged FINAL)
    Q_PROPERTY(QStringList labelTexts READ labelTexts NOTIFY rulerChanged FINAL)
    Q_PROPERTY(QString endLabel READ endLabel NOTIFY rulerChanged FINAL)
    Q_PROPERTY(double endLabelRight READ endLabelRight NOTIFY rulerChanged FINAL)
    Q_PROPERTY(double finishX READ finishX NOTIFY rulerChanged FINAL)
    Q_PROPERTY(double flagLeft READ flagLeft NOTIFY rulerChanged FINAL)

    // Row sizing.
    Q_PROPERTY(int visibleRowTarget READ visibleRowTarget NOTIFY sizingChanged FINAL)
    Q_PROPERTY(double rowSpacing READ rowSpacing NOTIFY sizingChanged FINAL)
    Q_PROPERTY(double rowHeight READ rowHeight NOTIFY sizingChanged FINAL)
    Q_PROPERTY(double rowFont READ rowFont NOTIFY sizingChanged FINAL)
    Q_PROPERTY(double statusFont READ statusFont NOTIFY sizingChanged FINAL)
    Q_PROPERTY(double crewButtonFont READ crewButtonFont NOTIFY sizingChanged FINAL)
    Q_PROPERTY(double placeFont READ placeFont NOTIFY sizingChanged FINAL)
    Q_PROPERTY(double placeWidth READ placeWidth NOTIFY sizingChanged FINAL)
    Q_PROPERTY(double distanceFont READ distanceFont NOTIFY sizingChanged FINAL)
    Q_PROPERTY(double laneHeight READ laneHeight NOTIFY sizingChanged FINAL)
    Q_PROPERTY(double boatHeight READ boatHeight NOTIFY sizingChanged FINAL)
    Q_PROPERTY(double compactBoatHeight READ compactBoatHeight NOTIFY sizingChanged FINAL)
    Q_PROPERTY(double boatWidth READ boatWidth NOTIFY sizingChanged FINAL)
    Q_PROPERTY(double compactBoatWidth READ compactBoatWidth NOTIFY sizingChanged FINAL)
    Q_PROPERTY(double fullness READ fullness NOTIFY sizingChanged FINAL)
    Q_PROPERTY(double compactFullness READ compactFullness NOTIFY sizingChanged FINAL)
    Q_PROPERTY(double flagCell READ flagCell NOTIFY sizingChanged FINAL)
    Q_PROPERTY(double descriptionHeight READ descriptionHeight NOTIFY sizingChanged FINAL)
    Q_PROPERTY(double handlePadding READ handlePadding NOTIFY sizingChanged FINAL)
    Q_PROPERTY(double nameColumnWidth READ nameColumnWidth NOTIFY sizingChanged FINAL)

    // Lane list texts and drag state.
    Q_PROPERTY(QString signalHelp READ signalHelp NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString insertionTarget READ insertionTarget NOTIFY insertionTargetChanged FINAL) // "" none

    // The statistics board.
    Q_PROPERTY(double statsColumnHeight READ statsColumnHeight WRITE setStatsColumnHeight NOTIFY statsBoardChanged FINAL)
    Q_PROPERTY(bool statsBoardShown READ statsBoardShown NOTIFY statsBoardChanged FINAL)
    Q_PROPERTY(double statsBoardHeight READ statsBoardHeight NOTIFY statsBoardChanged FINAL)
    Q_PROPERTY(int statsPageCount READ statsPageCount NOTIFY statsBoardChanged FINAL)
    Q_PROPERTY(int statsPage READ statsPage NOTIFY statsBoardChanged FINAL)
    Q_PROPERTY(int emptyCardSlots READ emptyCardSlots NOTIFY statsBoardChanged FINAL)
    Q_PROPERTY(QString statsChevronSymbol READ statsChevronSymbol NOTIFY statsBoardChanged FINAL)
    Q_PROPERTY(QString statsChevronAccessibleName READ statsChevronAccessibleName NOTIFY statsBoardChanged FINAL)
    Q_PROPERTY(QString statsResizeAccessibleName READ statsResizeAccessibleName NOTIFY textsChanged FINAL)

public:
    explicit RaceDisplayModel(QObject *parent = nullptr);
    ~RaceDisplayModel() override;

    // Reads the stores now and updates every list and value; the stores' signals schedule one of
    // these for the next turn of the event loop, so a clock tick that moves many values costs one.
    void refresh() override;
    // Shows a race view as it stands: what refresh() does after reading the stores.
    void show(const RaceView &view);

    [[nodiscard]] LaneListModel *lanes() { return &m_lanes; }
    [[nodiscard]] BoardBoatListModel *standings() { return &m_standings; }
    [[nodiscard]] BoardBoatListModel *cards() { return &m_cards; }
    [[nodiscard]] PageDotListModel *pageDots() { return &m_pageDots; }
    [[nodiscard]] BoardBoatListModel *courseBoats() { return &m_courseBoats; }

    [[nodiscard]] QList<double> scaleFractions() const;
    [[nodiscard]] QStringList scaleLabels() const;
    [[nodiscard]] bool courseFinishShown() const { return m_courseScale.finishFraction.has_value(); }
    [[nodiscard]] double courseFinishFraction() const { return m_courseScale.finishFraction.value_or(0); }
    [[nodiscard]] QString scaleAccessibleName() const { return m_courseScale.scaleAccessibleName; }
    [[nodiscard]] QString viewButtonLabel() const;

    [[nodiscard]] bool zoomEnabled() const { return m_zoomEnabled; }
    [[nodiscard]] bool orderMoved() const { return m_orderMoved; }
    [[nodiscard]] bool hasRaceDistance() const { return m_hasRaceDistance; }
    [[nodiscard]] double leaderProgress() const { return m_leader.progress; }
    [[nodiscard]] QColor leaderColor() const { return m_leader.color; }
    [[nodiscard]] QString rulerAccessibleName() const { return ::rulerAccessibleName(m_leader.progress); }
    [[nodiscard]] double markerX() const { return m_ruler.markerX; }
    [[nodiscard]] double leaderLineX() const;

    [[nodiscard]] double rulerWidth() const { return m_rulerWidth; }
    void setRulerWidth(double width);
    [[nodiscard]] double laneListWidth() const { return m_laneListWidth; }
    void setLaneListWidth(double width);
    [[nodiscard]] const RulerGeometry &ruler() const { return m_ruler; }
    [[nodiscard]] QList<double> minorTicks() const { return m_ruler.minorTicks; }
    [[nodiscard]] QList<double> majorTicks() const { return m_ruler.majorTicks; }
    [[nodiscard]] QList<double> labelPositions() const;
    [[nodiscard]] QStringList labelTexts() const;
    [[nodiscard]] QString endLabel() const { return m_ruler.endLabel; }
    [[nodiscard]] double endLabelRight() const { return m_ruler.endLabelRight; }
    [[nodiscard]] double finishX() const { return m_ruler.finishX; }
    [[nodiscard]] double flagLeft() const { return m_ruler.flagLeft; }

    [[nodiscard]] const LaneSizing &sizing() const { return m_sizing; }
    [[nodiscard]] int visibleRowTarget() const { return m_sizing.visibleRowTarget; }
    [[nodiscard]] double rowSpacing() const { return m_sizing.spacing; }
    [[nodiscard]] double rowHeight() const { return m_sizing.rowHeight; }
    [[nodiscard]] double rowFont() const { return m_sizing.rowFont; }
    [[nodiscard]] double statusFont() const { return m_sizing.statusFont; }
    [[nodiscard]] double crewButtonFont() const { return m_sizing.crewButtonFont; }
    [[nodiscard]] double placeFont() const { return m_sizing.placeFont; }
    [[nodiscard]] double placeWidth() const { return m_sizing.placeWidth; }
    [[nodiscard]] double distanceFont() const { return m_sizing.distanceFont; }
    [[nodiscard]] double laneHeight() const { return m_sizing.laneHeight; }
    [[nodiscard]] double boatHeight() const { return m_sizing.boatHeight; }
    [[nodiscard]] double compactBoatHeight() const { return m_sizing.compactBoatHeight; }
    [[nodiscard]] double boatWidth() const { return m_sizing.boatWidth; }
    [[nodiscard]] double compactBoatWidth() const { return m_sizing.compactBoatWidth; }
    [[nodiscard]] double fullness() const { return m_sizing.fullness; }
    [[nodiscard]] double compactFullness() const { return m_sizing.compactFullness; }
    [[nodiscard]] double flagCell() const { return m_sizing.flagCell; }
    [[nodiscard]] double descriptionHeight() const { return m_sizing.descriptionHeight; }
    [[nodiscard]] double handlePadding() const { return m_sizing.handlePadding; }
    [[nodiscard]] double nameColumnWidth() const { return m_nameColumnWidth; }

    [[nodiscard]] QString signalHelp() const { return m_view.signalHelp; }
    [[nodiscard]] QString insertionTarget() const;

    [[nodiscard]] double statsColumnHeight() const { return m_statsColumnHeight; }
    void setStatsColumnHeight(double height);
    [[nodiscard]] bool statsBoardShown() const { return m_view.statBoardEnabled && !m_standings.rows().isEmpty(); }
    [[nodiscard]] double statsBoardHeight() const;
    [[nodiscard]] int statsPageCount() const { return m_pageCount; }
    [[nodiscard]] int statsPage() const { return m_page; }
    [[nodiscard]] int emptyCardSlots() const { return kCardsPerPage - int(m_cards.rows().size()); }
    [[nodiscard]] QString statsChevronSymbol() const;
    [[nodiscard]] QString statsChevronAccessibleName() const;
    [[nodiscard]] QString statsResizeAccessibleName() const { return m_view.resizeStatsLabel; }

    // Drops of the lane list. Each answers whether it took the drop, which the drag needs at once;
    // an accepted drop freezes the order on screen, switches "Order by performance" off and saves.
    // Each takes a row identifier only: ergs dragged as a list of ids (from the names-and-teams
    // sheet) are refused. `before` empty: the end of the list.
    Q_INVOKABLE bool dropBetween(const QString &text, const QString &before);
    Q_INVOKABLE bool dropOnto(const QString &text, const QString &targetRowId);
    Q_INVOKABLE bool dropOnMember(const QString &text, const QString &targetErgId);
    // The row's controls (menu items, name and crew buttons, "Make stroke seat"), each decided
    // afresh from the stores; false when the row cannot take it now.
    Q_INVOKABLE bool editName(const QString &rowId);
    Q_INVOKABLE bool editCrew(const QString &rowId);
    Q_INVOKABLE bool toggleConnection(const QString &rowId);
    Q_INVOKABLE bool toggleParticipation(const QString &rowId);
    Q_INVOKABLE bool joinOrLeavePiece(const QString &rowId);
    Q_INVOKABLE bool makeStrokeSeat(const QString &rowId);
    Q_INVOKABLE bool togglePace(const QString &rowId);
    Q_INVOKABLE bool removePace(const QString &rowId);
    // A drag entered or left the insertion zone with this key (a row id, or "end").
    Q_INVOKABLE void enterInsertionZone(const QString &key);
    Q_INVOKABLE void leaveInsertionZone(const QString &key);
    // The chevron of a crew's row in the grouped display.
    Q_INVOKABLE void toggleTeamCollapsed(const QString &crewId);
    // A row's name measured at its natural width; the widest sets the shared name column.
    Q_INVOKABLE void reportNameWidth(const QString &rowId, double width);

    // A colour as a scratched entry's row draws it: without saturation.
    Q_INVOKABLE QColor scratchedColor(const QColor &color) const { return withoutSaturation(color); }

    // The statistics board: the paging dots, the chevron, and a resize drag.
    Q_INVOKABLE void showStatsPage(int page);
    Q_INVOKABLE void toggleStatsBoard();
    Q_INVOKABLE void resizeStats(double translationY);
    Q_INVOKABLE void endStatsResize();

Q_SIGNALS:
    void zoomEnabledChanged();
    void orderMovedChanged();
    void hasRaceDistanceChanged();
    void leaderChanged();
    void rulerChanged();
    void sizingChanged();
    void textsChanged();
    void insertionTargetChanged();
    void statsBoardChanged();
    void courseScaleChanged();
    void viewButtonLabelChanged();

private:
    void followInputs(WindowContext &context) override;
    void scheduleRefresh();
    void applyDrop(const FrozenOrder &order);
    bool perform(const QString &rowId, RowCommand command);
    void updateRuler();
    void updateStatsBoard(bool onlyLive);
    void updateNameColumn();

    QTimer m_refreshTimer;

    RaceView m_view;
    bool m_rowsShown = false; // the lane list holds the rows of m_view
    LaneListModel m_lanes;
    BoardBoatListModel m_standings;
    BoardBoatListModel m_cards;
    PageDotListModel m_pageDots;
    BoardBoatListModel m_courseBoats;
    CourseBoard m_courseScale; // its boats are in m_courseBoats

    bool m_zoomEnabled = false;
    QStringList m_topLevelIds;
    bool m_orderMoved = false;
    bool m_hasRaceDistance = false;
    Leader m_leader;
    RulerGeometry m_ruler;
    std::optional<std::tuple<double, bool, double, QLocale>> m_rulerInputs; // goal, metres, width, locale
    double m_rulerWidth = 0;
    double m_laneListWidth = 0;
    LaneSizing m_sizing;
    QHash<QString, double> m_nameWidths; // by row id
    double m_nameColumnWidth = 140;
    double m_statsColumnHeight = 0;
    int m_pageCount = 1;
    int m_page = 0;
    std::optional<std::pair<int, int>> m_dotsFor; // boats, page
    std::tuple<int, int, bool, bool, double, QString, QString> m_boardScalars{1, 0, false, false, 280, {}, {}};
};

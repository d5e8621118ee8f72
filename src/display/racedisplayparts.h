#pragma once

// What each view of the race display reads, one object a view: the rows' sizes, the distance
// ruler with the leader, the statistics board and the course board's scale. RaceDisplayModel
// reads the stores once an update and writes every part; each part announces only what changed,
// each value by its own signal or by an area signal whose values are worked out together.

#include "display/boardboats.h"
#include "display/lanesizing.h"
#include "display/leader.h"
#include "display/rulergeometry.h"
#include "display/statsboats.h"

#include <QColor>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

#include <optional>
#include <tuple>
#include <utility>

class WindowModel;

// The sizes of the lane list's rows, boats and fonts.
class RaceSizing : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // `sizingChanged` is the area signal of every value but the name column: they are worked out
    // together from the rows per page, the count of rows and the board's height.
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
    // The shared name column, as wide as the widest name measured.
    Q_PROPERTY(double nameColumnWidth READ nameColumnWidth NOTIFY nameColumnWidthChanged FINAL)

public:
    using QObject::QObject;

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

Q_SIGNALS:
    void sizingChanged();
    void nameColumnWidthChanged();

private:
    friend class RaceDisplayModel;
    void setSizing(const LaneSizing &sizing);
    void setNameColumnWidth(double width);

    LaneSizing m_sizing;
    double m_nameColumnWidth = 140;
};

// The distance ruler over the lane list and the leader's line through it.
class RaceRuler : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    // The ruler's canvas width and the lane list's width, set by the views.
    Q_PROPERTY(double rulerWidth READ rulerWidth WRITE setRulerWidth NOTIFY rulerWidthChanged FINAL)
    Q_PROPERTY(double laneListWidth READ laneListWidth WRITE setLaneListWidth NOTIFY laneListWidthChanged FINAL)
    // `leaderChanged` is the area signal of the leader and of what follows it: the marker, its
    // colour and name, and the lane list's leader line.
    Q_PROPERTY(double leaderProgress READ leaderProgress NOTIFY leaderChanged FINAL)
    Q_PROPERTY(QColor leaderColor READ leaderColor NOTIFY leaderChanged FINAL)
    Q_PROPERTY(QString rulerAccessibleName READ rulerAccessibleName NOTIFY leaderChanged FINAL)
    Q_PROPERTY(double markerX READ markerX NOTIFY leaderChanged FINAL)
    Q_PROPERTY(double leaderLineX READ leaderLineX NOTIFY leaderChanged FINAL)
    // `drawingChanged` is the area signal of the drawing, worked out together from the piece's
    // goal, its unit, the width and the locale.
    Q_PROPERTY(QList<double> minorTicks READ minorTicks NOTIFY drawingChanged FINAL)
    Q_PROPERTY(QList<double> majorTicks READ majorTicks NOTIFY drawingChanged FINAL)
    Q_PROPERTY(QList<double> labelPositions READ labelPositions NOTIFY drawingChanged FINAL)
    Q_PROPERTY(QStringList labelTexts READ labelTexts NOTIFY drawingChanged FINAL)
    Q_PROPERTY(QString endLabel READ endLabel NOTIFY drawingChanged FINAL)
    Q_PROPERTY(double endLabelRight READ endLabelRight NOTIFY drawingChanged FINAL)
    Q_PROPERTY(double finishX READ finishX NOTIFY drawingChanged FINAL)
    Q_PROPERTY(double flagLeft READ flagLeft NOTIFY drawingChanged FINAL)

public:
    // The drawing of a piece of `totalGoal` metres or seconds before any width is known.
    RaceRuler(double totalGoal, bool metres, QObject *parent = nullptr);

    [[nodiscard]] double rulerWidth() const { return m_rulerWidth; }
    void setRulerWidth(double width);
    [[nodiscard]] double laneListWidth() const { return m_laneListWidth; }
    void setLaneListWidth(double width);

    [[nodiscard]] const Leader &leader() const { return m_leader; }
    [[nodiscard]] double leaderProgress() const { return m_leader.progress; }
    [[nodiscard]] QColor leaderColor() const { return m_leader.color; }
    [[nodiscard]] QString rulerAccessibleName() const { return ::rulerAccessibleName(m_leader.progress); }
    [[nodiscard]] double markerX() const { return m_ruler.markerX; }
    [[nodiscard]] double leaderLineX() const;

    [[nodiscard]] const RulerGeometry &ruler() const { return m_ruler; }
    [[nodiscard]] QList<double> minorTicks() const { return m_ruler.minorTicks; }
    [[nodiscard]] QList<double> majorTicks() const { return m_ruler.majorTicks; }
    [[nodiscard]] QList<double> labelPositions() const;
    [[nodiscard]] QStringList labelTexts() const;
    [[nodiscard]] QString endLabel() const { return m_ruler.endLabel; }
    [[nodiscard]] double endLabelRight() const { return m_ruler.endLabelRight; }
    [[nodiscard]] double finishX() const { return m_ruler.finishX; }
    [[nodiscard]] double flagLeft() const { return m_ruler.flagLeft; }

Q_SIGNALS:
    void rulerWidthChanged();
    void laneListWidthChanged();
    void leaderChanged();
    void drawingChanged();

private:
    friend class RaceDisplayModel;
    // The piece's goal and unit and the leader; announces what moved.
    void show(double totalGoal, bool metres, const Leader &leader);
    // Works the drawing out again when its inputs changed, else moves the marker only; says
    // whether the drawing changed.
    bool updateDrawing();

    double m_totalGoal = 0;
    bool m_metres = false;
    Leader m_leader;
    RulerGeometry m_ruler;
    std::optional<std::tuple<double, bool, double, QLocale>> m_drawingInputs; // goal, metres, width, locale
    double m_rulerWidth = 0;
    double m_laneListWidth = 0;
};

// The statistics board: its cards, paging dots, chevron and resize handle.
class RaceStatsBoard : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(BoardBoatListModel *standings READ standings CONSTANT FINAL) // every boat, leader first
    Q_PROPERTY(BoardBoatListModel *cards READ cards CONSTANT FINAL)         // the page on show
    Q_PROPERTY(PageDotListModel *pageDots READ pageDots CONSTANT FINAL)
    // The column's height, set by the view.
    Q_PROPERTY(double statsColumnHeight READ statsColumnHeight WRITE setStatsColumnHeight NOTIFY statsColumnHeightChanged FINAL)
    Q_PROPERTY(bool statsBoardShown READ statsBoardShown NOTIFY statsBoardShownChanged FINAL)
    Q_PROPERTY(double statsBoardHeight READ statsBoardHeight NOTIFY statsBoardHeightChanged FINAL)
    Q_PROPERTY(int statsPageCount READ statsPageCount NOTIFY statsPageCountChanged FINAL)
    Q_PROPERTY(int statsPage READ statsPage NOTIFY statsPageChanged FINAL)
    Q_PROPERTY(int emptyCardSlots READ emptyCardSlots NOTIFY emptyCardSlotsChanged FINAL)
    // `chevronChanged` is the area signal of the chevron's symbol and name: both follow the
    // board's setting.
    Q_PROPERTY(QString statsChevronSymbol READ statsChevronSymbol NOTIFY chevronChanged FINAL)
    Q_PROPERTY(QString statsChevronAccessibleName READ statsChevronAccessibleName NOTIFY chevronChanged FINAL)
    Q_PROPERTY(QString statsResizeAccessibleName READ statsResizeAccessibleName NOTIFY statsResizeAccessibleNameChanged FINAL)

public:
    // `owner` reaches the window the board's controls act on.
    explicit RaceStatsBoard(const WindowModel &owner, QObject *parent = nullptr);

    [[nodiscard]] BoardBoatListModel *standings() { return &m_standings; }
    [[nodiscard]] BoardBoatListModel *cards() { return &m_cards; }
    [[nodiscard]] PageDotListModel *pageDots() { return &m_pageDots; }

    [[nodiscard]] double statsColumnHeight() const { return m_statsColumnHeight; }
    void setStatsColumnHeight(double height);
    [[nodiscard]] bool statsBoardShown() const { return m_enabled && !m_standings.rows().isEmpty(); }
    [[nodiscard]] double statsBoardHeight() const { return ::statsBoardHeight(m_statsHeight, m_statsColumnHeight); }
    [[nodiscard]] int statsPageCount() const { return m_pageCount; }
    [[nodiscard]] int statsPage() const { return m_page; }
    [[nodiscard]] int emptyCardSlots() const { return kCardsPerPage - int(m_cards.rows().size()); }
    [[nodiscard]] QString statsChevronSymbol() const;
    [[nodiscard]] QString statsChevronAccessibleName() const;
    [[nodiscard]] QString statsResizeAccessibleName() const { return m_resizeLabel; }

    // The paging dots, the chevron, and a resize drag.
    Q_INVOKABLE void showStatsPage(int page);
    Q_INVOKABLE void toggleStatsBoard();
    Q_INVOKABLE void resizeStats(double translationY);
    Q_INVOKABLE void endStatsResize();
    // The keyboard's way to drag the edge: `steps` of 10 pt, taller for a positive count, within
    // the same bounds as a drag.
    Q_INVOKABLE void stepStatsHeight(int steps);

Q_SIGNALS:
    void statsColumnHeightChanged();
    void statsBoardShownChanged();
    void statsBoardHeightChanged();
    void statsPageCountChanged();
    void statsPageChanged();
    void emptyCardSlotsChanged();
    void chevronChanged();
    void statsResizeAccessibleNameChanged();

private:
    friend class RaceDisplayModel;
    // What the board shows of a race view; `standing` is every boat, leader first.
    void show(const RaceView &view, QList<BoardBoat> standing, bool onlyLive);

    // What the scalar properties read, to announce each one that changed.
    struct Scalars
    {
        bool shown = false;
        double height = 0;
        int pageCount = 1;
        int page = 0;
        int emptySlots = kCardsPerPage;
        QString chevronSymbol;
        QString chevronName;
        QString resizeName;
    };
    [[nodiscard]] Scalars scalars() const;
    void announce(const Scalars &before);

    const WindowModel &m_owner;
    BoardBoatListModel m_standings;
    BoardBoatListModel m_cards;
    PageDotListModel m_pageDots;
    double m_statsColumnHeight = 0;
    bool m_enabled = false;
    double m_statsHeight = 280;
    QString m_collapseLabel;
    QString m_expandLabel;
    QString m_resizeLabel;
    int m_pageCount = 1;
    int m_page = 0;
    std::optional<std::pair<int, int>> m_dotsFor; // boats, page
};

// The course board: its boats, distance scale and finish line.
class RaceCourseBoard : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(BoardBoatListModel *courseBoats READ courseBoats CONSTANT FINAL) // the course board's rows
    // `scaleChanged` is the area signal of the scale and the finish line, worked out together
    // from the boats' distances.
    Q_PROPERTY(QList<double> scaleFractions READ scaleFractions NOTIFY scaleChanged FINAL)
    Q_PROPERTY(QStringList scaleLabels READ scaleLabels NOTIFY scaleChanged FINAL)
    Q_PROPERTY(bool courseFinishShown READ courseFinishShown NOTIFY scaleChanged FINAL)
    Q_PROPERTY(double courseFinishFraction READ courseFinishFraction NOTIFY scaleChanged FINAL)
    Q_PROPERTY(QString scaleAccessibleName READ scaleAccessibleName NOTIFY scaleChanged FINAL)
    // The board's height, set by the view; it decides how many rows fit and how tall they are.
    Q_PROPERTY(double courseHeight READ courseHeight WRITE setCourseHeight NOTIFY courseHeightChanged FINAL)
    // `rowSizingChanged` is the area signal of the rows' height and title size, worked out
    // together from the height and the rows shown.
    Q_PROPERTY(double rowHeight READ rowHeight NOTIFY rowSizingChanged FINAL)
    Q_PROPERTY(double titleFont READ titleFont NOTIFY rowSizingChanged FINAL)

public:
    explicit RaceCourseBoard(QObject *parent = nullptr);

    [[nodiscard]] BoardBoatListModel *courseBoats() { return &m_courseBoats; }
    [[nodiscard]] QList<double> scaleFractions() const;
    [[nodiscard]] QStringList scaleLabels() const;
    [[nodiscard]] bool courseFinishShown() const { return m_scale.finishFraction.has_value(); }
    [[nodiscard]] double courseFinishFraction() const { return m_scale.finishFraction.value_or(0); }
    [[nodiscard]] QString scaleAccessibleName() const { return m_scale.scaleAccessibleName; }
    [[nodiscard]] double courseHeight() const { return m_height; }
    void setCourseHeight(double height);
    [[nodiscard]] double rowHeight() const { return m_sizing.rowHeight; }
    [[nodiscard]] double titleFont() const { return m_sizing.fontSize; }

Q_SIGNALS:
    void scaleChanged();
    void courseHeightChanged();
    void rowSizingChanged();

private:
    friend class RaceDisplayModel;
    // The leading boats of `standings`: the first `count` (the stored "raceZoomCount"), or as
    // many as fit the board's height when fewer do.
    void show(QList<BoardBoat> standings, int count, std::optional<double> finish, bool onlyLive);
    void update(bool onlyLive);

    BoardBoatListModel m_courseBoats;
    CourseBoard m_scale; // its boats are in m_courseBoats
    QList<BoardBoat> m_standings;
    int m_count = 3;
    std::optional<double> m_finish;
    double m_height = 0;
    CourseRowSizing m_sizing;
};

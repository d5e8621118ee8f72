#pragma once

// The boats of the statistics board and the course board as list rows: every boat in standing
// order, the cards of the page on show, and the paging dots.

#include "display/courseboats.h"
#include "session/rowlistmodel.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

#include <optional>

struct BoardBoat
{
    QString id{};              // the boat's display row identifier
    QString name{};
    QColor color{};
    int position = 0;        // 1 for the leader
    double metres = 0;
    double gap = 0;          // metres behind the first boat; never negative
    double pace = 0;         // seconds per 500 m; 0 when not available
    int rate = 0;
    QString status{};
    bool live = false;
    QStringList lineup{};
    QString longName{};
    std::optional<double> finishSeconds{};

    // The coach card's texts.
    QString positionText{};    // "#3"
    QString rateText{};        // "28", or "—" when not live or no rate
    QString splitText{};       // "1:45", or "—" when not live
    QString metresText{};      // "1,234"
    QString behindText{};      // "--" under 1 m behind
    QString statusText{};      // "Finished · 7:02", the status, or "Live"
    QString lineupText{};      // short names joined with " · "; empty: no line

    // The course board's row texts and where the boat sits on its metre window (0…1).
    QString boardTitle{};      // "#1 · Name"
    QString boardMetres{};     // "1,234 m"
    QString boardSplit{};      // "1:45 /500 m"
    QString boardRate{};       // "28 spm", "— spm"
    QString boardStatus{};     // "Finished · 7:02", else the status
    double courseFraction = 0;

    friend bool operator==(const BoardBoat &, const BoardBoat &) = default;
    static QList<RowRole<BoardBoat>> roles();
    // The roles that readings, ranks and the clock change; a boat worked out again for a view
    // with the same fixed row inputs (sameFixedRowInputs) differs from before in no other.
    static const QList<qsizetype> &liveRoles();
};

// Every boat with its place, its gap to the first boat and its card's texts. With `earlier`, the
// boats worked out a moment ago: a boat found there by id takes its lineup line and title from
// there while the lineup, place and name under them stand.
[[nodiscard]] QList<BoardBoat> boardBoats(const QList<ZoomBoat> &standings, const QList<BoardBoat> *earlier = nullptr);

// One mark of the course board's distance scale.
struct ScaleTick
{
    double fraction = 0; // of the scale's usable width
    QString label{};       // "1,250 m"
    friend bool operator==(const ScaleTick &, const ScaleTick &) = default;
};

// The course board: the first `count` boats (count clamped to 1…10) placed on the metre window
// of their positions and the finish, with the window's scale.
struct CourseBoard
{
    QList<BoardBoat> boats{};
    QList<ScaleTick> ticks{};
    std::optional<double> finishFraction{}; // only when the finish lies inside the window
    QString scaleAccessibleName{};            // "Distance scale 0 to 200 metres"
    friend bool operator==(const CourseBoard &, const CourseBoard &) = default;
};
[[nodiscard]] CourseBoard courseBoard(const QList<BoardBoat> &standings, int count, std::optional<double> finish);
[[nodiscard]] int clampedZoomCount(int stored);

// How many of the course board's rows lie wholly on a board `height` points tall, under its
// 56 pt scale and a 10 pt gap: rows at least 85 pt tall, 10 pt apart. A row cut off at the
// board's foot shows half a boat, so a short board (the statistics board under it, a small
// window) shows fewer boats; one at the least. Any number while the height is not known (0).
[[nodiscard]] int courseRowsThatFit(double height);

// The course board's rows: (height − 76) / rows − 10, at least 85 pt; titles 0.23 of that,
// within 20…48 pt.
struct CourseRowSizing
{
    double rowHeight = 85;
    double fontSize = 20;
    friend bool operator==(const CourseRowSizing &, const CourseRowSizing &) = default;
};
[[nodiscard]] CourseRowSizing courseRowSizing(double height, int rows);

struct PageDot
{
    int id = 0;              // the page, from 0
    bool current = false;    // cyan; the others grey
    QString accessibleName{};  // "Stats entries 5 to 5"
    QString help{};            // "Show entries 5–5"

    friend bool operator==(const PageDot &, const PageDot &) = default;
    static QList<RowRole<PageDot>> roles();
};

class BoardBoatListModel : public RowListModel<BoardBoat>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The race display hands out its boat lists.")
    Q_PROPERTY(QString splitTitle READ splitTitle CONSTANT FINAL) // a card's split figure
public:
    using RowListModel::RowListModel;

    [[nodiscard]] static QString splitTitle();
};

class PageDotListModel : public RowListModel<PageDot>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The race display hands out its paging dots.")
public:
    using RowListModel::RowListModel;
};

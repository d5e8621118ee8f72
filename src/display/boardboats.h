#pragma once

// The boats of the statistics board and the course board as list rows: every boat in standing
// order, the cards of the page on show, and the paging dots.

#include "display/courseboats.h"
#include "session/rowlistmodel.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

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

    friend bool operator==(const BoardBoat &, const BoardBoat &) = default;
    static QList<RowRole<BoardBoat>> roles();
};

// Every boat with its place and its gap to the first boat.
[[nodiscard]] QList<BoardBoat> boardBoats(const QList<ZoomBoat> &standings);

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
public:
    using RowListModel::RowListModel;
};

class PageDotListModel : public RowListModel<PageDot>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The race display hands out its paging dots.")
public:
    using RowListModel::RowListModel;
};

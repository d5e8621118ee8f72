#pragma once

// The lane list as it is drawn: where the list lays out each row, where the row's body is drawn
// (it slides from its old place to its new one), and whether the window's picture shows it. The
// race display's screen tests and the frame benchmark judge their pictures by these.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>

struct DrawnLane
{
    QString id{};
    int index = -1;      // the row the list has it at
    double laidOutY = 0; // where the list laid it out, in the list's content
    double drawnY = 0;   // where its body is drawn
    double height = 0;
    bool visible = false;
};

struct LanePicture
{
    // The list's content begins at originY; it moves when rows above the view change, so that
    // the rows in view stay where they are.
    double originY = 0;
    double viewTop = 0; // the list's content in view: viewTop … viewTop + viewHeight
    double viewHeight = 0;
    QList<DrawnLane> lanes{}; // one per row the list holds an item for
};

// Reads the lane list ("laneList") of a window as it stands.
[[nodiscard]] inline LanePicture lanePicture(QQuickItem *list)
{
    LanePicture picture;
    if (!list)
        return picture;
    picture.originY = list->property("originY").toDouble();
    picture.viewTop = list->property("contentY").toDouble();
    picture.viewHeight = list->height();
    auto *content = list->property("contentItem").value<QQuickItem *>();
    if (!content)
        return picture;
    const QString prefix = QStringLiteral("laneRow:");
    for (QQuickItem *row : content->childItems()) {
        if (!row->objectName().startsWith(prefix))
            continue;
        const QString id = row->objectName().mid(prefix.size());
        double offset = 0;
        for (QQuickItem *child : row->childItems()) {
            if (child->objectName() == QStringLiteral("laneRowBody:") + id)
                offset = child->y();
        }
        picture.lanes.append({.id = id,
                              .index = row->property("index").toInt(),
                              .laidOutY = row->y(),
                              .drawnY = row->y() + offset,
                              .height = row->height(),
                              .visible = row->isVisible()});
    }
    return picture;
}

// The rows of the picture that are in view, laid out or drawn: the list may hold rows beyond
// the view at places of its own.
[[nodiscard]] inline QList<DrawnLane> lanesInView(const LanePicture &picture)
{
    const double viewBottom = picture.viewTop + picture.viewHeight;
    QList<DrawnLane> shown;
    for (const DrawnLane &lane : picture.lanes) {
        const bool inView = (lane.laidOutY + lane.height > picture.viewTop && lane.laidOutY < viewBottom)
            || (lane.drawnY + lane.height > picture.viewTop && lane.drawnY < viewBottom);
        if (lane.visible && inView)
            shown.append(lane);
    }
    return shown;
}

// Where the first row's place is in the list's content: `firstRow` past its start (originY).
// Scrolled down, the list places the rows in view by an estimate of the rows above them, so
// there the places are counted from the first row in view.
[[nodiscard]] inline double firstRowPlace(const LanePicture &picture, double pitch, double firstRow)
{
    const QList<DrawnLane> shown = lanesInView(picture);
    if (shown.isEmpty())
        return picture.originY + firstRow;
    const DrawnLane &top = *std::ranges::min_element(shown, {}, &DrawnLane::index);
    return top.index > 0 ? top.laidOutY - double(top.index) * pitch : picture.originY + firstRow;
}

// What is wrong with the part in view of a picture of the rows `ids` (in the order their ranks
// give them), each `rowHeight` tall and `spacing` apart: a row laid out anywhere but its own
// place, a row shown twice, a row whose place is in view but which is not drawn, a row drawn
// outside the list; and, once `settled` (no slide under way), a row drawn anywhere but its place.
// `firstRow` is where the list lays out its first row, from the start of its content (originY).
[[nodiscard]] inline QStringList laneFaults(const LanePicture &picture, const QStringList &ids, double rowHeight,
                                            double spacing, double firstRow, bool settled)
{
    QStringList faults;
    const double pitch = rowHeight + spacing;
    const double viewBottom = picture.viewTop + picture.viewHeight;
    const QList<DrawnLane> shown = lanesInView(picture);
    const double firstRowY = firstRowPlace(picture, pitch, firstRow);
    const double last = firstRowY + double(std::max<qsizetype>(ids.size() - 1, 0)) * pitch;
    QStringList seen;
    for (const DrawnLane &lane : std::as_const(shown)) {
        const QString &name = lane.id;
        if (seen.contains(lane.id))
            faults.append(QStringLiteral("%1 is drawn twice").arg(name));
        seen.append(lane.id);
        const qsizetype rank = ids.indexOf(lane.id);
        if (rank < 0) {
            faults.append(QStringLiteral("%1 is no row of the list").arg(name));
            continue;
        }
        if (lane.index != rank)
            faults.append(QStringLiteral("%1 is held at %2, its rank gives %3").arg(name).arg(lane.index).arg(rank));
        const double place = firstRowY + double(rank) * pitch;
        if (std::abs(lane.laidOutY - place) > 0.5)
            faults.append(QStringLiteral("%1 is laid out at %2, its place is %3").arg(name).arg(lane.laidOutY).arg(place));
        if (std::abs(lane.height - rowHeight) > 0.5)
            faults.append(QStringLiteral("%1 is %2 tall, rows are %3").arg(name).arg(lane.height).arg(rowHeight));
        if (settled && std::abs(lane.drawnY - place) > 0.5)
            faults.append(QStringLiteral("%1 is drawn at %2, its place is %3").arg(name).arg(lane.drawnY).arg(place));
        if (lane.drawnY < firstRowY - 0.5 || lane.drawnY > last + 0.5)
            faults.append(QStringLiteral("%1 is drawn at %2, outside the list").arg(name).arg(lane.drawnY));
    }
    for (qsizetype rank = 0; rank < ids.size(); ++rank) {
        const double top = firstRowY + double(rank) * pitch;
        if (top + rowHeight > picture.viewTop && top < viewBottom && !seen.contains(ids.at(rank)))
            faults.append(QStringLiteral("%1, in view at %2, is not drawn").arg(ids.at(rank)).arg(top));
    }
    return faults;
}

// The rows of `ids` whose place lies wholly in view but whose name the window's picture does not
// show there: the picture is judged by its pixels, not by the items. A name shows when enough
// pixels of its box stand out from the race card's colour `card`.
[[nodiscard]] inline QStringList namesMissingFromPicture(const QImage &image, QQuickItem *list, const QStringList &ids,
                                                         double rowHeight, double spacing, double firstRow,
                                                         const QColor &card)
{
    QStringList missing;
    auto *content = list ? list->property("contentItem").value<QQuickItem *>() : nullptr;
    if (!content || image.isNull())
        return ids;
    const double top = list->property("contentY").toDouble();
    const double pitch = rowHeight + spacing;
    const double firstRowY = firstRowPlace(lanePicture(list), pitch, firstRow);
    const double scale = image.devicePixelRatio();
    for (qsizetype rank = 0; rank < ids.size(); ++rank) {
        const double y = firstRowY + double(rank) * pitch;
        if (y < top || y + rowHeight > top + list->height())
            continue;
        // The name's box as the row lays it out, moved to where the row's place is.
        QQuickItem *name = nullptr;
        const std::function<void(QQuickItem *)> find = [&](QQuickItem *item) {
            for (QQuickItem *child : item->childItems()) {
                if (name)
                    return;
                if (child->objectName() == QStringLiteral("name:") + ids.at(rank))
                    name = child;
                else
                    find(child);
            }
        };
        find(content);
        if (!name) {
            missing.append(ids.at(rank));
            continue;
        }
        QQuickItem *row = name;
        while (row && !row->objectName().startsWith(QStringLiteral("laneRow:")))
            row = row->parentItem();
        if (!row) {
            missing.append(ids.at(rank));
            continue;
        }
        const QPointF inRow = name->mapToItem(row, QPointF(0, 0));
        const QPointF corner = content->mapToScene(QPointF(row->x() + inRow.x(), y + inRow.y()));
        const QRectF box(corner * scale, QSizeF(std::min(name->width(), 120.0), name->height()) * scale);
        int standingOut = 0;
        for (int py = int(box.top()); py < int(box.bottom()); ++py) {
            for (int px = int(box.left()); px < int(box.right()); ++px) {
                if (px < 0 || py < 0 || px >= image.width() || py >= image.height())
                    continue;
                const QColor pixel = image.pixelColor(px, py);
                const double apart = std::max({std::abs(pixel.redF() - card.redF()), std::abs(pixel.greenF() - card.greenF()),
                                               std::abs(pixel.blueF() - card.blueF())});
                if (apart > 0.3)
                    ++standingOut;
            }
        }
        if (standingOut < 10)
            missing.append(ids.at(rank));
    }
    return missing;
}

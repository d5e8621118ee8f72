/*
 * Walks the tree of Qt Quick items under a surface's content and collects a sentence for each
 * shown control or text that reaches beyond the surface, or that lies where its scroll area cannot
 * scroll to. The popup check looks up the popup's items by property name and passes them to the
 * surface check, which sets up one walk per call and returns its findings. The walk carries the
 * clip rectangle and the nearest scroll area down the tree. Rectangles are compared in scene
 * coordinates, except for the scroll reach, which uses the coordinates of the scroll area's
 * content. Scrolling an item into view is a separate step that shares no state with the checks.
 */
#include "support/surfacegeometry.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double kSlack = 1.0; // rounding of a layout's half pixels

// inherits() goes by class name and follows the base classes, so a type derived from one of these
// counts as well.
bool isControlOrText(const QQuickItem *item)
{
    return item->inherits("QQuickControl") || item->inherits("QQuickText") || item->inherits("QQuickTextInput")
        || item->inherits("QQuickTextEdit");
}

// An item without a "text" property yields an empty string here, and its type name then stands
// alone.
QString describe(const QQuickItem *item)
{
    if (!item->objectName().isEmpty())
        return item->objectName();
    QString text = item->property("text").toString();
    if (text.size() > 40)
        text = text.left(40) + u'…';
    return QString::fromLatin1(item->metaObject()->className()) + (text.isEmpty() ? QString() : u" \""_s + text + u'"');
}

// The slack applies to each side by itself: against an outer right edge of 100, an inner one at
// 100.8 passes and one at 101.5 does not.
bool inside(const QRectF &inner, const QRectF &outer)
{
    return inner.left() >= outer.left() - kSlack && inner.top() >= outer.top() - kSlack
        && inner.right() <= outer.right() + kSlack && inner.bottom() <= outer.bottom() + kSlack;
}

QString where(const QRectF &r)
{
    return u"(%1, %2) %3 × %4"_s.arg(std::round(r.x())).arg(std::round(r.y())).arg(std::round(r.width())).arg(std::round(r.height()));
}

QRectF sceneRect(const QQuickItem *item)
{
    QRectF local(0, 0, item->width(), item->height());
    // A text that neither wraps nor ends in "…" draws past its box when it is wider: what shows
    // is what counts.
    if (item->inherits("QQuickText") && item->property("elide").toInt() == 0 && !item->clip()) {
        const double drawn = item->property("contentWidth").toDouble();
        if (drawn > local.width()) {
            const int alignment = item->property("horizontalAlignment").toInt();
            if (alignment & Qt::AlignRight)
                local.setLeft(local.right() - drawn);
            else if (alignment & Qt::AlignHCenter)
                local.adjust(-(drawn - local.width()) / 2, 0, (drawn - local.width()) / 2, 0);
            else
                local.setWidth(drawn);
        }
    }
    return item->mapRectToScene(local);
}

// The rectangles and the background must be set before the first visit; the findings then gather
// in the order of the tree.
struct Walk
{
    // Both rectangles are in scene coordinates, like the item rectangles they are compared with.
    QRectF window;
    QRectF surface;
    const QQuickItem *background = nullptr;
    QStringList found;

    // The clip and the scroll area are passed by value: what an item changes holds for its own
    // subtree and leaves its siblings alone.
    void visit(const QQuickItem *item, QRectF clip, const QQuickItem *flickable)
    {
        // Returning here leaves out the children too. That fits opacity, which the item reports
        // for itself alone though it hides everything below it.
        if (!item->isVisible() || item->opacity() <= 0 || item == background)
            return;
        const QRectF rect = sceneRect(item);
        if (isControlOrText(item) && rect.width() > 0 && rect.height() > 0) {
            const QRectF shown = rect.intersected(clip);
            if (shown.isEmpty()) {
                if (flickable) {
                    const QQuickItem *content = flickable->property("contentItem").value<QQuickItem *>();
                    // Measured in the content item, which moves as the view scrolls, so the result
                    // does not depend on where the view stands now.
                    const QRectF inContent = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
                    // Content smaller than the view still has the whole view as its reach: a
                    // contentHeight of 200 in a view 500 high gives 500. An unset content size is
                    // negative and gives way to the view's size in the same manner.
                    const QRectF reach(0, 0, std::max(flickable->property("contentWidth").toDouble(), flickable->width()),
                                       std::max(flickable->property("contentHeight").toDouble(), flickable->height()));
                    if (!inside(inContent, reach))
                        found.append(describe(item) + u": beyond its scroll area's content at "_s + where(inContent));
                }
            } else {
                if (!inside(shown, window))
                    found.append(describe(item) + u": outside the window at "_s + where(shown));
                else if (!inside(shown, surface))
                    found.append(describe(item) + u": outside its surface "_s + where(surface) + u" at "_s + where(shown));
            }
        }
        if (item->clip())
            clip = clip.intersected(rect);
        // Set only after the item itself was judged: a scroll area inside another is measured
        // against the outer one, its children against the inner one.
        if (item->inherits("QQuickFlickable"))
            flickable = item;
        for (const QQuickItem *child : item->childItems())
            visit(child, clip, flickable);
    }
};

} // namespace

// Missing items give a finding instead of an empty list, so a test that expects no findings cannot
// pass without having looked at anything.
QStringList misplacedOnSurface(QQuickItem *background, QQuickItem *content)
{
    if (!background || !content || !content->window())
        return {u"no surface to look at"_s};
    Walk walk;
    walk.window = QRectF(0, 0, content->window()->width(), content->window()->height());
    walk.surface = background->mapRectToScene(QRectF(0, 0, background->width(), background->height()));
    walk.background = background;
    // A surface drawn outside the window shows none of what it holds there.
    if (!inside(walk.surface, walk.window))
        walk.found.append(u"the surface itself lies outside the window at "_s + where(walk.surface));
    walk.visit(content, walk.window, nullptr);
    return walk.found;
}

QStringList misplacedOnPopup(QObject *popup)
{
    if (!popup)
        return {u"no such popup"_s};
    // A closed popup is a finding too; otherwise a test that failed to open it would pass.
    if (!popup->property("visible").toBool())
        return {popup->objectName() + u" is not on show"_s};
    // A property that is absent or holds another type gives null here, which the surface check
    // turns into its own finding.
    auto *background = popup->property("background").value<QQuickItem *>();
    auto *content = popup->property("contentItem").value<QQuickItem *>();
    // The popup's own item holds its background, header, content and footer.
    QQuickItem *frame = content ? content->parentItem() : nullptr;
    return misplacedOnSurface(background, frame);
}

bool scrollIntoView(QQuickItem *item)
{
    for (QQuickItem *view = item ? item->parentItem() : nullptr; view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable"))
            continue;
        // Counted from the view's upper edge at the current scroll position, so it is negative for
        // an item above the visible part.
        const double top = item->mapToItem(view, QPointF(0, 0)).y();
        if (top >= 0 && top + item->height() <= view->height())
            return false;
        // Never below 0, even for content shorter than the view: std::clamp needs its upper bound
        // to be no less than its lower one.
        const double most = std::max(0.0, view->property("contentHeight").toDouble() - view->height());
        // With contentY 100, top 500, a view 400 high and content 1000 high, the target is 588 and
        // the item ends up 12 below the edge. With top 600 the target 688 is held at 600, the end
        // of the content.
        view->setProperty("contentY", std::clamp(view->property("contentY").toDouble() + top - 12, 0.0, most));
        return true;
    }
    return false;
}

#include "shell/focusring.h"

#include <QEvent>
#include <QQuickWindow>

namespace {

// Above the popup overlay (Qt stacks it at 1000001) and everything in it.
constexpr qreal kAboveEverything = 2000000;

} // namespace

FocusRing::FocusRing(QQuickItem *parent) : QQuickItem(parent)
{
    setZ(kAboveEverything);
    setVisible(false);
}

void FocusRing::setMargin(qreal margin)
{
    if (qFuzzyCompare(margin, m_margin))
        return;
    m_margin = margin;
    polish();
    Q_EMIT marginChanged();
}

bool FocusRing::ringsFocusOf(const QQuickItem *item, bool keyboardLast)
{
    if (!item || !item->isVisible() || !item->activeFocusOnTab())
        return false;
    if (keyboardLast || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return true;
    // A control says whether the keyboard gave it the focus; an item that is no control takes
    // it from Tab alone.
    const QVariant visualFocus = item->property("visualFocus");
    return !visualFocus.isValid() || visualFocus.toBool();
}

void FocusRing::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    if (m_window) {
        disconnect(m_window, nullptr, this, nullptr);
        m_window->removeEventFilter(this);
    }
    m_window = value.window;
    m_filtered = value.window;
    if (m_window) {
        connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &FocusRing::followFocus);
        connect(m_window, &QObject::destroyed, this, [this] { m_filtered = nullptr; });
        m_window->installEventFilter(this);
    }
    followFocus();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_filtered || watched != m_filtered)
        return false;
    bool keyboardLast = m_keyboardLast;
    switch (event->type()) {
    case QEvent::KeyPress:
        keyboardLast = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        keyboardLast = false;
        break;
    default:
        break;
    }
    if (keyboardLast != m_keyboardLast) {
        m_keyboardLast = keyboardLast;
        followFocus();
    }
    return false;
}

void FocusRing::followFocus()
{
    QQuickItem *focused = m_window ? m_window->activeFocusItem() : nullptr;
    if (focused != m_focused)
        watchFocused(focused);
    setTarget(ringsFocusOf(focused, m_keyboardLast) ? focused : nullptr);
}

void FocusRing::watchFocused(QQuickItem *item)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_focusWatch))
        disconnect(connection);
    m_focusWatch.clear();
    m_focused = item;
    if (!item)
        return;
    // What decides whether the focus shows can change while the item keeps it.
    m_focusWatch.append(connect(item, &QQuickItem::visibleChanged, this, &FocusRing::followFocus));
    m_focusWatch.append(connect(item, &QQuickItem::activeFocusOnTabChanged, this, &FocusRing::followFocus));
    if (item->metaObject()->indexOfSignal("visualFocusChanged()") >= 0)
        m_focusWatch.append(connect(item, SIGNAL(visualFocusChanged()), this, SLOT(followFocus())));
}

void FocusRing::setTarget(QQuickItem *target)
{
    if (target == m_target)
        return;
    m_target = target;
    watchGeometry();
    polish();
    Q_EMIT targetChanged();
}

void FocusRing::watchGeometry()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_geometryWatch))
        disconnect(connection);
    m_geometryWatch.clear();
    // The target's frame in the ring's parent changes when the target or any item around it
    // moves or changes size (a scrolled list moves its content item), or is placed elsewhere.
    for (QQuickItem *item = m_target; item; item = item->parentItem()) {
        for (auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                            &QQuickItem::heightChanged})
            m_geometryWatch.append(connect(item, signal, this, [this] { polish(); }));
        m_geometryWatch.append(connect(item, &QQuickItem::parentChanged, this, [this] {
            watchGeometry();
            polish();
        }));
    }
}

void FocusRing::updatePolish()
{
    QQuickItem *frame = parentItem();
    if (!m_target || !frame || m_target->window() != window()) {
        setVisible(false);
        return;
    }
    const QRectF rect = m_target->mapRectToItem(frame, QRectF(0, 0, m_target->width(), m_target->height()))
                            .adjusted(-m_margin, -m_margin, m_margin, m_margin);
    setPosition(rect.topLeft());
    setSize(rect.size());
    setVisible(true);
}

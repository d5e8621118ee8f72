#include "shell/windowkeyboard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

namespace {

// Room left between a revealed control and the edge of the area it scrolls in.
constexpr qreal kRevealMargin = 12;

// Moves one scrolling area (a Flickable) so that `rect`, in its own coordinates, shows: along
// one axis, given the area's extent there and the names of its content properties.
void scrollToShow(QQuickItem *area, qreal start, qreal end, qreal extent, const char *position,
                  const char *origin, const char *contentExtent)
{
    const qreal now = area->property(position).toReal();
    qreal wanted = now;
    if (end - start + 2 * kRevealMargin > extent || start < 0)
        wanted = now + start - kRevealMargin; // its start first, when it cannot show whole
    else if (end > extent)
        wanted = now + end - extent + kRevealMargin;
    const qreal least = area->property(origin).toReal();
    const qreal most = std::max(least, least + area->property(contentExtent).toReal() - extent);
    wanted = std::clamp(wanted, least, most);
    if (!qFuzzyCompare(wanted + 1, now + 1))
        area->setProperty(position, wanted);
}

bool isPushButton(const QQuickItem *item)
{
    return item->inherits("QQuickAbstractButton") && !item->property("checkable").toBool();
}

} // namespace

WindowKeyboard::WindowKeyboard(QObject *parent) : QObject(parent) {}

WindowKeyboard::~WindowKeyboard()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

QQuickWindow *WindowKeyboard::window() const
{
    return m_window;
}

void WindowKeyboard::setWindow(QQuickWindow *window)
{
    if (window == m_window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    m_filtered = window;
    if (m_window) {
        m_window->installEventFilter(this);
        connect(m_window, &QObject::destroyed, this, [this] { m_filtered = nullptr; });
        connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &WindowKeyboard::followFocus);
    }
    followFocus();
    Q_EMIT windowChanged();
}

bool WindowKeyboard::usable(const QQuickItem *item)
{
    // isVisible() is the item's effective visibility: false as well under a hidden ancestor or
    // in a closed popup; isEnabled() likewise.
    return item && item->isVisible() && item->isEnabled();
}

void WindowKeyboard::followFocus()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_focusedWatch))
        disconnect(connection);
    m_focusedWatch.clear();
    m_focused = m_window ? m_window->activeFocusItem() : nullptr;
    if (!m_focused)
        return;
    // Qt keeps the focus on an item that is hidden, and hands it back to a remembered item of a
    // window or sheet that gets the focus again, shown or not. Checked once the change that hid
    // the item has run its course, never in the middle of it.
    for (auto signal : {&QQuickItem::visibleChanged, &QQuickItem::enabledChanged})
        m_focusedWatch.append(connect(m_focused, signal, this, &WindowKeyboard::releaseUnusableFocus,
                                      Qt::QueuedConnection));
    QMetaObject::invokeMethod(this, &WindowKeyboard::releaseUnusableFocus, Qt::QueuedConnection);
    if (m_tabbing)
        reveal(m_focused);
}

void WindowKeyboard::releaseUnusableFocus()
{
    if (!m_window)
        return;
    QQuickItem *root = m_window->contentItem();
    // Each step hands the focus to the scope around the item (a sheet, a focus scope, at last
    // the window), which acts on no key itself; a hidden scope gives it on in turn.
    for (int step = 0; step < 64; ++step) {
        QQuickItem *item = m_window->activeFocusItem();
        if (!item || item == root || usable(item))
            return;
        item->setFocus(false);
        if (m_window->activeFocusItem() == item)
            return; // nothing took it: leave it rather than loop
    }
}

void WindowKeyboard::reveal(QQuickItem *item)
{
    if (!item)
        return;
    for (QQuickItem *area = item->parentItem(); area; area = area->parentItem()) {
        if (!area->inherits("QQuickFlickable"))
            continue;
        const QRectF rect = item->mapRectToItem(area, QRectF(0, 0, item->width(), item->height()));
        scrollToShow(area, rect.top(), rect.bottom(), area->height(), "contentY", "originY", "contentHeight");
        scrollToShow(area, rect.left(), rect.right(), area->width(), "contentX", "originX", "contentWidth");
    }
}

bool WindowKeyboard::pressFocusedButton()
{
    QQuickItem *item = m_window ? m_window->activeFocusItem() : nullptr;
    if (!item || !usable(item) || !isPushButton(item))
        return false;
    // The button is pressed as Space presses it, so it shows as pressed and clicks on release.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(m_window, &press);
    QCoreApplication::sendEvent(m_window, &release);
    return true;
}

bool WindowKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_filtered || watched != m_filtered)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier
            && !key->isAutoRepeat())
            return pressFocusedButton();
        m_tabbing = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        return false;
    }
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::FocusOut:
        m_tabbing = false;
        return false;
    default:
        return false;
    }
}

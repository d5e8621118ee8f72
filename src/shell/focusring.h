#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The ring around the control that has the keyboard focus, over everything else in its window
// (sheets and popovers included). It shows on a text field however it got the focus, and on
// any other control that Tab reached, or that took the focus otherwise (a dialog opening on its
// default button) while the keyboard was the last thing used in the window; a click that
// focuses a button leaves no ring. It follows the control as it moves, scrolls or changes size.
// Its look is its children's: it only takes the control's frame, grown by `margin` on every side.
class FocusRing : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *target READ target NOTIFY targetChanged FINAL) // the ringed control; null when none
    Q_PROPERTY(qreal margin READ margin WRITE setMargin NOTIFY marginChanged FINAL)

public:
    explicit FocusRing(QQuickItem *parent = nullptr);

    [[nodiscard]] QQuickItem *target() const { return m_target; }
    [[nodiscard]] qreal margin() const { return m_margin; }
    void setMargin(qreal margin);

    // Whether the focus on `item` is one to show: a tab stop that is shown, and a text field,
    // or a control the keyboard focused, or any control while `keyboardLast`.
    [[nodiscard]] static bool ringsFocusOf(const QQuickItem *item, bool keyboardLast);

Q_SIGNALS:
    void targetChanged();
    void marginChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void updatePolish() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    void followFocus();

private:
    void setTarget(QQuickItem *target);
    void watchFocused(QQuickItem *item);
    void watchGeometry();

    QPointer<QQuickWindow> m_window;
    // The window the filter sits on, kept as a plain object: its events still arrive while it is
    // torn down, when it is no longer a QQuickWindow and m_window must not be read.
    const QObject *m_filtered = nullptr;
    QPointer<QQuickItem> m_focused;
    QPointer<QQuickItem> m_target;
    qreal m_margin = 0;
    bool m_keyboardLast = false; // the last input to the window was a key, not a pointer
    QList<QMetaObject::Connection> m_focusWatch;
    QList<QMetaObject::Connection> m_geometryWatch;
};

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;
Q_MOC_INCLUDE(<QQuickWindow>)

// What the keyboard does in a window beyond Qt's own. The focus never stays on a control the
// window no longer shows or lets be used: it goes back to the sheet or window around it, so a
// key pressed next acts on nothing unseen, and Tab goes on from there. A control that Tab
// reaches is scrolled into view in every scrolling area around it. Return and Enter press the
// focused push button, as Space does (a switch or a check box keeps Space alone).
class WindowKeyboard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged FINAL)

public:
    explicit WindowKeyboard(QObject *parent = nullptr);
    ~WindowKeyboard() override;

    [[nodiscard]] QQuickWindow *window() const;
    void setWindow(QQuickWindow *window);

    // Whether a key may act on `item`: shown, with every item around it, and enabled.
    [[nodiscard]] static bool usable(const QQuickItem *item);
    // Scrolls every scrolling area around `item` just far enough to show it whole (or its top,
    // when it is taller than the area).
    static void reveal(QQuickItem *item);

Q_SIGNALS:
    void windowChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followFocus();
    void releaseUnusableFocus();
    [[nodiscard]] bool pressFocusedButton();

    QPointer<QQuickWindow> m_window;
    // The window the filter sits on, kept as a plain object: its events still arrive while it is
    // torn down, when it is no longer a QQuickWindow and m_window must not be read.
    const QObject *m_filtered = nullptr;
    QPointer<QQuickItem> m_focused;
    QList<QMetaObject::Connection> m_focusedWatch;
    bool m_tabbing = false; // a Tab or Backtab is being delivered: the focus it moves is the keyboard's
};

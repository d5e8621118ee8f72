#pragma once

#include <QString>
#include <QStringList>

class QObject;
class QQuickItem;

// Where what a sheet, popover or dialog shows lies. A control or a text counts when it is shown
// (visible, not fully transparent, of some size); of it, the part not clipped away by a clipping
// item around it (a scroll area's viewport) must lie inside the window and inside the surface's
// drawn background. One clipped away whole must still be within reach: inside its scroll area's
// content, where scrolling brings it into view.
//
// Each finding reads "<objectName, or type and text>: <what is wrong>".
[[nodiscard]] QStringList misplacedOnSurface(QQuickItem *background, QQuickItem *content);

// The same for a Popup (a sheet, popover, dialog or menu): its background and everything it holds.
[[nodiscard]] QStringList misplacedOnPopup(QObject *popup);

// Scrolls the nearest scroll area around `item` until the item lies in its sight, as the operator
// scrolls to it, a little room above it. True when it scrolled: the caller lets the view settle.
bool scrollIntoView(QQuickItem *item);

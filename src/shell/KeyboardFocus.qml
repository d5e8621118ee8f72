import QtQuick
import Catchboard.Theme
import Catchboard.Shell

// The keyboard's ways in the window this is placed in (WindowKeyboard), and the ring that shows
// which control has its focus, drawn over everything in the window.
Item {
    id: keyboard

    WindowKeyboard {
        window: keyboard.Window.window
    }

    FocusRing {
        objectName: "focusRing"
        parent: keyboard.Window.contentItem
        margin: Theme.focusRingMargin

        Rectangle {
            anchors.fill: parent
            color: Theme.transparent
            radius: Theme.focusRingRadius
            border.width: Theme.focusRingWidth
            border.color: Theme.focusRing
        }
    }
}

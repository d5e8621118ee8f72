import QtQuick
import QtQuick.Controls
import Catchboard.Theme

// A sheet of the main window: a modal surface in the middle of the window, shown while the
// window's view state presents it. Escape dismisses it; `dismissed` tells the window to clear
// that state, so a sheet closed either way is closed for good.
Popup {
    id: sheet

    property bool presented
    signal dismissed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true // Escape reaches a popup only while it has the focus
    padding: 24
    visible: presented
    closePolicy: Popup.CloseOnEscape

    onClosed: {
        if (sheet.presented)
            sheet.dismissed();
    }

    Overlay.modal: Rectangle {
        color: Theme.dimmer
    }

    background: Rectangle {
        color: Theme.surface
        radius: 16
        border.color: Theme.titleGroupBorder
    }
}

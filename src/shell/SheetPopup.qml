import QtQuick
import QtQuick.Controls
import Catchboard.Theme

// A sheet of the main window: a modal surface in the middle of the window, shown while the
// window's view state presents it. Escape dismisses it, except while its content is `working`
// (a go-live under way, monitors being programmed): closing then would end the work half done.
// `dismissed` tells the window to clear that state, so a sheet closed either way is closed for
// good.
Popup {
    id: sheet

    property bool presented
    property bool working: false
    signal dismissed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    // Modal through its veil, which leaves the window's menu bar usable: a click outside never
    // reaches the window, and never closes the sheet.
    modal: false
    dim: true
    // Escape reaches a popup only while it has the focus, and Tab stays inside the popup that
    // has it: the sheet takes the focus as it opens and keeps it until it closes.
    focus: true
    padding: Theme.spacingXLarge
    visible: presented
    closePolicy: working ? Popup.NoAutoClose : Popup.CloseOnEscape

    onClosed: {
        if (sheet.presented)
            sheet.dismissed();
    }

    Overlay.modeless: SheetVeil {}

    background: Rectangle {
        color: Theme.surface
        radius: Theme.radiusXLarge
        border.color: Theme.titleGroupBorder
    }
}

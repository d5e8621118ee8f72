import QtQuick
import QtQuick.Controls
import Catchboard.Theme
import Catchboard.Shell

// A sheet of the main window: a modal surface in the middle of the window, shown while the
// window's view state presents it. Escape dismisses it, except while its content is `working`
// (a go-live under way, monitors being programmed): closing then would end the work half done.
// `dismissed` tells the window to clear that state, so a sheet closed either way is closed for
// good. A sheet with a `name` is presented while the view state presents that name, and
// dismissing it takes the name back: such a sheet needs no flag of its own.
Popup {
    id: sheet

    property string name
    property RootViewState viewState: null
    property bool presented: name !== "" && viewState !== null && viewState.presentedSheets.indexOf(name) >= 0
    property bool working: false
    signal dismissed()

    onDismissed: {
        if (name !== "" && viewState !== null)
            viewState.dismiss(name);
    }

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

import QtQuick
import QtQuick.Controls
import Catchboard.Theme
import Catchboard.App

// The session chooser's sheet: on show while no session is open. The operator cannot dismiss
// it; once it has gone, however it went, the window closes or the setup sheet opens as asked.
Popup {
    id: chooser

    required property WindowContext context
    required property WindowSheetsModel sheets

    objectName: "sessionChooser"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 560
    padding: 32
    modal: true
    visible: context.state.eventWelcome
    closePolicy: Popup.NoAutoClose

    onClosed: chooser.sheets.chooserDismissed()

    background: Rectangle {
        color: Theme.surface
        radius: 16
        border.color: Theme.titleGroupBorder
    }

    Overlay.modal: Rectangle {
        color: Theme.dimmer
    }

    contentItem: ProvisionalChooser {
        objectName: "sessionChooserSheetContent"
        context: chooser.context
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.App
import Catchboard.Shell

// Leaving a session: the save question, and the overlay while the session syncs to Live. The
// overlay lets the menu be; the menu disables what may not run meanwhile. Each is made the first
// time it shows (MadeOnFirstShow).
Item {
    id: leave

    required property SessionLeaving leaving
    required property WindowContext context

    // Presented while the question is asked; closed without an answer (Cancel, Escape) the
    // session stays as it is. After an answer the question is already gone.
    MadeOnFirstShow {
        shown: leave.context.state.presentedSheets.indexOf("leaveQuestion") >= 0
        delegate: Item {
            PresentedQuestion {
                objectName: "saveSessionQuestion"
                name: "leaveQuestion"
                viewState: leave.context.state
                z: 5
                closePolicy: Popup.CloseOnEscape
                title: leave.leaving.questionTitle
                detail: leave.leaving.questionDetail
                confirmLabel: qsTr("Save…")
                alternativeLabel: qsTr("Don’t Save")
                confirmButton.objectName: "saveBeforeLeavingButton"
                alternativeButton.objectName: "leaveWithoutSavingButton"
                cancelButton.objectName: "cancelLeavingButton"

                onAccepted: leave.leaving.saveBeforeLeaving()
                onAlternativeChosen: leave.leaving.leaveWithoutSaving()
            }
        }
    }

    // Presented while the window waits for the live service; it takes no focus and leaves the
    // menu usable, and nothing but the end of the wait puts it away.
    MadeOnFirstShow {
        shown: leave.context.state.syncingBeforeNew
        delegate: Item {
            SheetPopup {
                id: syncing
                objectName: "syncingOverlay"
                name: "syncingBeforeNew"
                viewState: leave.context.state
                z: 20
                dim: false
                focus: false
                working: true

                background: Rectangle {
                    color: Theme.surfaceRaised
                    radius: Theme.radiusMedium
                    border.color: Theme.titleGroupBorder
                }

                contentItem: RowLayout {
                    spacing: Theme.spacingCozy
                    BusyIndicator {
                        running: syncing.visible
                        Layout.preferredWidth: 32
                        Layout.preferredHeight: 32
                    }
                    Label {
                        objectName: "syncingText"
                        text: leave.leaving.syncingText
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontSizeHeadline
                        color: Theme.textPrimary
                    }
                    Accessible.name: leave.leaving.syncingText
                }
            }
        }
    }
}

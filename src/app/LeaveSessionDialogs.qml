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

    MadeOnFirstShow {
        shown: leave.leaving.questionOpen
        delegate: Item {
            QuestionDialog {
                id: saveQuestion
                objectName: "saveSessionQuestion"
                z: 5
                visible: leave.leaving.questionOpen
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
                // Closed without an answer (Cancel, Escape): the session stays as it is. After an answer
                // the question is already gone.
                onClosed: {
                    if (leave.leaving.questionOpen)
                        leave.leaving.cancelLeaving();
                }
            }
        }
    }

    MadeOnFirstShow {
        shown: leave.context.state.syncingBeforeNew
        delegate: Item {
            Popup {
                id: syncing
                objectName: "syncingOverlay"
                parent: Overlay.overlay
                anchors.centerIn: parent
                z: 20
                modal: false
                dim: false
                closePolicy: Popup.NoAutoClose
                visible: leave.context.state.syncingBeforeNew
                padding: Theme.spacingXLarge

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

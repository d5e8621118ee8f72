import QtQuick
import QtQuick.Controls
import Catchboard.Theme
import Catchboard.App
import Catchboard.Shell

// The window's dialogs: starting from the monitors' current metres, letting an erg join the
// running piece, and the alert "Keelwise Live" with the session store's error, above every
// other surface (the session chooser included), so a refusal is never hidden. Each is made the
// first time it shows (MadeOnFirstShow).
Item {
    id: dialogs

    required property WindowContext context
    required property WindowSheetsModel sheets

    MadeOnFirstShow {
        shown: dialogs.context.state.startFromCurrent
        delegate: Item {
            QuestionDialog {
                objectName: "startFromCurrentDialog"
                z: 5
                visible: dialogs.context.state.startFromCurrent
                title: qsTr("Start from current erg metres?")
                detail: qsTr("Use the connected PM5s’ existing metres and elapsed time. No workout is loaded or reset. Starts immediately. Disconnected entries will be scratched.")
                confirmLabel: qsTr("Start from current metres")
                confirmButton.objectName: "startFromCurrentButton"
                cancelButton.objectName: "cancelStartFromCurrentButton"
                onAccepted: dialogs.sheets.startFromCurrentMetres()
                onRejected: dialogs.context.state.startFromCurrent = false
            }
        }
    }

    MadeOnFirstShow {
        shown: dialogs.sheets.joiningOpen
        delegate: Item {
            QuestionDialog {
                objectName: "joinPieceDialog"
                z: 5
                visible: dialogs.sheets.joiningOpen
                title: qsTr("Join this piece?")
                detail: qsTr("This loads the current piece on this erg. Its existing workout will end; the rower starts when ready.")
                confirmLabel: qsTr("Load piece & join")
                confirmButton.objectName: "joinPieceButton"
                cancelButton.objectName: "cancelJoinPieceButton"
                onAccepted: dialogs.sheets.joinPiece()
                onRejected: dialogs.sheets.cancelJoining()
            }
        }
    }

    MadeOnFirstShow {
        shown: dialogs.sheets.errorOpen
        delegate: Item {
            QuestionDialog {
                objectName: "liveAlert"
                z: 30
                visible: dialogs.sheets.errorOpen
                title: qsTr("Keelwise Live")
                detail: dialogs.sheets.errorText
                confirmLabel: qsTr("OK")
                cancelVisible: false
                confirmButton.objectName: "liveAlertOkButton"
                onAccepted: dialogs.sheets.dismissError()
                onRejected: dialogs.sheets.dismissError()
            }
        }
    }
}

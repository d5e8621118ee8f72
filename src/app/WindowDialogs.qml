import QtQuick
import QtQuick.Controls
import Catchboard.Theme
import Catchboard.App
import Catchboard.Shell

// The window's dialogs: starting from the monitors' current metres, letting an erg join the
// running piece, and the alert "Keelwise Live" with the session store's error, above every
// other surface (the session chooser included), so a refusal is never hidden. Each is presented
// by its name on the window's view state (PresentedQuestion) and made the first time it shows
// (MadeOnFirstShow).
Item {
    id: dialogs

    required property WindowContext context
    required property WindowSheetsModel sheets

    MadeOnFirstShow {
        shown: dialogs.context.state.startFromCurrent
        delegate: Item {
            PresentedQuestion {
                objectName: "startFromCurrentDialog"
                name: "startFromCurrent"
                viewState: dialogs.context.state
                z: 5
                title: qsTr("Start from current erg metres?")
                detail: qsTr("Use the connected PM5s’ existing metres and elapsed time. No workout is loaded or reset. Starts immediately. Disconnected entries will be scratched.")
                confirmLabel: qsTr("Start from current metres")
                confirmButton.objectName: "startFromCurrentButton"
                cancelButton.objectName: "cancelStartFromCurrentButton"
                onAccepted: dialogs.sheets.startFromCurrentMetres()
            }
        }
    }

    // Presented while the view state holds the erg asked to join; Cancel and Escape put it away.
    MadeOnFirstShow {
        shown: dialogs.context.state.presentedSheets.indexOf("joining") >= 0
        delegate: Item {
            PresentedQuestion {
                objectName: "joinPieceDialog"
                name: "joining"
                viewState: dialogs.context.state
                z: 5
                title: qsTr("Join this piece?")
                detail: qsTr("This loads the current piece on this erg. Its existing workout will end; the rower starts when ready.")
                confirmLabel: qsTr("Load piece & join")
                confirmButton.objectName: "joinPieceButton"
                cancelButton.objectName: "cancelJoinPieceButton"
                onAccepted: dialogs.sheets.joinPiece()
            }
        }
    }

    // Presented while the store holds an error; OK and Escape clear it. A second error while it
    // is up replaces the text.
    MadeOnFirstShow {
        shown: dialogs.context.state.presentedSheets.indexOf("liveAlert") >= 0
        delegate: Item {
            PresentedQuestion {
                objectName: "liveAlert"
                name: "liveAlert"
                viewState: dialogs.context.state
                z: 30
                title: qsTr("Keelwise Live")
                detail: dialogs.sheets.errorText
                confirmLabel: qsTr("OK")
                cancelVisible: false
                confirmButton.objectName: "liveAlertOkButton"
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import Catchboard.Theme
import Catchboard.App

// One session window: the root view over the window's context, the menu bar, and the question
// closing the window asks before it would lose work.
ApplicationWindow {
    id: window

    required property WindowContext context

    title: "Keelwise Catchboard"
    width: 1440
    height: 900
    // 1200 × 800 is the content's smallest size; the menu bar comes on top of it.
    minimumWidth: 1200
    minimumHeight: 800 + (menuBar ? menuBar.implicitHeight : 0)
    color: Theme.background

    palette {
        window: Theme.background
        windowText: Theme.textPrimary
        base: Theme.surface
        alternateBase: Theme.surfaceRaised
        text: Theme.textPrimary
        button: Theme.surfaceRaised
        buttonText: Theme.textPrimary
        highlight: Theme.accent
        highlightedText: Theme.background
        placeholderText: Theme.textSecondary
        toolTipBase: Theme.surfaceRaised
        toolTipText: Theme.textPrimary
    }

    menuBar: MenuBar {
        objectName: "menuBar"
        Menu {
            objectName: "fileMenu"
            title: qsTr("&File")
            Action {
                objectName: "newSessionAction"
                text: qsTr("New Session…")
                shortcut: "Ctrl+N"
                enabled: windowFileActions.newSessionEnabled
                onTriggered: windowFileActions.newSession()
            }
            Action {
                objectName: "newWindowAction"
                text: qsTr("New Window")
                shortcut: "Ctrl+Shift+N"
                onTriggered: window.context.openNewWindow()
            }
            Action {
                objectName: "closeSessionAction"
                text: qsTr("Close Session")
                enabled: windowFileActions.closeSessionEnabled
                onTriggered: windowFileActions.closeSession()
            }
            Action {
                objectName: "closeWindowAction"
                text: qsTr("Close Window")
                shortcut: "Ctrl+W"
                enabled: windowFileActions.closeWindowEnabled
                onTriggered: windowFileActions.closeWindow()
            }
            MenuSeparator {}
            Action {
                objectName: "openSessionAction"
                text: qsTr("Open Session…")
                shortcut: "Ctrl+O"
                enabled: windowFileActions.openEnabled
                onTriggered: windowFileActions.open()
            }
            Action {
                objectName: "saveAction"
                text: qsTr("Save")
                shortcut: "Ctrl+S"
                enabled: windowFileActions.saveEnabled
                onTriggered: windowFileActions.save()
            }
            Action {
                objectName: "saveAsAction"
                text: qsTr("Save As…")
                shortcut: "Ctrl+Shift+S"
                enabled: windowFileActions.saveAsEnabled
                onTriggered: windowFileActions.saveAs()
            }
        }
        Menu {
            objectName: "helpMenu"
            title: qsTr("&Help")
            Action {
                objectName: "aboutAction"
                text: qsTr("About Keelwise Catchboard")
                onTriggered: window.context.showAbout()
            }
        }
    }

    // The window's file commands: its own, since each window has its own menu bar, so the
    // window whose menu is used or whose shortcut fires is the focused one.
    SessionFilePanels {
        id: filePanels
        context: window.context
    }

    SessionLeaving {
        id: sessionLeaving
        context: window.context
        panels: filePanels
        window: window
    }

    SessionFileActions {
        id: windowFileActions
        context: window.context
        panels: filePanels
        leaving: sessionLeaving
    }

    RootView {
        anchors.fill: parent
        context: window.context
        fileActions: windowFileActions
    }

    SessionFileDialogs {
        panels: filePanels
    }

    LeaveSessionDialogs {
        context: window.context
        leaving: sessionLeaving
    }

    onClosing: close => {
        if (window.context.closeTitle !== "" && !window.context.closeConfirmed) {
            close.accepted = false;
            closeQuestion.open();
        }
    }

    QuestionDialog {
        id: closeQuestion
        objectName: "closeWindowDialog"
        title: window.context.closeTitle
        detail: window.context.closeDetail
        confirmLabel: window.context.closeConfirmLabel
        confirmButton.objectName: "confirmCloseButton"
        cancelButton.objectName: "cancelCloseButton"

        onAccepted: {
            window.context.confirmClose();
            window.close();
        }
    }
}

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
    minimumWidth: 1200
    minimumHeight: 800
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
                objectName: "newWindowAction"
                text: qsTr("New Window")
                shortcut: "Ctrl+Shift+N"
                onTriggered: window.context.openNewWindow()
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

    RootView {
        anchors.fill: parent
        context: window.context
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

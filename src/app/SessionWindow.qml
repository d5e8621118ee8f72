import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.App
import Catchboard.Shell

// One session window: the root view over the window's context, the menu bar, and the question
// closing the window asks before it would lose work.
ApplicationWindow {
    id: window

    required property WindowContext context

    title: "Keelwise Catchboard"
    // The content opens at 1440 × 900 and keeps at least 1200 × 800; the menu bar comes on top
    // of both.
    width: 1440
    height: 900 + (menuBar ? menuBar.implicitHeight : 0)
    minimumWidth: 1200
    minimumHeight: 800 + (menuBar ? menuBar.implicitHeight : 0)
    color: Theme.background

    palette: Theme.palette

    menuBar: MenuBar {
        objectName: "menuBar"
        Menu {
            id: fileMenu
            objectName: "fileMenu"
            title: qsTr("&File")
            delegate: ShortcutMenuItem {}
            // The entries are made the first time the menu opens; the commands, and so their
            // shortcuts, are there from the start.
            readonly property list<Action> sessionCommands: [
                Action {
                    objectName: "newSessionAction"
                    text: qsTr("New Session…")
                    shortcut: "Ctrl+N"
                    enabled: windowFileActions.newSessionEnabled
                    onTriggered: windowFileActions.newSession()
                },
                Action {
                    objectName: "newWindowAction"
                    text: qsTr("New Window")
                    shortcut: "Ctrl+Shift+N"
                    onTriggered: window.context.openNewWindow()
                },
                Action {
                    objectName: "closeSessionAction"
                    text: qsTr("Close Session")
                    enabled: windowFileActions.closeSessionEnabled
                    onTriggered: windowFileActions.closeSession()
                },
                Action {
                    objectName: "closeWindowAction"
                    text: qsTr("Close Window")
                    shortcut: "Ctrl+W"
                    enabled: windowFileActions.closeWindowEnabled
                    onTriggered: windowFileActions.closeWindow()
                }
            ]
            readonly property list<Action> fileCommands: [
                Action {
                    objectName: "openSessionAction"
                    text: qsTr("Open Session…")
                    shortcut: "Ctrl+O"
                    enabled: windowFileActions.openEnabled
                    onTriggered: windowFileActions.open()
                },
                Action {
                    objectName: "saveAction"
                    text: qsTr("Save")
                    shortcut: "Ctrl+S"
                    enabled: windowFileActions.saveEnabled
                    onTriggered: windowFileActions.save()
                },
                Action {
                    objectName: "saveAsAction"
                    text: qsTr("Save As…")
                    shortcut: "Ctrl+Shift+S"
                    enabled: windowFileActions.saveAsEnabled
                    onTriggered: windowFileActions.saveAs()
                }
            ]
            onAboutToShow: window.fillMenu(fileMenu, [fileMenu.sessionCommands, fileMenu.fileCommands])
        }
        Menu {
            id: helpMenu
            objectName: "helpMenu"
            title: qsTr("&Help")
            delegate: ShortcutMenuItem {}
            readonly property list<Action> commands: [
                Action {
                    objectName: "aboutAction"
                    text: qsTr("About Keelwise Catchboard")
                    onTriggered: window.context.showAbout()
                }
            ]
            onAboutToShow: window.fillMenu(helpMenu, [helpMenu.commands])
        }
    }

    // Gives a menu its entries the first time it opens: each group of commands, a separator
    // between groups. A window whose menus stay shut makes none.
    function fillMenu(menu: Menu, groups: var) {
        if (menu.count > 0)
            return;
        for (let group = 0; group < groups.length; ++group) {
            if (group > 0)
                menu.addItem(menuSeparator.createObject(menu.contentItem));
            const commands = groups[group];
            for (let i = 0; i < commands.length; ++i)
                menu.addAction(commands[i]);
        }
    }

    Component {
        id: menuSeparator
        MenuSeparator {}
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

    // Where the keyboard's focus is, and what it may do.
    KeyboardFocus {}

    RootView {
        anchors.fill: parent
        context: window.context
        fileActions: windowFileActions
    }

    // Qt's own file panel, shown where the desktop offers none, leaves the hover to the window
    // under it, whose tooltips then show over the panel: while a panel is up, this takes it.
    MouseArea {
        objectName: "filePanelHoverGuard"
        anchors.fill: parent
        visible: fileDialogs.item !== null && fileDialogs.item.panelShown
        hoverEnabled: true
        acceptedButtons: Qt.NoButton
    }

    // The save and open panels, made the first time the panels ask for one: Qt's dialogs module
    // comes with them, and the window's first frame does without it.
    MadeFromFile {
        id: fileDialogs
        view: "qrc:/Catchboard/App/SessionFileDialogs.qml"
        properties: ({panels: filePanels})
    }

    Connections {
        target: filePanels
        function onSavePanelRequested() {
            fileDialogs.make().showSavePanel();
        }
        function onOpenPanelRequested() {
            fileDialogs.make().showOpenPanel();
        }
    }

    LeaveSessionDialogs {
        context: window.context
        leaving: sessionLeaving
    }

    onClosing: close => {
        if (window.context.closeTitle !== "" && !window.context.closeConfirmed) {
            close.accepted = false;
            window.context.state.present("closeQuestion");
        }
    }

    PresentedQuestion {
        objectName: "closeWindowDialog"
        name: "closeQuestion"
        viewState: window.context.state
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

    // A menu's entry for one of its actions: the title, and at the right the action's shortcut,
    // which Qt's own menus leave out. Named "<action>Item", its shortcut "<action>Shortcut".
    component ShortcutMenuItem: MenuItem {
        id: entry

        readonly property string shortcutText: entry.action && entry.action.shortcut ? String(entry.action.shortcut) : ""

        objectName: entry.action ? entry.action.objectName + "Item" : ""
        contentItem: RowLayout {
            spacing: Theme.spacing * 2
            Label {
                Layout.fillWidth: true
                text: entry.text
                textFormat: Text.PlainText
                color: entry.enabled ? Theme.textPrimary : Theme.disabledText
            }
            Label {
                objectName: entry.action ? entry.action.objectName + "Shortcut" : ""
                visible: text !== ""
                text: entry.shortcutText
                textFormat: Text.PlainText
                color: entry.enabled ? Theme.textSecondary : Theme.disabledText
            }
        }
    }
}

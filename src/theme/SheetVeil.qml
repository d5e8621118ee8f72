import QtQuick
import QtQuick.Controls
import Catchboard.Theme

// What lies under a sheet: the window dimmed, taking every click, wheel turn and hover, so
// nothing behind the sheet answers the pointer while it is up (a tooltip behind it included).
// The window's menu bar stays clear of it: its commands stay usable while a sheet is up, and
// each command is enabled or not by the window's own rules. A sheet sets it as its popup's
// `Overlay.modeless` and is not modal to Qt, which would take the menu bar's clicks as well.
Item {
    id: veil

    readonly property real menuBarHeight: ApplicationWindow.menuBar ? ApplicationWindow.menuBar.height : 0

    Rectangle {
        objectName: "sheetVeil"
        anchors.fill: parent
        anchors.topMargin: veil.menuBarHeight
        color: Theme.dimmer

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: wheel => wheel.accepted = true
        }
    }
}

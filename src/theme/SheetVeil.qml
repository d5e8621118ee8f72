import QtQuick
import QtQuick.Controls
import Catchboard.Theme

// What lies under a sheet or a dialog: the window dimmed, taking every click, wheel turn and
// hover, so nothing behind the surface answers the pointer while it is up (a tooltip behind it
// included). A sheet's veil leaves the window's menu bar clear: its commands stay usable while
// a sheet is up, each enabled or not by the window's own rules; such a sheet sets the veil as
// its popup's `Overlay.modeless` and is not modal to Qt, which would take the menu bar's clicks
// as well. A dialog that keeps the whole window from the pointer is modal and sets the veil,
// with `clearsMenuBar` off, as its `Overlay.modal`.
Item {
    id: veil

    property bool clearsMenuBar: true
    readonly property real menuBarHeight: clearsMenuBar && ApplicationWindow.menuBar ? ApplicationWindow.menuBar.height : 0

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

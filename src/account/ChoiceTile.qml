import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme

// A tile of the session chooser: its symbol above its title, on its colour at 8 % in a rounded
// rectangle with a border of the colour at 40 %; the whole tile is the click target.
AbstractButton {
    id: tile

    required property string title
    required property string symbol
    required property color tint

    Layout.fillWidth: true
    Layout.preferredWidth: 1 // tiles in a row share it equally
    implicitHeight: 100
    opacity: enabled ? 1 : 0.4
    Accessible.name: title
    focusPolicy: Qt.StrongFocus

    background: Rectangle {
        radius: 12
        color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, tile.down ? 0.16 : 0.08)
        border.color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, tile.visualFocus ? 0.9 : 0.4)
        border.width: 1
    }
    contentItem: Item {
        ColumnLayout {
            anchors.centerIn: parent
            spacing: 12
            SymbolIcon {
                Layout.alignment: Qt.AlignHCenter
                symbol: tile.symbol
                size: 27
                color: tile.tint
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: tile.title
                font.pixelSize: Theme.fontSizeHeadline
                font.bold: true
                color: Theme.textPrimary
            }
        }
    }
}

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
    opacity: enabled ? 1 : Theme.opacityMuted
    Accessible.name: title
    focusPolicy: Qt.StrongFocus

    background: Rectangle {
        radius: Theme.radiusMedium
        color: Theme.tint(tile.tint, tile.down ? Theme.opacitySelected : Theme.opacityRest)
        border.color: Theme.tint(tile.tint, tile.visualFocus ? Theme.opacityEmphasis : Theme.opacityMuted)
        border.width: Theme.borderWidth
    }
    contentItem: Item {
        ColumnLayout {
            anchors.centerIn: parent
            spacing: Theme.spacing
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

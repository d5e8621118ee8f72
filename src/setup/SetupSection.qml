import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme

// A section card of the race settings step: its title with a symbol, then its content.
Rectangle {
    id: section

    required property string title
    required property string symbol
    default property alias content: column.data

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 32
    radius: 10
    color: Theme.sectionFill
    border.color: Theme.sectionBorder
    border.width: 1

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 14

        RowLayout {
            spacing: 6
            SymbolIcon {
                symbol: section.symbol
                size: Theme.fontSizeHeadline
            }
            Label {
                text: section.title
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSizeHeadline
                font.bold: true
                color: Theme.textPrimary
            }
        }
    }
}

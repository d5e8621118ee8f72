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
    radius: Theme.radius
    color: Theme.sectionFill
    border.color: Theme.sectionBorder
    border.width: Theme.borderWidth

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        spacing: Theme.spacingCozy

        RowLayout {
            spacing: Theme.spacingCompact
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

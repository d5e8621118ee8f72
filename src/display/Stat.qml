import QtQuick
import QtQuick.Layouts
import Catchboard.Theme

// A large value over a small spaced label.
ColumnLayout {
    id: stat

    property string value
    property string label
    property bool compact: false
    property string namePrefix: ""

    spacing: 5

    Text {
        objectName: stat.namePrefix + "Value"
        text: stat.value
        textFormat: Text.PlainText
        font.family: Theme.monospacedFontFamily
        font.pixelSize: stat.compact ? 28 : 38
        font.bold: true
        color: Theme.textPrimary
    }
    Text {
        objectName: stat.namePrefix + "Label"
        text: stat.label
        font.pixelSize: stat.compact ? 12 : 15
        font.weight: Font.DemiBold
        font.letterSpacing: stat.compact ? 1 : 2
        color: Theme.textSecondary
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme

// One line of the result board's grid: six columns at the board's widths. With `titles` it is
// the title line, every cell in the caption style.
RowLayout {
    id: line

    property bool titles: false
    property string place
    property bool leads: false
    property string name
    property string strokeMatch
    property string teamName
    property string metres
    property string pace
    property string rate
    property string result
    property bool finished: false

    spacing: Theme.boardColumnSpacing

    component Cell: Label {
        textFormat: Text.PlainText
        maximumLineCount: 1
        font.family: line.titles ? Theme.fontFamily : Theme.monospacedFontFamily
        font.pixelSize: line.titles ? Theme.fontSizeCaption : Theme.fontSizeBoard
        font.weight: line.titles ? Font.DemiBold : Font.Medium
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Math.floor(font.pixelSize * Theme.boardMinimumFontScale)
        color: line.titles ? Theme.textSecondary : Theme.textPrimary
    }

    Cell {
        objectName: "place"
        Layout.preferredWidth: Theme.boardPlaceWidth
        horizontalAlignment: Text.AlignHCenter
        text: line.place
        color: line.titles || !line.leads ? Theme.textSecondary : Theme.cyan
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.minimumWidth: Theme.boardBoatMinimumWidth
        spacing: Theme.spacingTight

        Cell {
            objectName: "name"
            Layout.fillWidth: true
            text: line.name
            elide: Text.ElideRight
            fontSizeMode: Text.FixedSize
            font.family: Theme.fontFamily
            font.pixelSize: line.titles ? Theme.fontSizeCaption : Theme.fontSizeHeadline
            font.weight: Font.DemiBold
        }
        Cell {
            objectName: "strokeMatch"
            visible: !line.titles && line.strokeMatch !== ""
            text: line.strokeMatch
            fontSizeMode: Text.FixedSize
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSizeCaption
            font.weight: Font.Normal
            color: Theme.cyan
        }
        Cell {
            objectName: "teamName"
            visible: !line.titles && line.teamName !== ""
            Layout.fillWidth: true
            text: line.teamName
            elide: Text.ElideRight
            fontSizeMode: Text.FixedSize
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSizeCaption
            font.weight: Font.Normal
            color: Theme.textSecondary
        }
    }

    Cell {
        objectName: "metres"
        Layout.preferredWidth: Theme.boardMetresWidth
        horizontalAlignment: Text.AlignRight
        text: line.metres
    }
    Cell {
        objectName: "pace"
        Layout.preferredWidth: Theme.boardPaceWidth
        horizontalAlignment: Text.AlignRight
        text: line.pace
    }
    Cell {
        objectName: "rate"
        Layout.preferredWidth: Theme.boardRateWidth
        horizontalAlignment: Text.AlignRight
        text: line.rate
    }
    Cell {
        objectName: "result"
        Layout.preferredWidth: Theme.boardResultWidth
        horizontalAlignment: Text.AlignRight
        text: line.result
        font.family: Theme.fontFamily
        font.pixelSize: line.titles ? Theme.fontSizeCaption : Theme.fontSizeCallout
        font.weight: Font.DemiBold
        color: line.titles || !line.finished ? Theme.textSecondary : Theme.textPrimary
    }
}

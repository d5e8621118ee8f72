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

    // A cell in the board's figures, which shrink a little rather than wrap; a title cell in
    // the caption style.
    component Cell: Label {
        property bool caption: false

        textFormat: Text.PlainText
        maximumLineCount: 1
        font.family: caption ? Theme.fontFamily : Theme.monospacedFontFamily
        font.pixelSize: caption ? Theme.fontSizeCaption : Theme.fontSizeBoard
        font.weight: caption ? Font.DemiBold : Font.Medium
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Math.floor(font.pixelSize * Theme.boardMinimumFontScale)
        color: caption ? Theme.textSecondary : Theme.textPrimary
    }

    Cell {
        caption: line.titles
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
        caption: line.titles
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
        caption: line.titles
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
        caption: line.titles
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
        caption: line.titles
        objectName: "metres"
        Layout.preferredWidth: Theme.boardMetresWidth
        horizontalAlignment: Text.AlignRight
        text: line.metres
    }
    Cell {
        caption: line.titles
        objectName: "pace"
        Layout.preferredWidth: Theme.boardPaceWidth
        horizontalAlignment: Text.AlignRight
        text: line.pace
    }
    Cell {
        caption: line.titles
        objectName: "rate"
        Layout.preferredWidth: Theme.boardRateWidth
        horizontalAlignment: Text.AlignRight
        text: line.rate
    }
    Cell {
        caption: line.titles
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

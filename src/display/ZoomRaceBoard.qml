pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Catchboard.Theme
import Catchboard.Display

// The course board: the leading boats on a metre window that follows them, under a distance
// scale whose metres fall on the same x as in every lane.
Item {
    id: board

    required property RaceDisplayModel display
    property bool reduceMotion: false

    // The rows that fit wholly on the board, and their sizes, come from the model.
    readonly property real rowHeight: display.course.rowHeight
    readonly property real fontSize: display.course.titleFont
    onHeightChanged: display.course.courseHeight = height
    Component.onCompleted: display.course.courseHeight = height

    Column {
        anchors.fill: parent
        spacing: Theme.spacingSnug

        // The distance scale.
        Item {
            objectName: "distanceScale"
            width: parent.width
            height: 56
            Accessible.role: Accessible.Graphic
            Accessible.name: board.display.course.scaleAccessibleName
            readonly property real usable: Math.max(width - 160, 1)
            // Like the board's rows, the scale is built only while the board is on show: hidden,
            // it followed the leaders' window and rebuilt its marks whenever their count moved.
            Repeater {
                model: board.display.zoomEnabled ? board.display.course.scaleFractions.length : 0
                Item {
                    id: tick
                    required property int index
                    readonly property real tickX: board.display.course.scaleFractions[index] * parent.usable + 80
                    Rectangle { x: tick.tickX - 0.5; y: 32; width: 1; height: 20; color: Theme.rulerMajor }
                    Text {
                        x: tick.tickX - width / 2; y: 14 - height / 2
                        text: board.display.course.scaleLabels[tick.index] ?? ""
                        textFormat: Text.PlainText
                        font.pixelSize: 18; font.weight: Font.DemiBold
                        color: Theme.white
                    }
                }
            }
        }

        ListView {
            id: list
            objectName: "courseBoard"
            width: parent.width
            height: parent.height - 66
            spacing: Theme.spacingSnug
            clip: true
            interactive: contentHeight > height
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            // Hidden behind the lane list, the board's rows would still lay out their texts on
            // every reading: they are built only while the board is on show.
            model: board.display.zoomEnabled ? board.display.course.courseBoats : null

            delegate: Rectangle {
                id: boatRow
                required property int index
                required property string boatId
                required property color boatColor
                required property string boardTitle
                required property string boardMetres
                required property string boardSplit
                required property string boardRate
                required property string boardStatus
                required property string longName
                required property real courseFraction

                objectName: "courseRow:" + boatId
                width: list.width
                height: board.rowHeight
                radius: Theme.radiusLarge
                color: Theme.tint(boatColor, Theme.opacityTint)

                Column {
                    anchors.fill: parent
                    anchors.leftMargin: Theme.spacingLarge; anchors.rightMargin: Theme.spacingLarge
                    anchors.topMargin: Math.min(0.08 * board.rowHeight, 20)
                    anchors.bottomMargin: Math.min(0.08 * board.rowHeight, 20)
                    spacing: Math.min(0.04 * board.rowHeight, 12)

                    Item {
                        width: parent.width; height: title.implicitHeight
                        Text {
                            id: title
                            objectName: "courseTitle:" + boatRow.boatId
                            width: parent.width - metresText.implicitWidth - 12
                            text: boatRow.boardTitle
                            textFormat: Text.PlainText
                            color: boatRow.boatColor
                            font.pixelSize: board.fontSize; font.bold: true
                            fontSizeMode: Text.HorizontalFit; minimumPixelSize: 0.6 * board.fontSize
                            elide: Text.ElideRight
                        }
                        Text {
                            id: metresText
                            anchors.right: parent.right
                            text: boatRow.boardMetres
                            textFormat: Text.PlainText
                            color: Theme.textPrimary
                            font.family: Theme.monospacedFontFamily
                            font.pixelSize: board.fontSize; font.bold: true
                        }
                    }
                    Item {
                        width: parent.width; height: detail.implicitHeight
                        Row {
                            id: detail
                            spacing: Theme.spacingXLarge
                            // Two texts that stay: a list of the texts as the model would
                            // build both anew whenever the split or the rate moves.
                            Repeater {
                                model: 2
                                Text {
                                    required property int index
                                    text: index === 0 ? boatRow.boardSplit : boatRow.boardRate
                                    textFormat: Text.PlainText
                                    color: Theme.textSecondary
                                    font.family: Theme.monospacedFontFamily
                                    font.pixelSize: 0.65 * board.fontSize; font.weight: Font.DemiBold
                                }
                            }
                        }
                        Text {
                            anchors.right: parent.right
                            text: boatRow.boardStatus
                            textFormat: Text.PlainText
                            color: Theme.textSecondary
                            font.pixelSize: 0.65 * board.fontSize; font.weight: Font.DemiBold
                        }
                    }
                    // The lane: 60 pt before the window's start, so it lines up with the scale.
                    Item {
                        id: track
                        objectName: "courseTrack:" + boatRow.boatId
                        width: parent.width; height: 36
                        readonly property real usable: Math.max(width - 120, 1)
                        property real shownFraction: boatRow.courseFraction
                        Behavior on shownFraction {
                            enabled: !board.reduceMotion
                            NumberAnimation { duration: Theme.boatGlideMs; easing.type: Easing.Linear }
                        }
                        Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 3; radius: 1.5; color: Theme.laneTrack }
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: track.shownFraction * track.usable + 60; height: 6; radius: 3
                            color: Theme.tint(boatRow.boatColor, Theme.opacityBar)
                        }
                        Rectangle {
                            visible: board.display.course.courseFinishShown
                            x: board.display.course.courseFinishFraction * track.usable + 60
                            width: 3; height: 36; color: Theme.white
                        }
                        RowingShell {
                            objectName: "courseBoat:" + boatRow.boatId
                            anchors.verticalCenter: parent.verticalCenter
                            x: track.shownFraction * track.usable + 60 - 64
                            width: 74; height: 28
                            color: boatRow.boatColor
                        }
                    }
                    ScrollView {
                        visible: boatRow.longName !== ""
                        width: parent.width; height: 30
                        ToolTip.text: boatRow.longName
                        Text {
                            width: boatRow.width - 40
                            text: boatRow.longName
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.fontSizeCaption; color: Theme.textSecondary
                        }
                    }
                }
            }
        }
    }

    Text {
        visible: list.count === 0
        anchors.centerIn: parent
        padding: Theme.emptyStatePadding
        text: qsTr("Select rowers or enable a pace boat to zoom in.")
        color: Theme.textSecondary
        font.pixelSize: Theme.fontSizeBody
    }
}

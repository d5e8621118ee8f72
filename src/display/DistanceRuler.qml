pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Catchboard.Theme
import Catchboard.Display

// The shared distance ruler over the lanes: the labels, the baseline with its ticks and the
// finish, the leader's triangle and the checkered flag, all placed by the display model for the
// width it is given. The labels lie under the lines, the marker and the flag on top.
Item {
    id: ruler

    required property RaceDisplayModel display
    property bool reduceMotion: false

    implicitHeight: 60
    Accessible.role: Accessible.Graphic
    Accessible.name: display.ruler.rulerAccessibleName

    Item {
        id: canvas
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingGiant
        anchors.rightMargin: Theme.spacingLarge
        onWidthChanged: ruler.display.ruler.rulerWidth = width
        Component.onCompleted: ruler.display.ruler.rulerWidth = width

        Repeater {
            model: ruler.display.ruler.labelPositions.length
            Text {
                required property int index
                objectName: "rulerLabel:" + index
                x: ruler.display.ruler.labelPositions[index] - width / 2
                y: 14 - height / 2
                text: ruler.display.ruler.labelTexts[index] ?? ""
                textFormat: Text.PlainText
                font.family: Theme.monospacedFontFamily
                font.pixelSize: Theme.fontSizeTitle2
                font.weight: Font.DemiBold
                color: Theme.rulerLabel
            }
        }
        Text {
            objectName: "rulerEndLabel"
            x: ruler.display.ruler.endLabelRight - width
            y: 14 - height / 2
            text: ruler.display.ruler.endLabel
            textFormat: Text.PlainText
            font.family: Theme.monospacedFontFamily
            font.pixelSize: Theme.fontSizeTitle2
            font.weight: Font.DemiBold
            color: Theme.rulerLabel
        }

        // The baseline from the start to the finish, 2 pt on y = 38.
        Rectangle {
            objectName: "rulerBaseline"
            x: 32; y: 37
            width: Math.max(ruler.display.ruler.finishX - 32, 0); height: 2
            color: Theme.rulerMajor
        }
        Repeater {
            model: ruler.display.ruler.minorTicks
            Rectangle { required property real modelData; x: modelData - 0.5; y: 38; width: 1; height: 7; color: Theme.rulerMinor }
        }
        // Every fifth tick and the finish.
        Repeater {
            model: ruler.display.ruler.majorTicks
            Rectangle { required property real modelData; x: modelData - 1; y: 38; width: 2; height: 14; color: Theme.rulerMajor }
        }

        // The leader's triangle, its tip on the baseline's side: through (x − 12, 28), (x + 12, 28)
        // and (x, 42). It glides with the leading boat.
        Shape {
            id: marker
            objectName: "rulerMarker"
            property real tipX: ruler.display.ruler.markerX
            readonly property color fill: ruler.display.ruler.leaderColor
            Behavior on tipX {
                enabled: !ruler.reduceMotion
                NumberAnimation { duration: Theme.boatGlideMs; easing.type: Easing.Linear }
            }
            anchors.fill: parent
            ShapePath {
                strokeWidth: -1
                fillColor: marker.fill
                startX: marker.tipX - 12; startY: 28
                PathLine { x: marker.tipX + 12; y: 28 }
                PathLine { x: marker.tipX; y: 42 }
                PathLine { x: marker.tipX - 12; y: 28 }
            }
        }

        // The checkered flag: two columns of three 6 pt squares, white on top on the left.
        Grid {
            objectName: "rulerFlag"
            x: ruler.display.ruler.flagLeft; y: 32
            columns: 2
            Repeater {
                model: 6
                Rectangle {
                    required property int index
                    objectName: "rulerFlagSquare:" + index
                    width: 6; height: 6
                    color: (Math.floor(index / 2) + index) % 2 === 0 ? Theme.rulerFlagLight : Theme.rulerFlagDark
                }
            }
        }
    }
}

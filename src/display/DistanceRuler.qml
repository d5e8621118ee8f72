pragma ComponentBehavior: Bound
import QtQuick
import Catchboard.Theme
import Catchboard.Display

// The shared distance ruler over the lanes: ticks, labels, the finish and the leader's marker,
// all placed by the display model for the width it is given.
Item {
    id: ruler

    required property RaceDisplayModel display
    property bool reduceMotion: false

    implicitHeight: 60
    Accessible.role: Accessible.Graphic
    Accessible.name: display.rulerAccessibleName

    Item {
        id: canvas
        anchors.fill: parent
        anchors.leftMargin: 40
        anchors.rightMargin: 20
        onWidthChanged: ruler.display.rulerWidth = width
        Component.onCompleted: ruler.display.rulerWidth = width

        Repeater {
            model: ruler.display.minorTicks
            Rectangle { required property real modelData; x: modelData; y: 46; width: 1; height: 7; color: Qt.rgba(1, 1, 1, 0.35) }
        }
        Repeater {
            model: ruler.display.majorTicks
            Rectangle { required property real modelData; x: modelData; y: 39; width: 1.5; height: 14; color: Qt.rgba(1, 1, 1, 0.7) }
        }
        Repeater {
            model: ruler.display.labelPositions.length
            Text {
                required property int index
                x: ruler.display.labelPositions[index] - width / 2; y: 16
                text: ruler.display.labelTexts[index] ?? ""
                textFormat: Text.PlainText
                font.family: Theme.monospacedFontFamily
                font.pixelSize: 11
                color: Theme.textSecondary
            }
        }
        Text {
            x: ruler.display.endLabelRight - width; y: 0
            text: ruler.display.endLabel
            textFormat: Text.PlainText
            font.family: Theme.monospacedFontFamily
            font.pixelSize: 12; font.bold: true
            color: Theme.textPrimary
        }
        // The leader's marker glides with the leading boat.
        Rectangle {
            objectName: "rulerMarker"
            property real tipX: ruler.display.markerX
            Behavior on tipX {
                enabled: !ruler.reduceMotion
                NumberAnimation { duration: Theme.boatGlideMs; easing.type: Easing.Linear }
            }
            x: tipX - 6; y: 53
            width: 12; height: 7; radius: 2
            color: ruler.display.leaderColor
        }
    }
}

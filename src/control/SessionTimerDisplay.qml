pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Control
import Catchboard.Shell

// The header's six-digit seven-segment clock with its caption.
Rectangle {
    id: display

    required property WindowContext context
    readonly property SessionTimerModel model: timer
    readonly property color accent: timer.warm ? Theme.orange : Theme.cyan
    // A lit segment's colour. The reading changes ten times a second while the clock runs; held
    // here, the colour changes only when the clock starts, stops or warms, so the 42 segments
    // and the colons look again only at the digits that moved.
    readonly property color lit: timer.active ? display.accent : Theme.segmentOff

    implicitWidth: stack.implicitWidth + 24
    implicitHeight: stack.implicitHeight + 16
    radius: 7
    color: Theme.timerPlate
    border.color: Theme.timerBorder
    border.width: Theme.borderWidth
    Accessible.role: Accessible.StaticText
    Accessible.name: timer.accessibleName

    SessionTimerModel {
        id: timer
        context: display.context
    }

    ColumnLayout {
        id: stack
        anchors.centerIn: parent
        spacing: Theme.spacingTight

        Text {
            objectName: "timerLabel"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: 10
            text: timer.label
            textFormat: Text.PlainText
            font.family: Theme.monospacedFontFamily
            font.pixelSize: 9
            font.weight: Font.DemiBold
            font.letterSpacing: 2
            color: timer.active ? display.accent : Theme.timerIdle
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }

        // Six digit cells 20 × 35 at x = i × 25 + (i div 2) × 12, and the two colons.
        Item {
            objectName: "timerDigits"
            id: cells
            property string digits: timer.digits
            // Read from the model once a reading, not once a cell.
            readonly property list<int> masks: timer.masks
            implicitWidth: 174
            implicitHeight: 35

            // The cells stay while their number does: the list itself as the model would rebuild
            // all six, with their 42 segments, every time the clock moves.
            Repeater {
                model: cells.masks.length
                delegate: Item {
                    id: digit
                    required property int index
                    // Changes, and wakes the cell's segments, only when this cell's digit does.
                    readonly property int modelData: cells.masks[index] ?? 0
                    x: index * 25 + Math.floor(index / 2) * 12
                    width: 20
                    height: 35
                    // Segment rectangles in bit order: top, upper right, lower right, bottom,
                    // lower left, upper left, middle.
                    Repeater {
                        model: [[3, 0, 14, 3], [17, 3, 3, 13], [17, 19, 3, 13], [3, 32, 14, 3],
                                [0, 19, 3, 13], [0, 3, 3, 13], [3, 16, 14, 3]]
                        delegate: Rectangle {
                            required property int index
                            required property var modelData
                            x: modelData[0]
                            y: modelData[1]
                            width: modelData[2]
                            height: modelData[3]
                            radius: 1
                            color: digit.modelData & (1 << index) ? display.lit : Theme.segmentOff
                        }
                    }
                }
            }
            Repeater {
                model: [[51, 10], [51, 23], [113, 10], [113, 23]]
                delegate: Rectangle {
                    required property var modelData
                    x: modelData[0]
                    y: modelData[1]
                    width: 3
                    height: 3
                    radius: 1.5
                    color: display.lit
                }
            }
        }
    }
}

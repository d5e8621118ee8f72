import QtQuick
import QtQuick.Shapes
import Catchboard.Theme

// A lane track on its own: distance marks, the track, the progress bar, the finish flag and the
// gliding boat. The marks come from the session screen's model as shares of the track.
Item {
    id: lane

    property real progress: 0
    property color color: Theme.cyan
    property bool compact: false
    property bool reduceMotion: false
    property list<real> markFractions: []
    property list<bool> markFull: []
    property string accessibleLabel: ""

    readonly property real track: Math.max(width - 144, 0)
    readonly property real clamped: Math.min(Math.max(progress, 0), 1)
    property real shownProgress: clamped
    Behavior on shownProgress {
        enabled: !lane.reduceMotion
        NumberAnimation { duration: Theme.boatGlideMs; easing.type: Easing.Linear }
    }

    implicitHeight: compact ? 22 : 32
    Accessible.role: Accessible.ProgressBar
    Accessible.name: accessibleLabel

    // All marks as one stroked path.
    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: Theme.courseMark
            strokeWidth: 2
            fillColor: Theme.transparent
            PathMultiline {
                paths: {
                    const lines = [];
                    const bottom = lane.compact ? 19 : 29;
                    for (let i = 0; i < lane.markFractions.length; ++i) {
                        const x = lane.markFractions[i] * lane.track + 32;
                        const inset = lane.markFull[i] ? 0 : 5;
                        lines.push([Qt.point(x, 3 + inset), Qt.point(x, bottom - inset)]);
                    }
                    return lines;
                }
            }
        }
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width; height: 5; radius: 2.5
        color: Theme.courseTrack
    }
    Rectangle {
        objectName: "boatLaneBar"
        anchors.verticalCenter: parent.verticalCenter
        width: lane.clamped * lane.track + 32; height: 6; radius: 3
        color: Theme.tint(lane.color, Theme.opacityBar)
    }
    SymbolIcon {
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        symbol: "flag.checkered"
        color: Theme.courseFinish
    }
    RowingShell {
        anchors.verticalCenter: parent.verticalCenter
        width: lane.compact ? 48 : 64
        height: lane.compact ? 20 : 26
        x: Math.max(lane.track * lane.shownProgress, 0) + 32 - 0.96 * width
        color: lane.color
    }
}

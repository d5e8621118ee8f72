import QtQuick
import Catchboard.Theme

// A row's lane: the track, the progress bar, the checkered finish and the boat. The bar and the
// boat follow one animated progress value, so a reading every 0.1 s is one linear glide on the
// render thread's animation driver, with no script per frame.
Item {
    id: lane

    property real progress: 0          // 0…1, clamped by the model
    property color color: Theme.cyan
    property color trackColor: Theme.laneTrack
    property real boatWidth: 64
    property real boatHeight: 24
    property real fullness: 0
    property real flagCell: 5
    property bool reduceMotion: false

    readonly property real track: Math.max(width - 144, 0)
    property real shownProgress: progress
    Behavior on shownProgress {
        enabled: !lane.reduceMotion
        NumberAnimation { duration: Theme.boatGlideMs; easing.type: Easing.Linear }
    }

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width; height: 3; radius: 1.5
        color: lane.trackColor
    }
    Rectangle {
        id: bar
        objectName: "laneBar"
        anchors.verticalCenter: parent.verticalCenter
        width: lane.shownProgress * lane.track + 32; height: 6; radius: 3
        color: Theme.tint(lane.color, Theme.opacityBar)
    }
    // The finish flag: four rows of two squares, alternating.
    Grid {
        x: lane.track + 32 - lane.flagCell
        y: 0
        columns: 2
        Repeater {
            model: 8
            Rectangle {
                required property int index
                width: lane.flagCell; height: lane.flagCell
                color: (Math.floor(index / 2) + index) % 2 === 0 ? Theme.flagLight : Theme.flagDark
            }
        }
    }
    RowingShell {
        objectName: "laneBoat"
        anchors.verticalCenter: parent.verticalCenter
        // The bow 4 % of the boat past the bar's end. Anchored, the boat follows the bar's
        // animated width without a script of its own at every animation step.
        anchors.right: bar.right
        anchors.rightMargin: -0.04 * width
        width: lane.boatWidth; height: lane.boatHeight
        color: lane.color
        fullness: lane.fullness
    }
}

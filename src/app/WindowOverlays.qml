import QtQuick
import QtQuick.Controls
import Catchboard.Theme
import Catchboard.App
import Catchboard.Display

// The layers over a session window's content and the window's reactions: the race countdown,
// which takes the pointer while the count runs except over the race control panel (its back
// actions stay within reach) and lets every click through during the start signal. The syncing
// overlay belongs to leaving a session (LeaveSessionDialogs).
Item {
    id: overlays

    required property WindowContext context
    // The race control panel, whose clicks pass through the countdown.
    property Item passThrough: null
    readonly property WindowReactions reactions: windowReactions

    WindowReactions {
        id: windowReactions
        context: overlays.context
    }

    Item {
        id: countdownLayer
        objectName: "countdownLayer"
        anchors.fill: parent
        visible: windowReactions.countdownShown

        MouseArea {
            objectName: "countdownBlocker"
            anchors.fill: parent
            enabled: windowReactions.countdownBlocksInput
            acceptedButtons: Qt.AllButtons
            onPressed: mouse => {
                const panel = overlays.passThrough;
                if (panel && panel.visible && panel.contains(panel.mapFromItem(countdownLayer, mouse.x, mouse.y)))
                    mouse.accepted = false;
            }
            onWheel: wheel => wheel.accepted = true
        }

        RaceCountdown {
            objectName: "countdownSlot"
            anchors.fill: parent
            number: windowReactions.countdownNumber
            go: windowReactions.showGo
            onCancelRequested: windowReactions.cancelStart()
        }
    }
}

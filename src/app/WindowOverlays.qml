import QtQuick
import QtQuick.Controls
import Catchboard.Theme
import Catchboard.App
import Catchboard.Display
import Catchboard.Shell

// The layers over a session window's content and the window's reactions: the race countdown,
// which takes every click and the hover while the count runs (its own "Cancel start" is the way
// back; nothing under the veil shows a tooltip or a hovered look) and lets every click through
// during the start signal. The syncing overlay belongs to leaving a session (LeaveSessionDialogs).
Item {
    id: overlays

    required property WindowContext context
    readonly property WindowReactions reactions: windowReactions

    WindowReactions {
        id: windowReactions
        context: overlays.context
    }

    // Made the first time a countdown runs and kept from then on: a window may never start a
    // race, and its launch need not build the count.
    MadeOnFirstShow {
        shown: windowReactions.countdownShown
        delegate: Item {
            objectName: "countdownLayer"
            anchors.fill: parent
            visible: windowReactions.countdownShown

            MouseArea {
                objectName: "countdownBlocker"
                anchors.fill: parent
                enabled: windowReactions.countdownBlocksInput
                acceptedButtons: Qt.AllButtons
                hoverEnabled: true
                onWheel: wheel => wheel.accepted = true
            }

            RaceCountdown {
                objectName: "countdownSlot"
                anchors.fill: parent
                context: overlays.context
                number: windowReactions.countdownNumber
                go: windowReactions.showGo
                onCancelRequested: windowReactions.cancelStart()
            }
        }
    }
}

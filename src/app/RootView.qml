pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.App
import Catchboard.Control
import Catchboard.Display
import Catchboard.Shell

// The whole content of a session window, back to front: the background, the header block, the
// status strip and the content area, the caption inset at the bottom, and the overlays. The
// pieces each come from their own view; this view places them.
Item {
    id: root

    required property WindowContext context
    // The window's file commands, for the views that save, open or leave a session.
    property SessionFileActions fileActions: null

    HeaderModel {
        id: header
        context: root.context
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        spacing: Theme.spacingSnug

        HeaderBlock {
            id: headerBlock
            Layout.fillWidth: true
            context: root.context
            model: header
        }

        // The race status strip.
        RaceStatusStrip {
            objectName: "statusStripSlot"
            Layout.fillWidth: true
            context: root.context
            controlsVisible: header.controlsVisible
        }

        // The content area: a group workout's queue on the left (or the button that brings it
        // back), then the lanes and course view.
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            // No spacing of the row's own: the queue's slot and its button each carry the gap
            // after them, so the gap comes and goes with the sliding queue instead of jumping.
            spacing: 0

            // The queue slides in from the window's left edge and out again, easing in and out as
            // the lanes do, while the lanes give it room.
            Item {
                id: queueSlot
                objectName: "workoutQueueSlot"
                readonly property real queueWidth: 240
                // 0: out of the window, 1: all in.
                property real reveal: contentArea.model.workoutQueueShown ? 1 : 0
                Behavior on reveal {
                    NumberAnimation {
                        duration: Theme.rowMoveMs
                        easing.type: Easing.BezierSpline
                        easing.bezierCurve: Theme.easeInOut
                    }
                }
                visible: reveal > 0
                clip: true
                Layout.fillHeight: true
                Layout.preferredWidth: (queueWidth + Theme.spacing) * reveal

                // Made the first time the queue shows and kept from then on: a window that shows
                // no queue (every race, and the chooser at launch) does not build one, nor load
                // the queue's files and the workout screens they name.
                MadeFromFile {
                    id: queueSidebar
                    x: queueSlot.width - Theme.spacing - width
                    width: queueSlot.queueWidth
                    height: queueSlot.height
                    shown: contentArea.model.workoutQueueShown
                    view: "qrc:/Catchboard/Workouts/WorkoutQueueSidebar.qml"
                    properties: ({objectName: "workoutQueueSidebar", context: root.context})
                }

                Connections {
                    target: queueSidebar.item
                    function onCollapse() {
                        contentArea.model.hideWorkoutQueue();
                    }
                }
            }

            // Made the first time a hidden queue can be brought back and kept from then on: only a
            // group workout has a queue.
            MadeOnFirstShow {
                shown: contentArea.model.showQueueButtonShown
                delegate: ToolButton {
                    objectName: "showWorkoutQueueButton"
                    visible: contentArea.model.showQueueButtonShown
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 30
                    Layout.preferredHeight: 30
                    Layout.rightMargin: Theme.spacing
                    padding: 0
                    contentItem: SymbolIcon { symbol: "sidebar.left" }
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Show workout queue")
                    Accessible.name: qsTr("Show workout queue")
                    onClicked: contentArea.model.showWorkoutQueue()
                }
            }

            ContentArea {
                id: contentArea
                objectName: "contentSlot"
                Layout.fillWidth: true
                Layout.fillHeight: true
                context: root.context
                controlsVisible: header.controlsVisible
            }
        }

        // The announcement caption takes room at the bottom instead of covering the content.
        AnnouncementCaption {
            Layout.fillWidth: true
            Layout.preferredHeight: implicitHeight
            announcer: root.context.store.announcer
        }
    }

    // The countdown and syncing overlays, and the window's reactions.
    WindowOverlays {
        anchors.fill: parent
        context: root.context
    }

    WindowSheetsModel {
        id: sheetsModel
        context: root.context
    }

    WindowSheets {
        context: root.context
        model: sheetsModel
    }

    SessionChooserSheet {
        context: root.context
        sheets: sheetsModel
        fileActions: root.fileActions
    }

    WindowDialogs {
        context: root.context
        sheets: sheetsModel
    }
}

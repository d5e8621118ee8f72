pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.App
import Catchboard.Account

// The whole content of a session window, back to front: the background, the header block, the
// status strip and the content area, the caption inset at the bottom, and the overlays. The
// pieces each come from their own view; this view places them.
Item {
    id: root

    required property WindowContext context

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
        anchors.margins: 16
        spacing: 10

        HeaderBlock {
            Layout.fillWidth: true
            context: root.context
            model: header
        }

        // The race status strip.
        Item {
            objectName: "statusStripSlot"
            Layout.fillWidth: true
            implicitHeight: 0
        }

        // The content area: lanes, course view, queue.
        RowLayout {
            objectName: "contentSlot"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 12
        }

        // The announcement caption takes room at the bottom instead of covering the content.
        Item {
            objectName: "captionSlot"
            Layout.fillWidth: true
            implicitHeight: 0
        }
    }

    // The session chooser, built anew each time the window shows it. (A Repeater rather than a
    // Loader: Qt 6.4 refuses a bound component in a Loader.)
    Repeater {
        model: root.context.state.eventWelcome ? 1 : 0
        delegate: SessionChooser {
            store: root.context.store
            portal: root.context.portal
            onContinued: root.context.state.eventWelcome = false
            onOpened: {
                root.context.state.eventWelcome = false;
                root.context.state.raceSetup = true;
            }
            onCloseWindowRequested: root.Window.window.close()
        }
    }
}

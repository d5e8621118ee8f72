import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Shell
import Catchboard.Workouts

// The "Workouts" sheet's view: its title and "Done" over the workouts, or the new-workout editor
// alone while the window's view state asks for creating.
ColumnLayout {
    id: root

    required property WindowContext context
    readonly property bool creating: context.state.creatingWorkout

    spacing: Theme.spacingXLarge

    RowLayout {
        visible: !root.creating
        Layout.fillWidth: true
        Label {
            text: qsTr("Workouts")
            font.pixelSize: Theme.fontSizeTitle2
            font.bold: true
            color: Theme.textPrimary
        }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "workoutsDone"
            text: qsTr("Done")
            Accessible.name: text
            onClicked: root.context.state.customWorkout = false
        }
    }
    WorkoutView {
        Layout.alignment: Qt.AlignHCenter
        Layout.minimumWidth: root.creating ? 580 : 850
        Layout.minimumHeight: root.creating ? 420 : 600
        Layout.fillWidth: true
        Layout.fillHeight: true
        context: root.context
        startCreating: root.creating
        onDismissed: root.context.state.customWorkout = false
    }
}

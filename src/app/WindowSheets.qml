import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.App
import Catchboard.Setup
import Catchboard.Workouts
import Catchboard.Account
import Catchboard.Shell

// The window's sheets whose views belong to their own screens: each is presented by the view
// state the window keeps and makes its view while presented (ViewSheet). A new sheet is one entry
// here: its object name, the state that presents it, how dismissing clears that state, its view.
Item {
    id: root

    required property WindowContext context
    required property WindowSheetsModel model

    ViewSheet {
        id: raceSetup
        objectName: "raceSetupSheet"
        presented: root.context.state.raceSetup && !root.model.groupWorkoutSetup
        onDismissed: root.context.state.raceSetup = false
        // Made only while presented: the wizard opens the setup sandbox as it appears.
        content: RaceSetupWizard {
            context: root.context
            displaySettings: root.context.displaySettings
        }
    }

    // A group workout's setup is a sheet of its own, made each time it is presented and closed
    // (which rolls back what it did not commit) before it goes.
    Loader {
        id: workoutSetup
        active: false
        sourceComponent: GroupWorkoutSetupSheet {
            objectName: "workoutSetupSheet"
            context: root.context
            portal: root.context.portal
            broadcastSettingsView: "qrc:/Catchboard/Account/BroadcastSettings.qml"
            visible: root.context.state.raceSetup
            onClosed: {
                root.context.state.raceSetup = false;
                Qt.callLater(() => workoutSetup.active = false);
            }
        }
    }

    Connections {
        target: root.context.state
        function onRaceSetupChanged() {
            if (root.context.state.raceSetup && root.model.groupWorkoutSetup)
                workoutSetup.active = true;
        }
    }

    // The race setup wizard's broadcast button and its review's "Live.Keelwise": the broadcast
    // settings over the wizard, for the same store. Connecting asks nothing more of the wizard.
    ViewSheet {
        id: setupBroadcast
        objectName: "setupBroadcastSheet"
        readonly property RaceSetupWizardModel wizard: raceSetup.item ? raceSetup.item.model : null
        presented: wizard !== null && wizard.broadcastSheet
        working: item !== null && item.promoting
        onDismissed: setupBroadcast.wizard.broadcastSheet = false
        content: BroadcastSettings {
            context: root.context
        }
    }

    ViewSheet {
        objectName: "readinessSheet"
        presented: root.context.state.readinessSheet
        // Closing while the monitors are programmed would leave them half loaded.
        working: item !== null && !item.model.closeEnabled
        onDismissed: root.context.state.readinessSheet = false
        content: RaceReadyCheckSheet {
            context: root.context
        }
    }

    ViewSheet {
        objectName: "broadcastSettingsSheet"
        presented: root.context.state.broadcastSettings
        working: item !== null && item.promoting
        onDismissed: root.context.state.broadcastSettings = false
        content: BroadcastSettings {
            context: root.context
        }
    }

    ViewSheet {
        objectName: "paceEditorSheet"
        presented: root.model.paceEditorOpen
        onDismissed: root.model.closePaceEditor()
        content: PaceErgEditor {
            context: root.context
            viewState: root.context.state
        }
    }

    ViewSheet {
        objectName: "ergNameEditorSheet"
        presented: root.model.ergEditorOpen
        onDismissed: root.model.closeErgEditor()
        content: EntityNameEditor {
            context: root.context
            viewState: root.context.state
        }
    }

    ViewSheet {
        objectName: "crewNameEditorSheet"
        presented: root.model.crewEditorOpen
        onDismissed: root.model.closeCrewEditor()
        content: EntityNameEditor {
            context: root.context
            viewState: root.context.state
        }
    }

    // The "Workouts" sheet, presented by its two view-state flags; nothing in the window sets them.
    ViewSheet {
        objectName: "workoutsSheet"
        presented: root.context.state.customWorkout
        onDismissed: root.context.state.customWorkout = false
        content: ColumnLayout {
            readonly property bool creating: root.context.state.creatingWorkout
            spacing: Theme.spacingXLarge
            RowLayout {
                visible: !parent.creating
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
                Layout.minimumWidth: parent.creating ? 580 : 850
                Layout.minimumHeight: parent.creating ? 420 : 600
                Layout.fillWidth: true
                Layout.fillHeight: true
                context: root.context
                startCreating: parent.creating
                onDismissed: root.context.state.customWorkout = false
            }
        }
    }

    ResultsSheet {
        context: root.context
        sheets: root.model
    }
}

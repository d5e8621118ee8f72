import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.App
import Catchboard.Setup
import Catchboard.Workouts
import Catchboard.Account

// The window's sheets whose views belong to their own screens: each is presented by the view
// state the window keeps and stands in with its title until its view takes its place.
Item {
    id: root

    required property WindowContext context
    required property WindowSheetsModel model

    SheetPopup {
        objectName: "raceSetupSheet"
        presented: root.context.state.raceSetup && !root.model.groupWorkoutSetup
        onDismissed: root.context.state.raceSetup = false
        // Made only while presented: the wizard opens the setup sandbox as it appears.
        contentItem: Loader {
            id: raceSetupContent
            objectName: "raceSetupSheetContent"
            active: root.context.state.raceSetup && !root.model.groupWorkoutSetup
            sourceComponent: raceSetupWizard
        }
    }

    // A group workout's setup is a sheet of its own, made each time it is presented and closed
    // (which rolls back what it did not commit) before it goes.
    Loader {
        id: workoutSetup
        active: false
        sourceComponent: GroupWorkoutSetupSheet {
            objectName: "workoutSetupSheet"
            store: root.context.store
            portal: root.context.portal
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
    SheetPopup {
        id: setupBroadcast
        objectName: "setupBroadcastSheet"
        readonly property RaceSetupWizardModel wizard: raceSetupContent.item ? raceSetupContent.item.model : null
        presented: wizard !== null && wizard.broadcastSheet
        working: setupBroadcastContent.item !== null && setupBroadcastContent.item.promoting
        onDismissed: setupBroadcast.wizard.broadcastSheet = false
        contentItem: Loader {
            id: setupBroadcastContent
            objectName: "setupBroadcastSheetContent"
            active: setupBroadcast.presented
            sourceComponent: BroadcastSettings {
                store: root.context.store
                portal: root.context.portal
                onDone: setupBroadcast.wizard.broadcastSheet = false
            }
        }
    }

    SheetPopup {
        objectName: "readinessSheet"
        presented: root.context.state.readinessSheet
        // Closing while the monitors are programmed would leave them half loaded.
        working: readinessContent.item !== null && !readinessContent.item.model.closeEnabled
        onDismissed: root.context.state.readinessSheet = false
        contentItem: Loader {
            id: readinessContent
            objectName: "readinessSheetContent"
            active: root.context.state.readinessSheet
            sourceComponent: RaceReadyCheckSheet {
                store: root.context.store
                onDismissed: root.context.state.readinessSheet = false
            }
        }
    }

    SheetPopup {
        objectName: "broadcastSettingsSheet"
        presented: root.context.state.broadcastSettings
        working: broadcastContent.item !== null && broadcastContent.item.promoting
        onDismissed: root.context.state.broadcastSettings = false
        contentItem: Loader {
            id: broadcastContent
            objectName: "broadcastSettingsSheetContent"
            active: root.context.state.broadcastSettings
            sourceComponent: BroadcastSettings {
                store: root.context.store
                portal: root.context.portal
                onDone: root.context.state.broadcastSettings = false
            }
        }
    }

    SheetPopup {
        objectName: "paceEditorSheet"
        presented: root.model.paceEditorOpen
        onDismissed: root.model.closePaceEditor()
        contentItem: Loader {
            objectName: "paceEditorSheetContent"
            active: root.model.paceEditorOpen
            sourceComponent: PaceErgEditor {
                store: root.context.store
                viewState: root.context.state
                onDismissed: root.model.closePaceEditor()
            }
        }
    }

    SheetPopup {
        objectName: "ergNameEditorSheet"
        presented: root.model.ergEditorOpen
        onDismissed: root.model.closeErgEditor()
        contentItem: Loader {
            objectName: "ergNameEditorSheetContent"
            active: root.model.ergEditorOpen
            sourceComponent: EntityNameEditor {
                store: root.context.store
                viewState: root.context.state
                onDismissed: root.model.closeErgEditor()
            }
        }
    }

    SheetPopup {
        objectName: "crewNameEditorSheet"
        presented: root.model.crewEditorOpen
        onDismissed: root.model.closeCrewEditor()
        contentItem: Loader {
            objectName: "crewNameEditorSheetContent"
            active: root.model.crewEditorOpen
            sourceComponent: EntityNameEditor {
                store: root.context.store
                viewState: root.context.state
                onDismissed: root.model.closeCrewEditor()
            }
        }
    }

    // The "Workouts" sheet, presented by its two view-state flags; nothing in the window sets them.
    SheetPopup {
        objectName: "workoutsSheet"
        presented: root.context.state.customWorkout
        onDismissed: root.context.state.customWorkout = false
        contentItem: Loader {
            objectName: "workoutsSheetContent"
            active: root.context.state.customWorkout
            sourceComponent: ColumnLayout {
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
                    store: root.context.store
                    startCreating: parent.creating
                    onDismissed: root.context.state.customWorkout = false
                }
            }
        }
    }

    Component {
        id: raceSetupWizard
        RaceSetupWizard {
            store: root.context.store
            displaySettings: root.context.displaySettings
            onDismissed: root.context.state.raceSetup = false
        }
    }

    ResultsSheet {
        context: root.context
        sheets: root.model
    }
}

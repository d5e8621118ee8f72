import QtQuick
import QtQuick.Controls
import Catchboard.App

// The window's sheets whose views belong to their own screens: each is presented by the view
// state the window keeps and stands in with its title until its view takes its place.
Item {
    id: root

    required property WindowContext context
    required property WindowSheetsModel model

    SheetPopup {
        objectName: "raceSetupSheet"
        presented: root.context.state.raceSetup
        onDismissed: root.context.state.raceSetup = false
        contentItem: SheetPlaceholder {
            objectName: "raceSetupSheetContent"
            title: root.model.groupWorkoutSetup ? qsTr("Workout Setup") : qsTr("Race Setup")
            onCloseRequested: root.context.state.raceSetup = false
        }
    }

    SheetPopup {
        objectName: "readinessSheet"
        presented: root.context.state.readinessSheet
        onDismissed: root.context.state.readinessSheet = false
        contentItem: SheetPlaceholder {
            objectName: "readinessSheetContent"
            title: qsTr("Ready Check")
            onCloseRequested: root.context.state.readinessSheet = false
        }
    }

    SheetPopup {
        objectName: "broadcastSettingsSheet"
        presented: root.context.state.broadcastSettings
        onDismissed: root.context.state.broadcastSettings = false
        contentItem: SheetPlaceholder {
            objectName: "broadcastSettingsSheetContent"
            title: qsTr("Keelwise Live")
            onCloseRequested: root.context.state.broadcastSettings = false
        }
    }

    SheetPopup {
        objectName: "paceEditorSheet"
        presented: root.model.paceEditorOpen
        onDismissed: root.model.closePaceEditor()
        contentItem: SheetPlaceholder {
            objectName: "paceEditorSheetContent"
            title: qsTr("Pace Boat")
            onCloseRequested: root.model.closePaceEditor()
        }
    }

    SheetPopup {
        objectName: "ergNameEditorSheet"
        presented: root.model.ergEditorOpen
        onDismissed: root.model.closeErgEditor()
        contentItem: SheetPlaceholder {
            objectName: "ergNameEditorSheetContent"
            title: qsTr("Name")
            onCloseRequested: root.model.closeErgEditor()
        }
    }

    SheetPopup {
        objectName: "crewNameEditorSheet"
        presented: root.model.crewEditorOpen
        onDismissed: root.model.closeCrewEditor()
        contentItem: SheetPlaceholder {
            objectName: "crewNameEditorSheetContent"
            title: qsTr("Name")
            onCloseRequested: root.model.closeCrewEditor()
        }
    }

    ResultsSheet {
        context: root.context
        sheets: root.model
    }
}

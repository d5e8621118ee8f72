import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.App
import Catchboard.Shell

// The window's sheets whose views belong to their own screens: each is presented by the view
// state the window keeps and makes its view while presented (ViewSheet). Each view is placed by
// its file's address (a view other screens show too, by its name in the view registry), so a
// launch loads no sheet's view before that sheet first shows. A new sheet is one entry here: its
// object name, its `name` with `viewState: root.context.state` (`present(name)` on the view
// state shows it, dismissing it takes the name back), its view.
Item {
    id: root

    required property WindowContext context
    required property WindowSheetsModel model

    // The setup sheet, presented as "raceSetup" for either kind of session; the model says which
    // setup it shows: a group workout's, or the race setup wizard. Either is made each time the
    // sheet is presented (the setups open the setup sandbox as they appear) and rolls back what
    // it did not commit as it goes.
    ViewSheet {
        id: raceSetup
        readonly property bool groupWorkout: root.model.groupWorkoutSetup
        objectName: groupWorkout ? "workoutSetupSheet" : "raceSetupSheet"
        name: "raceSetup"
        viewState: root.context.state
        view: groupWorkout ? "qrc:/Catchboard/Workouts/GroupWorkoutSetupSheet.qml" : "qrc:/Catchboard/Setup/RaceSetupWizard.qml"
        properties: groupWorkout
            ? {context: root.context, portal: root.context.portal}
            : {context: root.context, displaySettings: root.context.displaySettings}
    }

    // The race setup wizard's broadcast button and its review's "Live.Keelwise" (the wizard's
    // `broadcastSheet`): the broadcast settings over the wizard, for the same store, going with
    // the setup sheet. Connecting asks nothing more of the wizard.
    ViewSheet {
        objectName: "setupBroadcastSheet"
        name: "setupBroadcast"
        viewState: root.context.state
        working: item !== null && item.promoting
        view: ViewRegistry.address("broadcastSettings")
        properties: ({context: root.context})
    }

    ViewSheet {
        objectName: "readinessSheet"
        name: "readinessSheet"
        viewState: root.context.state
        // Closing while the monitors are programmed would leave them half loaded.
        working: item !== null && !item.model.closeEnabled
        view: ViewRegistry.address("readyCheck")
        properties: ({context: root.context})
    }

    ViewSheet {
        objectName: "broadcastSettingsSheet"
        name: "broadcastSettings"
        viewState: root.context.state
        working: item !== null && item.promoting
        view: ViewRegistry.address("broadcastSettings")
        properties: ({context: root.context})
    }

    ViewSheet {
        objectName: "paceEditorSheet"
        name: "paceEditor"
        viewState: root.context.state
        view: "qrc:/Catchboard/Setup/PaceErgEditor.qml"
        properties: ({context: root.context, viewState: root.context.state})
    }

    ViewSheet {
        objectName: "ergNameEditorSheet"
        name: "ergNameEditor"
        viewState: root.context.state
        view: "qrc:/Catchboard/Setup/EntityNameEditor.qml"
        properties: ({context: root.context, viewState: root.context.state})
    }

    ViewSheet {
        objectName: "crewNameEditorSheet"
        name: "crewNameEditor"
        viewState: root.context.state
        view: "qrc:/Catchboard/Setup/EntityNameEditor.qml"
        properties: ({context: root.context, viewState: root.context.state})
    }

    // The "Workouts" sheet; nothing in the window presents it.
    ViewSheet {
        objectName: "workoutsSheet"
        name: "customWorkout"
        viewState: root.context.state
        view: "qrc:/Catchboard/App/WorkoutsSheetView.qml"
        properties: ({context: root.context})
    }

    ResultsSheet {
        context: root.context
        sheets: root.model
    }
}

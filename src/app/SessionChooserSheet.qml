pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Catchboard.App
import Catchboard.Account
import Catchboard.Shell

// The session chooser while no session is open, built anew each time the window shows it. The
// operator cannot dismiss it; once it has gone, however it went, the window closes or the setup
// sheet opens as asked. (A Repeater rather than a Loader: Qt 6.4 refuses a bound component in a
// Loader.)
Item {
    id: sheet

    required property WindowContext context
    required property WindowSheetsModel sheets
    // The window's file commands: the chooser's "Open .row File…" runs the window's open command.
    property SessionFileActions fileActions: null

    anchors.fill: parent

    Repeater {
        model: sheet.context.state.eventWelcome ? 1 : 0
        delegate: SessionChooser {
            objectName: "sessionChooserSheetContent"
            context: sheet.context
            onContinued: sheet.context.state.eventWelcome = false
            onOpened: {
                // The setup sheet opens only once the chooser has gone.
                sheet.context.state.openSetupAfterWelcome = true;
                sheet.context.state.eventWelcome = false;
            }
            onCloseWindowRequested: sheet.Window.window.close()
            // An opened file is the session: the open command's completion puts the chooser away.
            onOpenFileRequested: {
                if (sheet.fileActions)
                    sheet.fileActions.open();
            }
        }
    }

    Connections {
        target: sheet.context.state
        function onEventWelcomeChanged() {
            if (!sheet.context.state.eventWelcome)
                sheet.sheets.chooserDismissed();
        }
    }
}

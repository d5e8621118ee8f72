import QtQuick
import QtQuick.Dialogs
import Catchboard.Theme
import Catchboard.App
import Catchboard.Shell

// The save and open panels of a session window. The window shows them when the panels ask
// (showSavePanel, showOpenPanel), and they report how they ended; what is written, opened or
// refused is decided by SessionFilePanels.
Item {
    id: dialogs

    required property SessionFilePanels panels
    readonly property bool panelShown: savePanel.visible || openPanel.visible

    function showSavePanel() {
        savePanel.currentFolder = dialogs.panels.suggestedFolder;
        savePanel.selectedFile = dialogs.panels.suggestedFile;
        savePanel.open();
        plates.shade();
        keys.takeName();
    }

    function showOpenPanel() {
        openPanel.currentFolder = dialogs.panels.startFolder;
        openPanel.open();
        plates.shade();
    }

    FilePanelPlates {
        id: plates
    }

    FilePanelKeys {
        id: keys
    }

    FileDialog {
        id: savePanel
        objectName: "saveSessionPanel"
        title: dialogs.panels.saveTitle
        fileMode: FileDialog.SaveFile
        // Qt's own panel, where the desktop offers none, names its accept button "Open" unless told.
        acceptLabel: qsTr("Save")
        rejectLabel: qsTr("Cancel")
        nameFilters: dialogs.panels.saveNameFilters
        // The window asks before a file is replaced, whichever panel the desktop shows: a native
        // one is told not to ask as well, and Qt's own never asks.
        options: FileDialog.DontConfirmOverwrite
        onAccepted: dialogs.panels.saveChosen(selectedFile)
        onRejected: dialogs.panels.savePanelCancelled()
    }

    // Presented by its name on the window's view state while the panels ask it; Cancel and Escape
    // put it away, which the panels take as Cancel.
    PresentedQuestion {
        id: replaceQuestion
        objectName: "replaceQuestion"
        name: "replaceFile"
        viewState: dialogs.panels.context ? dialogs.panels.context.state : null
        title: dialogs.panels.replaceQuestion
        detail: dialogs.panels.replaceDetail
        confirmLabel: qsTr("Replace")
        confirmButton.objectName: "confirmReplaceButton"
        cancelButton.objectName: "cancelReplaceButton"
        onAccepted: dialogs.panels.replaceChosen()
    }

    FileDialog {
        id: openPanel
        objectName: "openSessionPanel"
        title: dialogs.panels.openTitle
        fileMode: FileDialog.OpenFile
        acceptLabel: qsTr("Open")
        rejectLabel: qsTr("Cancel")
        nameFilters: dialogs.panels.openNameFilters
        onAccepted: dialogs.panels.openChosen(selectedFile)
        onRejected: dialogs.panels.openPanelCancelled()
    }
}

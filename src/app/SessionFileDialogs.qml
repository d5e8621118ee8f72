import QtQuick
import QtQuick.Dialogs
import Catchboard.App

// The save and open panels of a session window. They show when the panels ask and report how
// they ended; what is written, opened or refused is decided by SessionFilePanels.
Item {
    id: dialogs

    required property SessionFilePanels panels

    Connections {
        target: dialogs.panels
        function onSavePanelRequested() {
            savePanel.currentFolder = dialogs.panels.suggestedFolder;
            savePanel.selectedFile = dialogs.panels.suggestedFile;
            savePanel.open();
        }
        function onOpenPanelRequested() {
            openPanel.open();
        }
    }

    FileDialog {
        id: savePanel
        objectName: "saveSessionPanel"
        title: dialogs.panels.saveTitle
        fileMode: FileDialog.SaveFile
        nameFilters: dialogs.panels.saveNameFilters
        defaultSuffix: dialogs.panels.defaultSuffix
        onAccepted: dialogs.panels.saveChosen(selectedFile)
        onRejected: dialogs.panels.savePanelCancelled()
    }

    FileDialog {
        id: openPanel
        objectName: "openSessionPanel"
        title: dialogs.panels.openTitle
        fileMode: FileDialog.OpenFile
        nameFilters: dialogs.panels.openNameFilters
        onAccepted: dialogs.panels.openChosen(selectedFile)
        onRejected: dialogs.panels.openPanelCancelled()
    }
}

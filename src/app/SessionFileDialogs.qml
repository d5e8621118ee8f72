import QtQuick
import QtQuick.Dialogs
import Catchboard.Theme
import Catchboard.App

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
    }

    function showOpenPanel() {
        openPanel.currentFolder = dialogs.panels.startFolder;
        openPanel.open();
        plates.shade();
    }

    FilePanelPlates {
        id: plates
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
        defaultSuffix: dialogs.panels.defaultSuffix
        onAccepted: dialogs.panels.saveChosen(selectedFile)
        onRejected: dialogs.panels.savePanelCancelled()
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

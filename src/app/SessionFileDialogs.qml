import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Catchboard.Theme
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
            Qt.callLater(dialogs.shadeFolderBars); // once the panel is in the window
        }
        function onOpenPanelRequested() {
            openPanel.currentFolder = dialogs.panels.startFolder;
            openPanel.open();
            Qt.callLater(dialogs.shadeFolderBars); // once the panel is in the window
        }
    }

    // Qt's own panel, shown where the desktop offers none, draws its folder bar on a white plate
    // that no palette reaches, under the palette's light text; the plate takes the window's
    // colours instead. A native panel has no such item, and nothing changes.
    function shadeFolderBars() {
        dialogs.shadeFolderBarsIn(dialogs.Overlay.overlay);
    }
    function shadeFolderBarsIn(item: Item) {
        if (!item)
            return;
        if (String(item).startsWith("FolderBreadcrumbBar") && item.background)
            item.background.color = Theme.surfaceRaised;
        for (let i = 0; i < item.children.length; ++i)
            dialogs.shadeFolderBarsIn(item.children[i]);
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

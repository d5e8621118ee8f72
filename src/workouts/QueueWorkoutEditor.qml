import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Workouts
import Catchboard.Shell

// Adds a workout to the queue or edits one of the ordered list; the draft reaches the store only
// through the bottom button, and a refusal keeps the sheet open with its sentence.
Popup {
    id: sheet

    required property QueueWorkoutEditorModel editor

    // Shown while the window's view state presents `name`; closing it by any way (Cancel,
    // Escape, its work done) takes the name back.
    property string name
    property RootViewState viewState: null
    readonly property bool presented: name !== "" && viewState !== null && viewState.presentedSheets.indexOf(name) >= 0
    visible: presented
    onClosed: if (presented) viewState.dismiss(name)

    parent: Overlay.overlay
    anchors.centerIn: parent
    // Modal through its veil, which leaves the window's menu bar usable.
    modal: false
    dim: true
    focus: true
    padding: Theme.spacingXLarge
    width: Theme.sheetWidthWide
    closePolicy: Popup.CloseOnEscape
    // The window's palette, its disabled look included, also where the sheet is shown on its
    // own; the fields sit on the raised plate (the content's own base below).
    palette: Theme.palette
    background: Rectangle { color: Theme.surface; radius: Theme.radiusXLarge; border.color: Theme.titleGroupBorder }
    Overlay.modeless: SheetVeil {}

    Connections {
        target: sheet.editor
        function onStateChanged() { if (sheet.editor.done) sheet.close() }
    }

    ColumnLayout {
        palette.base: Theme.surfaceRaised
        anchors.fill: parent
        spacing: Theme.spacingRoomy
        RowLayout {
            Label {
                objectName: "queueEditorTitle"
                text: sheet.editor.title
                font.pixelSize: Theme.fontSizeTitle2
                font.bold: true
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "queueEditorCancel"
                text: qsTr("Cancel")
                Accessible.name: text
                onClicked: sheet.close()
            }
        }
        WorkoutFields {
            Layout.fillWidth: true
            form: sheet.editor.form
        }
        Label {
            objectName: "queueEditorError"
            visible: sheet.editor.error !== ""
            Layout.fillWidth: true
            text: sheet.editor.error
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: Theme.orange
        }
        RowLayout {
            Item { Layout.fillWidth: true }
            Button {
                objectName: "queueEditorApply"
                text: sheet.editor.applyTitle
                highlighted: true
                enabled: sheet.editor.canApply
                Accessible.name: text
                onClicked: sheet.editor.apply()
            }
        }
    }
}

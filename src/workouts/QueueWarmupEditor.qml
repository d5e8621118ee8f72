import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Workouts
import Catchboard.Shell

// The warm-up: "Just Row" for a duration, or a warm-up workout; it reloads each time it opens.
Popup {
    id: sheet

    required property QueueWarmupEditorModel editor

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

    onAboutToShow: editor.load()
    Connections {
        target: sheet.editor
        function onStateChanged() { if (sheet.editor.done) sheet.close() }
    }

    ColumnLayout {
        palette.base: Theme.surfaceRaised
        anchors.fill: parent
        spacing: Theme.spacingRoomy
        RowLayout {
            Label { text: qsTr("Warm-up"); font.pixelSize: Theme.fontSizeTitle2; font.bold: true }
            Item { Layout.fillWidth: true }
            Button { objectName: "warmupCancel"; text: qsTr("Cancel"); Accessible.name: text; onClicked: sheet.close() }
        }
        Switch {
            objectName: "justRowToggle"
            text: qsTr("Just Row")
            checked: sheet.editor.justRow
            Accessible.name: text
            onToggled: sheet.editor.justRow = checked
        }
        WorkoutFields {
            visible: !sheet.editor.justRow
            Layout.fillWidth: true
            form: sheet.editor.form
        }
        RowLayout {
            visible: sheet.editor.showsDuration
            Label { text: qsTr("Duration") }
            CommittedField {
                objectName: "warmupMinutesField"
                Layout.preferredWidth: 70
                placeholderText: qsTr("Minutes")
                value: sheet.editor.minutesText
                Accessible.name: qsTr("Minutes")
                onCommitted: typed => sheet.editor.setMinutesText(typed)
            }
            Label { text: qsTr("min") }
            CommittedField {
                objectName: "warmupSecondsField"
                Layout.preferredWidth: 70
                placeholderText: qsTr("Seconds")
                value: sheet.editor.secondsText
                Accessible.name: qsTr("Seconds")
                onCommitted: typed => sheet.editor.setSecondsText(typed)
            }
            Label { text: qsTr("sec") }
        }
        RowLayout {
            Item { Layout.fillWidth: true }
            Button {
                objectName: "warmupApply"
                text: qsTr("Apply")
                highlighted: true
                enabled: sheet.editor.canApply
                Accessible.name: text
                onClicked: sheet.editor.apply()
            }
        }
    }
}

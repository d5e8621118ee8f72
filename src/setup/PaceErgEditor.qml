pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Session
import Catchboard.Shell
import Catchboard.Setup

// The pace boat editor: a new boat from the race setup, or the window's editingPace.
SheetFrame {
    id: root

    required property WindowContext context
    property RootViewState viewState: null
    readonly property PaceErgEditorModel model: editor

    signal dismissed()

    objectName: "paceErgEditor"
    implicitWidth: Theme.sheetWidthNarrow
    implicitHeight: column.implicitHeight + 48

    PaceErgEditorModel {
        id: editor
        context: root.context
        viewState: root.viewState
        onDismissed: root.dismissed()
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacingXLarge
        spacing: Theme.formSectionSpacing

        Label {
            text: qsTr("Pace boat")
            font.pixelSize: Theme.fontSizeTitle2
            font.bold: true
            color: Theme.textPrimary
        }
        TextField {
            objectName: "boatNameField"
            Layout.fillWidth: true
            text: editor.name
            placeholderText: qsTr("Boat name")
            Accessible.name: qsTr("Boat name")
            onTextEdited: editor.name = text
        }
        RowLayout {
            Label { objectName: "strokeRateLabel"; text: editor.strokeRateLabel; color: Theme.textPrimary }
            SpinBox {
                objectName: "strokeRateStepper"
                from: 10
                to: 60
                value: editor.strokeRate
                Accessible.name: qsTr("Hold stroke rate")
                onValueModified: editor.strokeRate = value
            }
        }
        SecondaryText {
            Layout.fillWidth: true
            text: qsTr("Stroke rate is held independently of speed or replay distance.")
        }
        RowLayout {
            Label { text: qsTr("Pace source"); color: Theme.textPrimary }
            Button {
                objectName: "targetPaceSegment"
                text: qsTr("Target pace")
                checked: editor.kind === 0
                highlighted: checked
                Accessible.name: text
                onClicked: editor.kind = 0
            }
            Button {
                objectName: "recordedSegment"
                text: qsTr("Recorded session")
                checked: editor.kind === 1
                highlighted: checked
                Accessible.name: text
                onClicked: editor.kind = 1
            }
        }
        ColumnLayout {
            visible: editor.kind === 0
            RowLayout {
                TextField {
                    objectName: "targetField"
                    implicitWidth: 90
                    text: editor.target
                    placeholderText: "2:00"
                    Accessible.name: qsTr("Target pace")
                    onTextEdited: editor.target = text
                    onAccepted: editor.addBoat()
                }
                Label { objectName: "targetUnit"; text: editor.paceUnit; color: Theme.textPrimary }
            }
            RowLayout {
                Repeater {
                    model: editor.presets
                    delegate: Button {
                        required property string modelData
                        objectName: "preset:" + modelData
                        text: modelData
                        Accessible.name: qsTr("Target %1").arg(modelData)
                        palette.button: editor.target === modelData ? Theme.paceTint : Theme.neutralTint
                        onClicked: editor.target = modelData
                    }
                }
            }
        }
        ColumnLayout {
            visible: editor.kind === 1
            Layout.fillWidth: true
            RowLayout {
                visible: editor.showsPicker
                Layout.fillWidth: true
                Label { text: qsTr("Session"); color: Theme.textPrimary }
                PlainComboBox {
                    objectName: "sessionPicker"
                    Layout.fillWidth: true
                    model: editor.optionLabels
                    currentIndex: editor.optionIndex
                    Accessible.name: qsTr("Session")
                    onActivated: (index) => editor.replayId = editor.optionValues[index]
                }
            }
            SecondaryText {
                objectName: "choiceNote"
                visible: editor.choiceNote !== ""
                text: editor.choiceNote
                Layout.fillWidth: true
            }
            SecondaryText {
                objectName: "noRecordings"
                visible: !editor.showsPicker
                text: qsTr("Finish a piece to create your first recorded session.")
            }
        }
        Label {
            objectName: "paceRefusal"
            visible: text !== ""
            Layout.fillWidth: true
            Layout.preferredWidth: 0 // wraps within the sheet rather than widening it
            text: editor.refusal
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.orange
        }
        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "paceCancelButton"
                text: qsTr("Cancel")
                Accessible.name: text
                onClicked: editor.cancel()
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "paceSaveButton"
                text: editor.saveTitle
                highlighted: true
                enabled: editor.valid
                // The pace tint while it acts; disabled, the palette's disabled look.
                palette.active.button: Theme.paceTint
                palette.inactive.button: Theme.paceTint
                Accessible.name: text
                onClicked: editor.addBoat()
            }
        }
    }
}

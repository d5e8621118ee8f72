pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Workouts

// The new-workout editor of the "Workouts" sheet: the type chooser, the interval chooser, then
// the form of the chosen type. 520 points wide; its owner pads it.
ColumnLayout {
    id: root

    required property WorkoutViewModel sheet

    implicitWidth: Theme.sheetWidthRegular
    width: Theme.sheetWidthRegular
    spacing: Theme.formSectionSpacing

    RowLayout {
        Layout.fillWidth: true
        ToolButton {
            objectName: "editorBack"
            visible: root.sheet.showsBack
            contentItem: SymbolIcon { symbol: "chevron.left" }
            Accessible.name: qsTr("Back")
            onClicked: root.sheet.goBack()
        }
        Label {
            objectName: "editorTitle"
            text: root.sheet.editorTitle
            font.pixelSize: Theme.fontSizeTitle
            font.bold: true
            color: Theme.textPrimary
        }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "editorCancel"
            text: qsTr("Cancel")
            Accessible.name: text
            onClicked: root.sheet.cancel()
        }
    }

    // The type chooser and the interval chooser.
    Repeater {
        model: root.sheet.chooserTexts
        delegate: Button {
            id: choice
            required property int index
            required property string modelData
            objectName: "chooser" + index
            Layout.fillWidth: true
            padding: Theme.spacingMedium
            Accessible.name: modelData
            contentItem: RowLayout {
                Label { text: choice.modelData; color: Theme.textPrimary }
                Item { Layout.fillWidth: true }
                SymbolIcon { symbol: "chevron.right" }
            }
            onClicked: root.sheet.pickChooser(index)
        }
    }

    // The form of the chosen type.
    ColumnLayout {
        visible: root.sheet.showsForm
        Layout.fillWidth: true
        spacing: Theme.spacingRoomy

        RowLayout {
            Layout.fillWidth: true
            Label {
                text: root.sheet.timed ? qsTr("Set Time") : qsTr("Set Distance")
                font.pixelSize: Theme.fontSizeHeadline
                font.bold: true
                color: Theme.textPrimary
            }
            Item { Layout.fillWidth: true }
            TextField {
                objectName: "newAmountField"
                Layout.preferredWidth: 140
                placeholderText: root.sheet.timed ? "20:00" : "2000"
                text: root.sheet.amountText
                Accessible.name: root.sheet.timed ? qsTr("Set Time") : qsTr("Set Distance")
                onTextEdited: root.sheet.setAmountText(text)
            }
            Label { text: root.sheet.timed ? qsTr("min:sec") : qsTr("m"); color: Theme.textSecondary }
        }
        RowLayout {
            visible: root.sheet.showsRest
            Layout.fillWidth: true
            Label {
                text: qsTr("Set Rest Time")
                font.pixelSize: Theme.fontSizeHeadline
                font.bold: true
                color: Theme.textPrimary
            }
            Item { Layout.fillWidth: true }
            TextField {
                objectName: "newRestField"
                Layout.preferredWidth: 140
                placeholderText: "1:00"
                text: root.sheet.restText
                Accessible.name: qsTr("Set Rest Time")
                onTextEdited: root.sheet.setRestText(text)
            }
            Label { text: qsTr("min:sec"); color: Theme.textSecondary }
        }
        RowLayout {
            visible: root.sheet.showsRest
            Label { objectName: "intervalsLabel"; text: root.sheet.repetitionsText; color: Theme.textPrimary }
            SpinBox {
                objectName: "intervalsStepper"
                from: 2
                to: 20
                value: root.sheet.repetitions
                Accessible.name: root.sheet.repetitionsText
                onValueModified: root.sheet.setRepetitions(value)
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }
        RowLayout {
            Label { text: qsTr("Team result"); color: Theme.textPrimary }
            ComboBox {
                objectName: "teamResultPicker"
                model: root.sheet.teamScoringTitles
                currentIndex: root.sheet.draftTeamScoring
                Accessible.name: qsTr("Team result")
                onActivated: (index) => root.sheet.setDraftTeamScoring(index)
            }
        }
        GameModeEditor {
            namePrefix: "draft"
            mode: root.sheet.draftSpecialMode
            showsHint: root.sheet.draftShowsGameHint
            onPicked: (mode) => root.sheet.setDraftSpecialMode(mode)
        }
        TextField {
            objectName: "newWorkoutNameField"
            Layout.fillWidth: true
            placeholderText: qsTr("Workout name (optional)")
            text: root.sheet.draftName
            Accessible.name: qsTr("Workout name (optional)")
            onTextEdited: root.sheet.setDraftName(text)
        }
        Label {
            objectName: "preparedSummary"
            text: root.sheet.summaryText
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSizeTitle3
            color: Theme.cyan
        }
    }

    RowLayout {
        visible: root.sheet.showsForm
        Layout.fillWidth: true
        Item { Layout.fillWidth: true }
        Button {
            objectName: "saveWorkoutButton"
            text: qsTr("Save workout")
            highlighted: true
            enabled: root.sheet.canSave
            // Cyan while it acts; disabled, the palette's disabled look.
            palette.active.button: Theme.cyan
            palette.inactive.button: Theme.cyan
            Accessible.name: text
            onClicked: root.sheet.saveWorkout()
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Workouts

// The one form of a workout: every field shows the model's text and hands typed text back to it.
ColumnLayout {
    id: fields

    required property WorkoutFormModel form

    spacing: Theme.spacing

    RowLayout {
        Layout.fillWidth: true
        CommittedField {
            objectName: "workoutNameField"
            Layout.fillWidth: true
            // As wide as the form, however long the name: a long one scrolls inside the field.
            Layout.preferredWidth: 0
            placeholderText: qsTr("Workout name")
            value: fields.form.title
            characterLimit: fields.form.titleLimit
            Accessible.name: qsTr("Workout name")
            onEdited: typed => fields.form.setTitleText(typed)
        }
        Button {
            objectName: "useDefaultButton"
            visible: fields.form.showsUseDefault
            text: qsTr("Use Default")
            Accessible.name: text
            onClicked: fields.form.useDefaultTitle()
        }
    }
    RowLayout {
        spacing: Theme.spacingSmall
        TabBar {
            objectName: "typePicker"
            Layout.preferredWidth: 220
            currentIndex: fields.form.timePiece ? 1 : 0
            Accessible.name: qsTr("Type")
            TabButton { objectName: "distanceSegment"; text: qsTr("Distance"); Accessible.name: text; onClicked: fields.form.setTimePiece(false) }
            TabButton { objectName: "timeSegment"; text: qsTr("Time"); Accessible.name: text; onClicked: fields.form.setTimePiece(true) }
        }
        CommittedField {
            objectName: "metresField"
            visible: !fields.form.timePiece
            Layout.preferredWidth: 100
            placeholderText: qsTr("Metres")
            value: fields.form.metresText
            Accessible.name: qsTr("Metres")
            onCommitted: typed => fields.form.setMetresText(typed)
        }
        Label { visible: !fields.form.timePiece; text: qsTr("m") }
        CommittedField {
            objectName: "minutesField"
            visible: fields.form.timePiece
            Layout.preferredWidth: 65
            placeholderText: qsTr("Minutes")
            value: fields.form.minutesText
            Accessible.name: qsTr("Minutes")
            onCommitted: typed => fields.form.setMinutesText(typed)
        }
        Label { visible: fields.form.timePiece; text: qsTr("min") }
        CommittedField {
            objectName: "secondsField"
            visible: fields.form.timePiece
            Layout.preferredWidth: 55
            placeholderText: qsTr("Seconds")
            value: fields.form.secondsText
            Accessible.name: qsTr("Seconds")
            onCommitted: typed => fields.form.setSecondsText(typed)
        }
        Label { visible: fields.form.timePiece; text: qsTr("sec") }
        Item { Layout.fillWidth: true }
        Label { objectName: "roundsText"; text: fields.form.roundsText }
        // A stepper, not a field: the count stands in the label beside it, and only the two
        // buttons change it.
        RowLayout {
            objectName: "roundsStepper"
            spacing: 0
            Button {
                objectName: "fewerRoundsButton"
                Layout.preferredWidth: implicitHeight // square, as a stepper's halves are
                text: "−"
                enabled: fields.form.fewerRoundsEnabled
                Accessible.name: qsTr("Fewer rounds")
                onClicked: fields.form.stepRepetitions(-1)
            }
            Button {
                objectName: "moreRoundsButton"
                Layout.preferredWidth: implicitHeight
                text: "+"
                enabled: fields.form.moreRoundsEnabled
                Accessible.name: qsTr("More rounds")
                onClicked: fields.form.stepRepetitions(1)
            }
        }
    }
    RowLayout {
        visible: fields.form.showsRest
        Label { text: qsTr("Rest between rounds") }
        CommittedField {
            objectName: "restField"
            Layout.preferredWidth: 80
            placeholderText: qsTr("Seconds")
            value: fields.form.restText
            Accessible.name: qsTr("Rest between rounds")
            onCommitted: typed => fields.form.setRestText(typed)
        }
        Label { text: qsTr("sec") }
    }
    ColumnLayout {
        visible: !fields.form.timePiece
        Switch {
            objectName: "timeLimitToggle"
            text: qsTr("Time limit")
            checked: fields.form.timeLimitOn
            Accessible.name: text
            onToggled: fields.form.setTimeLimitOn(checked)
        }
        RowLayout {
            visible: fields.form.timeLimitOn
            CommittedField {
                objectName: "limitMinutesField"
                Layout.preferredWidth: 70
                placeholderText: qsTr("Minutes")
                value: fields.form.limitMinutesText
                Accessible.name: qsTr("Time limit minutes")
                onCommitted: typed => fields.form.setLimitMinutesText(typed)
            }
            Label { text: qsTr("min") }
            CommittedField {
                objectName: "limitSecondsField"
                Layout.preferredWidth: 70
                placeholderText: qsTr("Seconds")
                value: fields.form.limitSecondsText
                Accessible.name: qsTr("Time limit seconds")
                onCommitted: typed => fields.form.setLimitSecondsText(typed)
            }
            Label { text: qsTr("sec") }
        }
        Label {
            visible: fields.form.timeLimitOn
            text: qsTr("Ends at the distance or time limit, whichever comes first.")
            font.pixelSize: Theme.fontSizeCaption
            color: Theme.textSecondary
        }
    }
    RowLayout {
        Label { text: qsTr("Quick add:"); font.pixelSize: Theme.fontSizeCaption; color: Theme.textSecondary }
        Repeater {
            model: [qsTr("2,000 m"), qsTr("10 min"), qsTr("4 × 500 m")]
            delegate: Button {
                required property string modelData
                required property int index
                objectName: "quickAdd" + index
                text: modelData
                font.pixelSize: Theme.fontSizeCaption
                Accessible.name: modelData
                onClicked: fields.form.quickAdd(index)
            }
        }
    }
}

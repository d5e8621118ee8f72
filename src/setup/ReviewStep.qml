pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Session
import Catchboard.Setup
import Catchboard.Shell

// Step 4, "Review & start": the race as it will start and what still keeps it from starting.
ColumnLayout {
    id: root

    required property WindowContext context
    required property RaceSetupWizardModel wizard

    spacing: Theme.spacingMedium

    ReviewStepModel {
        id: review
        context: root.context
    }

    NameLabel {
        objectName: "reviewWorkoutName"
        Layout.fillWidth: true
        text: review.workoutName
        font.pixelSize: Theme.fontSizeTitle2
        font.bold: true
        color: Theme.textPrimary
    }
    Label {
        objectName: "reviewSummary"
        text: review.summary
        font.pixelSize: Theme.fontSizeHeadline
        color: Theme.textPrimary
    }
    Repeater {
        model: review.lines
        delegate: ColumnLayout {
            id: entry
            required property int kind
            required property string title
            required property string detail
            required property int index
            spacing: Theme.spacingHairline
            Layout.fillWidth: true
            NameLabel {
                objectName: "reviewLine" + entry.index
                Layout.fillWidth: true
                text: entry.title
                font.bold: entry.kind === 0
                color: entry.kind === 2 ? Theme.textSecondary : Theme.textPrimary
            }
            SecondaryText {
                objectName: "reviewDetail" + entry.index
                visible: entry.detail !== ""
                text: entry.detail
            }
        }
    }
    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }
    RowLayout {
        Layout.fillWidth: true
        ColumnLayout {
            Label { text: qsTr("Broadcast"); font.bold: true; font.pixelSize: Theme.fontSizeHeadline; color: Theme.textPrimary }
            SecondaryText { objectName: "reviewBroadcast"; text: review.broadcastText }
        }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "reviewBroadcastButton"
            text: qsTr("Live.Keelwise")
            Accessible.name: text
            onClicked: root.wizard.broadcastSheet = true
        }
    }
    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }
    RowLayout {
        objectName: "reviewReady"
        visible: review.ready
        SymbolIcon { symbol: "checkmark.circle.fill"; color: Theme.positive }
        Label { text: qsTr("Ready to start"); color: Theme.positive }
    }
    Repeater {
        model: review.issues
        delegate: RowLayout {
            id: issue
            required property string modelData
            required property int index
            Layout.fillWidth: true
            SymbolIcon { symbol: "exclamationmark.circle"; color: Theme.orange }
            Label {
                objectName: "reviewIssue" + issue.index
                Layout.fillWidth: true
                text: issue.modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.orange
            }
        }
    }
    Label {
        objectName: "reviewError"
        visible: review.error !== ""
        text: review.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.negative
        Layout.fillWidth: true
    }
}

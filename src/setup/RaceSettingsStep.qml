pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Session
import Catchboard.Setup
import Catchboard.Shell

// Step 1, "Race": the name, mode, finish, team scoring, rounds and rest, donations and the live
// broadcast's status.
ColumnLayout {
    id: root

    required property WindowContext context
    required property RaceSetupWizardModel wizard

    spacing: Theme.spacingCozy

    RaceSettingsModel {
        id: settings
        context: root.context
    }

    SetupSection {
        title: qsTr("Race")
        symbol: "flag.checkered"

        ColumnLayout {
            spacing: Theme.spacingCompact
            Layout.fillWidth: true
            SecondaryText { text: qsTr("Session name"); font.pixelSize: Theme.fontSizeCallout }
            CommittedField {
                objectName: "sessionNameField"
                Layout.fillWidth: true
                value: settings.sessionName
                placeholderText: qsTr("Session name")
                Accessible.name: qsTr("Session name")
                onCommitted: typed => settings.commitSessionName(typed)
            }
        }
        RowLayout {
            Label { text: qsTr("Race mode"); color: Theme.textPrimary }
            Repeater {
                model: settings.raceModeTitles
                delegate: Button {
                    required property string modelData
                    required property int index
                    objectName: "raceMode" + index
                    text: modelData
                    checked: settings.raceMode === index
                    highlighted: checked
                    Accessible.name: modelData
                    onClicked: settings.setRaceMode(index)
                }
            }
        }
        SecondaryText {
            objectName: "raceModeNote"
            visible: settings.raceModeNote !== ""
            text: settings.raceModeNote
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }
        RowLayout {
            spacing: Theme.spacingSnug
            Label { text: qsTr("Finish by"); color: Theme.textPrimary }
            ComboBox {
                objectName: "finishByPicker"
                model: settings.unitTitles
                currentIndex: settings.unit
                implicitWidth: 200
                Accessible.name: qsTr("Finish by")
                onActivated: (index) => settings.setUnit(index)
            }
            CommittedField {
                objectName: "amountField"
                implicitWidth: 140
                value: settings.amountText
                placeholderText: settings.amountPlaceholder
                Accessible.name: settings.amountPlaceholder
                onCommitted: typed => settings.setAmountText(typed)
            }
            SecondaryText { text: settings.unitNote }
        }
        SecondaryText {
            objectName: "durationText"
            visible: settings.durationText !== ""
            text: settings.durationText
        }
        RowLayout {
            visible: settings.showsTeamScoring
            Label { text: qsTr("Team distance"); color: Theme.textPrimary }
            ComboBox {
                objectName: "teamDistancePicker"
                model: settings.teamScoringTitles
                currentIndex: settings.teamScoring
                implicitWidth: 180
                Accessible.name: qsTr("Team distance")
                onActivated: (index) => settings.setTeamScoring(index)
            }
        }
    }

    SetupSection {
        title: qsTr("Live.Keelwise")
        symbol: "antenna.radiowaves.left.and.right"

        RowLayout {
            Layout.fillWidth: true
            SymbolIcon {
                symbol: settings.liveConnected ? "checkmark.circle.fill" : "desktopcomputer"
                color: settings.liveConnected ? Theme.positive : Theme.textSecondary
            }
            Label {
                objectName: "liveStatus"
                text: settings.liveStatus
                color: settings.liveConnected ? Theme.positive : Theme.textSecondary
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "broadcastButton"
                text: settings.broadcastButtonTitle
                Accessible.name: text
                onClicked: root.wizard.broadcastSheet = true
            }
        }
        Label {
            objectName: "raceSettingsError"
            visible: settings.error !== ""
            text: settings.error
            textFormat: Text.PlainText
            color: Theme.orange
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }

    SetupSection {
        title: qsTr("Options")
        symbol: "slider.horizontal.3"

        GroupButton {
            id: roundsGroup
            objectName: "roundsGroup"
            title: qsTr("Rounds & rest")
        }
        RowLayout {
            visible: roundsGroup.checked
            Layout.topMargin: Theme.spacingSnug
            spacing: Theme.spacingSnug
            Label { objectName: "roundsLabel"; text: settings.roundsLabel; color: Theme.textPrimary }
            Button {
                objectName: "roundsDown"
                text: "−"
                enabled: settings.rounds > 1
                Accessible.name: qsTr("Fewer rounds")
                onClicked: settings.stepRounds(-1)
            }
            Button {
                objectName: "roundsUp"
                text: "+"
                enabled: settings.rounds < 20
                Accessible.name: qsTr("More rounds")
                onClicked: settings.stepRounds(1)
            }
            CommittedField {
                objectName: "restField"
                visible: settings.showsRest
                implicitWidth: 130
                value: settings.restText
                placeholderText: qsTr("Rest seconds")
                Accessible.name: qsTr("Rest seconds")
                onCommitted: typed => settings.setRestText(typed)
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }
        GroupButton {
            id: donationsGroup
            objectName: "donationsGroup"
            title: qsTr("Donations & fundraising")
        }
        ColumnLayout {
            visible: donationsGroup.checked
            Layout.topMargin: Theme.spacingSnug
            Layout.fillWidth: true
            spacing: Theme.spacingMedium
            ColumnLayout {
                spacing: Theme.spacingCompact
                Layout.fillWidth: true
                Label { text: qsTr("Donation link (optional)"); font.bold: true; color: Theme.textPrimary }
                CommittedField {
                    objectName: "donationField"
                    Layout.fillWidth: true
                    value: settings.donationLink
                    placeholderText: "https://…"
                    Accessible.name: qsTr("Donation link")
                    onCommitted: typed => settings.commitDonationLink(typed)
                }
                SecondaryText { text: qsTr("Leave blank to hide the Donate button."); font.pixelSize: Theme.fontSizeCaption }
            }
            ColumnLayout {
                spacing: Theme.spacingSmall
                Layout.fillWidth: true
                Label { text: qsTr("Fundraising (optional)"); font.bold: true; color: Theme.textPrimary }
                RowLayout {
                    Label { text: qsTr("Pledged"); color: Theme.textPrimary }
                    CommittedField {
                        objectName: "pledgedField"
                        implicitWidth: 150
                        value: settings.pledgedText
                        placeholderText: qsTr("Amount")
                        Accessible.name: qsTr("Fundraising pledged")
                        onCommitted: typed => settings.setPledgedText(typed)
                    }
                    ComboBox {
                        objectName: "currencyPicker"
                        implicitWidth: 180
                        model: settings.currencies
                        currentIndex: settings.currencyIndex
                        Accessible.name: qsTr("Currency")
                        onActivated: (index) => settings.setCurrency(index)
                    }
                }
                RowLayout {
                    Label { text: qsTr("Event distance goal"); color: Theme.textPrimary }
                    CommittedField {
                        objectName: "goalField"
                        implicitWidth: 150
                        value: settings.goalText
                        placeholderText: qsTr("Metres")
                        Accessible.name: qsTr("Fundraising distance goal")
                        onCommitted: typed => settings.setGoalText(typed)
                    }
                    SecondaryText { text: qsTr("m · 0 uses the event goal") }
                }
                SecondaryText {
                    Layout.fillWidth: true
                    font.pixelSize: Theme.fontSizeCaption
                    text: qsTr("Earns pledges from this race’s combined metres. Resets with the race. Set pledged to 0 to hide.")
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }
        GroupButton {
            id: audioGroup
            objectName: "audioGroup"
            title: qsTr("Audio")
        }
        RowLayout {
            visible: audioGroup.checked
            Layout.topMargin: Theme.spacingSnug
            Button {
                objectName: "announcerButton"
                text: qsTr("Announcer…")
                Accessible.name: text
                onClicked: root.wizard.announcerOptions = true
            }
            Button {
                objectName: "raceSoundsButton"
                text: qsTr("Race sounds…")
                Accessible.name: text
                onClicked: root.wizard.soundOptions = true
            }
        }
    }

    // An option group's header: a chevron that points down while the group is open.
    component GroupButton: Button {
        id: group

        required property string title

        flat: true
        checkable: true
        Accessible.name: title
        contentItem: RowLayout {
            spacing: Theme.spacingCompact
            SymbolIcon {
                objectName: group.objectName + "Indicator"
                symbol: group.checked ? "chevron.down" : "chevron.right"
                color: group.palette.windowText
            }
            Label {
                text: group.title
                textFormat: Text.PlainText
                color: group.palette.windowText
            }
        }
    }
}

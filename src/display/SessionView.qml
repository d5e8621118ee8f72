import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Shell
import Catchboard.Display

// The standalone session screen: the header with the session's name, workout and buttons, the
// setup card of chosen ergs, and the countdown, the live lanes or the latest result. No window
// presents it; `chooseWorkout` and `manageErgs` are its presenter's to answer. The other screens'
// views it shows, the result board and the ready-check sheet's content, are named in the view
// registry and given the window's store.
Item {
    id: root

    required property WindowContext context

    signal chooseWorkout()
    signal manageErgs()

    SessionViewModel {
        id: model
        context: root.context
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingLarge

        // Header
        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                spacing: Theme.spacingCompact
                Label {
                    objectName: "sessionTitle"
                    text: model.title
                    textFormat: Text.PlainText
                    font.pixelSize: 32
                    font.bold: true
                    color: Theme.textPrimary
                }
                Label {
                    objectName: "sessionSummary"
                    text: model.summary
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontSizeTitle3
                    color: Theme.textSecondary
                }
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "demoSpeedButton"
                visible: model.showsDemoSpeed
                text: model.demoSpeedTitle
                Accessible.name: text
                onClicked: model.toggleDemoSpeed()
            }
            Button {
                objectName: "teamViewButton"
                text: model.teamViewTitle
                Accessible.name: text
                onClicked: model.toggleTeamView()
            }
            Button {
                objectName: "endSessionButton"
                visible: model.active
                text: qsTr("End session")
                Accessible.name: text
                onClicked: model.askToEnd()
            }
            Button {
                objectName: "readyCheckButton"
                visible: !model.active
                text: model.readyCheckTitle
                enabled: model.readyCheckEnabled
                highlighted: true
                // Cyan while it acts; disabled, the palette's disabled look.
                palette.active.button: Theme.cyan
                palette.inactive.button: Theme.cyan
                Accessible.name: text
                onClicked: model.pressReadyCheck()
            }
        }

        // Setup card
        Rectangle {
            objectName: "setupCard"
            visible: model.showsSetupCard
            Layout.fillWidth: true
            implicitHeight: card.implicitHeight + 32
            radius: Theme.radiusLarge
            color: Theme.panelFill
            ColumnLayout {
                id: card
                anchors.fill: parent
                anchors.margins: Theme.spacingMedium
                spacing: Theme.spacing
                RowLayout {
                    Layout.fillWidth: true
                    Button {
                        objectName: "chooseWorkoutButton"
                        text: qsTr("← Workout")
                        enabled: !model.busy
                        Accessible.name: qsTr("Workout")
                        onClicked: root.chooseWorkout()
                    }
                    Item { Layout.fillWidth: true }
                    Button {
                        objectName: "editCrewButton"
                        text: qsTr("Edit crew")
                        enabled: !model.busy
                        Accessible.name: text
                        onClicked: root.manageErgs()
                    }
                }
                Repeater {
                    model: model.chosen
                    delegate: RowLayout {
                        id: chosenRow
                        required property int index
                        required property string name
                        required property string detail
                        Layout.fillWidth: true
                        Label {
                            objectName: "chosenName" + chosenRow.index
                            text: chosenRow.name
                            textFormat: Text.PlainText
                            color: Theme.textPrimary
                        }
                        Item { Layout.fillWidth: true }
                        Label {
                            objectName: "chosenStatus" + chosenRow.index
                            text: chosenRow.detail
                            textFormat: Text.PlainText
                            color: Theme.textSecondary
                        }
                    }
                }
            }
        }

        // Countdown
        RowLayout {
            objectName: "countdownBlock"
            visible: model.mainArea === SessionViewModel.MainArea.countdown
            Layout.fillWidth: true
            Layout.fillHeight: true
            Item { Layout.fillWidth: true }
            ColumnLayout {
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("READY, CREW")
                    font.letterSpacing: 5
                    color: Theme.cyan
                }
                Label {
                    objectName: "countdownValue"
                    Layout.alignment: Qt.AlignHCenter
                    text: model.countdownText
                    font.pixelSize: 150
                    font.weight: Font.Black
                    color: Theme.textPrimary
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Start rowing at zero")
                    color: Theme.textSecondary
                }
            }
            Item { Layout.fillWidth: true }
        }

        // The latest result
        Loader {
            objectName: "resultArea"
            active: model.mainArea === SessionViewModel.MainArea.results
            visible: active
            Layout.fillWidth: true
            Layout.fillHeight: true
            source: ViewRegistry.address("resultBoard")
            onLoaded: item.context = root.context
        }

        // Live
        ColumnLayout {
            objectName: "liveBlock"
            visible: model.mainArea === SessionViewModel.MainArea.live
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.spacing

            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Theme.spacingSmall
                Layout.bottomMargin: Theme.spacingSmall
                spacing: 45
                Stat { namePrefix: "sessionTime"; value: model.sessionTimeText; label: qsTr("SESSION TIME") }
                Stat { namePrefix: "crewMetres"; value: model.crewMetresText; label: qsTr("CREW METRES") }
                Stat { namePrefix: "phase"; value: model.phaseValue; label: model.phaseLabel }
            }
            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                ColumnLayout {
                    width: parent.width - Theme.spacing
                    spacing: Theme.spacingCozy
                    Repeater {
                        model: model.lanes
                        delegate: Rectangle {
                            id: lane
                            required property int index
                            required property string name
                            required property string detail
                            required property string status
                            required property string metres
                            required property string pace
                            required property string rate
                            required property real progress
                            required property string progressText
                            required property color laneColor
                            required property bool team
                            required property bool cyan
                            readonly property color shown: cyan ? Theme.cyan : laneColor
                            objectName: "lane" + index
                            Layout.fillWidth: true
                            implicitHeight: laneColumn.implicitHeight + 2 * laneColumn.anchors.margins
                            radius: 18
                            color: team ? Theme.teamLaneCardFill : Theme.laneCardFill
                            ColumnLayout {
                                id: laneColumn
                                anchors.fill: parent
                                anchors.margins: lane.team ? 20 : 12
                                spacing: lane.team ? 12 : 8
                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: Theme.spacingRoomy
                                    Label {
                                        objectName: "laneName" + lane.index
                                        text: lane.name
                                        textFormat: Text.PlainText
                                        font.pixelSize: lane.team ? Theme.fontSizeTitle3 : 23
                                        font.bold: true
                                        color: Theme.textPrimary
                                    }
                                    Label {
                                        objectName: "laneDetail" + lane.index
                                        text: lane.detail
                                        textFormat: Text.PlainText
                                        font.pixelSize: Theme.fontSizeHeadline
                                        color: Theme.textSecondary
                                    }
                                    Item { Layout.fillWidth: true }
                                    Label {
                                        objectName: "laneStatus" + lane.index
                                        visible: !lane.team
                                        text: lane.status
                                        font.pixelSize: Theme.fontSizeHeadline
                                        font.bold: true
                                        color: lane.shown
                                    }
                                    Label {
                                        objectName: "laneMetres" + lane.index
                                        text: lane.metres
                                        font.family: Theme.monospacedFontFamily
                                        color: Theme.textPrimary
                                    }
                                    Label {
                                        visible: !lane.team
                                        text: lane.pace
                                        font.family: Theme.monospacedFontFamily
                                        color: Theme.textPrimary
                                    }
                                    Label {
                                        visible: !lane.team
                                        text: lane.rate
                                        font.family: Theme.monospacedFontFamily
                                        color: Theme.textPrimary
                                    }
                                }
                                BoatLane {
                                    Layout.fillWidth: true
                                    progress: lane.progress
                                    color: lane.shown
                                    accessibleLabel: lane.progressText
                                    markFractions: model.markFractions
                                    markFull: model.markFull
                                }
                            }
                        }
                    }
                    Label {
                        objectName: "registerNote"
                        visible: model.showsRegisterNote
                        Layout.margins: Theme.spacingGiant
                        text: qsTr("Register nearby PM5s in Ergs & teams, or switch to demo mode.")
                        color: Theme.textSecondary
                    }
                }
            }
            Label {
                objectName: "liveNote"
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: model.note
                font.pixelSize: Theme.fontSizeHeadline
                color: Theme.textSecondary
            }
        }
        Item {
            visible: model.mainArea === SessionViewModel.MainArea.none
            Layout.fillHeight: true
        }
    }

    // The ready-check sheet.
    ViewSheet {
        objectName: "sessionReadinessSheet"
        presented: model.readyCheck
        // Closing while the monitors are programmed would leave them half loaded.
        working: item !== null && !item.model.closeEnabled
        onDismissed: model.closeDialogs()
        view: ViewRegistry.address("readyCheck")
        properties: ({context: root.context})
    }

    QuestionDialog {
        objectName: "replaceDialog"
        visible: model.replaceConfirmation
        title: qsTr("Review the workout currently on the PM5s?")
        detail: model.replaceMessage
        confirmLabel: qsTr("Review ergs")
        confirmButton.objectName: "reviewErgsButton"
        onAccepted: model.reviewErgs()
        onRejected: model.closeDialogs()
    }

    QuestionDialog {
        objectName: "endDialog"
        visible: model.endConfirmation
        title: qsTr("End this session and save the current results? The PM5 workouts continue until stopped on their monitors.")
        confirmLabel: qsTr("End & save results")
        confirmButton.objectName: "endAndSaveButton"
        cancelButton.text: qsTr("Keep rowing")
        cancelButton.objectName: "keepRowingButton"
        onAccepted: model.endAndSave()
        onRejected: model.closeDialogs()
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Shell
import Catchboard.Workouts

// The group workout's transport: now and next, the session's sequence as pills, the state
// heading and progress, previous, restart, play/pause, next and Finish.
Rectangle {
    id: panel

    required property WindowContext context
    readonly property GroupWorkoutControlsModel model: controls

    implicitHeight: column.implicitHeight + 24
    radius: Theme.radius
    color: Theme.panelFill

    GroupWorkoutControlsModel {
        id: controls
        context: panel.context
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacing
        spacing: Theme.spacingSmall

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 5
            Label {
                objectName: "nowLine"
                text: controls.nowLine
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSizeCaption
                font.bold: true
                color: Theme.cyan
            }
            Label {
                objectName: "workoutTitle"
                Layout.fillWidth: true
                Layout.preferredHeight: 34
                verticalAlignment: Text.AlignTop
                text: controls.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                font.pixelSize: Theme.fontSizeHeadline
                font.bold: true
                color: Theme.textPrimary
            }
            Label {
                objectName: "nextLine"
                Layout.fillWidth: true
                Layout.preferredHeight: 28
                verticalAlignment: Text.AlignTop
                text: controls.nextLine
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                font.pixelSize: Theme.fontSizeCaption
                color: Theme.textSecondary
            }
        }

        RowLayout {
            objectName: "sequencePills"
            Layout.fillWidth: true
            spacing: 3
            enabled: controls.panelEnabled
            Repeater {
                model: controls.pills
                delegate: AbstractButton {
                    id: pill
                    required property int index
                    required property int sequenceIndex
                    required property string tone
                    required property string help
                    required property string accessibleName
                    objectName: "pill" + index
                    Layout.fillWidth: true
                    implicitHeight: 17
                    Accessible.name: accessibleName
                    ToolTip.text: help
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    background: Item {}
                    contentItem: Item {
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width
                            height: 7
                            radius: 3.5
                            color: pill.tone === "warmupSelected" ? Theme.orange
                                 : pill.tone === "warmup" ? Theme.warmupPill
                                 : pill.tone === "current" ? Theme.cyan
                                 : Theme.pillIdle
                        }
                    }
                    onClicked: controls.selectPill(sequenceIndex)
                }
            }
        }

        Label {
            objectName: "workoutHeading"
            Layout.preferredHeight: 18
            text: controls.heading
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSizeCaption
            font.bold: true
            color: controls.headingWarm ? Theme.orange : Theme.cyan
        }

        ProgressBar {
            objectName: "workoutProgress"
            Layout.fillWidth: true
            implicitHeight: 6
            from: 0
            to: controls.progressTotal
            value: controls.progressValue
            opacity: controls.progressVisible ? 1 : 0
            background: Rectangle {
                radius: 3
                color: Theme.pillIdle
            }
            contentItem: Item {
                Rectangle {
                    width: parent.width * (controls.progressTotal > 0 ? Math.min(1, controls.progressValue / controls.progressTotal) : 0)
                    height: parent.height
                    radius: 3
                    color: controls.warmupSelected ? Theme.orange : Theme.cyan
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: transport.implicitHeight + 12
            radius: Theme.radius
            color: Theme.transportPlate
            enabled: controls.panelEnabled

            RowLayout {
                id: transport
                anchors.fill: parent
                anchors.margins: Theme.spacingCompact
                spacing: Theme.spacingSmall

                TransportButton {
                    objectName: "previousButton"
                    title: qsTr("Previous")
                    symbol: "backward.end.fill"
                    enabled: controls.previousEnabled
                    onClicked: controls.previous()
                }
                TransportButton {
                    objectName: "restartButton"
                    title: qsTr("Restart")
                    symbol: "arrow.counterclockwise"
                    onClicked: controls.askRestart()
                }
                AbstractButton {
                    id: play
                    objectName: "playPauseButton"
                    Layout.fillWidth: true
                    Layout.minimumHeight: 36
                    enabled: controls.playEnabled
                    Accessible.name: controls.playTitle
                    ToolTip.text: controls.playTitle
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    leftPadding: Theme.spacingSnug
                    rightPadding: Theme.spacingSnug
                    topPadding: Theme.spacingSmall
                    bottomPadding: Theme.spacingSmall
                    readonly property color fill: controls.warmupSelected ? Theme.orange : Theme.cyan
                    background: Rectangle {
                        radius: Theme.radiusSmall
                        color: !play.enabled ? Theme.actionDisabledFill
                             : play.pressed ? Theme.tint(play.fill, Theme.opacityStrong) : play.fill
                    }
                    contentItem: SymbolIcon {
                        symbol: controls.playSymbol
                        size: Theme.fontSizeTitle2
                        color: play.enabled ? Theme.textOnAccent : Theme.actionDisabledText
                    }
                    onClicked: controls.playOrPause()
                }
                TransportButton {
                    objectName: "nextButton"
                    title: qsTr("Next")
                    symbol: "forward.end.fill"
                    enabled: controls.nextEnabled
                    onClicked: controls.next()
                }
            }
        }

        Button {
            objectName: "finishButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredHeight: 22
            flat: true
            text: qsTr("Finish")
            icon.width: 0
            opacity: controls.finishShown ? 1 : 0
            enabled: controls.finishShown && controls.panelEnabled
            Accessible.ignored: !controls.finishShown
            Accessible.name: controls.finishHelp
            ToolTip.text: controls.finishHelp
            ToolTip.visible: hovered
            ToolTip.delay: 600
            contentItem: Row {
                spacing: Theme.spacingCompact
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "stop.fill"
                    size: Theme.fontSizeBody
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Finish")
                }
            }
            onClicked: controls.finishPiece()
        }
    }

    // Presented by its name on the window's view state; Cancel and Escape put it away.
    PresentedQuestion {
        objectName: "restartConfirmation"
        name: "restartWorkout"
        viewState: panel.context.state
        title: qsTr("Restart this workout?")
        detail: controls.restartMessage
        confirmLabel: qsTr("Reset workout")
        confirmButton.objectName: "confirmRestartButton"
        cancelButton.objectName: "cancelRestartButton"
        onAccepted: controls.confirmRestart()
    }

    component TransportButton: AbstractButton {
        id: transportButton
        property string title
        property string symbol
        implicitWidth: 28
        implicitHeight: 44
        Accessible.name: title
        ToolTip.text: title
        ToolTip.visible: hovered
        ToolTip.delay: 600
        background: Item {}
        contentItem: SymbolIcon {
            symbol: transportButton.symbol
            size: Theme.fontSizeHeadline
            font.weight: Font.DemiBold
            opacity: transportButton.enabled ? 1 : 0.35
        }
    }
}

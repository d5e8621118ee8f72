pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Session
import Catchboard.Setup
import Catchboard.Shell

// The ready-check sheet: load the workout into every erg, watch each erg's checks, override a
// stuck monitor, then start the race or go back to the warm-up. Closed by its presenter on
// `dismissed`.
SheetFrame {
    id: root

    required property WindowContext context
    readonly property RaceReadinessModel model: readiness

    signal dismissed()

    objectName: "raceReadyCheckSheet"
    implicitWidth: 760
    implicitHeight: 600

    readonly property list<color> readinessColors: [Theme.negative, Theme.orange, Theme.positive]

    RaceReadinessModel {
        id: readiness
        context: root.context
        onDismissed: root.dismissed()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingXLarge
        spacing: Theme.spacingRoomy

        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "readyCheckTitle"
                text: readiness.title
                font.pixelSize: Theme.fontSizeTitle
                font.bold: true
                color: Theme.textPrimary
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "readyCheckCloseButton"
                text: qsTr("Close")
                enabled: readiness.closeEnabled
                Accessible.name: text
                onClicked: readiness.close()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSnug
            Repeater {
                model: 3
                delegate: Rectangle {
                    id: tile
                    required property int index
                    readonly property color tint: root.readinessColors[index]
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    implicitHeight: tileRow.implicitHeight + 24
                    radius: 9
                    color: Theme.tint(tint, Theme.opacityPressed)
                    RowLayout {
                        id: tileRow
                        anchors.centerIn: parent
                        spacing: Theme.spacingSmall
                        SymbolIcon { symbol: readiness.tileSymbols[tile.index]; color: tile.tint; size: Theme.fontSizeTitle2 }
                        Label {
                            objectName: "readinessCount" + tile.index
                            text: readiness.tileCounts[tile.index]
                            font.family: Theme.monospacedFontFamily
                            font.pixelSize: Theme.fontSizeTitle2
                            font.bold: true
                            color: tile.tint
                        }
                        Label {
                            text: readiness.tileLabels[tile.index]
                            font.pixelSize: Theme.fontSizeHeadline
                            color: tile.tint
                        }
                    }
                }
            }
        }

        RowLayout {
            Button {
                objectName: "loadWorkoutButton"
                text: readiness.loadTitle
                highlighted: true
                enabled: readiness.loadEnabled
                Accessible.name: text
                onClicked: readiness.load()
            }
            Label {
                objectName: "readyCount"
                text: readiness.countText
                font.family: Theme.monospacedFontFamily
                color: Theme.textPrimary
            }
        }

        ListView {
            objectName: "readinessList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Theme.spacingSnug
            model: readiness.ergs
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn }
            delegate: Rectangle {
                id: card
                required property string ergId
                required property string name
                required property int readiness
                required property string readinessLabel
                required property string symbol
                required property bool connected
                required property string workoutLine
                required property bool workoutPassed
                required property bool liveMetres
                required property bool readyPassed
                required property string hint
                required property bool showsOverride
                required property bool overrideEnabled
                required property bool overridden
                readonly property color tint: root.readinessColors[readiness]

                objectName: "ergCard:" + name
                width: ListView.view.width - 12
                implicitHeight: cardColumn.implicitHeight + 28
                radius: Theme.radius
                color: Theme.tint(tint, Theme.opacityWash)
                border.width: Theme.borderWidth
                border.color: Theme.tint(tint, Theme.opacityEdge)

                Rectangle {
                    x: 0
                    y: 10
                    width: 5
                    height: parent.height - 20
                    radius: 3
                    color: card.tint
                }

                ColumnLayout {
                    id: cardColumn
                    anchors.fill: parent
                    anchors.margins: Theme.spacingCozy
                    anchors.leftMargin: 19
                    spacing: Theme.spacingSnug

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingSnug
                        SymbolIcon { symbol: card.symbol; color: card.tint; size: Theme.fontSizeTitle2 }
                        NameLabel {
                            objectName: "ergName:" + card.name
                            Layout.fillWidth: true
                            text: card.name
                            font.bold: true
                            font.pixelSize: Theme.fontSizeHeadline
                            color: Theme.textPrimary
                        }
                        Label {
                            objectName: "ergBadge:" + card.name
                            Layout.minimumWidth: implicitWidth // the name gives way, never the badge
                            text: card.readinessLabel
                            font.pixelSize: Theme.fontSizeHeadline
                            color: card.tint
                            leftPadding: Theme.spacingSnug
                            rightPadding: Theme.spacingSnug
                            topPadding: 5
                            bottomPadding: 5
                            background: Rectangle {
                                radius: height / 2
                                color: Theme.tint(card.tint, Theme.opacityBadge)
                            }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Repeater {
                            model: [
                                { title: qsTr("Connected"), passed: card.connected },
                                { title: card.workoutLine, passed: card.workoutPassed },
                                { title: qsTr("Live metres"), passed: card.liveMetres },
                                { title: qsTr("Ready to start"), passed: card.readyPassed }
                            ]
                            delegate: RowLayout {
                                required property var modelData
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                SymbolIcon {
                                    symbol: parent.modelData.passed ? "checkmark.circle.fill" : "circle"
                                    color: parent.modelData.passed ? Theme.positive : Theme.textSecondary
                                    size: Theme.fontSizeCaption
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: parent.modelData.title
                                    font.pixelSize: Theme.fontSizeCaption
                                    color: parent.modelData.passed ? Theme.positive : Theme.textSecondary
                                }
                            }
                        }
                    }
                    SecondaryText {
                        objectName: "ergHint:" + card.name
                        visible: card.hint !== ""
                        text: card.hint
                        font.pixelSize: Theme.fontSizeCaption
                        Layout.fillWidth: true
                    }
                    Switch {
                        objectName: "ergOverride:" + card.name
                        visible: card.showsOverride
                        enabled: card.overrideEnabled
                        checked: card.overridden
                        text: root.model.overrideLabel
                        font.pixelSize: Theme.fontSizeCaption
                        Accessible.name: root.model.overrideLabel
                        onToggled: {
                            root.model.setOverride(card.ergId, checked);
                            // The store may refuse (its metres went stale since the card was
                            // drawn): the switch shows what the store kept, at once.
                            checked = Qt.binding(() => card.overridden);
                        }
                    }
                }
            }
        }

        Label {
            objectName: "setupChangedNotice"
            visible: readiness.showsSetupNotice
            text: qsTr("Setup changed. Run the ready check again.")
            color: Theme.orange
        }
        Label {
            objectName: "overrideNotice"
            visible: readiness.overrideNotice !== ""
            text: readiness.overrideNotice
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            color: Theme.orange
        }
        Label {
            objectName: "readyCheckError"
            visible: readiness.error !== ""
            text: readiness.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
            color: Theme.orange
        }

        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "backToWarmUpButton"
                text: readiness.backTitle
                enabled: readiness.backEnabled
                Accessible.name: text
                onClicked: readiness.backToWarmUp()
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "startRaceButton"
                text: readiness.startTitle
                highlighted: true
                enabled: readiness.startEnabled
                Accessible.name: text
                onClicked: readiness.startRace()
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Control
import Catchboard.Shell

// The strip between the header and the content: ergs ready, Bluetooth, the setup's first
// problem and the fundraiser's takings.
Rectangle {
    id: strip

    required property WindowContext context
    property bool controlsVisible: true

    implicitHeight: Math.max(34, row.implicitHeight)
    radius: 7
    color: Theme.stripPlate
    border.color: Theme.stripBorder
    border.width: Theme.borderWidth

    RaceStatusStripModel {
        id: stripModel
        context: strip.context
        controlsVisible: strip.controlsVisible
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.rightMargin: Theme.spacingCompact
        spacing: 0

        AbstractButton {
            objectName: "readinessButton"
            enabled: stripModel.readinessEnabled
            opacity: enabled ? 1 : Theme.disabledOpacity
            implicitHeight: 34
            implicitWidth: readiness.implicitWidth + 24
            Accessible.name: stripModel.readyText + ", " + stripModel.connectedText
            ToolTip.text: stripModel.readinessHelp
            ToolTip.visible: hovered
            ToolTip.delay: 600
            background: Item {}
            contentItem: Item {
                RowLayout {
                    id: readiness
                    anchors.centerIn: parent
                    spacing: 9
                    SymbolIcon {
                        objectName: "readinessSymbol"
                        symbol: stripModel.readinessSymbol
                        size: Theme.fontSizeBody
                        color: stripModel.allReady ? Theme.green : Theme.orange
                    }
                    Label {
                        objectName: "readyCount"
                        text: stripModel.readyText
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontSizeCaption
                        font.weight: Font.DemiBold
                        font.family: Theme.monospacedFontFamily
                        color: Theme.textPrimary
                    }
                    Label {
                        objectName: "connectedCount"
                        text: stripModel.connectedText
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontSizeCaption
                        font.family: Theme.monospacedFontFamily
                        color: Theme.textSecondary
                    }
                    SymbolIcon {
                        symbol: "chevron.right"
                        size: Theme.fontSizeCaption
                        color: Theme.textSecondary
                    }
                }
            }
            onClicked: stripModel.openSetup()
        }

        Rectangle {
            implicitWidth: 1
            implicitHeight: 20
            color: Theme.separator
        }

        RowLayout {
            objectName: "bluetoothElement"
            Layout.leftMargin: Theme.spacing
            Layout.rightMargin: Theme.spacing
            spacing: Theme.spacingSmall
            ToolTip.text: stripModel.bluetoothHelp
            ToolTip.visible: bluetoothHover.hovered && stripModel.bluetoothHelp !== ""
            HoverHandler {
                id: bluetoothHover
            }
            SymbolIcon {
                symbol: stripModel.bluetoothSymbol
                size: Theme.fontSizeBody
                color: stripModel.bluetoothDenied ? Theme.orange : Theme.textSecondary
            }
            Label {
                objectName: "bluetoothStatus"
                text: stripModel.bluetoothLabel
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSizeCaption
                color: stripModel.bluetoothDenied ? Theme.orange : Theme.textSecondary
            }
            Label {
                objectName: "enableBluetoothHint"
                visible: stripModel.bluetoothDenied
                text: stripModel.enableBluetoothHint
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSizeCaption
                color: Theme.orange
            }
        }

        Rectangle {
            visible: stripModel.showsIssue
            implicitWidth: 1
            implicitHeight: 20
            color: Theme.separator
        }

        // Made the first time the setup has a problem to name and kept from then on.
        MadeOnFirstShow {
            shown: stripModel.showsIssue
            delegate: AbstractButton {
                objectName: "setupIssueButton"
                visible: stripModel.showsIssue
                enabled: stripModel.readinessEnabled
                opacity: enabled ? 1 : Theme.disabledOpacity
                Layout.maximumWidth: strip.width * 0.45
                implicitHeight: 34
                implicitWidth: issueRow.implicitWidth + 24
                Accessible.name: stripModel.issueText
                background: Item {}
                contentItem: Item {
                    RowLayout {
                        id: issueRow
                        anchors.fill: parent
                        anchors.leftMargin: Theme.spacing
                        anchors.rightMargin: Theme.spacing
                        spacing: Theme.spacingCompact
                        SymbolIcon {
                            symbol: "exclamationmark.circle"
                            size: Theme.fontSizeBody
                            color: Theme.orange
                        }
                        Label {
                            objectName: "setupIssueText"
                            Layout.fillWidth: true
                            text: stripModel.issueText
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: Theme.fontSizeCaption
                            color: Theme.orange
                        }
                    }
                }
                onClicked: stripModel.openSetup()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 8
        }

        Rectangle {
            objectName: "fundraisingPlate"
            visible: stripModel.showsFundraising
            implicitWidth: money.implicitWidth + 24
            implicitHeight: money.implicitHeight + 12
            radius: 7
            color: Theme.fundraisingPlate
            Accessible.role: Accessible.StaticText
            Accessible.name: stripModel.fundraisingAccessibleName
            RowLayout {
                id: money
                anchors.centerIn: parent
                spacing: Theme.spacingSnug
                Label {
                    objectName: "fundraisingEarned"
                    Layout.alignment: Qt.AlignBaseline
                    text: stripModel.earnedText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontSizeTitle3
                    font.bold: true
                    font.family: Theme.monospacedFontFamily
                    color: Theme.fundraisingText
                }
                Label {
                    Layout.alignment: Qt.AlignBaseline
                    text: stripModel.pledgedText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontSizeCaption
                    font.family: Theme.monospacedFontFamily
                    color: Theme.fundraisingText
                }
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Control
import Catchboard.Shell

// The expanded header's box of the two links: Bluetooth and the live service.
Rectangle {
    id: box

    required property WindowContext context

    implicitWidth: 272
    implicitHeight: column.implicitHeight + 18
    radius: Theme.radiusSmall
    color: Theme.boxPlate
    border.color: Theme.boxBorder
    border.width: Theme.borderWidth

    ConnectionStatusBoxModel {
        id: boxModel
        context: box.context
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: Theme.spacing
        anchors.rightMargin: Theme.spacing
        anchors.topMargin: 9
        anchors.bottomMargin: 9
        spacing: 7

        RowLayout {
            objectName: "bluetoothRow"
            Layout.fillWidth: true
            spacing: Theme.spacingSmall
            ToolTip.text: boxModel.bluetoothHelp
            ToolTip.visible: bluetoothHover.hovered && boxModel.bluetoothHelp !== ""
            HoverHandler {
                id: bluetoothHover
            }
            Rectangle {
                objectName: "bluetoothDot"
                implicitWidth: 8
                implicitHeight: 8
                radius: 4
                color: Theme.toneColor(boxModel.bluetoothTone)
            }
            Label {
                text: qsTr("Bluetooth")
                font.pixelSize: Theme.fontSizeCaption
                font.weight: Font.DemiBold
                color: Theme.textPrimary
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 12
            }
            Label {
                objectName: "bluetoothCount"
                text: boxModel.bluetoothText
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSizeCaption
                font.family: Theme.monospacedFontFamily
                color: Theme.textSecondary
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        AbstractButton {
            objectName: "liveRow"
            Layout.fillWidth: true
            implicitHeight: liveContent.implicitHeight
            Accessible.name: qsTr("Live.Keelwise") + ", " + boxModel.liveText
            ToolTip.text: boxModel.liveHelp
            ToolTip.visible: hovered && boxModel.liveHelp !== ""
            background: Item {}
            contentItem: RowLayout {
                id: liveContent
                spacing: Theme.spacingSmall
                Rectangle {
                    objectName: "liveDot"
                    implicitWidth: 8
                    implicitHeight: 8
                    radius: 4
                    color: Theme.toneColor(boxModel.liveTone)
                }
                Label {
                    text: qsTr("Live.Keelwise")
                    font.pixelSize: Theme.fontSizeCaption
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                }
                Item {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 12
                }
                Label {
                    objectName: "liveState"
                    text: boxModel.liveText
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontSizeCaption
                    color: Theme.textSecondary
                }
                SymbolIcon {
                    symbol: "chevron.right"
                    size: Theme.fontSizeCaption
                    color: Theme.textSecondary
                }
            }
            onClicked: boxModel.openBroadcastSettings()
        }
    }
}

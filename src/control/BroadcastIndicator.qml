import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Control
import Catchboard.Shell

// The collapsed header's broadcast chip; a click opens the broadcast settings.
AbstractButton {
    id: chip

    required property WindowContext context

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    Accessible.name: chipModel.statusLine
    background: Item {}

    BroadcastIndicatorModel {
        id: chipModel
        context: chip.context
    }

    contentItem: RowLayout {
        id: row
        spacing: Theme.spacingCompact
        Rectangle {
            objectName: "broadcastDot"
            implicitWidth: 9
            implicitHeight: 9
            radius: 4.5
            color: chipModel.publishing ? Theme.green : Theme.orange
        }
        ColumnLayout {
            spacing: Theme.spacingHairline
            Label {
                objectName: "broadcastStatus"
                Layout.maximumWidth: 210
                text: chipModel.statusLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textPrimary
                font.pixelSize: Theme.fontSizeBody
            }
            Label {
                objectName: "broadcastCaption"
                visible: chipModel.showsCaption
                Layout.maximumWidth: 210
                text: chipModel.captionLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.textSecondary
                font.pixelSize: Theme.fontSizeCaption
            }
        }
    }

    onClicked: chipModel.openBroadcastSettings()
}

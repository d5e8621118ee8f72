import QtQuick
import QtQuick.Controls
import Catchboard.Theme
import Catchboard.Control

// The session's setup button: the session symbol with a gear badge, 46 × 40 points.
AbstractButton {
    id: button

    required property HeaderModel model

    objectName: "setupButton"
    implicitWidth: 46
    implicitHeight: 40
    enabled: model.setupEnabled
    opacity: enabled ? 1 : Theme.opacityMuted
    Accessible.name: model.setupHelp
    ToolTip.text: model.setupHelp
    ToolTip.visible: hovered
    ToolTip.delay: 600

    contentItem: Item {
        SymbolIcon {
            objectName: "setupSymbol"
            x: 7
            y: 6
            width: 31
            height: 28
            symbol: button.model.setupSymbol
            size: 24
            color: Theme.cyan
        }
        Rectangle {
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.rightMargin: Theme.spacingHairline
            anchors.bottomMargin: Theme.spacingHairline
            width: 18
            height: 18
            radius: 9
            color: Theme.setupBadge
            SymbolIcon {
                anchors.centerIn: parent
                symbol: "gearshape.fill"
                size: Theme.fontSizeCaption
                color: Theme.cyan
            }
        }
    }
    background: Item {}

    onClicked: model.openSetup()
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Control
import Catchboard.Shell

// The race control panel: the event's six stages joined by chevrons, each offering what the
// operator can do from it, then the "Race options" menu.
Rectangle {
    id: panel

    required property WindowContext context
    readonly property RaceControlPanelModel model: panelModel

    implicitHeight: row.implicitHeight + 12
    radius: Theme.radius
    color: Theme.panelFill

    RaceControlPanelModel {
        id: panelModel
        context: panel.context
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.spacingCompact
        spacing: Theme.spacingSmall

        Repeater {
            model: panelModel.tiles
            delegate: RowLayout {
                id: cell
                required property int index
                required property int stage
                required property string name
                required property string actionTitle
                required property string symbol
                required property bool hasAction
                required property bool tileEnabled
                required property string caption
                required property int look
                required property bool warm
                required property bool current
                required property string accessibleName

                // Equal shares of the row for every stage.
                Layout.fillWidth: true
                Layout.preferredWidth: 100
                spacing: Theme.spacingSmall

                SymbolIcon {
                    visible: cell.index > 0
                    symbol: "chevron.right"
                    size: Theme.fontSizeCaption2
                    color: Theme.textSecondary
                }
                StageTile {
                    objectName: "stageTile" + cell.index
                    Layout.fillWidth: true
                    name: cell.name
                    actionTitle: cell.actionTitle
                    actionSymbol: cell.symbol
                    hasAction: cell.hasAction
                    tileEnabled: cell.tileEnabled
                    caption: cell.caption
                    look: cell.look
                    warm: cell.warm
                    current: cell.current
                    accessibleName: cell.accessibleName
                    onClicked: panelModel.activate(cell.stage)
                }
            }
        }

        ToolButton {
            id: optionsButton
            objectName: "raceOptionsButton"
            flat: true
            Accessible.name: panelModel.optionsLabel
            ToolTip.text: panelModel.optionsLabel
            ToolTip.visible: hovered
            contentItem: SymbolIcon {
                symbol: "ellipsis"
                size: Theme.fontSizeTitle3
            }
            onClicked: optionsMenu.open()

            Menu {
                id: optionsMenu
                objectName: "raceOptionsMenu"
                // Under the button, its right edge on the button's: the button sits at the
                // window's right, where a menu opened leftwards is cut off.
                x: optionsButton.width - width
                y: optionsButton.height
                width: Math.max(implicitWidth, startFromCurrentItem.implicitWidth + leftPadding + rightPadding) // its title whole
                MenuItem {
                    id: startFromCurrentItem
                    objectName: "startFromCurrentItem"
                    text: panelModel.currentMetresLabel
                    enabled: panelModel.currentMetresEnabled
                    onTriggered: panelModel.startFromCurrentMetres()
                }
            }
        }
    }

    // Each question is presented by its name on the window's view state; Cancel and Escape put
    // it away.
    PresentedQuestion {
        objectName: "returnConfirmation"
        name: "restarting"
        viewState: panel.context.state
        title: panelModel.returnTitle
        detail: panelModel.returnMessage
        confirmLabel: panelModel.returnButton
        confirmButton.objectName: "confirmReturnButton"
        cancelButton.objectName: "cancelReturnButton"
        onAccepted: panelModel.confirmReturn()
    }

    PresentedQuestion {
        objectName: "finishConfirmation"
        name: "finishing"
        viewState: panel.context.state
        title: panelModel.finishTitle
        confirmLabel: panelModel.finishButton
        confirmButton.objectName: "confirmFinishButton"
        cancelButton.objectName: "cancelFinishButton"
        onAccepted: panelModel.confirmFinish()
    }
}

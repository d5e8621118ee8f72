import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Control

// One stage tile of the race control panel: the stage's name over its action or a caption.
// A tile without an action takes no clicks and no focus.
AbstractButton {
    id: tile

    property string name
    property string actionTitle
    property string actionSymbol
    property bool hasAction
    property bool tileEnabled
    property string caption
    property int look: TileLooks.TileLook.other
    property bool warm
    property bool current
    property string accessibleName

    readonly property color accent: warm ? Theme.orange : Theme.cyan
    readonly property bool forward: look === TileLooks.TileLook.forwardAction
    readonly property bool back: look === TileLooks.TileLook.backAction
    readonly property bool shownCurrent: look === TileLooks.TileLook.current
    readonly property color foreground: forward ? Theme.textOnAccent
                                      : look === TileLooks.TileLook.other ? Theme.textSecondary : accent

    implicitHeight: 40
    implicitWidth: 120
    enabled: hasAction && tileEnabled
    focusPolicy: hasAction ? Qt.StrongFocus : Qt.NoFocus
    opacity: hasAction && !tileEnabled ? Theme.opacityDimmed : 1
    Accessible.role: hasAction ? Accessible.Button : Accessible.StaticText
    Accessible.name: accessibleName
    ToolTip.text: actionTitle
    ToolTip.visible: hasAction && hovered
    ToolTip.delay: 600

    background: Rectangle {
        radius: Theme.radiusSmall
        color: tile.forward ? tile.accent
             : tile.back || tile.shownCurrent ? Theme.tint(tile.accent, Theme.opacityPlate)
             : Theme.transparent
        border.width: (tile.forward && tile.current) || tile.shownCurrent ? Theme.borderWidthStrong : Theme.borderWidth
        border.color: (tile.forward && tile.current) || tile.shownCurrent ? tile.accent
                    : tile.back ? Theme.tint(tile.accent, Theme.opacityDimmed)
                    : Theme.transparent
    }

    contentItem: ColumnLayout {
        spacing: 3
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: tile.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: Theme.fontSizeCaption
            font.bold: true
            color: tile.foreground
        }
        RowLayout {
            visible: tile.hasAction
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: tile.availableWidth
            spacing: Theme.spacingTight
            SymbolIcon {
                symbol: tile.actionSymbol
                size: Theme.fontSizeHeadline
                color: tile.foreground
            }
            Label {
                Layout.fillWidth: true
                text: tile.actionTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                // Shrinks rather than ends in "…": at the smallest window the longer actions
                // ("Back to Warm-up", "Review & Certify") need more than a fifth off in our font.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Theme.fontSizeCaption
                font.pixelSize: Theme.fontSizeHeadline
                font.bold: true
                color: tile.foreground
            }
        }
        Label {
            visible: !tile.hasAction
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: tile.caption
            textFormat: Text.PlainText
            maximumLineCount: 1
            font.pixelSize: Theme.fontSizeCaption
            color: Theme.textSecondary
        }
    }
    leftPadding: Theme.spacingSmall
    rightPadding: Theme.spacingSmall
}

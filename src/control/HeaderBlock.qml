pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Control
import Catchboard.Account
import Catchboard.Shell

// The header: the expanded row with the logo, the title and the instruments, or during a race
// the 32-point collapsed row; below the expanded row, the race control panel.
ColumnLayout {
    id: block

    required property WindowContext context
    required property HeaderModel model

    objectName: "headerBlock"
    spacing: Theme.spacingSnug

    HoverHandler {
        onHoveredChanged: block.model.setHovered(hovered)
    }

    // Expanded row
    Rectangle {
        objectName: "expandedHeader"
        visible: block.model.controlsVisible
        Layout.fillWidth: true
        implicitHeight: expandedRow.implicitHeight + 24
        radius: Theme.radiusLarge
        color: Theme.headerPlate

        RowLayout {
            id: expandedRow
            anchors.fill: parent
            anchors.leftMargin: Theme.spacingMedium
            anchors.rightMargin: Theme.spacingMedium
            anchors.topMargin: Theme.spacing
            anchors.bottomMargin: Theme.spacing
            spacing: Theme.spacingCozy

            AppLogo {
                objectName: "headerLogo"
                Layout.preferredWidth: 34
                Layout.preferredHeight: 34
                Accessible.name: qsTr("Keelwise Live")
            }

            // Title group
            Rectangle {
                objectName: "titleGroup"
                Layout.minimumHeight: 40
                Layout.preferredHeight: Math.max(40, titleRow.implicitHeight)
                Layout.preferredWidth: titleRow.implicitWidth
                Layout.maximumWidth: implicitWidth
                implicitWidth: titleRow.implicitWidth
                radius: 9
                color: Theme.titleGroup
                border.color: Theme.titleGroupBorder
                border.width: Theme.borderWidth
                clip: true

                RowLayout {
                    id: titleRow
                    anchors.fill: parent
                    spacing: 0

                    Label {
                        objectName: "headerTitle"
                        Layout.leftMargin: Theme.spacing
                        Layout.rightMargin: Theme.spacingSnug
                        Layout.fillWidth: true
                        text: block.model.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: Theme.fontSizeTitle3
                        font.bold: true
                        color: Theme.textPrimary
                    }

                    Rectangle {
                        visible: block.model.showsSetupButton
                        implicitWidth: 1
                        implicitHeight: 24
                        color: Theme.titleDivider
                    }

                    SetupButton {
                        visible: block.model.showsSetupButton
                        model: block.model
                    }
                }
            }

            Item {
                Layout.fillWidth: true
            }

            // The session timer, the connection status box and the account menu.
            SessionTimerDisplay {
                objectName: "sessionTimerSlot"
                context: block.context
                Layout.minimumWidth: implicitWidth
            }
            ConnectionStatusBox {
                objectName: "connectionStatusSlot"
                context: block.context
                Layout.preferredWidth: 272
            }
            AccountMenu {
                objectName: "accountMenuSlot"
                context: block.context
                portal: block.context.portal
            }
        }
    }

    // Collapsed row: made the first time a race collapses the header and kept from then on, so
    // a window that has yet to row a race does not build it.
    MadeOnFirstShow {
        shown: !block.model.controlsVisible
        delegate: RowLayout {
            objectName: "collapsedHeader"
            visible: !block.model.controlsVisible
            Layout.fillWidth: true
            Layout.preferredHeight: 32

            Label {
                objectName: "collapsedTitle"
                text: block.model.collapsedTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: Theme.fontSizeHeadline
                font.bold: true
                color: Theme.textSecondary
            }

            Item {
                Layout.fillWidth: true
            }

            ToolButton {
                objectName: "showRaceControlsButton"
                flat: true
                Accessible.name: block.model.showControlsLabel
                ToolTip.text: block.model.showControlsLabel
                ToolTip.visible: hovered
                contentItem: SymbolIcon {
                    symbol: "chevron.down"
                    size: Theme.fontSizeTitle3
                }
                onClicked: block.model.showControls()
            }

            Item {
                Layout.fillWidth: true
            }

            // The broadcast chip.
            BroadcastIndicator {
                objectName: "broadcastChipSlot"
                context: block.context
            }

            Label {
                objectName: "collapsedClock"
                text: block.model.raceClock
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSizeTitle2
                font.family: Theme.monospacedFontFamily
                // Equal-width digits need no shaping; the clock's text changes every tick.
                font.preferShaping: false
                color: Theme.textPrimary
            }

            // Made only while the row shows, so the expanded row's menu is the one account client.
            Repeater {
                model: block.model.controlsVisible ? 0 : 1
                delegate: AccountMenu {
                    objectName: "collapsedAccountMenuSlot"
                    context: block.context
                    portalName: "collapsedAccountPages"
                    resultsName: "collapsedAccountResults"
                    portal: block.context.portal
                }
            }
        }
    }

    // The race control panel: made the first time it shows and kept from then on, so a window
    // that has yet to open a race (the chooser at launch, a group workout) does not build it.
    MadeOnFirstShow {
        shown: block.model.showsRaceControls
        delegate: RaceControlPanel {
            objectName: "raceControlsSlot"
            visible: block.model.showsRaceControls
            Layout.fillWidth: true
            context: block.context
        }
    }

    Behavior on implicitHeight {
        NumberAnimation {
            duration: 200
            easing.type: Easing.InOutQuad
        }
    }
}

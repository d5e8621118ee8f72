pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Session
import Catchboard.Account
import Catchboard.Shell
import Catchboard.Web

// The account button of a window's header and of the session chooser: whether the operator is
// signed in to Keelwise Live at a glance, a popover with the status, refresh, sign-in and four
// tiles, the sheet that shows the service's pages and the Results sheet.
Item {
    id: root

    required property WindowContext context
    required property PortalBrowser portal
    // The names under which the window presents this menu's sheets: each account menu of a
    // window has its own, so presenting one shows that menu's sheet only.
    property string portalName: "accountPages"
    property string resultsName: "accountResults"

    implicitWidth: 44
    implicitHeight: 44

    AccountMenuModel {
        id: menu
        context: root.context
        portal: root.portal
        portalName: root.portalName
        resultsName: root.resultsName
    }

    Component.onCompleted: menu.shownIn(root.Window.window)

    // The window coming to the front refreshes the status.
    Connections {
        target: root.Window.window
        ignoreUnknownSignals: true
        function onActiveChanged() {
            if (root.Window.active)
                menu.windowActivated();
        }
    }

    AbstractButton {
        id: button
        objectName: "accountButton"
        anchors.fill: parent
        focusPolicy: Qt.StrongFocus
        Accessible.name: menu.accessibleName
        ToolTip.text: menu.helpText
        ToolTip.visible: hovered
        onClicked: menu.toggleMenu()

        background: Rectangle {
            radius: Theme.radius
            color: Theme.tint(Theme.white, button.down ? Theme.opacityPlate : Theme.opacitySubtle)
            border.color: Theme.accent
            border.width: button.visualFocus ? 1 : 0
        }
        contentItem: Item {
            SymbolIcon {
                anchors.centerIn: parent
                symbol: "person.crop.circle.fill"
                size: 27
                color: menu.signedIn ? Theme.cyan : Theme.textSecondary
            }
            Rectangle {
                objectName: "accountDot"
                width: 8
                height: 8
                radius: 4
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 5
                color: menu.signedIn ? Theme.positive : Theme.textSecondary
            }
        }
    }

    Popup {
        id: popover
        objectName: "accountPopover"
        y: button.height + 6
        x: button.width - width
        width: 280
        padding: Theme.spacingMedium
        visible: menu.menuOpen
        // It takes the focus as it opens, so Tab stays inside it and Escape closes it.
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: {
            if (menu.menuOpen)
                menu.toggleMenu();
        }

        background: Rectangle {
            radius: Theme.radiusMedium
            color: Theme.surfaceRaised
            border.color: Theme.titleGroupBorder
        }

        // Its content is made the first time it opens and kept from then on: a launch, whose
        // header and chooser each have a menu, builds none of it. (A Repeater makes items only.)
        contentItem: Item {
            implicitWidth: popoverContent.count > 0 ? popoverContent.itemAt(0).implicitWidth : 0
            implicitHeight: popoverContent.count > 0 ? popoverContent.itemAt(0).implicitHeight : 0

            MadeOnFirstShow {
                id: popoverContent
                shown: menu.menuOpen

                delegate: ColumnLayout {
                    width: popover.availableWidth
                    spacing: Theme.spacingCozy

                    RowLayout {
                        Layout.fillWidth: true
                        ColumnLayout {
                            spacing: 3
                            Label {
                                text: qsTr("Keelwise")
                                font.pixelSize: Theme.fontSizeHeadline
                                font.bold: true
                                color: Theme.textPrimary
                            }
                            Label {
                                objectName: "accountStatus"
                                text: menu.status
                                font.pixelSize: Theme.fontSizeCaption
                                color: Theme.textSecondary
                            }
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        ToolButton {
                            objectName: "accountRefreshButton"
                            flat: true
                            Accessible.name: qsTr("Refresh account status")
                            ToolTip.text: qsTr("Refresh account status")
                            ToolTip.visible: hovered
                            contentItem: SymbolIcon {
                                symbol: "arrow.clockwise"
                                color: Theme.textPrimary
                            }
                            onClicked: menu.refreshAccount()
                        }
                    }

                    Button {
                        objectName: "accountSignInButton"
                        visible: !menu.signedIn
                        Layout.fillWidth: true
                        text: qsTr("Sign In")
                        highlighted: true
                        Accessible.name: text
                        onClicked: menu.signIn()
                    }

                    GridLayout {
                        Layout.fillWidth: true
                        columns: 2
                        rowSpacing: Theme.spacingSnug
                        columnSpacing: Theme.spacingSnug

                        AccountTile {
                            objectName: "accountTile"
                            title: qsTr("Account")
                            symbol: "person.crop.circle"
                            onClicked: menu.openAccountPage()
                        }
                        AccountTile {
                            objectName: "sessionsTile"
                            title: qsTr("Sessions")
                            symbol: "rectangle.stack"
                            onClicked: menu.openSessionsPage()
                        }
                        AccountTile {
                            objectName: "clubsTile"
                            title: qsTr("Clubs")
                            symbol: "person.3"
                            onClicked: menu.openClubsPage()
                        }
                        AccountTile {
                            objectName: "resultsTile"
                            title: qsTr("Results")
                            symbol: "flag.checkered"
                            onClicked: menu.showResults()
                        }
                    }
                }
            }
        }
    }

    // The sheet of the service's pages, made the first time it opens and kept from then on: a
    // launch, whose header and chooser each have a menu, builds none. (A Repeater makes items
    // only: the sheet sits in an Item delegate.)
    MadeOnFirstShow {
        shown: menu.portalOpen

        delegate: Item {
            Popup {
                id: portalSheet
                objectName: "portalSheet"
                // Presented by its name on the window's view state.
                readonly property string name: menu.portalName
                readonly property RootViewState viewState: root.context ? root.context.state : null
                parent: Overlay.overlay
                anchors.centerIn: parent
                width: Math.min(960, parent ? parent.width - 40 : 960)
                height: Math.min(680, parent ? parent.height - 40 : 680)
                padding: Theme.spacingLarge
                modal: false
                dim: true
                focus: true
                visible: menu.portalOpen
                closePolicy: Popup.CloseOnEscape
                onClosed: {
                    if (menu.portalOpen)
                        menu.portalDismissed();
                }

                background: Rectangle {
                    radius: Theme.radiusLarge
                    color: Theme.surface
                    border.color: Theme.titleGroupBorder
                }
                Overlay.modeless: SheetVeil {}

                contentItem: ColumnLayout {
                    spacing: Theme.spacing
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            objectName: "portalTitle"
                            text: menu.portalTitle
                            font.pixelSize: Theme.fontSizeTitle2
                            font.bold: true
                            color: Theme.textPrimary
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        Button {
                            objectName: "portalDoneButton"
                            text: qsTr("Done")
                            Accessible.name: text
                            onClicked: menu.portalDismissed()
                        }
                    }
                    // The browser starts only when the sheet is shown.
                    PortalPageLoader {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        shown: portalSheet.visible
                        context: root.context
                        account: menu.account
                        portal: root.portal
                    }
                }
            }
        }
    }

    // The Results sheet, made the first time it opens and kept from then on.
    MadeOnFirstShow {
        shown: menu.resultsOpen

        delegate: Item {
            Popup {
                id: resultsSheet
                objectName: "accountResultsSheet"
                // Presented by its name on the window's view state.
                readonly property string name: menu.resultsName
                readonly property RootViewState viewState: root.context ? root.context.state : null
                parent: Overlay.overlay
                anchors.centerIn: parent
                width: Math.max(850, implicitWidth)
                height: Math.max(600, implicitHeight)
                padding: Theme.spacingXLarge
                modal: false
                dim: true
                focus: true
                visible: menu.resultsOpen
                closePolicy: Popup.CloseOnEscape
                onClosed: {
                    if (menu.resultsOpen)
                        menu.closeResults();
                }

                background: Rectangle {
                    radius: Theme.radiusLarge
                    color: Theme.surface
                    border.color: Theme.titleGroupBorder
                }
                Overlay.modeless: SheetVeil {}

                // Made anew each time the sheet opens, so the history starts on its list with nothing
                // chosen. (A Repeater rather than a Loader: Qt 6.4 refuses a bound component in a Loader.)
                contentItem: ColumnLayout {
                    Repeater {
                        model: resultsSheet.visible ? 1 : 0
                        delegate: ResultsContent {
                            objectName: "menuResults"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            links: menu.results
                            context: root.context
                            onDone: menu.closeResults()
                        }
                    }
                }
            }
        }
    }

    component AccountTile: AbstractButton {
        id: tile
        required property string title
        required property string symbol

        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 76
        focusPolicy: Qt.StrongFocus
        Accessible.name: title

        background: Rectangle {
            radius: 9
            color: Theme.tint(Theme.textPrimary, tile.down ? Theme.opacityPressed : Theme.opacityFaint)
            border.color: Theme.accent
            border.width: tile.visualFocus ? 1 : 0
        }
        contentItem: Item {
            ColumnLayout {
                anchors.centerIn: parent
                spacing: 9
                SymbolIcon {
                    Layout.alignment: Qt.AlignHCenter
                    symbol: tile.symbol
                    size: 23
                    color: Theme.cyan
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: tile.title
                    font.pixelSize: Theme.fontSizeCaption
                    font.weight: Font.Medium
                    color: Theme.textPrimary
                }
            }
        }
    }
}

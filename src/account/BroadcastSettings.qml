pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Session
import Catchboard.Account
import Catchboard.Shell
import Catchboard.Web

// The go-live sheet's content. A session bound to the broadcast's event shows the event, the
// broadcast's state, the last accepted upload and the spectator link; any other lets the
// operator sign in, choose a club and a visibility, and take the session live. The sheet that
// presents it closes it on `done` and refuses to be dismissed while `promoting`.
Item {
    id: root

    required property WindowContext context
    readonly property bool promoting: settings.promoting

    signal done()
    signal connected()

    implicitWidth: 620
    implicitHeight: column.implicitHeight + 56

    BroadcastSettingsModel {
        id: settings
        context: root.context
        onConnected: root.connected()
    }

    Component.onCompleted: settings.shown()

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacingXXLarge
        spacing: Theme.spacingRoomy

        RowLayout {
            Layout.fillWidth: true
            Label {
                text: qsTr("Live.Keelwise")
                font.pixelSize: Theme.fontSizeTitle
                font.bold: true
                color: Theme.textPrimary
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "broadcastDoneButton"
                text: qsTr("Done")
                enabled: !settings.promoting
                Accessible.name: text
                onClicked: root.done()
            }
        }

        RowLayout {
            spacing: Theme.spacingSmall
            SymbolIcon {
                symbol: settings.publishing ? "checkmark.circle.fill" : "circle"
                color: settings.publishing ? Theme.positive : Theme.textSecondary
            }
            TextEdit {
                objectName: "broadcastStatus"
                text: settings.statusText
                textFormat: Text.PlainText
                readOnly: true
                selectByMouse: true
                color: settings.publishing ? Theme.positive : Theme.textSecondary
                font.pixelSize: Theme.fontSizeBody
            }
        }

        SelectableText {
            objectName: "credentialWarning"
            visible: text !== ""
            text: settings.credentialWarning
            color: Theme.warning
            font.pixelSize: Theme.fontSizeCallout
        }

        // The bound event.
        ColumnLayout {
            visible: settings.linked
            Layout.fillWidth: true
            spacing: Theme.spacingRoomy

            SelectableText {
                objectName: "broadcastEventName"
                text: settings.eventName
                font.pixelSize: Theme.fontSizeHeadline
                font.bold: true
            }
            SelectableText {
                objectName: "lastReceived"
                visible: text !== ""
                text: settings.lastReceivedText
                font.pixelSize: Theme.fontSizeCallout
            }
            ColumnLayout {
                visible: settings.spectatorUrl.toString() !== ""
                Layout.fillWidth: true
                spacing: Theme.spacingSmall
                Label {
                    text: qsTr("Spectator link")
                    font.pixelSize: Theme.fontSizeHeadline
                    font.bold: true
                    color: Theme.textPrimary
                }
                RowLayout {
                    Layout.fillWidth: true
                    LinkText {
                        objectName: "spectatorLink"
                        Layout.fillWidth: true
                        text: settings.spectatorUrl.toString()
                        target: settings.spectatorUrl
                        maximumLineCount: 2
                    }
                    Button {
                        id: copyButton
                        objectName: "copyLinkButton"
                        text: settings.copyTitle
                        Accessible.name: text
                        onClicked: settings.copyLink()
                        contentItem: RowLayout {
                            spacing: Theme.spacingCompact
                            SymbolIcon {
                                symbol: settings.copySymbol
                                color: copyButton.palette.buttonText
                            }
                            Label {
                                text: settings.copyTitle
                                color: copyButton.palette.buttonText
                            }
                        }
                    }
                }
            }
        }

        LinkText {
            objectName: "manageLink"
            text: qsTr("Manage in Keelwise Live")
            target: settings.portalUrl
        }

        // Going live.
        ColumnLayout {
            visible: !settings.linked
            Layout.fillWidth: true
            spacing: Theme.spacingRoomy

            ColumnLayout {
                visible: settings.signingIn
                Layout.fillWidth: true
                spacing: Theme.spacingSnug
                Button {
                    objectName: "broadcastBackButton"
                    text: qsTr("Back")
                    Accessible.name: text
                    onClicked: settings.back()
                }
                // The service's sign-in page, made only while signing in.
                PortalPageLoader {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 420
                    shown: settings.signingIn
                    context: root.context
                    account: settings.account
                    portal: root.context ? root.context.portal : null
                }
            }

            GridLayout {
                visible: !settings.signingIn && settings.signedIn
                columns: 2
                columnSpacing: Theme.spacing
                rowSpacing: Theme.spacing
                Label {
                    text: qsTr("Club")
                    color: Theme.textPrimary
                }
                PlainComboBox {
                    objectName: "broadcastClubPicker"
                    Layout.preferredWidth: 300
                    model: settings.clubChoices
                    currentIndex: settings.clubIndex
                    Accessible.name: qsTr("Club")
                    onActivated: index => settings.chooseClub(index)
                }
                Label {
                    text: qsTr("Visibility")
                    color: Theme.textPrimary
                }
                ComboBox {
                    objectName: "broadcastVisibilityPicker"
                    Layout.preferredWidth: 300
                    model: settings.visibilityChoices
                    currentIndex: settings.visibilityIndex
                    Accessible.name: qsTr("Visibility")
                    onActivated: index => settings.chooseVisibility(index)
                }
            }

            LinkText {
                objectName: "createClubLink"
                visible: !settings.signingIn && settings.offersCreateClub
                text: qsTr("Create a club")
                target: settings.portalUrl
            }

            Button {
                objectName: "goLiveButton"
                visible: !settings.signingIn && settings.signedIn
                enabled: settings.canGoLive
                highlighted: true
                text: settings.goLiveTitle
                Accessible.name: text
                onClicked: settings.goLive()
                contentItem: RowLayout {
                    spacing: Theme.spacingSmall
                    SymbolIcon {
                        symbol: "antenna.radiowaves.left.and.right"
                        color: Theme.background
                    }
                    Label {
                        text: settings.goLiveTitle
                        color: Theme.background
                        font.bold: true
                    }
                }
            }

            Button {
                objectName: "signInToGoLiveButton"
                visible: !settings.signingIn && !settings.signedIn
                highlighted: true
                text: qsTr("Sign in to Go Live")
                Accessible.name: text
                onClicked: settings.signIn()
            }

            SelectableText {
                objectName: "promotionError"
                visible: text !== ""
                text: settings.promotionError
                color: Theme.warning
            }
            SelectableText {
                objectName: "broadcastAccountError"
                visible: text !== ""
                text: settings.accountError
                color: Theme.warning
            }
        }

        Item {
            Layout.fillHeight: true
        }
    }

    // Text that can be selected and copied, as every text of the sheet can.
    component SelectableText: TextEdit {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: Text.Wrap
        color: Theme.textPrimary
        font.pixelSize: Theme.fontSizeBody
    }

    // A link that opens its address in the system's browser.
    component LinkText: AbstractButton {
        id: link
        required property url target
        property int maximumLineCount: 1
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Link
        Accessible.name: text
        contentItem: Label {
            text: link.text
            textFormat: Text.PlainText
            color: Theme.accent
            wrapMode: Text.WrapAnywhere
            elide: Text.ElideRight
            maximumLineCount: link.maximumLineCount
            font.pixelSize: Theme.fontSizeBody
            font.underline: link.hovered || link.visualFocus
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
        onClicked: Qt.openUrlExternally(target)
    }
}

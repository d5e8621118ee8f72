pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Shell
import Catchboard.Session
import Catchboard.Setup

// Names and teams: the roster edited in place. Erg cards on the left, found monitors under them,
// team cards on the right; an erg card (or every marked card) is dragged onto a team card.
SheetFrame {
    id: root

    required property WindowContext context
    property DisplaySettings displaySettings: null

    RegistrationModel {
        id: registration
        context: root.context
        displaySettings: root.displaySettings
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingLarge

        RowLayout {
            Layout.fillWidth: true
            Label {
                text: qsTr("Ergs & teams")
                font.pixelSize: Theme.fontSizeTitle
                font.bold: true
                color: Theme.textPrimary
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "clearSelection"
                visible: registration.markedCount > 0
                text: qsTr("Clear selection (%1)").arg(registration.markedCount)
                Accessible.name: text
                onClicked: registration.clearSelection()
            }
            Button {
                objectName: "newTeam"
                text: qsTr("+ New team")
                Accessible.name: qsTr("New team")
                onClicked: registration.newTeam()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.spacingXLarge

            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignTop
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                contentWidth: availableWidth

                ColumnLayout {
                    // Clear of the scroll bar, which is always shown.
                    width: parent.width - 16
                    spacing: Theme.spacing

                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            text: qsTr("Ergs")
                            font.pixelSize: Theme.fontSizeTitle2
                            font.bold: true
                            color: Theme.textPrimary
                        }
                        Item { Layout.fillWidth: true }
                        Button {
                            objectName: "findErgs"
                            visible: registration.showsSearch
                            text: registration.searchTitle
                            Accessible.name: text
                            onClicked: registration.toggleSearch()
                        }
                    }

                    Repeater {
                        model: registration.ergs
                        delegate: Rectangle {
                            id: card
                            required property string ergId
                            required property string title
                            required property string deviceName
                            required property bool isDemo
                            required property bool marked
                            required property string teamText
                            required property string status
                            required property string connectTitle

                            objectName: "ergCard:" + title
                            Layout.fillWidth: true
                            implicitHeight: cardColumn.implicitHeight + 36
                            radius: Theme.radiusXLarge
                            color: marked ? Theme.tint(Theme.cyan, Theme.opacitySelected) : Theme.panelFill
                            border.width: Theme.borderWidthStrong
                            border.color: marked ? Theme.cyan : Theme.transparent

                            // The whole card is the drag source; the payload is asked for when
                            // the drag starts, so that it holds the marks of that moment.
                            Drag.dragType: Drag.Automatic
                            Drag.supportedActions: Qt.MoveAction
                            DragHandler {
                                target: null
                                onActiveChanged: {
                                    if (active)
                                        card.Drag.mimeData = { "text/plain": registration.dragPayload(card.ergId) }
                                    card.Drag.active = active
                                }
                            }

                            ColumnLayout {
                                id: cardColumn
                                anchors.fill: parent
                                anchors.margins: Theme.spacingRoomy
                                spacing: Theme.spacingCozy

                                RowLayout {
                                    Layout.fillWidth: true
                                    SymbolIcon { symbol: "line.3.horizontal"; color: Theme.textSecondary }
                                    ColumnLayout {
                                        spacing: Theme.spacingTight
                                        Label {
                                            objectName: "ergTitle:" + card.ergId
                                            text: card.title
                                            textFormat: Text.PlainText
                                            font.pixelSize: Theme.fontSizeTitle3
                                            font.bold: true
                                            color: Theme.textPrimary
                                        }
                                        SecondaryText {
                                            visible: !card.isDemo
                                            text: card.deviceName
                                            font.pixelSize: Theme.fontSizeCaption
                                        }
                                    }
                                    Item { Layout.fillWidth: true }
                                    Button {
                                        objectName: "select:" + card.title
                                        text: card.marked ? qsTr("Selected") : qsTr("Select")
                                        palette.button: card.marked ? Theme.cyan : Theme.gray
                                        palette.buttonText: Theme.textOnAccent
                                        Accessible.name: qsTr("%1 %2").arg(text).arg(card.title)
                                        onClicked: registration.toggleMark(card.ergId)
                                    }
                                }
                                RowLayout {
                                    Layout.fillWidth: true
                                    SymbolIcon { symbol: "person.3"; color: Theme.textSecondary }
                                    SecondaryText {
                                        objectName: "ergTeam:" + card.title
                                        text: card.teamText
                                    }
                                    Item { Layout.fillWidth: true }
                                    SecondaryText {
                                        objectName: "ergStatus:" + card.title
                                        text: card.status
                                    }
                                }
                                RowLayout {
                                    Layout.fillWidth: true
                                    Button {
                                        objectName: "screenName:" + card.title
                                        text: qsTr("Screen name")
                                        Accessible.name: qsTr("Screen name of %1").arg(card.title)
                                        onClicked: registration.editScreenName(card.ergId)
                                    }
                                    Button {
                                        objectName: "connect:" + card.title
                                        visible: !card.isDemo
                                        text: card.connectTitle
                                        Accessible.name: qsTr("%1 %2").arg(text).arg(card.title)
                                        onClicked: registration.toggleConnection(card.ergId)
                                    }
                                    Item { Layout.fillWidth: true }
                                    Button {
                                        objectName: "remove:" + card.title
                                        text: qsTr("Remove")
                                        Accessible.name: qsTr("Remove %1").arg(card.title)
                                        onClicked: registration.removeErg(card.ergId)
                                    }
                                }
                            }
                        }
                    }

                    Repeater {
                        model: registration.found
                        delegate: RowLayout {
                            id: foundRow
                            required property string monitorId
                            required property string name
                            Layout.fillWidth: true
                            Layout.margins: Theme.spacingMedium
                            Label {
                                text: foundRow.name
                                textFormat: Text.PlainText
                                color: Theme.textPrimary
                            }
                            Item { Layout.fillWidth: true }
                            Button {
                                objectName: "register:" + foundRow.name
                                text: qsTr("Connect")
                                Accessible.name: qsTr("Connect %1").arg(foundRow.name)
                                onClicked: registration.registerMonitor(foundRow.monitorId)
                            }
                        }
                    }
                }
            }

            ScrollView {
                Layout.preferredWidth: 360
                Layout.fillHeight: true
                Layout.alignment: Qt.AlignTop
                ScrollBar.vertical.policy: ScrollBar.AlwaysOn
                contentWidth: availableWidth

                ColumnLayout {
                    // Clear of the scroll bar, which is always shown.
                    width: parent.width - 16
                    spacing: Theme.spacing

                    Label {
                        text: qsTr("Teams")
                        font.pixelSize: Theme.fontSizeTitle2
                        font.bold: true
                        color: Theme.textPrimary
                    }

                    Repeater {
                        model: registration.teams
                        delegate: Rectangle {
                            id: teamCard
                            required property string teamId
                            required property bool isTeam
                            required property string title
                            required property color teamColor
                            required property int count
                            required property var members

                            objectName: isTeam ? "teamCard:" + title : "individualsCard"
                            Layout.fillWidth: true
                            implicitHeight: teamColumn.implicitHeight + 36
                            radius: Theme.radiusXLarge
                            color: Theme.tint(teamCard.teamColor, Theme.opacityPlate)
                            border.width: Theme.borderWidthHighlight
                            border.color: dropArea.containsDrag ? Theme.cyan : Theme.transparent

                            DropArea {
                                id: dropArea
                                anchors.fill: parent
                                keys: ["text/plain"]
                                onDropped: (drop) => {
                                    if (registration.drop(teamCard.teamId, drop.text))
                                        drop.accept(Qt.MoveAction)
                                }
                            }

                            ColumnLayout {
                                id: teamColumn
                                anchors.fill: parent
                                anchors.margins: Theme.spacingRoomy
                                spacing: Theme.spacing

                                RowLayout {
                                    Layout.fillWidth: true
                                    SymbolIcon {
                                        symbol: teamCard.isTeam ? "person.3.fill" : "person"
                                        color: teamCard.teamColor
                                    }
                                    Label {
                                        text: teamCard.title
                                        textFormat: Text.PlainText
                                        font.pixelSize: Theme.fontSizeTitle3
                                        font.bold: true
                                        color: Theme.textPrimary
                                    }
                                    Item { Layout.fillWidth: true }
                                    Label {
                                        objectName: (teamCard.isTeam ? "teamCount:" + teamCard.title : "individualsCount")
                                        text: teamCard.count
                                        font.pixelSize: Theme.fontSizeTitle3
                                        font.family: Theme.monospacedFontFamily
                                        color: Theme.textSecondary
                                    }
                                }
                                Repeater {
                                    model: teamCard.members
                                    delegate: SecondaryText {
                                        required property string modelData
                                        Layout.leftMargin: Theme.spacingXXLarge
                                        text: modelData
                                    }
                                }
                                RowLayout {
                                    visible: teamCard.isTeam
                                    Layout.fillWidth: true
                                    Button {
                                        objectName: "renameTeam:" + teamCard.title
                                        text: qsTr("Rename")
                                        Accessible.name: qsTr("Rename %1").arg(teamCard.title)
                                        onClicked: registration.renameTeam(teamCard.teamId)
                                    }
                                    Item { Layout.fillWidth: true }
                                    Button {
                                        objectName: "removeTeam:" + teamCard.title
                                        text: qsTr("Remove team")
                                        enabled: !registration.busy
                                        Accessible.name: qsTr("Remove team %1").arg(teamCard.title)
                                        onClicked: registration.removeTeam(teamCard.teamId)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    // The two inner editors are presented by their names on the window's view state, over the
    // sheet; Escape is their "Cancel".
    Popup {
        objectName: "screenNameEditor"
        readonly property string name: "registrationScreenName"
        readonly property RootViewState viewState: root.context.state
        visible: registration.editingName
        modal: true
        anchors.centerIn: parent
        padding: 60
        closePolicy: Popup.CloseOnEscape
        onClosed: registration.cancelScreenName()

        ColumnLayout {
            spacing: Theme.spacingXLarge
            Label {
                text: qsTr("Screen name")
                font.pixelSize: Theme.fontSizeTitle
                font.bold: true
                color: Theme.textPrimary
            }
            SecondaryText { text: registration.editedDeviceName }
            TextEdit {
                text: registration.editedErgId
                readOnly: true
                selectByMouse: true
                textFormat: Text.PlainText
                font.family: Theme.monospacedFontFamily
                font.pixelSize: Theme.fontSizeCaption
                color: Theme.textSecondary
            }
            TextField {
                objectName: "screenNameField"
                placeholderText: qsTr("Screen name")
                Layout.preferredWidth: 320
                text: registration.name
                Accessible.name: qsTr("Screen name")
                onTextEdited: registration.name = text
            }
            RowLayout {
                Button {
                    objectName: "screenNameSave"
                    text: qsTr("Save")
                    Accessible.name: text
                    onClicked: registration.saveScreenName()
                }
                Button {
                    objectName: "screenNameCancel"
                    text: qsTr("Cancel")
                    Accessible.name: text
                    onClicked: registration.cancelScreenName()
                }
            }
        }
    }

    Popup {
        objectName: "teamEditor"
        readonly property string name: "registrationTeam"
        readonly property RootViewState viewState: root.context.state
        visible: registration.showingTeam
        modal: true
        anchors.centerIn: parent
        padding: 60
        closePolicy: Popup.CloseOnEscape
        onClosed: registration.cancelTeam()

        ColumnLayout {
            spacing: Theme.spacingXLarge
            Label {
                text: registration.teamEditorTitle
                font.pixelSize: Theme.fontSizeTitle
                font.bold: true
                color: Theme.textPrimary
            }
            CommittedField {
                objectName: "teamNameField"
                placeholderText: qsTr("Team name")
                Layout.preferredWidth: 320
                value: registration.teamName
                characterLimit: registration.teamNameLimit
                Accessible.name: qsTr("Team name")
                onEdited: typed => registration.teamName = typed
            }
            RowLayout {
                Button {
                    objectName: "teamSave"
                    text: qsTr("Save")
                    enabled: registration.teamSaveEnabled
                    Accessible.name: text
                    onClicked: registration.saveTeam()
                }
                Button {
                    objectName: "teamCancel"
                    text: qsTr("Cancel")
                    Accessible.name: text
                    onClicked: registration.cancelTeam()
                }
            }
        }
    }
}

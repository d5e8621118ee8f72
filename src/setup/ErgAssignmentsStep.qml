pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQml.Models
import Catchboard.Theme
import Catchboard.Session
import Catchboard.Setup
import Catchboard.Shell

// Step 3, "Erg assignments": monitors switched onto teams, placeholders bound to a monitor.
ColumnLayout {
    id: root

    required property WindowContext context

    spacing: Theme.spacingMedium

    ErgAssignmentsModel {
        id: assignments
        context: root.context
    }

    RowLayout {
        Layout.fillWidth: true
        Label {
            text: qsTr("Assign ergs")
            font.pixelSize: Theme.fontSizeTitle2
            font.bold: true
            color: Theme.textPrimary
        }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "findErgsButton"
            visible: assignments.showsSearch
            text: assignments.searchTitle
            Accessible.name: text
            onClicked: assignments.findErgs()
        }
    }

    SecondaryText {
        objectName: "noErgsNotice"
        Layout.fillWidth: true
        visible: assignments.showsEmptyNotice
        text: qsTr("No ergs found. Turn on the PM5, enable its wireless connection, then choose Find ergs.")
    }

    Repeater {
        model: assignments.rows
        delegate: ColumnLayout {
            id: line
            required property int kind
            required property string title
            required property string teamId
            required property string monitorId
            required property bool assigned
            required property string assignedTo
            required property string status
            required property bool showsConnect
            required property bool placeholder
            required property string detail

            Layout.fillWidth: true
            spacing: Theme.spacingTight

            // A team's header: its name and the sharing note.
            ColumnLayout {
                visible: line.kind === 0
                Layout.topMargin: Theme.spacingSnug
                Layout.fillWidth: true
                NameLabel {
                    objectName: "assignTeam:" + line.title
                    Layout.fillWidth: true
                    text: line.title
                    font.bold: true
                    font.pixelSize: Theme.fontSizeHeadline
                    color: Theme.textPrimary
                }
                SecondaryText {
                    font.pixelSize: Theme.fontSizeCaption
                    text: qsTr("One erg can be shared by the entire lineup. Select more than one to combine ergs.")
                }
            }

            // A monitor row of the team above.
            RowLayout {
                visible: line.kind === 1
                Layout.fillWidth: true
                Layout.leftMargin: Theme.spacingMedium
                Switch {
                    id: assignSwitch
                    objectName: "assignSwitch:" + line.teamId + ":" + line.title
                    text: line.title
                    // The monitor's own name: drawn as it is, never as markup.
                    contentItem: Label {
                        leftPadding: assignSwitch.indicator.width + assignSwitch.spacing
                        text: assignSwitch.text
                        textFormat: Text.PlainText
                        verticalAlignment: Text.AlignVCenter
                        color: Theme.textPrimary
                    }
                    checked: line.assigned
                    Accessible.name: line.title
                    onToggled: assignments.setAssigned(line.teamId, line.monitorId, checked)
                }
                Item { Layout.fillWidth: true }
                SecondaryText {
                    visible: line.assignedTo !== ""
                    // Names the other crew: it gives way to the status and the button beside it.
                    horizontalAlignment: Text.AlignRight
                    wrapMode: Text.NoWrap
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    text: line.assignedTo
                    font.pixelSize: Theme.fontSizeCaption
                }
                SecondaryText {
                    objectName: "assignStatus:" + line.teamId + ":" + line.title
                    text: line.status
                    font.pixelSize: Theme.fontSizeCaption
                }
                Button {
                    objectName: "assignConnect:" + line.teamId + ":" + line.title
                    visible: line.showsConnect
                    text: qsTr("Connect")
                    Accessible.name: qsTr("Connect %1").arg(line.title)
                    onClicked: assignments.connectMonitor(line.monitorId)
                }
            }

            // A single entry.
            RowLayout {
                visible: line.kind === 2
                Layout.fillWidth: true
                Layout.margins: Theme.spacing
                Label {
                    Layout.preferredWidth: 220
                    text: line.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.bold: true
                    font.pixelSize: Theme.fontSizeHeadline
                    color: Theme.textPrimary
                }
                Button {
                    id: assignMenuButton
                    objectName: "assignMenu:" + line.title
                    visible: line.placeholder
                    text: qsTr("Assign erg")
                    Accessible.name: qsTr("Assign erg to %1").arg(line.title)
                    onClicked: deviceMenu.open()
                    Menu {
                        id: deviceMenu
                        y: assignMenuButton.height
                        Instantiator {
                            model: assignments.deviceNames
                            delegate: MenuItem {
                                id: deviceItem
                                required property string modelData
                                required property int index
                                objectName: "assignItem:" + line.title + ":" + modelData
                                // A name is shown as written: "&" is no shortcut mark here.
                                text: modelData.replace(/&/g, "&&")
                                // The monitor's own name: drawn as it is, never as markup.
                                contentItem: Label {
                                    text: modelData
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    verticalAlignment: Text.AlignVCenter
                                    color: deviceItem.palette.windowText
                                }
                                onTriggered: assignments.assignDevice(assignments.deviceIds[index], line.monitorId)
                            }
                            onObjectAdded: (index, object) => deviceMenu.insertItem(index, object)
                            onObjectRemoved: (index, object) => deviceMenu.removeItem(object)
                        }
                    }
                }
                SecondaryText {
                    visible: !line.placeholder
                    text: line.detail
                }
                Item { Layout.fillWidth: true }
                SecondaryText {
                    objectName: "singleStatus:" + line.title
                    visible: !line.placeholder
                    text: line.status
                }
                Button {
                    objectName: "singleConnect:" + line.title
                    visible: line.showsConnect
                    text: qsTr("Connect")
                    Accessible.name: qsTr("Connect %1").arg(line.title)
                    onClicked: assignments.connectMonitor(line.monitorId)
                }
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Session
import Catchboard.Setup
import Catchboard.Shell

// "Add erg": the monitors found nearby that are not ergs yet, each with a screen-name field and
// "Add". Registering keeps the sheet open so that several monitors can be added in a row.
SheetFrame {
    id: root

    required property WindowContext context

    // "Done": the presenter closes the sheet.
    signal dismissed()

    implicitWidth: Theme.sheetWidthNarrow
    padding: Theme.spacingXLarge

    NewErgPickerModel {
        id: picker
        context: root.context
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingMedium

        RowLayout {
            Layout.fillWidth: true
            Label {
                text: qsTr("Add erg")
                font.pixelSize: Theme.fontSizeTitle2
                font.bold: true
                color: Theme.textPrimary
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "newErgDone"
                text: qsTr("Done")
                Accessible.name: text
                onClicked: root.dismissed()
            }
        }

        ScrollView {
            objectName: "newErgList"
            visible: picker.listed
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(280, monitorColumn.implicitHeight)
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn
            contentWidth: availableWidth

            ColumnLayout {
                id: monitorColumn
                width: parent.width
                spacing: Theme.spacingSnug

                Repeater {
                    model: picker.monitors
                    delegate: Rectangle {
                        id: monitorRow
                        required property string ergId
                        required property string name
                        required property string nickname

                        Layout.fillWidth: true
                        implicitHeight: rowLayout.implicitHeight + 24
                        radius: Theme.radius
                        color: Theme.panelFill

                        RowLayout {
                            id: rowLayout
                            anchors.fill: parent
                            anchors.margins: Theme.spacing
                            SymbolIcon {
                                symbol: "antenna.radiowaves.left.and.right"
                                color: Theme.cyan
                            }
                            ColumnLayout {
                                spacing: Theme.spacingTight
                                Label {
                                    objectName: "newErgName:" + monitorRow.ergId
                                    text: monitorRow.name
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.fontSizeCaption
                                    color: Theme.textSecondary
                                }
                                TextField {
                                    objectName: "newErgNickname:" + monitorRow.ergId
                                    placeholderText: qsTr("Screen name")
                                    text: monitorRow.nickname
                                    Accessible.name: qsTr("Screen name for %1").arg(monitorRow.name)
                                    onTextEdited: picker.setNickname(monitorRow.ergId, text)
                                }
                            }
                            Item { Layout.fillWidth: true }
                            Button {
                                objectName: "newErgAdd:" + monitorRow.ergId
                                text: qsTr("Add")
                                highlighted: true
                                // Dark on cyan while it acts; disabled, the palette's disabled look.
                                palette.active.button: Theme.cyan
                                palette.inactive.button: Theme.cyan
                                palette.active.buttonText: Theme.textOnAccent
                                palette.inactive.buttonText: Theme.textOnAccent
                                enabled: picker.addEnabled
                                Accessible.name: qsTr("Add %1").arg(monitorRow.name)
                                onClicked: picker.add(monitorRow.ergId)
                            }
                        }
                    }
                }
            }
        }

        RowLayout {
            visible: !picker.listed
            Layout.topMargin: Theme.spacingMedium
            Layout.bottomMargin: Theme.spacingMedium
            BusyIndicator {
                objectName: "newErgProgress"
                visible: picker.scanning
                running: visible
                implicitWidth: 20
                implicitHeight: 20
            }
            SecondaryText {
                objectName: "newErgEmptyText"
                text: picker.emptyText
            }
        }

        Button {
            objectName: "newErgSearchAgain"
            visible: !picker.scanning
            text: qsTr("Search again")
            Accessible.name: text
            onClicked: picker.searchAgain()
        }

        Item { Layout.fillHeight: true }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Session
import Catchboard.Shell
import Catchboard.Setup

// Step 2, "Entries & lineups": single entries and teams, combining and separating them, their
// names and descriptions, and the enabled pace boats.
ColumnLayout {
    id: root

    required property WindowContext context
    required property RaceSetupWizardModel wizard
    property DisplaySettings displaySettings: null

    spacing: Theme.spacingCozy

    EntriesStepModel {
        id: entries
        context: root.context
        displaySettings: root.displaySettings
    }

    RowLayout {
        Layout.fillWidth: true
        CommittedField {
            objectName: "entryNameField"
            Layout.fillWidth: true
            value: entries.entryName
            characterLimit: entries.entryNameLimit
            placeholderText: qsTr("Short name")
            Accessible.name: qsTr("Short name")
            onEdited: typed => entries.entryName = typed
            onAccepted: entries.add()
        }
        Button {
            objectName: "addEntryButton"
            text: qsTr("Add")
            highlighted: true
            enabled: entries.addEnabled
            Accessible.name: text
            onClicked: entries.add()
        }
    }

    SecondaryText {
        objectName: "noEntriesNotice"
        visible: entries.showsEmptyNotice
        topPadding: Theme.spacing
        bottomPadding: Theme.spacing
        text: qsTr("No entries yet.")
    }

    RowLayout {
        Layout.fillWidth: true
        visible: entries.showsCombineRow
        SecondaryText { text: qsTr("Select names to combine them into a team.") }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "combineButton"
            text: qsTr("Combine into team")
            enabled: entries.combineEnabled
            Accessible.name: text
            onClicked: entries.combine()
        }
    }

    Repeater {
        model: entries.entries
        delegate: Rectangle {
            id: card
            required property string entryId
            required property bool team
            required property string shortName
            required property string description
            required property bool selected
            required property string selectLabel

            objectName: "entryCard:" + shortName
            Layout.fillWidth: true
            implicitHeight: cardColumn.implicitHeight + 20
            radius: Theme.radiusSmall
            color: Theme.cardFill

            ColumnLayout {
                id: cardColumn
                anchors.fill: parent
                anchors.margins: Theme.spacingSnug
                spacing: Theme.spacingSmall

                RowLayout {
                    Layout.fillWidth: true
                    CheckBox {
                        objectName: "entrySelect:" + card.shortName
                        checked: card.selected
                        Accessible.name: card.selectLabel
                        ToolTip.text: qsTr("Select to combine")
                        ToolTip.visible: hovered
                        onToggled: entries.setSelected(card.entryId, checked)
                    }
                    CommittedField {
                        objectName: "entryShortName:" + card.shortName
                        Layout.fillWidth: true
                        value: card.shortName
                        placeholderText: qsTr("Short name")
                        Accessible.name: qsTr("Short name")
                        onCommitted: typed => entries.setShortName(card.entryId, typed)
                    }
                    SecondaryText {
                        visible: card.team
                        text: qsTr("Team")
                    }
                    Button {
                        objectName: "entrySeparate:" + card.shortName
                        visible: card.team
                        text: qsTr("Separate")
                        Accessible.name: text
                        onClicked: entries.separate(card.entryId)
                    }
                    Button {
                        objectName: "entryRemove:" + card.shortName
                        text: qsTr("Remove")
                        Accessible.name: text
                        onClicked: entries.remove(card.entryId)
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingTight
                    SecondaryText {
                        text: qsTr("Long name / description (optional)")
                        font.pixelSize: Theme.fontSizeCaption
                    }
                    TextArea {
                        objectName: "entryDescription:" + card.shortName
                        Layout.fillWidth: true
                        Layout.preferredHeight: 72
                        padding: Theme.spacingCompact
                        text: card.description
                        wrapMode: TextEdit.Wrap
                        textFormat: TextEdit.PlainText
                        font.pixelSize: Theme.fontSizeBody
                        color: Theme.textPrimary
                        Accessible.name: qsTr("Long name / description")
                        background: Rectangle { radius: 6; color: Theme.editorFill }
                        onTextChanged: {
                            if (!activeFocus)
                                return;
                            // What passes the kept length is cut where it was put in, as the
                            // one-line fields cut it: the area shows what the entry keeps.
                            const fitted = descriptionLimit.fitted(text, cursorPosition);
                            entries.setDescription(card.entryId, fitted.text);
                            if (fitted.text !== text) {
                                text = Qt.binding(() => card.description);
                                cursorPosition = fitted.cursor;
                            }
                        }
                        CharacterLimit {
                            id: descriptionLimit
                            limit: entries.descriptionLimit
                        }
                        // Tab moves on, as from every other field; the box keeps no tab characters.
                        Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                        Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                    }
                    SecondaryText {
                        text: qsTr("Full names, crew list, or other details. Shown below the lane.")
                        font.pixelSize: Theme.fontSizeCaption
                    }
                }

                Button {
                    id: lineupGroup
                    objectName: "lineupGroup:" + card.shortName
                    visible: card.team
                    flat: true
                    checkable: true
                    text: qsTr("Naming from lineup (optional)")
                    Accessible.name: text
                }
                Loader {
                    Layout.fillWidth: true
                    active: card.team && lineupGroup.checked
                    visible: active
                    sourceComponent: TeamLineupEditor {
                        context: root.context
                        teamId: card.entryId
                    }
                }
            }
        }
    }

    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

    RowLayout {
        Layout.fillWidth: true
        Label { text: qsTr("Pace boats"); font.bold: true; font.pixelSize: Theme.fontSizeHeadline; color: Theme.textPrimary }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "addPaceBoatButton"
            text: qsTr("Add pace boat")
            Accessible.name: text
            onClicked: root.wizard.addingPace = true
        }
    }

    Repeater {
        model: entries.paceBoats
        delegate: RowLayout {
            id: boatRow
            required property string boatId
            required property string line
            required property int index
            Layout.fillWidth: true
            Label {
                objectName: "paceBoatLine" + boatRow.index
                text: boatRow.line
                textFormat: Text.PlainText
                color: Theme.textPrimary
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "paceBoatRemove" + boatRow.index
                text: qsTr("Remove")
                Accessible.name: qsTr("Remove pace boat")
                onClicked: entries.removePaceBoat(boatRow.boatId)
            }
        }
    }
}

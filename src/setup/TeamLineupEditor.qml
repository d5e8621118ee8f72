pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Session
import Catchboard.Setup
import Catchboard.Shell

// The lineup panel of a team card: naming, the lineup one full name per line, role and person.
Rectangle {
    id: root

    required property WindowContext context
    required property string teamId

    visible: editor.exists
    implicitHeight: column.implicitHeight + 32
    radius: Theme.radius
    color: Theme.cardFill

    TeamLineupEditorModel {
        id: editor
        context: root.context
        teamId: root.teamId
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacingMedium
        spacing: Theme.spacing

        Label {
            objectName: "lineupTitle"
            text: editor.title
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSizeTitle3
            font.bold: true
            color: Theme.textPrimary
        }
        RowLayout {
            Label { text: qsTr("Team name"); color: Theme.textPrimary }
            Button {
                objectName: "customNameSegment"
                text: qsTr("Custom name")
                checked: !editor.nameFromLineup
                highlighted: checked
                Accessible.name: text
                onClicked: editor.setNameFromLineup(false)
            }
            Button {
                objectName: "lineupNameSegment"
                text: qsTr("Use bow/cox name")
                checked: editor.nameFromLineup
                highlighted: checked
                Accessible.name: text
                onClicked: editor.setNameFromLineup(true)
            }
        }
        CommittedField {
            objectName: "teamCustomNameField"
            visible: !editor.nameFromLineup
            Layout.fillWidth: true
            value: editor.customName
            characterLimit: editor.nameLimit
            placeholderText: qsTr("Team name")
            Accessible.name: qsTr("Team name")
            onEdited: typed => editor.setCustomName(typed)
        }
        SecondaryText { text: qsTr("Lineup · one full name per line"); font.pixelSize: Theme.fontSizeCaption }
        TextArea {
            objectName: "lineupEditor"
            Layout.fillWidth: true
            Layout.preferredHeight: 90
            padding: Theme.spacingCompact
            // Filled once from the stored lineup; afterwards the text stays as typed.
            Component.onCompleted: text = editor.storedLineupText
            textFormat: TextEdit.PlainText
            color: Theme.textPrimary
            Accessible.name: qsTr("Lineup")
            background: Rectangle { radius: 6; color: Theme.lineupEditorFill }
            onTextChanged: editor.setLineupText(text)
        }
        RowLayout {
            visible: editor.nameFromLineup
            ComboBox {
                objectName: "rolePicker"
                implicitWidth: 160
                model: editor.roles
                currentIndex: editor.roleIndex
                Accessible.name: qsTr("Role")
                onActivated: (index) => editor.setRole(index)
            }
            ComboBox {
                objectName: "personPicker"
                Layout.fillWidth: true
                model: editor.persons
                currentIndex: editor.personIndex
                Accessible.name: qsTr("Person")
                onActivated: (index) => editor.setPerson(index)
            }
        }
        SecondaryText {
            objectName: "lineupLine"
            visible: editor.lineupLine !== ""
            text: editor.lineupLine
            font.pixelSize: Theme.fontSizeCaption
            Layout.fillWidth: true
        }
    }
}

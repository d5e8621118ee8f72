pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Session
import Catchboard.Shell
import Catchboard.Setup

// The name editor: an erg's screen name and club, or a crew's name and colour. Opens on the
// window's editingErg or editingCrew and clears it when it closes.
SheetFrame {
    id: root

    required property WindowContext context
    required property RootViewState viewState
    readonly property EntityNameEditorModel model: editor

    signal dismissed()

    objectName: "entityNameEditor"
    implicitWidth: Theme.sheetWidthNarrow
    implicitHeight: column.implicitHeight + 56

    EntityNameEditorModel {
        id: editor
        context: root.context
        viewState: root.viewState
        onDismissed: root.dismissed()
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: Theme.spacingXXLarge
        spacing: Theme.spacingLarge

        Label {
            objectName: "nameEditorTitle"
            text: editor.title
            font.pixelSize: Theme.fontSizeTitle2
            font.bold: true
            color: Theme.textPrimary
        }
        SecondaryText {
            objectName: "nameEditorErgName"
            visible: !editor.editingCrew
            text: editor.ergName
        }
        CommittedField {
            objectName: "nameField"
            Layout.fillWidth: true
            value: editor.name
            placeholderText: editor.namePlaceholder
            Accessible.name: editor.namePlaceholder
            onEdited: typed => editor.name = typed
            onAccepted: editor.save()
        }
        CommittedField {
            objectName: "clubField"
            visible: !editor.editingCrew
            Layout.fillWidth: true
            value: editor.club
            characterLimit: editor.clubLimit
            placeholderText: qsTr("Club (blank uses broadcast default)")
            Accessible.name: qsTr("Club")
            onEdited: typed => editor.club = typed
        }
        RowLayout {
            visible: editor.editingCrew
            Label { text: qsTr("Color"); color: Theme.textPrimary }
            ComboBox {
                objectName: "colorPicker"
                model: editor.colorTitles
                currentIndex: editor.color
                Accessible.name: qsTr("Color")
                onActivated: (index) => editor.color = index
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "nameCancelButton"
                text: qsTr("Cancel")
                Accessible.name: text
                onClicked: editor.cancel()
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "nameSaveButton"
                text: qsTr("Save")
                highlighted: true
                enabled: editor.saveEnabled
                Accessible.name: text
                onClicked: editor.save()
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme

// Stands in for a sheet's own view until that view exists: its title and a way to close it.
ColumnLayout {
    id: placeholder

    property string title
    signal closeRequested()

    spacing: Theme.spacingMedium
    implicitWidth: 640
    implicitHeight: 420

    Label {
        text: placeholder.title
        textFormat: Text.PlainText
        font.pixelSize: Theme.fontSizeTitle2
        font.bold: true
        color: Theme.textPrimary
    }
    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true
    }
    Button {
        objectName: placeholder.objectName + "Close"
        Layout.alignment: Qt.AlignRight
        text: qsTr("Close")
        Accessible.name: text
        onClicked: placeholder.closeRequested()
    }
}

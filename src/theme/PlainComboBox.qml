import QtQuick
import QtQuick.Controls

// A picker over a list of texts that may come from outside (a service, a file, a monitor): each
// choice is drawn as plain text, never as markup, and cut short with "…" when it is too long.
// Choice i is named "<objectName>_<i>".
ComboBox {
    id: control

    delegate: ItemDelegate {
        id: choice

        required property string modelData
        required property int index

        objectName: control.objectName + "_" + choice.index
        width: control.width
        text: choice.modelData
        highlighted: control.highlightedIndex === choice.index
        Accessible.name: choice.modelData
        contentItem: Label {
            text: choice.modelData
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            color: choice.highlighted ? control.palette.highlightedText : control.palette.text
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme

// A modal question in the window: a bold title, an explanation, Cancel and the confirming
// button (the default, so Return answers it). `accepted` and `rejected` report the answer.
Dialog {
    id: dialog

    property string detail
    property string confirmLabel
    property alias confirmButton: confirm
    property alias cancelButton: cancel

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: 460
    padding: 24
    topPadding: 20
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle {
        color: Theme.dimmer
    }

    background: Rectangle {
        color: Theme.surfaceRaised
        radius: 14
        border.color: Theme.titleGroupBorder
    }

    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        padding: 24
        bottomPadding: 0
        font.pixelSize: Theme.fontSizeHeadline
        font.bold: true
        color: Theme.textPrimary
    }

    contentItem: Label {
        text: dialog.detail
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.fontSizeBody
        color: Theme.textSecondary
    }

    footer: RowLayout {
        spacing: 10
        Item {
            Layout.fillWidth: true
        }
        Button {
            id: cancel
            text: qsTr("Cancel")
            Layout.bottomMargin: 20
            onClicked: dialog.reject()
        }
        Button {
            id: confirm
            text: dialog.confirmLabel
            highlighted: true
            Layout.rightMargin: 24
            Layout.bottomMargin: 20
            onClicked: dialog.accept()
        }
    }

    onOpened: confirm.forceActiveFocus()
}

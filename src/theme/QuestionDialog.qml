import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme

// A modal question in the window: a bold title, an explanation, Cancel and the confirming
// button (the default, so Return answers it). `accepted` and `rejected` report the answer. A
// third answer between them shows when it has a label and reports `alternativeChosen`; an alert
// with one answer hides Cancel.
Dialog {
    id: dialog

    property string detail
    property string confirmLabel
    property alias confirmButton: confirm
    property alias cancelButton: cancel
    property string alternativeLabel
    property alias alternativeButton: alternative
    property bool cancelVisible: true

    signal alternativeChosen()

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    width: Theme.panelWidth
    padding: Theme.spacingXLarge
    topPadding: Theme.spacingLarge
    closePolicy: Popup.CloseOnEscape

    // The whole window stays out of reach while the question is up, its hover included.
    Overlay.modal: SheetVeil {
        clearsMenuBar: false
    }

    background: Rectangle {
        color: Theme.surfaceRaised
        radius: Theme.radiusLarge
        border.color: Theme.titleGroupBorder
    }

    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        padding: Theme.spacingXLarge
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
        spacing: Theme.spacingSnug
        Item {
            Layout.fillWidth: true
        }
        Button {
            id: cancel
            text: qsTr("Cancel")
            visible: dialog.cancelVisible
            Accessible.name: text
            Layout.bottomMargin: Theme.spacingLarge
            onClicked: dialog.reject()
        }
        Button {
            id: alternative
            text: dialog.alternativeLabel.replace(/&/g, "&&")
            visible: dialog.alternativeLabel !== ""
            Accessible.name: dialog.alternativeLabel
            Layout.bottomMargin: Theme.spacingLarge
            // Answered before the dialog closes: a dialog that closes at once must not read as
            // dismissed without an answer.
            onClicked: {
                dialog.alternativeChosen();
                dialog.close();
            }
        }
        Button {
            id: confirm
            // A label is shown as written: "&" is no mnemonic here.
            text: dialog.confirmLabel.replace(/&/g, "&&")
            highlighted: true
            Accessible.name: dialog.confirmLabel
            // Buttons take Space; the default answer takes Return and Enter as well.
            Keys.onReturnPressed: dialog.accept()
            Keys.onEnterPressed: dialog.accept()
            Layout.rightMargin: Theme.spacingXLarge
            Layout.bottomMargin: Theme.spacingLarge
            onClicked: dialog.accept()
        }
    }

    onOpened: confirm.forceActiveFocus()
}

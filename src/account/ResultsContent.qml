pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Account
import Catchboard.Session
import Catchboard.Shell

// The Results sheet's content, shared by the account menu and the session chooser: the online
// results of the window's closed live events above the result history. "Done" is the owner's. The
// result history is another screen's view, named in the view registry and given the store.
ColumnLayout {
    id: root

    required property ResultsLinksModel links
    required property WindowContext context

    signal done()

    spacing: Theme.spacingMedium

    RowLayout {
        Layout.fillWidth: true
        Label {
            text: qsTr("Results")
            font.pixelSize: Theme.fontSizeTitle2
            font.bold: true
            color: Theme.textPrimary
        }
        Item {
            Layout.fillWidth: true
        }
        Button {
            objectName: root.objectName + "Done"
            text: qsTr("Done")
            Accessible.name: text
            onClicked: root.done()
        }
    }

    Repeater {
        model: root.links
        delegate: AbstractButton {
            id: link
            required property string title
            required property url url
            required property int index
            objectName: root.objectName + "Link" + index
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Link
            Accessible.name: title
            contentItem: Label {
                text: link.title
                textFormat: Text.PlainText
                color: Theme.accent
                font.pixelSize: Theme.fontSizeBody
                font.underline: link.hovered || link.visualFocus
            }
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
            onClicked: Qt.openUrlExternally(url)
        }
    }

    Loader {
        objectName: "resultHistorySlot"
        Layout.fillWidth: true
        Layout.fillHeight: true
        source: ViewRegistry.address("resultHistory")
        onLoaded: item.context = root.context
    }
}

import QtQuick
import QtQuick.Controls
import Catchboard.Shell
import Catchboard.Web
import Catchboard.Theme

// The live service's pages for one account client, in the application's browser profile: the
// sign-in and, from the account menu, the service's own pages. The engine's view is a file of
// its own, loaded by its address: importing the engine loads its libraries, which a broken
// installation lacks. Without the engine the page is refused with the sentence saying so.
Item {
    id: root

    required property WindowContext context
    required property LivePortalAccount account
    required property PortalBrowser portal

    objectName: "portalPage"

    // Reading the engine's error starts the engine; a failed start is not tried again.
    Loader {
        anchors.fill: parent
        Component.onCompleted: {
            if (root.portal.engineError === "")
                setSource("qrc:/Catchboard/Shell/PortalWebView.qml", {context: root.context, account: root.account, portal: root.portal});
        }
    }

    Label {
        objectName: "portalPageError"
        visible: text !== ""
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        text: root.portal.engineError
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.negative
    }
}

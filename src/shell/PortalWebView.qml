import QtQuick
import QtWebEngine
import Catchboard.Shell
import Catchboard.Web

// The browser engine's view of the live service's pages for one account client (PortalPage
// loads it once the engine is there). Every navigation goes through the account's policy; the
// account hears of each finished or failed load.
Item {
    id: root

    required property WindowContext context
    required property LivePortalAccount account
    required property PortalBrowser portal

    PortalPageModel {
        id: page
        context: root.context
        account: root.account
        onLoadRequested: url => {
            // Asked for the page it already shows (signing in again), it loads it afresh.
            if (view.url.toString() === url.toString())
                view.reload();
            else
                view.url = url;
        }
        onStopRequested: view.stop()
    }

    WebEngineView {
        id: view
        objectName: "portalWebView"
        anchors.fill: parent
        // A page that failed leaves nothing worth showing; the account's error says what went wrong.
        opacity: page.failed ? 0 : 1
        profile: root.portal.profile
        url: page.startPage
        Accessible.name: qsTr("Keelwise Live")
        // No error page of the engine's own: the account says in a sentence what went wrong.
        settings.errorPageEnabled: false
        onNavigationRequested: request => page.decide(request)
        onLoadingChanged: info => page.loadingChanged(info.status, info.url, info.errorDomain, info.errorCode)
    }
}

import QtQuick
import Catchboard.Shell
import Catchboard.Web

// The live service's page for one account client, made while `shown` and gone as soon as it is
// not, so the browser starts only while the page is on show. The page is loaded by its address:
// the browser engine's QML types load with it rather than with the view that places it. The
// window's context, account and browser are those at the moment the page is made.
Loader {
    id: loader

    property bool shown: false
    property WindowContext context: null
    property LivePortalAccount account: null
    property PortalBrowser portal: null

    visible: shown
    // Not before the placing file has bound the account and the browser.
    property bool completed: false
    onShownChanged: if (completed) load()
    Component.onCompleted: {
        completed = true;
        load();
    }

    function load() {
        if (loader.shown)
            setSource("qrc:/Catchboard/Shell/PortalPage.qml", {context: loader.context, account: loader.account, portal: loader.portal});
        else
            source = "";
    }
}

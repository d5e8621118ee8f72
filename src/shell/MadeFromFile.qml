import QtQuick

// A view made from its file the first time it is asked for, by `shown` or by make(), and kept
// from then on. Only then do its file and the modules it imports load, so a window's first frame
// does without a panel or a board it may never show; placing it by address also keeps its type
// out of the file that places it. `view` is the file's address, `properties` its initial
// properties; make() returns the view.
Loader {
    id: loader

    property url view
    property var properties: ({})
    property bool shown: false

    active: false
    onShownChanged: if (shown) make()
    Component.onCompleted: if (shown) make()

    function make() {
        if (!loader.active) {
            loader.setSource(loader.view, loader.properties);
            loader.active = true;
        }
        return loader.item;
    }
}

import QtQuick
import Catchboard.Shell

// A sheet that shows one view, made each time the sheet is presented and gone once it is put
// away, so the view starts afresh (the setup wizard opens its sandbox as it appears). The view is
// `content`, a component the placing file declares, or `view`, the address of a file with
// `properties` as its initial properties (for another screen's view, whose type the placing file
// does not import). The view's own way out, its `dismissed()` or `done()`, dismisses the sheet as
// Escape does. The view's loader is named after the sheet with "Content" appended. (A `content`
// declared in a file under `pragma ComponentBehavior: Bound` is refused by Qt 6.4's Loader; such
// a file places its view by `view`.) A sheet with a `name` is presented while the view state
// presents that name, and dismissing it takes the name back: such a sheet needs no flag of its own.
SheetPopup {
    id: sheet

    property Component content: null
    property url view
    property var properties: ({})
    readonly property Item item: loader.item

    // A view by address is made as the sheet is presented, from the view and properties the sheet
    // has then: a sheet whose view changes while it is put away (another kind of session) never
    // makes the new view with the old one's properties. Until the sheet is complete its
    // `properties` may not be bound yet; it loads once complete.
    onPresentedChanged: loader.load()
    // While presented, once the properties that go with the new view are bound too.
    onViewChanged: if (sheet.presented) Qt.callLater(loader.load)

    contentItem: Loader {
        id: loader
        objectName: sheet.objectName + "Content"
        active: sheet.presented
        property bool completed: false
        sourceComponent: sheet.content
        Component.onCompleted: {
            completed = true;
            load();
        }
        onLoaded: {
            if (item.dismissed)
                item.dismissed.connect(sheet.dismissed);
            if (item.done)
                item.done.connect(sheet.dismissed);
        }

        function load() {
            if (!completed || sheet.view.toString() === "")
                return;
            if (!sheet.presented)
                source = "";
            else if (item === null || source.toString() !== sheet.view.toString())
                setSource(sheet.view, sheet.properties);
        }
    }
}

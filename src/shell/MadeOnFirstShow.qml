import QtQuick

// Makes its delegate the first time `shown` holds and keeps it from then on, so a window's first
// frame builds none of the dialogs and overlays it may never show. (A Repeater makes items only:
// a dialog sits inside an Item delegate.)
Repeater {
    property bool shown: false
    property bool made: false

    model: shown || made ? 1 : 0
    onItemAdded: made = true
}

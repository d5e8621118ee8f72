import QtQuick
import Catchboard.Theme
import Catchboard.Display

// A drop zone between two rows of the lane list, as tall as the spacing: a row dropped here
// goes above the row with the zone's key ("end": to the bottom). A cyan capsule marks the zone
// a drag is over.
DropArea {
    id: zone

    required property RaceDisplayModel display
    required property string zoneKey // a row id, or "end"

    objectName: "insertionZone:" + zoneKey
    height: display.sizing.rowSpacing
    keys: ["text/plain"]

    onEntered: display.enterInsertionZone(zoneKey)
    onExited: display.leaveInsertionZone(zoneKey)
    onDropped: dropEvent => {
        const text = dropEvent.hasText ? dropEvent.text : (dropEvent.source && dropEvent.source.payload !== undefined ? dropEvent.source.payload : "");
        dropEvent.accepted = display.dropBetween(text, zoneKey === "end" ? "" : zoneKey);
    }

    // Made only while a drag is over the zone: every top-level row has a zone.
    Repeater {
        model: zone.display.insertionTarget === zone.zoneKey ? 1 : 0
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left; anchors.right: parent.right
            anchors.leftMargin: Theme.spacingSmall; anchors.rightMargin: Theme.spacingSmall
            height: 3
            radius: 1.5
            color: Theme.cyan
        }
    }
}

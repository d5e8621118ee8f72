import QtQuick
import QtQuick.Layouts
import Catchboard.Theme


// The announcer's phrase on a dark plate at the bottom of the window; no room while captions are
// off or nothing is said.
Item {
    id: strip

    property QtObject announcer: null
    readonly property bool shown: announcer !== null && announcer.captionsEnabled && announcer.hasCaption

    objectName: "captionSlot"
    visible: shown
    implicitHeight: shown ? plate.height + 12 : 0

    Rectangle {
        id: plate
        objectName: "captionPlate"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 48, 1000)
        height: content.implicitHeight + 32
        radius: Theme.radiusMedium
        color: Theme.captionPlate
        Accessible.role: Accessible.StaticText
        Accessible.name: strip.announcer ? strip.announcer.caption : ""

        RowLayout {
            id: content
            anchors.left: parent.left; anchors.right: parent.right; anchors.top: parent.top
            anchors.margins: Theme.spacingMedium
            spacing: Theme.spacing
            SymbolIcon { symbol: "captions.bubble.fill"; size: Theme.fontSizeTitle3; color: Theme.cyan; Layout.alignment: Qt.AlignTop }
            Text {
                objectName: "captionText"
                Layout.fillWidth: true
                text: strip.announcer ? strip.announcer.caption : ""
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.fontSizeTitle3; font.weight: Font.DemiBold
                color: Theme.textPrimary
            }
        }
    }
}

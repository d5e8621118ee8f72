pragma Singleton
import QtQuick

// Every colour, font and spacing the views use; views never write a literal colour.
QtObject {
    // The room screen's deep-water background, sRGB (0.024, 0.059, 0.11).
    readonly property color background: Qt.rgba(0.024, 0.059, 0.11, 1)
    readonly property color surface: Qt.rgba(0.055, 0.102, 0.169, 1)
    readonly property color surfaceRaised: Qt.rgba(0.086, 0.145, 0.224, 1)
    readonly property color separator: Qt.rgba(1, 1, 1, 0.08)
    readonly property color textPrimary: "#F2F6FA"
    readonly property color textSecondary: Qt.rgba(0.949, 0.965, 0.98, 0.62)
    readonly property color accent: "#2FB8E8"
    readonly property color positive: "#3DDC84"
    readonly property color warning: "#FFB020"
    readonly property color negative: "#FF5A5F"

    // Crew colours by index; a crew's colour index wraps after six.
    readonly property list<color> crewColors: ["#2FB8E8", "#FF8A3D", "#3DDC84", "#C77DFF", "#FFD23F", "#FF5A8A"]

    readonly property string fontFamily: "sans-serif"
    readonly property int fontSizeBody: 15
    readonly property int fontSizeTitle: 22
    readonly property int fontSizeDisplay: 44
    readonly property int spacing: 12
    readonly property int radius: 10
}

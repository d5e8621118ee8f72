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

    // Window chrome: the header's plate, the title group and the setup button.
    readonly property color headerPlate: Qt.rgba(1, 1, 1, 0.05)
    readonly property color titleGroup: Qt.rgba(1, 1, 1, 0.04)
    readonly property color titleGroupBorder: Qt.rgba(1, 1, 1, 0.12)
    readonly property color titleDivider: Qt.rgba(1, 1, 1, 0.16)
    readonly property color cyan: "#64D2FF" // the system cyan of a dark appearance
    readonly property color setupBadge: Qt.rgba(0.09, 0.15, 0.22, 1)
    readonly property color dimmer: Qt.rgba(0, 0, 0, 0.45)

    // Status colours of a dark appearance: green connected, ready or publishing; orange
    // attention and the warm-up.
    readonly property color green: "#30D158"
    readonly property color orange: "#FF9F0A"
    readonly property color textOnAccent: "black"
    // A dot or symbol named by its tone ("positive", "attention", "secondary").
    function toneColor(tone: string): color {
        return tone === "positive" ? green : tone === "attention" ? orange : textSecondary;
    }

    // Panels of the header and the transport: white at a low opacity.
    readonly property color panelFill: Qt.rgba(1, 1, 1, 0.06)
    readonly property color queuePanel: Qt.rgba(0.075, 0.12, 0.17, 1) // the workout queue sidebar
    readonly property color stripPlate: Qt.rgba(1, 1, 1, 0.045)
    readonly property color stripBorder: Qt.rgba(1, 1, 1, 0.14)
    readonly property color boxPlate: Qt.rgba(1, 1, 1, 0.055)
    readonly property color boxBorder: Qt.rgba(1, 1, 1, 0.18)
    readonly property color fundraisingPlate: Qt.rgba(0.11, 0.23, 0.27, 1)
    readonly property color fundraisingText: Qt.rgba(0.72, 0.92, 0.85, 1)
    readonly property color transportPlate: Qt.rgba(0, 0, 0, 0.2)
    readonly property color pillIdle: Qt.rgba(1, 1, 1, 0.22)
    readonly property color actionDisabledFill: Qt.rgba(1, 1, 1, 0.08)
    readonly property color actionDisabledText: Qt.rgba(1, 1, 1, 0.5)

    // The session timer: lit segments in the accent, unlit ones faintly white.
    readonly property color timerPlate: Qt.rgba(0, 0, 0, 0.65)
    readonly property color timerBorder: Qt.rgba(1, 1, 1, 0.18)
    readonly property color timerIdle: Qt.rgba(0.5, 0.5, 0.5, 0.5)
    readonly property color segmentOff: Qt.rgba(1, 1, 1, 0.055)

    // The application's mark (AppLogo), sRGB.
    readonly property color logoTileStart: Qt.rgba(0.1, 0.2, 0.3, 1)
    readonly property color logoTileEnd: Qt.rgba(0.025, 0.06, 0.12, 1)
    readonly property color logoTileOutline: Qt.rgba(1, 1, 1, 0.12)
    readonly property color logoOar: Qt.rgba(0.18, 0.86, 0.89, 1)
    readonly property color logoHull: Qt.rgba(0.92, 0.97, 1.0, 1)
    readonly property color logoCockpit: Qt.rgba(0.035, 0.1, 0.16, 1)

    // Crew colours by index; a crew's colour index wraps after six.
    readonly property list<color> crewColors: ["#2FB8E8", "#FF8A3D", "#3DDC84", "#C77DFF", "#FFD23F", "#FF5A8A"]

    readonly property string fontFamily: "sans-serif"
    // Clocks and counters: figures of equal width, so a running time does not shimmer.
    readonly property string monospacedFontFamily: "DejaVu Sans Mono"
    readonly property int fontSizeBody: 15
    readonly property int fontSizeTitle: 22
    readonly property int fontSizeDisplay: 44
    readonly property int fontSizeHeadline: 17
    readonly property int fontSizeTitle3: 20
    readonly property int fontSizeTitle2: 22
    readonly property int fontSizeLargeTitle: 34
    readonly property int fontSizeCallout: 14
    readonly property int fontSizeCaption: 12
    readonly property int spacing: 12
    readonly property int radius: 10
}

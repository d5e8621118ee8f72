pragma Singleton
import QtQuick
import Catchboard.Theme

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
    // The shades Qt's own controls and panels draw with (the window's palette): raised and
    // pressed plates and borders; and the text of a control that is disabled.
    readonly property color controlLight: Qt.rgba(0.125, 0.2, 0.298, 1)
    readonly property color controlMidlight: Qt.rgba(0.105, 0.17, 0.255, 1)
    readonly property color controlMid: Qt.rgba(0.32, 0.4, 0.5, 1)
    readonly property color controlShadow: "black"
    readonly property color disabledText: Qt.rgba(0.949, 0.965, 0.98, 0.38)

    // Window chrome: the header's plate, the title group and the setup button.
    readonly property color headerPlate: Qt.rgba(1, 1, 1, 0.05)
    readonly property color titleGroup: Qt.rgba(1, 1, 1, 0.04)
    readonly property color titleGroupBorder: Qt.rgba(1, 1, 1, 0.12)
    readonly property color titleDivider: Qt.rgba(1, 1, 1, 0.16)
    readonly property color cyan: "#64D2FF" // the system cyan of a dark appearance
    readonly property color teal: "#6AC4DC" // the system teal of a dark appearance
    readonly property color orange: "#FF9F0A" // the system orange of a dark appearance
    readonly property color setupBadge: Qt.rgba(0.09, 0.15, 0.22, 1)
    readonly property color dimmer: Qt.rgba(0, 0, 0, 0.45)

    // Status colours of a dark appearance: green connected, ready or publishing; orange
    // attention and the warm-up.
    readonly property color green: "#30D158"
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

    // Setup sheets: cards, sections, editors and the tints their controls take.
    readonly property color cardFill: Qt.rgba(1, 1, 1, 0.05)
    readonly property color sectionFill: Qt.rgba(1, 1, 1, 0.04)
    readonly property color sectionBorder: Qt.rgba(1, 1, 1, 0.1)
    readonly property color editorFill: Qt.rgba(0, 0, 0, 0.12)
    readonly property color lineupEditorFill: Qt.rgba(0, 0, 0, 0.15)
    readonly property color stepTint: "#FFD60A"   // the step shown
    readonly property color neutralTint: "#8E8E93" // the other steps, unchosen presets
    readonly property color paceTint: "#BF5AF2"   // the pace boat editor's chosen preset and save

    // The live race display: the race card, the lanes, the course board and the coach cards.
    readonly property color raceCardFill: Qt.rgba(0.063, 0.145, 0.235, 1)
    readonly property color raceCardBorder: Qt.rgba(0.24, 0.35, 0.46, 1)
    readonly property color raceCardAccent: Qt.rgba(0.94, 0.78, 0.37, 1)
    readonly property color scratchedLine: Qt.rgba(1, 1, 1, 0.04)
    readonly property color discoveredRow: Qt.rgba(1, 1, 1, 0.06)
    readonly property color laneTrack: Qt.rgba(0.35, 0.45, 0.56, 1)
    readonly property color flagLight: Qt.rgba(1, 1, 1, 0.95)
    readonly property color flagDark: Qt.rgba(0, 0, 0, 0.8)
    readonly property color shellHighlight: Qt.rgba(1, 1, 1, 0.45)
    readonly property color leaderPlace: "#FFD60A" // the system yellow of a dark appearance
    readonly property color gray: "#8E8E93"
    readonly property color laneDescription: Qt.rgba(1, 1, 1, 0.6)
    readonly property color insertionLine: "#64D2FF"
    readonly property color handleLine: Qt.rgba(1, 1, 1, 0.18)
    readonly property color pageDotOther: Qt.rgba(0.557, 0.557, 0.576, 0.45)
    readonly property color cardInk: Qt.rgba(0.08, 0.16, 0.22, 1)
    readonly property color coachCardFill: Qt.rgba(0.86, 0.89, 0.88, 1)
    readonly property color cardFigureFill: Qt.rgba(0.8, 0.85, 0.84, 1)
    readonly property color cardPlace: Qt.rgba(0.08, 0.16, 0.22, 0.6)
    readonly property color cardLine: Qt.rgba(0.08, 0.16, 0.22, 0.7)
    readonly property color cardCellTitle: Qt.rgba(0.08, 0.16, 0.22, 0.65)
    readonly property color cardDivider: Qt.rgba(0.08, 0.16, 0.22, 0.2)
    readonly property color countdownVeil: Qt.rgba(0.01, 0.035, 0.065, 0.94)
    readonly property color countdownHeading: Qt.rgba(1, 1, 1, 0.7)
    readonly property color captionPlate: Qt.rgba(0, 0, 0, 0.9)
    // Boats glide between readings; none when the person asked the desktop for less motion.
    readonly property int boatGlideMs: 250
    // Lane rows slide to their new places when the order changes, easing in and out.
    readonly property int rowMoveMs: 350
    readonly property var easeInOut: [0.42, 0, 0.58, 1, 1, 1] // a bezier curve of Easing.BezierSpline

    // The shared ruler over the lanes.
    readonly property color rulerLabel: Qt.rgba(1, 1, 1, 0.9)
    readonly property color rulerMajor: Qt.rgba(1, 1, 1, 0.7)
    readonly property color rulerMinor: Qt.rgba(1, 1, 1, 0.35)
    readonly property color rulerFlagLight: "white"
    readonly property color rulerFlagDark: "black"
    // The lane list: its leader line, and a scratched entry's capsule on regular material.
    readonly property real leaderLineOpacity: 0.65
    readonly property real scratchedOpacity: 0.4
    readonly property color materialRegular: Qt.rgba(0.2, 0.2, 0.22, 0.82)

    readonly property string fontFamily: "sans-serif"
    // Clocks and counters: figures of equal width, so a running time does not shimmer.
    readonly property string monospacedFontFamily: Fonts.monospacedFamily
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
    readonly property int spacingSmall: 8
    readonly property int spacingTight: 4
    readonly property int radius: 10

    // Results screens: the result board's grid, the history's lines and the Logbook totals
    // sheet with its goal bars.
    readonly property color boardDivider: Qt.rgba(1, 1, 1, 0.1)
    readonly property color teamFill: Qt.rgba(1, 1, 1, 0.04)
    readonly property color listButtonFill: Qt.rgba(1, 1, 1, 0.05)
    readonly property color listButtonPressed: Qt.rgba(1, 1, 1, 0.1)
    readonly property color progressTrack: Qt.rgba(0.392, 0.824, 1, 0.12) // cyan at 12 %
    readonly property int fontSizeBoard: 18
    readonly property real boardMinimumFontScale: 0.85
    readonly property int fontSizeListTitle: 24
    readonly property int fontSizeListDetail: 17
    readonly property int boardPlaceWidth: 48
    readonly property int boardBoatMinimumWidth: 150
    readonly property int boardMetresWidth: 90
    readonly property int boardPaceWidth: 80
    readonly property int boardRateWidth: 55
    readonly property int boardResultWidth: 110
    readonly property int boardColumnSpacing: 20
    readonly property int boardLinePadding: 14
    readonly property int boardPartSpacing: 16
    readonly property int historySpacing: 18
    readonly property int historyLinePadding: 22
    readonly property int historyEmptyPadding: 30
    readonly property int sheetPadding: 28
    readonly property int sheetSpacing: 20
    readonly property int sheetMinimumWidth: 1000
    readonly property int sheetMinimumHeight: 650
    readonly property int connectSheetWidth: 520
    readonly property int connectSheetSpacing: 18
    readonly property int periodPickerWidth: 320
    readonly property int goalFieldWidth: 130
    readonly property int dateFieldWidth: 130
    readonly property int cardPadding: 16
    readonly property int cardRadius: 14
    readonly property int cardSpacing: 8
    readonly property int progressSpacing: 10
    readonly property int progressAreaHeight: 48
    readonly property int progressBarHeight: 8
    readonly property int progressMarkerInset: 40 // the marker's leading edge stops this short of the end
    readonly property int progressMarkerLift: 14
    readonly property int progressAnimationMs: 1200
}

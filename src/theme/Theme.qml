pragma Singleton
import QtQuick
import Catchboard.Theme

// Every colour, font and spacing the views use; views never write a literal colour, and take
// their gaps, paddings, corner radii and type sizes from the scales here. First the hues, then
// the semantic colours built on them, the opacity tokens and the scales; after them the colours
// of single widgets, written as a semantic colour or hue at an opacity wherever one fits.
QtObject {
    // A colour at one of the opacity tokens: tint(Theme.cyan, Theme.opacitySelected).
    function tint(base: color, opacity: real): color {
        return Qt.rgba(base.r, base.g, base.b, opacity);
    }

    // The hues of a dark appearance.
    readonly property color white: "white"
    readonly property color black: "black"
    readonly property color transparent: "transparent"
    readonly property color cyan: "#64D2FF" // the system cyan of a dark appearance
    readonly property color teal: "#6AC4DC" // the system teal of a dark appearance
    readonly property color orange: "#FF9F0A" // the system orange of a dark appearance
    readonly property color green: "#30D158"
    readonly property color yellow: "#FFD60A" // the system yellow of a dark appearance
    readonly property color purple: "#BF5AF2"
    readonly property color gray: "#8E8E93"

    // Semantic colours. The room screen's deep-water background, sRGB (0.024, 0.059, 0.11).
    readonly property color background: Qt.rgba(0.024, 0.059, 0.11, 1)
    readonly property color surface: Qt.rgba(0.055, 0.102, 0.169, 1)
    readonly property color surfaceRaised: Qt.rgba(0.086, 0.145, 0.224, 1)
    readonly property color separator: tint(white, opacityRest)
    readonly property color textPrimary: "#F2F6FA"
    readonly property color textSecondary: Qt.rgba(0.949, 0.965, 0.98, 0.62)
    readonly property color disabledText: Qt.rgba(0.949, 0.965, 0.98, 0.38)
    readonly property color textOnAccent: black
    readonly property color accent: "#2FB8E8"
    readonly property color positive: "#3DDC84"
    readonly property color warning: "#FFB020"
    readonly property color negative: "#FF5A5F"
    readonly property color dimmer: tint(black, opacityDimmed)
    // A dot or symbol named by its tone ("positive", "attention", "secondary"): green connected,
    // ready or publishing; orange attention and the warm-up.
    function toneColor(tone: string): color {
        return tone === "positive" ? green : tone === "attention" ? orange : textSecondary;
    }

    // Opacity tokens: how much of a colour shows where it is laid over the dark ground, from a
    // trace to nearly whole. Views tint a hue or a boat's colour with one of these.
    readonly property real opacityTrace: 0.03     // a nested lane row's wash
    readonly property real opacityWash: 0.045     // a card's wash at rest
    readonly property real opacityFaint: 0.05     // a plate or a list button at rest
    readonly property real opacitySubtle: 0.06    // a panel; a button at rest
    readonly property real opacityTrack: 0.07     // an empty track
    readonly property real opacityRest: 0.08      // a tinted tile at rest; a separator
    readonly property real opacityTint: 0.09      // a boat's row in the boat's colour
    readonly property real opacityPressed: 0.1    // a pressed plate; a tinted panel
    readonly property real opacityPlate: 0.12     // a tinted plate; a pressed button
    readonly property real opacityBadge: 0.13     // a tinted capsule
    readonly property real opacitySelected: 0.16  // a chosen or pressed tinted tile
    readonly property real opacityEdge: 0.3       // a tinted card's border
    readonly property real opacityMuted: 0.4      // faint marks; a tinted border at rest
    readonly property real opacityDimmed: 0.45    // a back action's border; the dimmer; a disabled tile
    readonly property real opacityHalf: 0.5       // a secondary mark; a card being dragged
    readonly property real opacityStrong: 0.7     // a major tick; a pressed solid fill; a card's edge
    readonly property real opacityFade: 0.75      // the far end of a boat's gradient
    readonly property real opacityBar: 0.85       // a lane's progress bar
    readonly property real opacityEmphasis: 0.9   // a focused border; a handle's marks

    // The spacing scale, smallest first: gaps, margins and paddings take a step of it. A
    // geometry that belongs to one widget alone (a bar's inset, a mark's length) stays where it
    // is drawn.
    readonly property int spacingHairline: 2
    readonly property int spacingTight: 4
    readonly property int spacingCompact: 6
    readonly property int spacingSmall: 8
    readonly property int spacingSnug: 10
    readonly property int spacing: 12
    readonly property int spacingCozy: 14
    readonly property int spacingMedium: 16
    readonly property int spacingRoomy: 18
    readonly property int spacingLarge: 20
    readonly property int spacingXLarge: 24
    readonly property int spacingXXLarge: 28
    readonly property int spacingHuge: 32
    readonly property int spacingGiant: 40
    // Spacings by role, off the scale: between the sections of a form sheet, and around the
    // message an empty list or board shows instead.
    readonly property int formSectionSpacing: 22
    readonly property int emptyStatePadding: 30

    // Border widths: a hairline, a chosen item's edge, a highlighted or drop target's edge.
    readonly property int borderWidth: 1
    readonly property int borderWidthStrong: 2
    readonly property int borderWidthHighlight: 3

    // Widths of sheets, popovers and dialogs, narrowest first.
    readonly property int sheetWidthNarrow: 420   // a small setup sheet
    readonly property int panelWidth: 460         // a settings popover, a question, a wizard's side panel
    readonly property int sheetWidthRegular: 520
    readonly property int sheetWidthWide: 650     // the workout queue's editors

    // Corner radii, smallest first.
    readonly property int radiusSmall: 8
    readonly property int radius: 10
    readonly property int radiusMedium: 12
    readonly property int radiusLarge: 14
    readonly property int radiusXLarge: 16

    // The type: families and the size scale, smallest first.
    readonly property string fontFamily: "sans-serif"
    // Clocks and counters: figures of equal width, so a running time does not shimmer.
    readonly property string monospacedFontFamily: Fonts.monospacedFamily
    readonly property int fontSizeCaption2: 10
    readonly property int fontSizeCaption: 12
    readonly property int fontSizeFootnote: 13
    readonly property int fontSizeCallout: 14
    readonly property int fontSizeBody: 15
    readonly property int fontSizeHeadline: 17
    readonly property int fontSizeTitle3: 20
    readonly property int fontSizeTitle2: 22
    readonly property int fontSizeTitle: fontSizeTitle2
    readonly property int fontSizeLargeTitle: 34
    readonly property int fontSizeDisplay: 44

    // The shades Qt's own controls and panels draw with: raised and pressed plates and borders.
    readonly property color controlLight: Qt.rgba(0.125, 0.2, 0.298, 1)
    readonly property color controlMidlight: Qt.rgba(0.105, 0.17, 0.255, 1)
    readonly property color controlMid: Qt.rgba(0.32, 0.4, 0.5, 1)
    readonly property color controlShadow: black
    // The window's dark palette for Qt's controls. The window sets it, and so does every sheet
    // that can be shown on its own, so the controls read the same alone or in the window. Qt's
    // own panels (the file panels where the desktop offers none) and menus draw their plates
    // with light, midlight, mid and shadow: left at their light defaults, the text above reads
    // white on white.
    readonly property Palette palette: Palette {
        window: background
        windowText: textPrimary
        base: surface
        alternateBase: surfaceRaised
        text: textPrimary
        button: surfaceRaised
        buttonText: textPrimary
        highlight: accent
        highlightedText: background
        placeholderText: textSecondary
        toolTipBase: surfaceRaised
        toolTipText: textPrimary
        light: controlLight
        midlight: controlMidlight
        mid: controlMid
        shadow: controlShadow
        link: accent
    }

    // Keyboard focus: the ring around the control that has it, clear of the control's own edge
    // and unlike any control's fill, so a focused button never reads as the default one. Then
    // the large control size.
    readonly property color focusRing: textPrimary
    readonly property int focusRingWidth: borderWidthStrong
    readonly property int focusRingMargin: 3
    readonly property int focusRingRadius: radiusSmall
    // The large control size, for the one button a full-window layer offers (the countdown's
    // "Cancel start"): taller, wider and in a larger type than a regular button.
    readonly property int largeControlHeight: 44
    readonly property int largeControlPadding: spacingXLarge
    readonly property int largeControlFontSize: fontSizeHeadline

    // Window chrome: the header's plate, the title group and the setup button.
    readonly property color headerPlate: tint(white, opacityFaint)
    readonly property color titleGroup: tint(white, 0.04)
    readonly property color titleGroupBorder: tint(white, opacityPlate)
    readonly property color titleDivider: tint(white, opacitySelected)
    readonly property color setupBadge: Qt.rgba(0.09, 0.15, 0.22, 1)

    // Panels of the header and the transport: white at a low opacity.
    readonly property color panelFill: tint(white, opacitySubtle)
    readonly property color queuePanel: Qt.rgba(0.075, 0.12, 0.17, 1) // the workout queue sidebar
    readonly property color stripPlate: tint(white, opacityWash)
    readonly property color stripBorder: tint(white, 0.14)
    readonly property color boxPlate: tint(white, 0.055)
    readonly property color boxBorder: tint(white, 0.18)
    readonly property color fundraisingPlate: Qt.rgba(0.11, 0.23, 0.27, 1)
    readonly property color fundraisingText: Qt.rgba(0.72, 0.92, 0.85, 1)
    readonly property color transportPlate: tint(black, 0.2)
    readonly property color pillIdle: tint(white, 0.22)
    readonly property color actionDisabledFill: tint(white, opacityRest)
    readonly property color actionDisabledText: tint(white, opacityHalf)
    // The group workout's warm-up: its pill in the transport, its card in the queue, the
    // builder's warm-up panel; a queue card under a drag.
    readonly property color warmupPill: tint(orange, 0.25)
    readonly property color warmupCard: tint(orange, opacitySubtle)
    readonly property color warmupCardSelected: tint(orange, 0.23)
    readonly property color warmupPanel: tint(orange, opacityPressed)
    readonly property color queueCardHighlighted: tint(cyan, 0.24)

    // The session timer: lit segments in the accent, unlit ones faintly white.
    readonly property color timerPlate: tint(black, 0.65)
    readonly property color timerBorder: tint(white, 0.18)
    readonly property color timerIdle: Qt.rgba(0.5, 0.5, 0.5, 0.5)
    readonly property color segmentOff: tint(white, 0.055)

    // The application's mark (AppLogo), sRGB.
    readonly property color logoTileStart: Qt.rgba(0.1, 0.2, 0.3, 1)
    readonly property color logoTileEnd: Qt.rgba(0.025, 0.06, 0.12, 1)
    readonly property color logoTileOutline: tint(white, opacityPlate)
    readonly property color logoOar: Qt.rgba(0.18, 0.86, 0.89, 1)
    readonly property color logoHull: Qt.rgba(0.92, 0.97, 1.0, 1)
    readonly property color logoCockpit: Qt.rgba(0.035, 0.1, 0.16, 1)

    // Crew colours by index; a crew's colour index wraps after six.
    readonly property list<color> crewColors: ["#2FB8E8", "#FF8A3D", "#3DDC84", "#C77DFF", "#FFD23F", "#FF5A8A"]

    // Setup sheets: cards, sections, editors and the tints their controls take.
    readonly property color cardFill: tint(white, opacityFaint)
    readonly property color sectionFill: tint(white, 0.04)
    readonly property color sectionBorder: tint(white, opacityPressed)
    readonly property color editorFill: tint(black, opacityPlate)
    readonly property color lineupEditorFill: tint(black, 0.15)
    readonly property color stepTint: yellow   // the step shown
    readonly property color neutralTint: gray  // the other steps, unchosen presets
    readonly property color paceTint: purple   // the pace boat editor's chosen preset and save

    // The live race display: the race card, the lanes, the course board and the coach cards.
    readonly property color raceCardFill: Qt.rgba(0.063, 0.145, 0.235, 1)
    readonly property color raceCardBorder: Qt.rgba(0.24, 0.35, 0.46, 1)
    readonly property color raceCardAccent: Qt.rgba(0.94, 0.78, 0.37, 1)
    readonly property color scratchedLine: tint(white, 0.04)
    readonly property color discoveredRow: tint(white, opacitySubtle)
    readonly property color laneTrack: Qt.rgba(0.35, 0.45, 0.56, 1)
    readonly property color flagLight: tint(white, 0.95)
    readonly property color flagDark: tint(black, 0.8)
    readonly property color shellHighlight: tint(white, opacityDimmed)
    readonly property color leaderPlace: yellow
    readonly property color laneDescription: tint(white, 0.6)
    readonly property color insertionLine: cyan
    readonly property color handleLine: tint(white, 0.18)
    readonly property color pageDotOther: Qt.rgba(0.557, 0.557, 0.576, 0.45)
    readonly property color cardInk: Qt.rgba(0.08, 0.16, 0.22, 1)
    readonly property color coachCardFill: Qt.rgba(0.86, 0.89, 0.88, 1)
    readonly property color cardFigureFill: Qt.rgba(0.8, 0.85, 0.84, 1)
    readonly property color cardPlace: tint(cardInk, 0.6)
    readonly property color cardLine: tint(cardInk, opacityStrong)
    readonly property color cardCellTitle: tint(cardInk, 0.65)
    readonly property color cardDivider: tint(cardInk, 0.2)
    readonly property color countdownVeil: Qt.rgba(0.01, 0.035, 0.065, 0.94)
    readonly property color countdownHeading: tint(white, opacityStrong)
    readonly property color captionPlate: tint(black, opacityEmphasis)
    // The setup card and the lane cards of the session view before a race.
    readonly property color laneCardFill: tint(white, opacityWash)
    readonly property color teamLaneCardFill: tint(white, opacityFaint)
    // Boats glide between readings; none when the person asked the desktop for less motion.
    readonly property int boatGlideMs: 250
    // Lane rows slide to their new places when the order changes, easing in and out.
    readonly property int rowMoveMs: 350
    readonly property var easeInOut: [0.42, 0, 0.58, 1, 1, 1] // a bezier curve of Easing.BezierSpline

    // The shared ruler over the lanes, and the marks of a lane's own course.
    readonly property color rulerLabel: tint(white, opacityEmphasis)
    readonly property color rulerMajor: tint(white, opacityStrong)
    readonly property color rulerMinor: tint(white, 0.35)
    readonly property color rulerFlagLight: white
    readonly property color rulerFlagDark: black
    readonly property color courseMark: tint(white, opacityMuted)
    readonly property color courseTrack: tint(white, opacityTrack)
    readonly property color courseFinish: tint(white, opacityHalf)
    // The lane list: its leader line, and a scratched entry's capsule on regular material.
    readonly property real leaderLineOpacity: 0.65
    readonly property real scratchedOpacity: opacityMuted
    readonly property color materialRegular: Qt.rgba(0.2, 0.2, 0.22, 0.82)

    // Results screens: the result board's grid, the history's lines and the Logbook totals
    // sheet with its goal bars.
    readonly property color boardDivider: tint(white, opacityPressed)
    readonly property color teamFill: tint(white, 0.04)
    readonly property color listButtonFill: tint(white, opacityFaint)
    readonly property color listButtonPressed: tint(white, opacityPressed)
    readonly property color progressTrack: Qt.rgba(0.392, 0.824, 1, 0.12) // cyan at 12 %
    readonly property int fontSizeBoard: 18
    readonly property real boardMinimumFontScale: 0.85
    readonly property int fontSizeListTitle: 24
    readonly property int fontSizeListDetail: fontSizeHeadline
    readonly property int boardPlaceWidth: 48
    readonly property int boardBoatMinimumWidth: 150
    readonly property int boardMetresWidth: 90
    readonly property int boardPaceWidth: 80
    readonly property int boardRateWidth: 55
    readonly property int boardResultWidth: 110
    readonly property int boardColumnSpacing: spacingLarge
    readonly property int boardLinePadding: spacingCozy
    readonly property int boardPartSpacing: spacingMedium
    readonly property int historySpacing: spacingRoomy
    readonly property int historyLinePadding: 22
    readonly property int historyEmptyPadding: emptyStatePadding
    readonly property int sheetPadding: spacingXXLarge
    readonly property int sheetSpacing: spacingLarge
    readonly property int sheetMinimumWidth: 1000
    readonly property int sheetMinimumHeight: 650
    readonly property int connectSheetWidth: sheetWidthRegular
    readonly property int connectSheetSpacing: spacingRoomy
    readonly property int periodPickerWidth: 320
    readonly property int goalFieldWidth: 130
    readonly property int dateFieldWidth: 130
    readonly property int cardPadding: spacingMedium
    readonly property int cardRadius: radiusLarge
    readonly property int cardSpacing: spacingSmall
    readonly property int progressSpacing: spacingSnug
    readonly property int progressAreaHeight: 48
    readonly property int progressBarHeight: 8
    readonly property int progressMarkerInset: 40 // the marker's leading edge stops this short of the end
    readonly property int progressMarkerLift: 14
    readonly property int progressAnimationMs: 1200
}

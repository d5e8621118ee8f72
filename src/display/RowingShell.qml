import QtQuick
import QtQuick.Shapes
import Catchboard.Theme

// The boat: a hull pointing right, a rounded square stern on the left and a pointed bow, with a
// highlight along the deck. Fills whatever size it is given.
Shape {
    id: shell

    property color color: Theme.cyan
    property real fullness: 0

    readonly property real mid: height / 2
    readonly property real beam: (0.22 + 0.2 * fullness) * height
    readonly property real shoulder: (0.48 + 0.27 * fullness) * width

    Accessible.ignored: true
    // The software renderer draws a Shape's path without the clip of the list around it, so the
    // boat of a row half out of view showed below the board. Drawn into a layer of its own, the
    // boat is an image, which is clipped; moving the boat does not redraw the layer.
    layer.enabled: GraphicsInfo.api === GraphicsInfo.Software

    ShapePath {
        strokeWidth: -1
        fillGradient: LinearGradient {
            x1: 0; y1: shell.mid - 0.3 * shell.height
            x2: 0; y2: shell.mid + 0.3 * shell.height
            GradientStop { position: 0; color: shell.color }
            GradientStop { position: 1; color: Theme.tint(shell.color, Theme.opacityFade) }
        }
        startX: 0.14 * shell.width; startY: shell.mid - shell.beam
        PathLine { x: shell.shoulder; y: shell.mid - shell.beam }
        PathQuad { x: 0.96 * shell.width; y: shell.mid; controlX: 0.9 * shell.width; controlY: shell.mid - shell.beam }
        PathQuad { x: shell.shoulder; y: shell.mid + shell.beam; controlX: 0.9 * shell.width; controlY: shell.mid + shell.beam }
        PathLine { x: 0.14 * shell.width; y: shell.mid + shell.beam }
        PathQuad { x: 0.08 * shell.width; y: shell.mid + 0.55 * shell.beam; controlX: 0.08 * shell.width; controlY: shell.mid + shell.beam }
        PathLine { x: 0.08 * shell.width; y: shell.mid - 0.55 * shell.beam }
        PathQuad { x: 0.14 * shell.width; y: shell.mid - shell.beam; controlX: 0.08 * shell.width; controlY: shell.mid - shell.beam }
    }

    ShapePath {
        fillColor: Theme.transparent
        strokeColor: Theme.shellHighlight
        strokeWidth: Math.max(0.05 * shell.height, 0.7)
        capStyle: ShapePath.RoundCap
        startX: 0.22 * shell.width; startY: shell.mid - 0.12 * shell.height
        PathQuad { x: 0.73 * shell.width; y: shell.mid - 0.06 * shell.height; controlX: 0.48 * shell.width; controlY: shell.mid - 0.22 * shell.height }
    }
}

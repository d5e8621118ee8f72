import QtQuick
import Catchboard.Theme

// One symbol of the icon table, drawn in the bundled icon font at `size` pixels.
Text {
    required property string symbol
    property real size: Theme.fontSizeBody

    text: Icons.glyph(symbol)
    textFormat: Text.PlainText
    font.family: Icons.fontFamily
    font.pixelSize: size
    color: Theme.textPrimary
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
    Accessible.ignored: true
}

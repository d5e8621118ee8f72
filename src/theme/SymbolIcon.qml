import QtQuick
import Catchboard.Theme

// One symbol of the icon table, drawn in the bundled icon font at `size` pixels; dimmed with the
// control it sits in when that control is disabled.
Text {
    required property string symbol
    property real size: Theme.fontSizeBody

    text: Icons.glyph(symbol)
    textFormat: Text.PlainText
    font.family: Icons.fontFamily
    font.pixelSize: size
    color: enabled ? Theme.textPrimary : Theme.disabledText
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
    Accessible.ignored: true
}

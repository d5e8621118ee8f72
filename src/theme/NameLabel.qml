import QtQuick
import QtQuick.Controls

// A name or title from outside on one line: at its full size when it fits, drawn down to 70 % of
// that size when it does not, and cut short with "…" beyond, so it never covers what stands
// beside it. Plain text, whatever it holds. It takes the width its layout gives it.
Label {
    textFormat: Text.PlainText
    maximumLineCount: 1
    fontSizeMode: Text.HorizontalFit
    minimumPixelSize: Math.max(1, Math.ceil(font.pixelSize * 0.7))
    elide: Text.ElideRight
}

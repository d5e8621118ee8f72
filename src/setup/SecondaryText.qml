import QtQuick
import QtQuick.Controls
import Catchboard.Theme

// A line in the secondary colour; outside text is never read as markup.
Label {
    textFormat: Text.PlainText
    color: Theme.textSecondary
    font.pixelSize: Theme.fontSizeBody
    wrapMode: Text.Wrap
}

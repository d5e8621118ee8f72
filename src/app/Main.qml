import QtQuick
import QtQuick.Controls
import Catchboard.Theme

ApplicationWindow {
    id: window
    title: "Keelwise Catchboard"
    width: 1440
    height: 900
    minimumWidth: 1200
    minimumHeight: 800
    visible: true
    color: Theme.background

    palette {
        window: Theme.background
        windowText: Theme.textPrimary
        base: Theme.surface
        text: Theme.textPrimary
        button: Theme.surfaceRaised
        buttonText: Theme.textPrimary
        highlight: Theme.accent
        highlightedText: Theme.background
    }

    Label {
        anchors.centerIn: parent
        text: window.title
        color: Theme.textSecondary
        font.pixelSize: Theme.fontSizeDisplay
        font.family: Theme.fontFamily
    }
}

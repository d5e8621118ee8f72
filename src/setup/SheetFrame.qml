import QtQuick
import QtQuick.Controls
import Catchboard.Theme

// The ground of every setup sheet: the window's dark palette, so that a sheet reads the same
// inside the main window and on its own.
Pane {
    padding: 0
    palette {
        window: Theme.background
        windowText: Theme.textPrimary
        base: Theme.surface
        alternateBase: Theme.surfaceRaised
        text: Theme.textPrimary
        button: Theme.surfaceRaised
        buttonText: Theme.textPrimary
        highlight: Theme.accent
        highlightedText: Theme.background
        placeholderText: Theme.textSecondary
        toolTipBase: Theme.surfaceRaised
        toolTipText: Theme.textPrimary
    }
    background: Rectangle {
        color: Theme.surface
    }
}

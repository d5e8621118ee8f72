import QtQuick
import QtQuick.Controls
import Catchboard.Theme

// The ground of every setup sheet: the window's dark palette, so that a sheet reads the same
// inside the main window and on its own.
Pane {
    padding: 0
    palette: Theme.palette
    background: Rectangle {
        color: Theme.surface
    }
}

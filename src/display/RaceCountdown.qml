import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Display
import Catchboard.Shell

// The countdown over the whole window: "GET READY" over the seconds left and "Cancel start",
// then "ROW!" at the gun. Redrawn as the store publishes each tick; no animation of its own.
Rectangle {
    id: overlay

    required property WindowContext context
    property int number: 0
    property bool go: false
    signal cancelRequested()

    color: Theme.countdownVeil
    Accessible.role: Accessible.AlertMessage
    Accessible.name: texts.accessibleName

    RaceCountdownModel {
        id: texts
        context: overlay.context
        number: overlay.number
        go: overlay.go
    }

    ColumnLayout {
        anchors.centerIn: parent
        spacing: Theme.spacing

        Text {
            objectName: "countdownHeading"
            Layout.alignment: Qt.AlignHCenter
            text: texts.heading
            font.pixelSize: 26; font.weight: Font.DemiBold; font.letterSpacing: 8
            color: Theme.countdownHeading
        }
        Text {
            objectName: "countdownCount"
            Layout.alignment: Qt.AlignHCenter
            text: texts.countText
            font.family: Theme.monospacedFontFamily
            font.pixelSize: Math.max(1, overlay.go ? Math.min(overlay.width * 0.26, overlay.height * 0.48)
                                                   : Math.min(overlay.width * 0.35, overlay.height * 0.48))
            font.weight: Font.Black
            color: overlay.go ? Theme.green : Theme.cyan
        }
        // Bordered, at the large control size: the one way back while the room counts down.
        Button {
            objectName: "cancelStartButton"
            Layout.alignment: Qt.AlignHCenter
            visible: texts.cancelShown
            text: qsTr("Cancel start")
            Accessible.name: text
            font.pixelSize: Theme.largeControlFontSize
            implicitHeight: Theme.largeControlHeight
            leftPadding: Theme.largeControlPadding
            rightPadding: Theme.largeControlPadding
            onClicked: overlay.cancelRequested()
        }
    }
}

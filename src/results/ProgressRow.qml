import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme

// A total on its way to the club's goal: the name (when there is one) and the metres, over a
// bar whose sailboat sails toward the goal as the metres grow.
ColumnLayout {
    id: row

    property string name
    property string metresText
    property real fraction: 0 // of the goal, 0…1
    property bool prominent: false
    // The share drawn: it follows `fraction` with an animation, and a new width at once.
    property real drawnFraction: fraction

    Behavior on drawnFraction {
        NumberAnimation {
            duration: Theme.progressAnimationMs
            easing.type: Easing.InOutQuad
        }
    }

    spacing: Theme.progressSpacing

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingTight

        // The name takes the spare width (and elides in it); without one the metres still
        // keep to the trailing edge.
        Label {
            objectName: "progressName"
            Layout.fillWidth: true
            text: row.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: Theme.fontSizeTitle2
            font.bold: true
            color: Theme.textPrimary
        }
        Label {
            objectName: "progressMetres"
            Layout.alignment: Qt.AlignBaseline
            text: row.metresText
            textFormat: Text.PlainText
            font.family: Theme.monospacedFontFamily
            font.pixelSize: row.prominent ? Theme.fontSizeLargeTitle : Theme.fontSizeTitle3
            font.bold: true
            color: Theme.textPrimary
        }
        Label {
            Layout.alignment: Qt.AlignBaseline
            text: qsTr("m")
            color: Theme.textSecondary
        }
    }

    Item {
        id: area

        Layout.fillWidth: true
        implicitHeight: Theme.progressAreaHeight

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: area.width
            height: Theme.progressBarHeight
            radius: height / 2
            color: Theme.progressTrack
        }
        Rectangle {
            objectName: "progressFill"
            anchors.verticalCenter: parent.verticalCenter
            width: area.width * row.drawnFraction
            height: Theme.progressBarHeight
            radius: height / 2
            color: Theme.cyan
        }
        SymbolIcon {
            objectName: "progressMarker"
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -Theme.progressMarkerLift
            x: Math.max(0, row.drawnFraction * (area.width - Theme.progressMarkerInset))
            symbol: "sailboat.fill"
            size: row.prominent ? Theme.fontSizeLargeTitle : Theme.fontSizeTitle3
            color: Theme.cyan
        }
    }
}

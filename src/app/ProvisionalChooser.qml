pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.App

// The window's first screen while no session is open: a new competition, a new group workout
// or the demo room. Shown in the session chooser's sheet; a choice puts the sheet away.
ColumnLayout {
    id: chooser

    required property WindowContext context

    spacing: 20

    ProvisionalChooserModel {
        id: model
        context: chooser.context
    }

    RowLayout {
        spacing: 18
        AppLogo {
            Layout.preferredWidth: 56
            Layout.preferredHeight: 56
        }
        Label {
            text: qsTr("Choose a Session")
            font.pixelSize: Theme.fontSizeTitle2
            font.bold: true
            color: Theme.textPrimary
        }
    }

    RowLayout {
        spacing: 14
        Layout.fillWidth: true

        ChoiceTile {
            objectName: "newGroupWorkoutTile"
            title: qsTr("New Group Workout")
            symbol: "figure.rower"
            tint: Theme.positive
            enabled: model.enabled
            onClicked: model.newGroupWorkout()
        }
        ChoiceTile {
            objectName: "newCompetitionTile"
            title: qsTr("New Competition")
            symbol: "flag.checkered"
            tint: Theme.warning
            enabled: model.enabled
            onClicked: model.newCompetition()
        }
    }

    ChoiceTile {
        objectName: "demoTile"
        Layout.fillWidth: true
        title: qsTr("Demo Room")
        symbol: "play.rectangle"
        tint: Theme.cyan
        enabled: model.enabled
        onClicked: model.openDemo()
    }

    component ChoiceTile: AbstractButton {
        id: tile
        required property string title
        required property string symbol
        required property color tint

        Layout.fillWidth: true
        Layout.preferredWidth: 1 // tiles in a row share it equally
        implicitHeight: 100
        opacity: enabled ? 1 : 0.4
        Accessible.name: title

        background: Rectangle {
            radius: 12
            color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, tile.down ? 0.16 : 0.08)
            border.color: Qt.rgba(tile.tint.r, tile.tint.g, tile.tint.b, 0.4)
            border.width: 1
        }
        contentItem: Item {
            ColumnLayout {
                anchors.centerIn: parent
                spacing: 12
                SymbolIcon {
                    Layout.alignment: Qt.AlignHCenter
                    symbol: tile.symbol
                    size: 32
                    color: tile.tint
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: tile.title
                    font.pixelSize: Theme.fontSizeHeadline
                    font.bold: true
                    color: Theme.textPrimary
                }
            }
        }
    }
}

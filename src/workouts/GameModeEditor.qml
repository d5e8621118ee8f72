pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme

// The game mode of one workout held elsewhere: three segments and, while a game is on, how the
// stroke seat is chosen. `picked` hands the chosen mode to the owner, which writes it.
ColumnLayout {
    id: root

    property string namePrefix: ""
    property int mode: 0
    property bool showsHint: false

    signal picked(int mode)

    spacing: Theme.spacingCozy

    RowLayout {
        spacing: Theme.spacingSmall
        Label { text: qsTr("Game mode"); color: Theme.textPrimary }
        Repeater {
            model: [qsTr("None"), qsTr("One stroke seat"), qsTr("One per team")]
            delegate: Button {
                required property int index
                required property string modelData
                objectName: root.namePrefix + "gameMode" + index
                text: modelData
                // Not checkable: a click on the chosen mode keeps it chosen.
                checked: root.mode === index
                highlighted: checked
                Accessible.name: text
                onClicked: root.picked(index)
            }
        }
    }
    Label {
        objectName: root.namePrefix + "gameModeHint"
        visible: root.showsHint
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        font.pixelSize: Theme.fontSizeCallout
        color: Theme.textPrimary
        text: qsTr("The first active erg added is stroke seat automatically. In team mode, each team’s first erg is stroke.")
    }
    Label {
        visible: root.showsHint
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        font.pixelSize: Theme.fontSizeCallout
        color: Theme.cyan
        text: qsTr("To change it, click Make stroke seat directly on a rower.")
    }
}

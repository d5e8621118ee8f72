import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Session
import Catchboard.Workouts
import Catchboard.Shell

// The "Workouts" sheet's content. Browse mode lists the built-in and saved workouts with the
// current workout's game mode and team score below, and opens the new-workout editor as a
// second sheet over the list; start-creating mode is the editor alone. `dismissed` asks the
// presenter to close the whole sheet.
Item {
    id: root

    required property WindowContext context
    property bool startCreating: false
    readonly property WorkoutViewModel sheet: sheetModel

    signal dismissed()

    implicitWidth: startCreating ? editorColumn.implicitWidth + 56 : 850
    implicitHeight: startCreating ? editorColumn.implicitHeight + 56 : 600

    WorkoutViewModel {
        id: sheetModel
        context: root.context
        startCreating: root.startCreating
        onDismissed: root.dismissed()
    }

    // Start-creating mode: the editor alone, padded 28 points. Made only in that mode, so the
    // browse mode's editor sheet holds the only editor.
    Loader {
        id: editorColumn
        active: root.startCreating
        x: 28
        y: 28
        sourceComponent: WorkoutEditor { sheet: sheetModel }
    }

    ScrollView {
        objectName: "workoutList"
        visible: !root.startCreating
        anchors.fill: parent
        contentWidth: availableWidth
        ScrollBar.vertical.policy: ScrollBar.AlwaysOn

        ColumnLayout {
            width: parent.width
            spacing: Theme.spacingXLarge

            RowLayout {
                Layout.fillWidth: true
                Label {
                    text: qsTr("Select workout")
                    font.pixelSize: Theme.fontSizeTitle2
                    font.bold: true
                    color: Theme.textPrimary
                }
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "createWorkoutButton"
                    text: qsTr("Create workout")
                    enabled: !sheetModel.busy
                    Accessible.name: text
                    onClicked: sheetModel.createWorkout()
                }
            }

            Repeater {
                model: sheetModel.rows
                delegate: Button {
                    id: row
                    required property int index
                    required property string name
                    required property string summary
                    required property string symbol
                    required property bool current
                    objectName: "workoutRow" + index
                    Layout.fillWidth: true
                    Layout.rightMargin: Theme.spacing
                    enabled: !sheetModel.busy
                    opacity: enabled ? 1 : Theme.disabledOpacity
                    padding: Theme.spacingRoomy
                    Accessible.name: name
                    background: Rectangle { color: row.down ? Theme.listButtonPressed : Theme.listButtonFill; radius: Theme.radius }
                    contentItem: RowLayout {
                        SymbolIcon {
                            Layout.preferredWidth: 45
                            symbol: row.symbol
                            size: Theme.fontSizeListTitle
                            color: Theme.cyan
                        }
                        ColumnLayout {
                            Label {
                                Layout.alignment: Qt.AlignLeft
                                objectName: "workoutRowName" + row.index
                                text: row.name
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.fontSizeListTitle
                                font.bold: true
                                color: Theme.textPrimary
                            }
                            Label {
                                Layout.alignment: Qt.AlignLeft
                                text: row.summary
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.fontSizeBoard
                                color: Theme.textSecondary
                            }
                        }
                        Item { Layout.fillWidth: true }
                        SymbolIcon {
                            objectName: "workoutRowCheck" + row.index
                            visible: row.current
                            symbol: "checkmark.circle.fill"
                            size: Theme.fontSizeListTitle
                            color: Theme.cyan
                        }
                    }
                    onClicked: sheetModel.chooseRow(index)
                }
            }

            GameModeEditor {
                enabled: !sheetModel.busy
                mode: sheetModel.specialMode
                showsHint: sheetModel.showsGameHint
                onPicked: (mode) => sheetModel.setSpecialMode(mode)
            }

            RowLayout {
                Label { text: qsTr("Team score"); color: Theme.textPrimary }
                ComboBox {
                    objectName: "teamScorePicker"
                    enabled: !sheetModel.busy
                    model: root.sheet.teamScoringTitles
                    currentIndex: root.sheet.teamScoring
                    Accessible.name: qsTr("Team score")
                    onActivated: (index) => root.sheet.setTeamScoring(index)
                }
            }
        }
    }

    // Browse mode: the editor as a second sheet over the list, shown while the window's view
    // state presents "workoutEditor" (the model's `editor`).
    Popup {
        objectName: "workoutEditorSheet"
        readonly property string name: "workoutEditor"
        readonly property RootViewState viewState: root.context.state
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: false
        dim: true
        focus: true
        padding: Theme.spacingXXLarge
        visible: !root.startCreating && sheetModel.editor
        closePolicy: Popup.CloseOnEscape
        onClosed: if (sheetModel.editor) sheetModel.cancel()
        Overlay.modeless: SheetVeil {}
        background: Rectangle { color: Theme.surface; radius: Theme.radiusXLarge; border.color: Theme.titleGroupBorder }
        contentItem: Loader {
            active: !root.startCreating
            sourceComponent: WorkoutEditor { sheet: sheetModel }
        }
    }
}

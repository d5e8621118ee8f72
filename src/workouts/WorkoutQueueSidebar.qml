pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Shell
import Catchboard.Workouts

// The planning column of a group workout: the warm-up, the earlier workouts, the current and
// queued cards, their menus and drag handles, and the group workout's controls at the foot.
Rectangle {
    id: sidebar

    required property WindowContext context
    signal collapse()

    implicitWidth: 240
    radius: Theme.radius
    color: Theme.queuePanel
    // The window's palette, its disabled look included, also where the queue is shown on its own.
    palette: Theme.palette

    WorkoutQueueSidebarModel {
        id: queue
        context: sidebar.context
    }
    QueueWorkoutEditorModel {
        id: workoutEditor
        context: sidebar.context
    }
    QueueWarmupEditorModel {
        id: warmupEditor
        context: sidebar.context
    }

    function edit(index) {
        workoutEditor.begin(index);
        sidebar.context.state.present(workoutEditorSheet.name);
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacing
        spacing: Theme.spacingSnug

        RowLayout {
            spacing: Theme.spacingCozy
            Label { text: qsTr("Workout Queue"); font.pixelSize: Theme.fontSizeHeadline; font.bold: true }
            Item { Layout.fillWidth: true }
            ToolButton {
                objectName: "hideQueueButton"
                contentItem: SymbolIcon { symbol: "sidebar.left" }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Hide workout queue")
                Accessible.name: qsTr("Hide workout queue")
                onClicked: sidebar.collapse()
            }
        }
        RowLayout {
            ToolButton {
                objectName: "addWorkoutButton"
                text: qsTr("Add Workout")
                icon.name: "plus"
                enabled: queue.canAdd
                Accessible.name: text
                onClicked: sidebar.edit(-1)
            }
            Item { Layout.fillWidth: true }
            ToolButton {
                objectName: "myLibraryButton"
                text: qsTr("My Library")
                Accessible.name: text
                onClicked: sidebar.context.state.present(librarySheet.name)
            }
        }

        ScrollView {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn
            contentWidth: availableWidth

            ColumnLayout {
                id: list
                width: scroller.availableWidth
                spacing: Theme.spacingSnug

                // The warm-up card.
                Rectangle {
                    objectName: "warmupCard"
                    Layout.fillWidth: true
                    implicitHeight: warmupColumn.implicitHeight + 24
                    radius: Theme.radiusSmall
                    color: queue.warmupSelected ? Theme.warmupCardSelected : Theme.warmupCard
                    border.width: Theme.borderWidthHighlight
                    border.color: queue.warmupSelected ? Theme.orange : Theme.transparent
                    ColumnLayout {
                        id: warmupColumn
                        anchors.fill: parent
                        anchors.margins: Theme.spacing
                        spacing: Theme.spacingCompact
                        RowLayout {
                            Label {
                                objectName: "warmupHeader"
                                text: queue.warmupHeader
                                font.pixelSize: Theme.fontSizeCaption
                                font.bold: true
                                color: Theme.orange
                            }
                            Item { Layout.fillWidth: true }
                            ToolButton {
                                objectName: "editWarmupButton"
                                contentItem: SymbolIcon { symbol: "pencil"; size: Theme.fontSizeCaption }
                                enabled: queue.canEditWarmup
                                Accessible.name: qsTr("Edit warm-up")
                                onClicked: sidebar.context.state.present(warmupSheet.name)
                            }
                        }
                        ItemDelegate {
                            objectName: "warmupSelect"
                            Layout.fillWidth: true
                            enabled: queue.canSelect
                            focusPolicy: Qt.StrongFocus // chosen from the keyboard as well
                            padding: 0
                            background: Item {}
                            Accessible.name: qsTr("Warm-up")
                            onClicked: queue.selectWarmup()
                            contentItem: ColumnLayout {
                                spacing: Theme.spacingTight
                                Label { text: qsTr("Warm-up"); font.pixelSize: Theme.fontSizeHeadline; color: Theme.textPrimary }
                                Label {
                                    objectName: "warmupDescription"
                                    Layout.fillWidth: true
                                    text: queue.warmupDescription
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: Theme.fontSizeCaption
                                    color: Theme.textPrimary
                                }
                            }
                        }
                    }
                }

                // Earlier workouts, collapsed at first.
                ColumnLayout {
                    visible: queue.earlierTitles.length > 0
                    Layout.fillWidth: true
                    ToolButton {
                        id: earlierToggle
                        objectName: "earlierWorkouts"
                        checkable: true
                        text: qsTr("Earlier workouts")
                        font.pixelSize: Theme.fontSizeCaption
                        Accessible.name: text
                    }
                    Repeater {
                        model: earlierToggle.checked ? queue.earlierTitles : []
                        delegate: ToolButton {
                            required property string modelData
                            required property int index
                            objectName: "earlierRow" + index
                            Layout.fillWidth: true
                            enabled: queue.canSelect
                            Accessible.name: modelData
                            onClicked: queue.selectEarlier(index)
                            contentItem: RowLayout {
                                Label { text: parent.parent.modelData; textFormat: Text.PlainText; Layout.fillWidth: true; elide: Text.ElideRight }
                                SymbolIcon { symbol: "backward.end"; size: Theme.fontSizeCaption }
                            }
                        }
                    }
                }

                Repeater {
                    model: queue.cards
                    delegate: ColumnLayout {
                        id: cardSlot
                        required property int index
                        required property string title
                        required property string workoutTitle
                        required property string summary
                        required property bool current
                        required property bool highlighted
                        required property string handleSymbol
                        required property bool canEdit
                        required property bool canDuplicate
                        required property bool canMoveUp
                        required property bool canMoveDown
                        required property bool removable
                        required property bool menuEnabled
                        required property bool canSelect
                        required property string editLabel
                        required property string reorderLabel
                        required property int dropEdge
                        required property bool dragged

                        Layout.fillWidth: true
                        spacing: Theme.spacingSnug
                        // The card's frame moves with its slot and its place in the list, which
                        // the card's own position inside the slot does not show.
                        onYChanged: card.reportFrame()
                        onIndexChanged: card.reportFrame()

                        SymbolIcon {
                            visible: cardSlot.index > 0
                            Layout.alignment: Qt.AlignHCenter
                            symbol: "chevron.down"
                            size: Theme.fontSizeCaption
                            color: Theme.textSecondary
                        }
                        Rectangle {
                            id: card
                            objectName: "queueCard" + cardSlot.index
                            Layout.fillWidth: true
                            implicitHeight: cardColumn.implicitHeight + 20
                            radius: Theme.radiusSmall
                            opacity: cardSlot.dragged ? Theme.opacityHalf : 1
                            color: cardSlot.highlighted ? Theme.queueCardHighlighted : Theme.titleGroup
                            border.width: Theme.borderWidthHighlight
                            border.color: cardSlot.highlighted ? Theme.cyan : Theme.transparent

                            function reportFrame() {
                                const p = card.mapToItem(list, 0, 0);
                                queue.setCardFrame(cardSlot.index, p.y, card.height);
                            }
                            onYChanged: reportFrame()
                            onHeightChanged: reportFrame()
                            Component.onCompleted: reportFrame()

                            ColumnLayout {
                                id: cardColumn
                                anchors.fill: parent
                                anchors.margins: Theme.spacingSnug
                                spacing: 5
                                RowLayout {
                                    Item {
                                        id: handle
                                        objectName: "dragHandle" + cardSlot.index
                                        implicitWidth: 26
                                        implicitHeight: 26
                                        activeFocusOnTab: true
                                        Accessible.role: Accessible.Button
                                        Accessible.name: cardSlot.reorderLabel
                                        ToolTip.visible: handleHover.hovered
                                        ToolTip.text: qsTr("Drag to reorder")
                                        SymbolIcon {
                                            anchors.centerIn: parent
                                            symbol: cardSlot.handleSymbol
                                            size: Theme.fontSizeCaption
                                            color: Theme.textSecondary
                                        }
                                        HoverHandler { id: handleHover; cursorShape: Qt.OpenHandCursor }
                                        DragHandler {
                                            id: drag
                                            target: null
                                            dragThreshold: 4
                                            onCentroidChanged: {
                                                if (active)
                                                    queue.dragChanged(cardSlot.index, handle.mapToItem(list, centroid.position).y);
                                            }
                                            onActiveChanged: if (!active) queue.dragEnded()
                                        }
                                        // The keyboard's way to reorder.
                                        Keys.onPressed: (event) => {
                                            if (event.modifiers & Qt.ControlModifier && event.key === Qt.Key_Up && cardSlot.canMoveUp) {
                                                queue.moveUp(cardSlot.index); event.accepted = true;
                                            } else if (event.modifiers & Qt.ControlModifier && event.key === Qt.Key_Down && cardSlot.canMoveDown) {
                                                queue.moveDown(cardSlot.index); event.accepted = true;
                                            }
                                        }
                                    }
                                    // The title takes what the buttons leave and gives way
                                    // to them: a long one ends in "…", never pushes them off.
                                    Label {
                                        objectName: "cardTitle" + cardSlot.index
                                        Layout.fillWidth: true
                                        Layout.preferredWidth: 0
                                        text: cardSlot.title
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font.pixelSize: Theme.fontSizeCaption
                                        font.bold: true
                                        color: cardSlot.current ? Theme.cyan : Theme.textSecondary
                                    }
                                    ToolButton {
                                        objectName: "editCard" + cardSlot.index
                                        Layout.minimumWidth: implicitWidth
                                        contentItem: SymbolIcon { symbol: "pencil"; size: Theme.fontSizeCaption }
                                        enabled: cardSlot.canEdit
                                        Accessible.name: cardSlot.editLabel
                                        onClicked: sidebar.edit(cardSlot.index)
                                    }
                                    ToolButton {
                                        objectName: "cardMenuButton" + cardSlot.index
                                        Layout.minimumWidth: implicitWidth
                                        contentItem: SymbolIcon { symbol: "ellipsis"; size: Theme.fontSizeCaption }
                                        enabled: cardSlot.menuEnabled
                                        Accessible.name: qsTr("Workout menu")
                                        // Under its button, wherever the pointer is (Space opens it too).
                                        onClicked: cardMenu.popup(0, height)
                                        Menu {
                                            id: cardMenu
                                            objectName: "cardMenu" + cardSlot.index
                                            MenuItem { objectName: "menuEdit" + cardSlot.index; text: qsTr("Edit"); enabled: cardSlot.canEdit; onTriggered: sidebar.edit(cardSlot.index) }
                                            MenuItem { objectName: "menuDuplicate" + cardSlot.index; text: qsTr("Duplicate"); enabled: cardSlot.canDuplicate; onTriggered: queue.duplicate(cardSlot.index) }
                                            MenuItem { objectName: "menuMoveUp" + cardSlot.index; text: qsTr("Move Up"); enabled: cardSlot.canMoveUp; onTriggered: queue.moveUp(cardSlot.index) }
                                            MenuItem { objectName: "menuMoveDown" + cardSlot.index; text: qsTr("Move Down"); enabled: cardSlot.canMoveDown; onTriggered: queue.moveDown(cardSlot.index) }
                                            MenuItem {
                                                objectName: "menuRemove" + cardSlot.index
                                                text: qsTr("Remove")
                                                visible: cardSlot.removable
                                                height: visible ? implicitHeight : 0
                                                onTriggered: queue.remove(cardSlot.index)
                                            }
                                        }
                                    }
                                }
                                ItemDelegate {
                                    objectName: "selectCard" + cardSlot.index
                                    Layout.fillWidth: true
                                    focusPolicy: Qt.StrongFocus // chosen from the keyboard as well
                                    padding: 0
                                    background: Item {}
                                    enabled: cardSlot.canSelect
                                    ToolTip.visible: hovered
                                    ToolTip.text: qsTr("Select workout")
                                    Accessible.name: cardSlot.workoutTitle
                                    onClicked: queue.selectCard(cardSlot.index)
                                    TapHandler {
                                        acceptedButtons: Qt.RightButton
                                        onTapped: copyMenu.popup()
                                    }
                                    // The context menu's keys, as on every desktop: it opens at the card.
                                    Keys.onPressed: (event) => {
                                        if (event.key === Qt.Key_Menu
                                                || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier)) {
                                            copyMenu.popup(0, height)
                                            event.accepted = true
                                        }
                                    }
                                    Menu {
                                        id: copyMenu
                                        MenuItem { objectName: "menuCopy" + cardSlot.index; text: qsTr("Copy Workout"); onTriggered: queue.copyWorkout(cardSlot.index) }
                                    }
                                    contentItem: ColumnLayout {
                                        spacing: Theme.spacingTight
                                        Label {
                                            Layout.fillWidth: true
                                            text: cardSlot.workoutTitle
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            font.pixelSize: Theme.fontSizeCallout
                                            font.weight: cardSlot.current ? Font.DemiBold : Font.Normal
                                            color: Theme.textPrimary
                                        }
                                        Label {
                                            Layout.fillWidth: true
                                            text: cardSlot.summary
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            font.pixelSize: Theme.fontSizeCaption
                                            color: Theme.textSecondary
                                        }
                                    }
                                }
                            }
                            Rectangle {
                                visible: cardSlot.dropEdge !== 0
                                width: parent.width
                                height: 3
                                radius: 1.5
                                color: Theme.cyan
                                y: cardSlot.dropEdge === 2 ? parent.height - height : 0
                            }
                        }
                    }
                }

                Label {
                    objectName: "queueEmptyText"
                    visible: queue.emptyText !== ""
                    leftPadding: Theme.spacingSmall
                    rightPadding: Theme.spacingSmall
                    text: queue.emptyText
                    font.pixelSize: Theme.fontSizeCaption
                    color: Theme.textSecondary
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        GroupWorkoutControls {
            Layout.fillWidth: true
            context: sidebar.context
        }
    }

    // The queue's sheets, each presented by its name on the window's view state.
    QueueWorkoutEditor {
        id: workoutEditorSheet
        objectName: "queueWorkoutEditorSheet"
        name: "queueWorkoutEditor"
        viewState: sidebar.context.state
        editor: workoutEditor
    }
    QueueWarmupEditor {
        id: warmupSheet
        objectName: "queueWarmupEditorSheet"
        name: "queueWarmupEditor"
        viewState: sidebar.context.state
        editor: warmupEditor
    }
    WorkoutPlanBuilder {
        id: librarySheet
        objectName: "queueLibrarySheet"
        name: "queueLibrary"
        viewState: sidebar.context.state
        context: sidebar.context
        portal: sidebar.context.portal
        directLibrary: true
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Shell
import Catchboard.Display

// One row of the lane list (an erg, a crew's row or a member under it, or a pace boat): place,
// name column, live figures or signal, distance, and the lane with its boat. A top-level row
// carries a drag handle; every row takes drops of rows and of ergs. A part the usual row does not
// show (a description, a crew's cells, the stroke seat, the scratched capsule, the cells of the
// other phase) is made only while it shows, by a Repeater of one (Qt 6.4's Loader refuses a bound
// component): the lane list makes its rows at launch, and made hidden they were most of its items.
Item {
    id: row

    required property RaceDisplayModel display
    required property int index
    required property string rowId
    required property int kind
    required property string groupId
    required property string name
    required property color rowColor
    required property color handleColor
    required property string place
    required property bool placeLeads
    required property string distance
    required property string distanceLeft
    required property real progress
    required property bool compact
    required property bool hasLane
    required property string description
    required property bool scratched
    required property string figures
    required property bool showsSignal
    required property string signalText
    required property bool signalReceiving
    required property string signalAccessibleName
    required property string crewName
    required property color crewColor
    required property string memberCount
    required property string teamMatch
    required property string teamState
    required property bool chevronShown
    required property string chevronSymbol
    required property string chevronAccessibleName
    required property string crewId
    required property bool strokeSeatShown
    required property bool isStrokeSeat
    required property string matchText
    required property bool makeSeatShown
    required property bool makeSeatEnabled
    required property string makeSeatHelp
    required property bool menuEnabled
    required property string connectTitle
    required property string participationTitle
    required property string pieceTitle
    required property string paceToggleTitle
    property bool reduceMotion: false

    readonly property bool nested: kind === LaneKinds.LaneKind.member
    readonly property bool topLevel: rowId === groupId
    readonly property bool isErg: kind === LaneKinds.LaneKind.erg || kind === LaneKinds.LaneKind.member
    readonly property bool isPace: kind === LaneKinds.LaneKind.pace

    objectName: "laneRow:" + rowId
    width: ListView.view ? ListView.view.width : 0
    height: display.sizing.rowHeight

    // A scratched entry's colours, drawn without saturation.
    function tone(c) { return row.scratched ? row.display.scratchedColor(c) : c }

    // Ctrl+Up and Ctrl+Down move the row one place, where the list lets it go; the list then
    // scrolls to keep the moved row, and the focus on it, in view.
    function stepKey(event) {
        if (!(event.modifiers & Qt.ControlModifier) || (event.key !== Qt.Key_Up && event.key !== Qt.Key_Down))
            return;
        event.accepted = event.key === Qt.Key_Up ? row.display.moveRowUp(row.rowId) : row.display.moveRowDown(row.rowId);
        if (event.accepted && row.ListView.view)
            Qt.callLater(() => row.ListView.view.positionViewAtIndex(row.index, ListView.Contain));
    }

    // Row moves slide. The list lays every row out in its new place at once, so the rows never
    // stand over one another nor leave a gap; the row's body is drawn from where it stood and
    // eases into that place. A move that comes while a slide runs starts from where the body is
    // drawn then, so every slide ends on the row's place. Only a new order of the top-level rows
    // slides (the display says when the last update made one); rows folded away, another layout
    // or a new row size put the rows in their places at once.
    property real laidOutY: NaN
    property int laidOutIndex: -1
    // A row is made where it first stands (the first row stays at 0).
    Component.onCompleted: {
        laidOutY = y;
        laidOutIndex = index;
    }
    onYChanged: {
        if (laidOutIndex >= 0 && index !== laidOutIndex && display.orderMoved && !reduceMotion) {
            body.y += laidOutY - y;
            slide.restart();
        }
        laidOutY = y;
        laidOutIndex = index;
    }
    onReduceMotionChanged: if (reduceMotion) { slide.stop(); body.y = 0 }

    NumberAnimation {
        id: slide
        target: body
        property: "y"
        to: 0
        duration: Theme.rowMoveMs
        easing.type: Easing.BezierSpline
        easing.bezierCurve: Theme.easeInOut
    }

    Item {
        id: body
        objectName: "laneRowBody:" + row.rowId
        width: row.width
        height: row.height

    // Everything of the row but its handle and its "Scratched" capsule, greyed and dimmed for a
    // scratched entry.
    Item {
        id: tinted
        objectName: "laneRowTint:" + row.rowId
        anchors.fill: parent
        opacity: row.scratched ? Theme.scratchedOpacity : 1

    // The row lies right of the inset that holds its drag handle; its cells are padded in it (a
    // crew's rows by their group), so every lane spans the same x as the shared ruler's scale and
    // a boat's bar ends where the ruler's marker and the leader line stand for its progress.
    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: Theme.spacingLarge
        radius: Theme.radius
        color: Theme.tint(row.tone(row.rowColor),
                          row.nested || row.kind === LaneKinds.LaneKind.team ? Theme.opacityTrace : Theme.opacityTint)
        border.width: drop.containsDrag ? 3 : 0
        border.color: Theme.cyan
    }

    // The cells keep together in the middle of the row; a tall row (few boats on a big board)
    // would otherwise share its height out between the name line and the lane.
    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 2 * Theme.spacingLarge
        anchors.rightMargin: Theme.spacingLarge
        spacing: 1

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingCozy

            Text {
                objectName: "place:" + row.rowId
                text: row.place
                textFormat: Text.PlainText
                font.family: Theme.monospacedFontFamily
                font.pixelSize: row.display.sizing.placeFont
                font.bold: true
                color: row.placeLeads ? row.tone(Theme.leaderPlace) : Theme.textSecondary
                horizontalAlignment: Text.AlignHCenter
                Layout.preferredWidth: row.display.sizing.placeWidth
            }

            // The name column: the whole cell (chevron, name, crew, member count) is measured at
            // its natural width, so the widest cell of any row sets the column for all.
            RowLayout {
                id: nameCell
                objectName: "nameCell:" + row.rowId
                spacing: Theme.spacingSnug
                Layout.preferredWidth: row.display.sizing.nameColumnWidth
                Layout.maximumWidth: row.display.sizing.nameColumnWidth
                onImplicitWidthChanged: row.display.reportNameWidth(row.rowId, implicitWidth)
                Component.onCompleted: row.display.reportNameWidth(row.rowId, implicitWidth)

                Repeater {
                    model: row.chevronShown ? 1 : 0
                    AbstractButton {
                        objectName: "chevron:" + row.rowId
                        Accessible.name: row.chevronAccessibleName
                        contentItem: SymbolIcon { symbol: row.chevronSymbol || "chevron.down"; color: Theme.textSecondary }
                        onClicked: row.display.toggleTeamCollapsed(row.rowId.slice(5))
                    }
                }
                AbstractButton {
                    id: nameButton
                    objectName: "nameButton:" + row.rowId
                    // A name longer than the column is drawn smaller, then cut short: it gives
                    // way rather than pushing over the cells beside it.
                    Layout.fillWidth: true
                    Layout.minimumWidth: Math.min(implicitWidth, 40)
                    Layout.maximumWidth: implicitWidth
                    Accessible.name: row.name
                    hoverEnabled: true
                    onClicked: row.kind === LaneKinds.LaneKind.team ? row.display.editCrew(row.rowId)
                                                                     : row.display.editName(row.rowId)
                    // A member is moved among its crew from the keyboard as it is dragged.
                    Keys.onPressed: event => {
                        if (row.nested)
                            row.stepKey(event);
                    }
                    contentItem: Text {
                        id: nameText
                        objectName: "name:" + row.rowId
                        text: row.name
                        textFormat: Text.PlainText
                        font.pixelSize: row.display.sizing.rowFont
                        font.weight: Font.DemiBold
                        color: row.kind === LaneKinds.LaneKind.team ? row.tone(row.rowColor) : Theme.textPrimary
                        maximumLineCount: 1
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: Math.max(1, Math.ceil(0.7 * row.display.sizing.rowFont))
                        elide: Text.ElideRight
                    }
                    // A member is dragged by its name onto another member of its crew.
                    DragHandler {
                        id: memberDrag
                        enabled: row.nested
                        target: null
                        onActiveChanged: if (!active) memberProxy.Drag.drop()
                    }
                    Item {
                        id: memberProxy
                        x: memberDrag.centroid.position.x
                        y: memberDrag.centroid.position.y
                        width: 1; height: 1
                        property string payload: row.rowId
                        Drag.active: memberDrag.active
                        Drag.keys: ["text/plain"]
                        Drag.mimeData: { "text/plain": row.rowId }
                        Drag.dragType: Drag.Internal
                        Drag.supportedActions: Qt.MoveAction
                    }
                }
                Repeater {
                    model: row.crewName !== "" ? 1 : 0
                    AbstractButton {
                        objectName: "crewButton:" + row.rowId
                        Layout.fillWidth: true
                        Layout.minimumWidth: Math.min(implicitWidth, 30)
                        Layout.maximumWidth: implicitWidth
                        Accessible.name: row.crewName
                        onClicked: row.display.editCrew(row.rowId)
                        contentItem: Text {
                            text: row.crewName
                            textFormat: Text.PlainText
                            font.pixelSize: row.display.sizing.crewButtonFont
                            color: row.tone(row.crewColor)
                            maximumLineCount: 1
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: Math.max(1, Math.ceil(0.7 * row.display.sizing.crewButtonFont))
                            elide: Text.ElideRight
                        }
                    }
                }
                Repeater {
                    model: row.memberCount !== "" ? 1 : 0
                    Text {
                        objectName: "memberCount:" + row.rowId
                        Layout.minimumWidth: implicitWidth
                        text: row.memberCount
                        textFormat: Text.PlainText
                        font.pixelSize: row.display.sizing.rowFont
                        color: Theme.textSecondary
                    }
                }
            }

            // The stroke seat cell of a stroke-seat game.
            Repeater {
                model: row.strokeSeatShown ? 1 : 0
                RowLayout {
                    spacing: Theme.spacingSmall
                    Repeater {
                        model: row.isStrokeSeat ? 1 : 0
                        RowLayout {
                            spacing: Theme.spacingTight
                            SymbolIcon { symbol: "star.fill"; size: Theme.fontSizeFootnote; color: row.tone(Theme.cyan) }
                            Text {
                                text: qsTr("Stroke seat")
                                font.pixelSize: Theme.fontSizeFootnote
                                font.bold: true
                                color: row.tone(Theme.cyan)
                            }
                        }
                    }
                    Repeater {
                        model: (!row.isStrokeSeat && row.matchText !== "") ? 1 : 0
                        Text {
                            text: row.matchText
                            textFormat: Text.PlainText
                            font.pixelSize: row.display.sizing.rowFont
                            color: row.tone(Theme.cyan)
                        }
                    }
                    Repeater {
                        model: (!row.isStrokeSeat && row.makeSeatShown) ? 1 : 0
                        Button {
                            objectName: "makeStrokeSeat:" + row.rowId
                            enabled: row.makeSeatEnabled
                            text: qsTr("Make stroke seat")
                            font.pixelSize: Theme.fontSizeCaption
                            font.weight: Font.DemiBold
                            // Cyan while it acts; disabled, the palette's disabled look.
                            palette.active.buttonText: row.tone(Theme.cyan)
                            palette.inactive.buttonText: row.tone(Theme.cyan)
                            Accessible.name: text
                            ToolTip.text: row.makeSeatHelp
                            ToolTip.visible: hovered
                            onClicked: row.display.makeStrokeSeat(row.rowId)
                        }
                    }
                }
            }

            // Before a piece the signal; from the countdown on the live figures. The cells that take
            // each other's place sit in a positioner of their own, which places whichever are shown
            // each time the set changes: the row's layout (Qt 6.4) could keep a cell that appeared
            // at x = 0, over the place and the name, when a frame came between the store's change
            // and the display's refresh.
            Grid {
                rows: 1
                columnSpacing: Theme.spacingCozy
                verticalItemAlignment: Grid.AlignVCenter

                Repeater {
                    model: row.showsSignal ? 1 : 0
                    RowLayout {
                        spacing: Theme.spacingCompact
                        ToolTip.text: row.display.signalHelp
                        ToolTip.visible: signalHover.hovered
                        Accessible.name: row.signalAccessibleName
                        HoverHandler { id: signalHover }
                        Rectangle {
                            width: 7; height: 7; radius: 3.5
                            color: row.tone(row.signalReceiving ? Theme.green : Theme.orange)
                        }
                        Text {
                            objectName: "signal:" + row.rowId
                            text: row.signalText
                            textFormat: Text.PlainText
                            font.family: Theme.monospacedFontFamily
                            font.pixelSize: Theme.fontSizeCaption
                            color: row.signalReceiving ? row.tone(Theme.green) : Theme.textSecondary
                        }
                        Text {
                            visible: row.signalReceiving
                            text: qsTr("warm-up")
                            font.pixelSize: Theme.fontSizeCaption
                            color: Theme.textSecondary
                        }
                    }
                }
                Repeater {
                    model: (!row.showsSignal && row.figures !== "") ? 1 : 0
                    Text {
                        objectName: "figures:" + row.rowId
                        text: row.figures
                        textFormat: Text.PlainText
                        font.family: Theme.monospacedFontFamily
                        // Equal-width figures need no shaping; it was most of the layout each reading redoes.
                        font.preferShaping: false
                        font.pixelSize: row.display.sizing.statusFont
                        color: Theme.textSecondary
                    }
                }
                Repeater {
                    model: (!row.showsSignal && row.teamMatch !== "") ? 1 : 0
                    Text {
                        text: row.teamMatch
                        textFormat: Text.PlainText
                        font.pixelSize: row.display.sizing.rowFont
                        color: row.tone(Theme.cyan)
                    }
                }
                Repeater {
                    model: (!row.showsSignal && row.teamState !== "") ? 1 : 0
                    Text {
                        objectName: "teamState:" + row.rowId
                        text: row.teamState
                        textFormat: Text.PlainText
                        font.pixelSize: row.display.sizing.statusFont
                        color: row.tone(row.rowColor)
                    }
                }
            }

            Item { Layout.fillWidth: true }

            // The row menu of an erg or a pace boat; a crew's row has none.
            AbstractButton {
                id: menuButton
                visible: row.isErg || row.isPace
                objectName: "rowMenuButton:" + row.rowId
                enabled: row.isPace || row.menuEnabled
                Accessible.name: qsTr("Actions for ") + row.name
                contentItem: SymbolIcon { symbol: "ellipsis"; color: menuButton.enabled ? Theme.textPrimary : Theme.textSecondary }
                onClicked: {
                    rowMenuMade.shown = true;
                    rowMenuMade.itemAt(0).menu.popup(menuButton, 0, menuButton.height);
                }

                // Made the first time it opens and kept from then on: every row has one, and
                // most are never opened.
                MadeOnFirstShow {
                    id: rowMenuMade

                    Item {
                        readonly property Menu menu: rowMenu

                        Menu {
                            id: rowMenu
                            objectName: "rowMenu:" + row.rowId
                            MenuItem {
                                objectName: "rowMenuEdit:" + row.rowId
                                text: row.isPace ? qsTr("Edit pace boat…") : qsTr("Edit screen name…")
                                onTriggered: row.display.editNameFromMenu(row.rowId)
                            }
                            MenuItem {
                                objectName: "rowMenuConnection:" + row.rowId
                                visible: row.connectTitle !== ""
                                height: visible ? implicitHeight : 0
                                text: row.connectTitle
                                onTriggered: row.display.toggleConnection(row.rowId)
                            }
                            MenuItem {
                                objectName: "rowMenuParticipation:" + row.rowId
                                visible: row.isErg
                                height: visible ? implicitHeight : 0
                                text: row.participationTitle
                                onTriggered: row.display.toggleParticipation(row.rowId)
                            }
                            MenuItem {
                                objectName: "rowMenuPiece:" + row.rowId
                                visible: row.pieceTitle !== ""
                                height: visible ? implicitHeight : 0
                                text: row.pieceTitle
                                onTriggered: row.display.joinOrLeavePiece(row.rowId)
                            }
                            MenuItem {
                                objectName: "rowMenuPaceToggle:" + row.rowId
                                visible: row.isPace
                                height: visible ? implicitHeight : 0
                                text: row.paceToggleTitle
                                onTriggered: row.display.togglePace(row.rowId)
                            }
                            MenuItem {
                                id: removeItem
                                objectName: "rowMenuRemove:" + row.rowId
                                visible: row.isPace
                                height: visible ? implicitHeight : 0
                                text: qsTr("Remove")
                                contentItem: Text {
                                    text: removeItem.text
                                    font: removeItem.font
                                    color: removeItem.enabled ? Theme.negative : Theme.textSecondary
                                }
                                onTriggered: row.display.removePace(row.rowId)
                            }
                        }
                    }
                }
            }

            Column {
                id: distanceColumn
                Layout.preferredWidth: 125
                spacing: 1
                Text {
                    objectName: "distance:" + row.rowId
                    width: parent.width
                    horizontalAlignment: Text.AlignRight
                    text: row.distance
                    textFormat: Text.PlainText
                    font.family: Theme.monospacedFontFamily
                    // Equal-width figures need no shaping; it was most of the layout each reading redoes.
                    font.preferShaping: false
                    font.pixelSize: row.display.sizing.distanceFont
                    font.bold: true
                    color: row.tone(row.rowColor)
                    fontSizeMode: Text.HorizontalFit
                    minimumPixelSize: Math.round(0.6 * row.display.sizing.distanceFont)
                }
                Repeater {
                    model: row.distanceLeft !== "" ? 1 : 0
                    Text {
                        width: distanceColumn.width
                        horizontalAlignment: Text.AlignRight
                        text: row.distanceLeft
                        textFormat: Text.PlainText
                        font.family: Theme.monospacedFontFamily
                        // Equal-width figures need no shaping; it was most of the layout each reading redoes.
                        font.preferShaping: false
                        font.pixelSize: Theme.fontSizeCaption2
                        color: Theme.textSecondary
                    }
                }
            }
        }

        DenseLane {
            objectName: "lane:" + row.rowId
            visible: row.hasLane
            Layout.fillWidth: true
            Layout.preferredHeight: row.display.sizing.laneHeight
            progress: row.progress
            color: row.tone(row.rowColor)
            trackColor: row.tone(Theme.laneTrack)
            boatWidth: row.compact ? row.display.sizing.compactBoatWidth : row.display.sizing.boatWidth
            boatHeight: row.compact ? row.display.sizing.compactBoatHeight : row.display.sizing.boatHeight
            fullness: row.compact ? row.display.sizing.compactFullness : row.display.sizing.fullness
            flagCell: row.display.sizing.flagCell
            reduceMotion: row.reduceMotion
        }

        Repeater {
            model: row.description.trim() !== "" ? 1 : 0
            ScrollView {
                objectName: "description:" + row.rowId
                Layout.fillWidth: true
                Layout.preferredHeight: row.display.sizing.descriptionHeight
                ToolTip.text: row.description
                Text {
                    width: row.width - 3 * Theme.spacingLarge
                    text: row.description
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.fontSizeCaption
                    color: Theme.laneDescription
                }
            }
        }
    }
    } // tinted

    // The drag handle: the row's id as plain text, dropped on a row or between rows.
    Rectangle {
        id: handle
        objectName: "dragHandle:" + row.rowId
        visible: row.topLevel
        width: 12
        anchors.top: parent.top; anchors.bottom: parent.bottom; anchors.left: parent.left
        anchors.margins: 3
        radius: 3
        color: row.handleColor
        Accessible.role: Accessible.Grip
        Accessible.name: qsTr("Move ") + row.name
        Accessible.description: qsTr("Ctrl+Up or Ctrl+Down moves the row")
        // The keyboard's way to drag: the handle takes the focus, and Ctrl+Up or Ctrl+Down moves
        // the row one place.
        activeFocusOnTab: true
        Keys.onPressed: event => row.stepKey(event)
        readonly property real markHeight: Math.min(Math.max(0.25 * height, 3), 18)

        // Two grip marks 22 pt apart on a tall handle, one on a short one.
        Column {
            anchors.centerIn: parent
            spacing: 22 - handle.markHeight
            Repeater {
                model: handle.height >= 44 ? 2 : 1
                Rectangle {
                    width: 3; height: handle.markHeight; radius: 1.5
                    color: Theme.tint(Theme.white, Theme.opacityEmphasis)
                }
            }
        }

        HoverHandler { cursorShape: Qt.OpenHandCursor }
        DragHandler {
            id: dragHandler
            // The proxy follows the pointer itself, so the drop lands right under it.
            target: null
            onActiveChanged: if (!active) dragProxy.Drag.drop()
        }
        Item {
            id: dragProxy
            x: dragHandler.centroid.position.x - 6
            y: dragHandler.centroid.position.y - 30
            width: 12; height: 60
            property string payload: row.rowId
            Drag.active: dragHandler.active
            Drag.hotSpot.x: 6; Drag.hotSpot.y: 30
            Drag.keys: ["text/plain"]
            Drag.mimeData: { "text/plain": row.rowId }
            Drag.dragType: Drag.Internal
            Drag.supportedActions: Qt.MoveAction
        }
    }

    DropArea {
        id: drop
        anchors.fill: parent
        keys: ["text/plain"]
        onDropped: dropEvent => {
            const text = dropEvent.hasText ? dropEvent.text : (dropEvent.source && dropEvent.source.payload !== undefined ? dropEvent.source.payload : "");
            dropEvent.accepted = row.nested ? row.display.dropOnMember(text, row.rowId.slice(4))
                                            : row.display.dropOnto(text, row.rowId);
        }
    }

    // The insertion zone above a top-level row fills the list's spacing over it.
    InsertionZone {
        visible: row.topLevel
        display: row.display
        zoneKey: row.rowId
        anchors.left: parent.left; anchors.right: parent.right
        anchors.bottom: parent.top
    }

    // A scratched entry's capsule over the trailing end of its group's first row, not dimmed.
    Repeater {
        model: (row.scratched && row.topLevel) ? 1 : 0
        Rectangle {
            objectName: "scratchedCapsule:" + row.rowId
            anchors.right: parent.right
            anchors.rightMargin: Theme.spacingLarge
            anchors.verticalCenter: parent.verticalCenter
            width: scratchedText.implicitWidth + 16
            height: scratchedText.implicitHeight + 16
            radius: height / 2
            color: Theme.materialRegular
            Text {
                id: scratchedText
                objectName: "scratchedText:" + row.rowId
                anchors.centerIn: parent
                text: qsTr("Scratched")
                font.pixelSize: Theme.fontSizeHeadline
                font.weight: Font.DemiBold
                color: Theme.textPrimary
            }
        }
    }
    } // body
}

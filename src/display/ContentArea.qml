// Not "ComponentBehavior: Bound": Qt 6.4 refuses to create a bound ListView header or footer
// ("Cannot instantiate bound component outside its creation context"), which left the lane
// list without its end zone and its empty text.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Shell
import Catchboard.Display

// The content area under the status strip: the race card (view button, then either the course
// board or the ruler over the lane list) and under it the statistics section.
Item {
    id: area

    required property WindowContext context
    // The header's rule: the view button shows only while the race controls do.
    property bool controlsVisible: true
    // Less motion: boats, markers and lane moves jump instead of gliding. Qt 6.4 passes on no
    // desktop preference for it and no display setting names it, so nothing sets it yet.
    property bool reduceMotion: false

    readonly property RaceDisplayModel display: raceDisplay
    readonly property ContentAreaModel model: areaModel

    RaceDisplayModel {
        id: raceDisplay
        context: area.context
        statsBoard.statsColumnHeight: area.height
    }

    ContentAreaModel {
        id: areaModel
        context: area.context
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: Theme.spacingTight

        Rectangle {
            id: raceCard
            objectName: "raceCard"
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: Theme.radiusLarge
            color: Theme.raceCardFill
            border.width: Theme.borderWidth
            border.color: Theme.raceCardBorder

            Rectangle {
                anchors.top: parent.top
                anchors.left: parent.left; anchors.right: parent.right
                anchors.leftMargin: Theme.spacing; anchors.rightMargin: Theme.spacing
                height: 3; radius: 1.5
                color: Theme.raceCardAccent
            }

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: Theme.spacing
                spacing: Theme.spacingSmall

                RowLayout {
                    visible: area.controlsVisible
                    Layout.fillWidth: true
                    Item { Layout.fillWidth: true }
                    Button {
                        id: viewButton
                        objectName: "viewSettingsButton"
                        icon.width: 0
                        text: raceDisplay.viewButtonLabel
                        Accessible.name: qsTr("Course view and display settings")
                        ToolTip.text: qsTr("Course view and display settings")
                        ToolTip.visible: hovered
                        leftPadding: Theme.spacingXXLarge
                        SymbolIcon { symbol: "viewfinder"; size: Theme.fontSizeCallout; anchors.verticalCenter: parent.verticalCenter; x: 8 }
                        onClicked: area.context.state.viewSettings = true
                    }
                }

                Rectangle {
                    objectName: "scratchedLine"
                    visible: raceDisplay.zoomEnabled && areaModel.scratchedLine !== ""
                    Layout.fillWidth: true
                    implicitHeight: scratchedText.implicitHeight
                    radius: Theme.radiusSmall
                    color: Theme.scratchedLine
                    Text {
                        id: scratchedText
                        objectName: "scratchedText"
                        width: parent.width
                        padding: Theme.spacingSnug
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: areaModel.scratchedLine
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontSizeHeadline
                        font.weight: Font.DemiBold
                        color: Theme.gray
                    }
                }

                // The course board: made the first time the display zooms and kept from then on,
                // so a window that shows only the lane list (the chooser at launch, most races)
                // neither builds it nor loads its file.
                MadeFromFile {
                    id: courseBoard
                    visible: raceDisplay.zoomEnabled
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    shown: raceDisplay.zoomEnabled
                    view: "qrc:/Catchboard/Display/ZoomRaceBoard.qml"
                    properties: ({display: raceDisplay, reduceMotion: area.reduceMotion})
                }

                // The operator may change the motion setting while the board is up.
                Binding {
                    target: courseBoard.item
                    property: "reduceMotion"
                    value: area.reduceMotion
                    when: courseBoard.item !== null
                }

                DistanceRuler {
                    visible: !raceDisplay.zoomEnabled
                    Layout.fillWidth: true
                    display: raceDisplay
                    reduceMotion: area.reduceMotion
                }

                ListView {
                    id: lanes
                    objectName: "laneList"
                    visible: !raceDisplay.zoomEnabled
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    spacing: raceDisplay.sizing.rowSpacing
                    boundsBehavior: Flickable.StopAtBounds
                    // No current row: the list would keep the current row's item wherever its
                    // moves take it, placed by an estimate, beyond the rows it lays out.
                    currentIndex: -1
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                    model: raceDisplay.lanes
                    onHeightChanged: if (visible) area.context.state.boardHeight = height
                    onWidthChanged: raceDisplay.ruler.laneListWidth = width
                    Component.onCompleted: area.context.state.boardHeight = height
                    delegate: LaneRow {
                        display: raceDisplay
                        reduceMotion: area.reduceMotion
                    }
                    // No move transitions: a row slides inside itself (LaneRow), so the list
                    // always lays every row out in the place its rank gives it.
                    // The leader line over the rows, where the leading boat stands on the ruler;
                    // it takes no clicks or drops, and stays put while the rows scroll. It glides
                    // as the ruler's marker and the boats do, so the three never part.
                    Rectangle {
                        objectName: "leaderLine"
                        parent: lanes
                        z: 2
                        x: raceDisplay.ruler.leaderLineX
                        Behavior on x {
                            enabled: !area.reduceMotion
                            NumberAnimation { duration: Theme.boatGlideMs; easing.type: Easing.Linear }
                        }
                        y: 38
                        width: 3
                        height: Math.max(lanes.height - 38, 0)
                        color: raceDisplay.ruler.leaderColor
                        opacity: Theme.leaderLineOpacity
                    }

                    // Room for the insertion zone above the first row.
                    header: Item { width: lanes.width; height: raceDisplay.sizing.rowSpacing }
                    // Under the lanes: the end zone, the monitors to connect, "No ergs yet" and the
                    // last result, 12 apart.
                    footer: Column {
                        width: lanes.width
                        spacing: Theme.spacing
                        InsertionZone {
                            visible: lanes.count > 0
                            width: parent.width
                            display: raceDisplay
                            zoneKey: "end"
                        }
                        Repeater {
                            model: areaModel.discovered
                            delegate: Rectangle {
                                id: monitorRow
                                required property string monitorId
                                required property string name
                                objectName: "discoveredMonitor:" + monitorId
                                width: lanes.width
                                height: monitorContent.implicitHeight + 40
                                radius: Theme.radiusLarge
                                color: Theme.discoveredRow
                                RowLayout {
                                    id: monitorContent
                                    anchors.fill: parent
                                    anchors.margins: Theme.spacingLarge
                                    SymbolIcon { symbol: "plus.circle"; color: Theme.cyan; size: Theme.fontSizeHeadline }
                                    Text {
                                        Layout.fillWidth: true
                                        text: monitorRow.name
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        font.pixelSize: Theme.fontSizeBody
                                        color: Theme.textPrimary
                                    }
                                    Button {
                                        objectName: "connectMonitor:" + monitorRow.monitorId
                                        text: qsTr("Connect")
                                        Accessible.name: qsTr("Connect")
                                        enabled: areaModel.connectEnabled
                                        onClicked: areaModel.connectMonitor(monitorRow.monitorId)
                                    }
                                }
                            }
                        }
                        Text {
                            objectName: "noErgsText"
                            width: parent.width
                            visible: areaModel.noErgs
                            padding: Theme.emptyStatePadding
                            horizontalAlignment: Text.AlignHCenter
                            text: qsTr("No ergs yet")
                            font.pixelSize: Theme.fontSizeTitle2
                            color: Theme.textPrimary
                        }
                        Loader {
                            objectName: "lastResult"
                            width: parent.width
                            active: areaModel.lastResultShown
                            visible: active
                            height: item ? item.implicitHeight : 0
                            // The board of the last result, a view of the results screens
                            // named in the view registry; it is given the window's store.
                            source: ViewRegistry.address("resultBoard")
                            onLoaded: item.context = area.context
                        }
                    }
                }
            }
        }

        StatsSection {
            Layout.fillWidth: true
            Layout.maximumHeight: implicitHeight
            display: raceDisplay
        }
    }

    // The display settings are made the first time the view button opens them and kept from
    // then on: a launch builds none of them. (A Repeater makes items only: the popover sits in
    // an Item delegate.)
    MadeOnFirstShow {
        shown: area.context.state.viewSettings

        Item {
            DisplaySettingsPopover {
                context: area.context
                anchorItem: viewButton
            }
        }
    }
}

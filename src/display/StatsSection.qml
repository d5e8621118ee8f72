pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Shell
import Catchboard.Display

// The statistics section under the race card: the resize handle with its chevron, then the board
// of four coach cards a page with its paging dots.
ColumnLayout {
    id: section

    required property RaceDisplayModel display

    spacing: Theme.spacingTight

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingCompact

        // The resize edge: dragging up makes the board taller.
        Item {
            id: resizeHandle
            objectName: "statsResizeHandle"
            Layout.fillWidth: true
            Layout.preferredHeight: 14
            Accessible.role: Accessible.Grip
            Accessible.name: section.display.statsBoard.statsResizeAccessibleName
            // The keyboard's way to drag the edge: it takes the focus, and Up makes the board
            // taller, Down shorter.
            activeFocusOnTab: true
            Keys.onUpPressed: section.display.statsBoard.stepStatsHeight(1)
            Keys.onDownPressed: section.display.statsBoard.stepStatsHeight(-1)

            Rectangle { anchors.verticalCenter: parent.verticalCenter; width: parent.width; height: 1; color: Theme.handleLine }
            Rectangle {
                anchors.centerIn: parent
                width: 48; height: 3
                color: Theme.background
                Rectangle { anchors.centerIn: parent; width: 32; height: 3; radius: 1.5; color: Theme.gray }
            }
            HoverHandler { cursorShape: Qt.SizeVerCursor }
            DragHandler {
                id: resizeDrag
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                onTranslationChanged: if (active) section.display.statsBoard.resizeStats(translation.y)
                onActiveChanged: if (!active) section.display.statsBoard.endStatsResize()
            }
        }
        AbstractButton {
            objectName: "statsChevron"
            implicitWidth: 22; implicitHeight: 14
            Accessible.name: section.display.statsBoard.statsChevronAccessibleName
            contentItem: SymbolIcon { symbol: section.display.statsBoard.statsChevronSymbol; size: Theme.fontSizeCaption; color: Theme.textSecondary }
            onClicked: section.display.statsBoard.toggleStatsBoard()
        }
    }

    // Made the first time the board shows and kept from then on: a launch shows it collapsed.
    MadeOnFirstShow {
        shown: section.display.statsBoard.statsBoardShown
        delegate: ColumnLayout {
            objectName: "statsBoard"
            visible: section.display.statsBoard.statsBoardShown
            Layout.fillWidth: true
            // Fixed to the board's height, whatever the cards would like.
            Layout.preferredHeight: section.display.statsBoard.statsBoardHeight
            Layout.minimumHeight: section.display.statsBoard.statsBoardHeight
            Layout.maximumHeight: section.display.statsBoard.statsBoardHeight
            spacing: Theme.spacingSmall

            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: Theme.spacingSnug
                // A collapsed board's cards would still lay out their texts on every reading: they
                // are built only while the board is on show.
                Repeater {
                    model: section.display.statsBoard.statsBoardShown ? section.display.statsBoard.cards : null
                    CoachCard {
                        splitTitle: section.display.statsBoard.cards.splitTitle
                        implicitHeight: 0
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredWidth: 1
                    }
                }
                Repeater {
                    model: section.display.statsBoard.statsBoardShown ? section.display.statsBoard.emptyCardSlots : 0
                    Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1 }
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: Theme.spacing
                Repeater {
                    model: section.display.statsBoard.pageDots
                    AbstractButton {
                        id: dot
                        required property int page
                        required property bool current
                        required property string accessibleName
                        required property string help
                        objectName: "pageDot:" + page
                        implicitWidth: 20; implicitHeight: 20
                        Accessible.name: accessibleName
                        ToolTip.text: help
                        ToolTip.visible: hovered
                        contentItem: Item {
                            Rectangle { anchors.centerIn: parent; width: 10; height: 10; radius: 5; color: dot.current ? Theme.cyan : Theme.pageDotOther }
                        }
                        onClicked: section.display.statsBoard.showStatsPage(page)
                    }
                }
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Shell
import Catchboard.Session
import Catchboard.Display

// The display settings popover under the view button. Every control writes its setting at once;
// there is no apply step, and each reads the setting afresh, so another window's change shows.
Popup {
    id: popover

    required property WindowContext context
    property Item anchorItem: null
    readonly property DisplaySettings settings: context.displaySettings

    objectName: "displaySettingsPopover"
    parent: anchorItem
    x: anchorItem ? anchorItem.width - width : 0
    y: anchorItem ? anchorItem.height + 6 : 0
    width: Theme.panelWidth
    padding: Theme.spacingXLarge
    modal: false
    // It takes the focus as it opens, so Tab stays inside it and Escape closes it.
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    visible: context.state.viewSettings
    onClosed: context.state.viewSettings = false

    background: Rectangle { radius: Theme.radiusMedium; color: Theme.surfaceRaised; border.width: Theme.borderWidth; border.color: Theme.boxBorder }

    DisplaySettingsModel {
        id: viewModel
        context: popover.context
    }

    // A row of segments over a setting's modes; each segment's object name ends in its key. A
    // segment is not checkable: a click on the chosen one keeps it chosen, and `checked` follows
    // the setting alone. A stored mode this version does not know checks no segment.
    component Segments: RowLayout {
        id: segments
        property string name
        property list<int> values
        property list<string> keys
        property list<string> labels
        property int current
        signal picked(int value)
        spacing: 0
        Label { text: segments.name; color: Theme.textPrimary; Layout.rightMargin: Theme.spacing }
        Repeater {
            model: segments.values.length
            Button {
                id: segment
                required property int index
                readonly property string label: segments.labels[index]
                objectName: segments.objectName + ":" + segments.keys[index]
                // A label is shown as written: "&" is no mnemonic here.
                text: label.replace(/&/g, "&&")
                checked: segments.current === segments.values[index]
                leftPadding: Theme.spacingSnug
                rightPadding: Theme.spacingSnug
                Accessible.name: segments.name + " " + label
                Accessible.checkable: true
                Accessible.checked: checked
                contentItem: Label {
                    text: segment.label
                    textFormat: Text.PlainText
                    font.bold: segment.checked
                    color: segment.checked ? Theme.textOnAccent : Theme.textPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    implicitHeight: 32
                    color: segment.checked ? Theme.accent : (segment.down ? Theme.boxBorder : Theme.boxPlate)
                    border.width: Theme.borderWidth
                    border.color: segment.checked ? Theme.accent : Theme.boxBorder
                }
                onClicked: segments.picked(segments.values[index])
            }
        }
    }

    component Note: Label {
        font.pixelSize: Theme.fontSizeCaption
        color: Theme.textSecondary
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }

    // Kept inside the window; where the window is too short for every row, the rows scroll.
    margins: Theme.spacingSmall
    contentItem: ScrollView {
        id: scroller
        implicitWidth: column.implicitWidth
        implicitHeight: column.implicitHeight
        contentWidth: availableWidth
        clip: true
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        ColumnLayout {
            id: column
            width: scroller.availableWidth
            spacing: Theme.spacingRoomy

            Label { text: qsTr("Course view"); font.pixelSize: Theme.fontSizeTitle3; font.bold: true; color: Theme.textPrimary }
            Segments {
                objectName: "zoomModePicker"
                name: qsTr("Course view")
                values: [RaceZoomEnums.RaceZoomMode.fit, RaceZoomEnums.RaceZoomMode.track,
                    RaceZoomEnums.RaceZoomMode.dynamic]
                keys: ["fit", "track", "dynamic"]
                labels: [qsTr("Fit"), qsTr("Track"), qsTr("Dynamic")]
                current: popover.settings.zoomModeChoice
                onPicked: value => popover.settings.zoomMode = value
            }
            MenuSeparator { Layout.fillWidth: true }
            Switch {
                objectName: "statBoardSwitch"
                text: viewModel.raceStatsLabel
                Accessible.name: text
                checked: popover.settings.statBoardEnabled
                onToggled: popover.settings.statBoardEnabled = checked
            }
            Note { text: qsTr("Four entries per page. Use the dots to change pages.") }
            MenuSeparator { Layout.fillWidth: true }
            RowLayout {
                Label { text: qsTr("Boats to track"); color: Theme.textPrimary }
                ComboBox {
                    id: zoomCountPicker
                    objectName: "zoomCountPicker"
                    Accessible.name: qsTr("Boats to track")
                    model: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]
                    displayText: viewModel.zoomCountLabel
                    currentIndex: zoomCountPicker.model.indexOf(popover.settings.zoomCountChoice)
                    delegate: ItemDelegate { required property int modelData; text: qsTr("Top ") + modelData }
                    onActivated: index => popover.settings.zoomCount = index + 1
                }
            }
            Note { text: qsTr("Used by Track and Dynamic course views.") }
            MenuSeparator { Layout.fillWidth: true }
            Segments {
                objectName: "teamDisplayPicker"
                name: qsTr("Layout")
                values: [DisplayModeEnums.TeamDisplay.grouped, DisplayModeEnums.TeamDisplay.teams,
                    DisplayModeEnums.TeamDisplay.rowers]
                keys: ["grouped", "teams", "rowers"]
                labels: [qsTr("Teams & rowers"), viewModel.raceEntriesLabel, qsTr("Team colors")]
                current: popover.settings.teamDisplayChoice
                onPicked: value => popover.settings.teamDisplay = value
            }
            RowLayout {
                Layout.fillWidth: true
                Label { text: qsTr("Rows on screen"); color: Theme.textPrimary }
                ComboBox {
                    id: rowsPicker
                    objectName: "rowsPerPagePicker"
                    Layout.fillWidth: true
                    implicitContentWidthPolicy: ComboBox.WidestText
                    Accessible.name: qsTr("Rows on screen")
                    readonly property list<int> values: [0, 4, 8, 12, 16, 20, 24, 30]
                    model: [qsTr("Auto · 4 teams / 8 rowers"), "4", "8", "12", "16", "20", "24", "30"]
                    currentIndex: values.indexOf(popover.settings.rowsPerPage)
                    onActivated: index => popover.settings.rowsPerPage = values[index]
                }
            }
            Segments {
                objectName: "boatMeasurementPicker"
                name: qsTr("Boat labels")
                values: [DisplayModeEnums.BoatMeasurement.metres, DisplayModeEnums.BoatMeasurement.time]
                keys: ["metres", "time"]
                labels: [qsTr("Metres"), qsTr("Time")]
                current: popover.settings.boatMeasurementChoice
                onPicked: value => popover.settings.boatMeasurement = value
            }
            Switch {
                objectName: "autoOrderSwitch"
                text: qsTr("Order by performance")
                Accessible.name: text
                checked: viewModel.autoOrder
                onToggled: viewModel.setAutoOrder(checked)
            }
            Switch {
                objectName: "autoHideSwitch"
                text: viewModel.hideControlsLabel
                Accessible.name: text
                checked: popover.settings.autoHideControls
                onToggled: popover.settings.autoHideControls = checked
            }
            MenuSeparator { Layout.fillWidth: true }
            RowLayout {
                Layout.fillWidth: true
                Button {
                    objectName: "searchButton"
                    text: viewModel.searchLabel
                    Accessible.name: text
                    onClicked: viewModel.toggleSearch()
                    contentItem: RowLayout {
                        spacing: Theme.spacingCompact
                        SymbolIcon { objectName: "searchSymbol"; symbol: "antenna.radiowaves.left.and.right" }
                        Label { text: viewModel.searchLabel; color: Theme.textPrimary }
                    }
                }
                Item { Layout.fillWidth: true }
                Button {
                    id: modeButton
                    objectName: "modeButton"
                    text: viewModel.modeLabel
                    Accessible.name: text
                    enabled: viewModel.modeEnabled
                    onClicked: viewModel.toggleMode()
                    contentItem: RowLayout {
                        spacing: Theme.spacingCompact
                        opacity: modeButton.enabled ? 1 : Theme.opacityHalf
                        SymbolIcon { objectName: "modeSymbol"; symbol: "play.rectangle" }
                        Label { text: viewModel.modeLabel; color: Theme.textPrimary }
                    }
                }
            }
            Label {
                objectName: "displaySettingsError"
                visible: text !== ""
                Layout.fillWidth: true
                text: popover.settings.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.orange
            }
        }
    }
}

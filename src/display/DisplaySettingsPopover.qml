pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.App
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
    width: 460
    padding: 24
    modal: false
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    visible: context.state.viewSettings
    onClosed: context.state.viewSettings = false

    background: Rectangle { radius: 12; color: Theme.surfaceRaised; border.width: 1; border.color: Theme.boxBorder }

    DisplaySettingsModel {
        id: model
        context: popover.context
    }

    // A row of segments over a setting's text values.
    component Segments: RowLayout {
        id: segments
        property string name
        property var values: []
        property var labels: []
        property string current
        signal picked(string value)
        spacing: 0
        Label { text: segments.name; color: Theme.textPrimary; Layout.rightMargin: 12 }
        Repeater {
            model: segments.values.length
            Button {
                required property int index
                objectName: segments.objectName + ":" + segments.values[index]
                text: segments.labels[index]
                checkable: true
                checked: segments.current === segments.values[index]
                Accessible.name: segments.name + " " + text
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

    ColumnLayout {
        width: parent.width
        spacing: 18

        Label { text: qsTr("Course view"); font.pixelSize: Theme.fontSizeTitle3; font.bold: true; color: Theme.textPrimary }
        Segments {
            objectName: "zoomModePicker"
            name: qsTr("Course view")
            values: ["fit", "track", "dynamic"]
            labels: [qsTr("Fit"), qsTr("Track"), qsTr("Dynamic")]
            current: popover.settings.zoomMode
            onPicked: value => popover.settings.zoomMode = value
        }
        MenuSeparator { Layout.fillWidth: true }
        Switch {
            objectName: "statBoardSwitch"
            text: model.raceStatsLabel
            Accessible.name: text
            checked: popover.settings.statBoardEnabled
            onToggled: popover.settings.statBoardEnabled = checked
        }
        Note { text: qsTr("Four entries per page. Use the dots to change pages.") }
        MenuSeparator { Layout.fillWidth: true }
        RowLayout {
            Label { text: qsTr("Boats to track"); color: Theme.textPrimary }
            ComboBox {
                objectName: "zoomCountPicker"
                Accessible.name: qsTr("Boats to track")
                model: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]
                displayText: qsTr("Top ") + currentValue
                currentIndex: Math.max(0, Math.min(popover.settings.zoomCount, 10) - 1)
                delegate: ItemDelegate { required property int modelData; text: qsTr("Top ") + modelData }
                onActivated: index => popover.settings.zoomCount = index + 1
            }
        }
        Note { text: qsTr("Used by Track and Dynamic course views.") }
        MenuSeparator { Layout.fillWidth: true }
        Segments {
            objectName: "teamDisplayPicker"
            name: qsTr("Layout")
            values: ["grouped", "teams", "rowers"]
            labels: [qsTr("Teams & rowers"), model.raceEntriesLabel, qsTr("Team colors")]
            current: popover.settings.teamDisplay
            onPicked: value => popover.settings.teamDisplay = value
        }
        RowLayout {
            Label { text: qsTr("Rows on screen"); color: Theme.textPrimary }
            ComboBox {
                id: rowsPicker
                objectName: "rowsPerPagePicker"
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
            values: ["metres", "time"]
            labels: [qsTr("Metres"), qsTr("Time")]
            current: popover.settings.boatMeasurement
            onPicked: value => popover.settings.boatMeasurement = value
        }
        Switch {
            objectName: "autoOrderSwitch"
            text: qsTr("Order by performance")
            Accessible.name: text
            checked: model.autoOrder
            onToggled: model.setAutoOrder(checked)
        }
        Switch {
            objectName: "autoHideSwitch"
            text: model.hideControlsLabel
            Accessible.name: text
            checked: popover.settings.autoHideControls
            onToggled: popover.settings.autoHideControls = checked
        }
        MenuSeparator { Layout.fillWidth: true }
        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "searchButton"
                text: model.searchLabel
                Accessible.name: text
                onClicked: model.toggleSearch()
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "modeButton"
                text: model.modeLabel
                Accessible.name: text
                enabled: model.modeEnabled
                onClicked: model.toggleMode()
            }
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Session
import Catchboard.Workouts
import Catchboard.Shell
import Catchboard.Web

// The group workout's setup: the session name, the plan, the room's ergs to activate and name,
// and the sends. The content of the window's setup sheet, made each time the sheet is presented,
// inside the store's setup-editing sandbox: "Cancel" and "Done" end it through `dismissed`, and
// however the sheet goes, what a send or "Done" did not commit is rolled back with it.
Item {
    id: sheet

    required property WindowContext context
    // The application's sign-in browser, for the broadcast settings; without it there is no
    // going live from here.
    property PortalBrowser portal: null

    signal dismissed()

    // At least the size the setup always had; the sheet around it adds its padding.
    implicitWidth: Math.max(980 - 2 * Theme.spacingXLarge, content.implicitWidth)
    implicitHeight: Math.max(580 - 2 * Theme.spacingXLarge, content.implicitHeight)
    // The window's palette, its disabled look included, also where the setup is shown on its
    // own; the fields sit on the raised plate (the content's own base below).
    palette: Theme.palette

    GroupWorkoutSetupModel {
        id: setup
        context: sheet.context
        onChanged: if (setup.closed) sheet.dismissed()
    }
    Component.onCompleted: setup.show()

    ColumnLayout {
        id: content
        palette.base: Theme.surfaceRaised
        anchors.fill: parent
        spacing: Theme.spacingRoomy
        enabled: setup.enabled

        RowLayout {
            Label { text: qsTr("Group Workout"); font.pixelSize: Theme.fontSizeLargeTitle; font.bold: true }
            Item { Layout.fillWidth: true }
            Button { objectName: "setupCancel"; text: qsTr("Cancel"); Accessible.name: text; onClicked: setup.cancel() }
            Button { objectName: "setupDone"; text: qsTr("Done"); highlighted: true; Accessible.name: text; onClicked: setup.done() }
        }
        CommittedField {
            objectName: "sessionNameField"
            Layout.fillWidth: true
            placeholderText: qsTr("Session name")
            value: setup.sessionName
            Accessible.name: placeholderText
            onCommitted: typed => setup.commitSessionName(typed)
        }
        RowLayout {
            ColumnLayout {
                spacing: Theme.spacingCompact
                Layout.fillWidth: true
                Label { objectName: "warmupLine"; text: setup.warmupLine; textFormat: Text.PlainText; color: Theme.textSecondary }
                Label {
                    objectName: "planLine"
                    Layout.fillWidth: true
                    text: setup.planLine
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontSizeHeadline
                    maximumLineCount: 2
                    wrapMode: Text.WordWrap
                    elide: Text.ElideRight
                }
            }
            Button {
                objectName: "editWorkoutsButton"
                text: qsTr("Edit Workouts")
                highlighted: true
                Accessible.name: text
                onClicked: sheet.context.state.present(builderSheet.name)
            }
        }
        RowLayout {
            Label { text: qsTr("Ergs"); font.pixelSize: Theme.fontSizeTitle2; font.bold: true }
            Label { objectName: "ergCounts"; text: setup.countsText; color: Theme.textSecondary }
            Item { Layout.fillWidth: true }
            Button { objectName: "scanButton"; text: qsTr("Scan"); Accessible.name: text; onClicked: setup.scan() }
            Button { objectName: "activateAllButton"; text: qsTr("Activate all"); Accessible.name: text; onClicked: setup.activateAll() }
            Button { objectName: "deactivateAllButton"; text: qsTr("Deactivate all"); Accessible.name: text; onClicked: setup.deactivateAll() }
        }
        Label {
            visible: setup.permissionDenied
            text: qsTr("Bluetooth permission needed. Enable it in System Settings.")
            color: Theme.orange
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn
            contentWidth: availableWidth
            ColumnLayout {
                width: parent.width
                spacing: Theme.spacingSnug
                Label {
                    visible: setup.searching
                    padding: Theme.emptyStatePadding
                    text: qsTr("Searching for ergs…")
                    color: Theme.textSecondary
                }
                Repeater {
                    model: setup.ergs
                    delegate: Rectangle {
                        id: ergRow
                        required property int index
                        required property bool active
                        required property string shortName
                        required property string name
                        required property string status
                        required property string reading
                        required property bool sendMarked
                        Layout.fillWidth: true
                        implicitHeight: rowLayout.implicitHeight + 24
                        radius: Theme.radius
                        color: Theme.panelFill
                        RowLayout {
                            id: rowLayout
                            anchors.fill: parent
                            anchors.margins: Theme.spacing
                            spacing: Theme.spacingCozy
                            Switch {
                                objectName: "activeToggle" + ergRow.index
                                Layout.preferredWidth: 100
                                text: qsTr("Active")
                                checked: ergRow.active
                                Accessible.name: text
                                onToggled: setup.setActive(ergRow.index, checked)
                            }
                            ColumnLayout {
                                Layout.preferredWidth: 180
                                Layout.maximumWidth: 180
                                // Each keystroke is kept; the kept name is trimmed.
                                CommittedField {
                                    objectName: "shortNameField" + ergRow.index
                                    Layout.fillWidth: true
                                    placeholderText: qsTr("Short name")
                                    value: ergRow.shortName
                                    Accessible.name: placeholderText
                                    onEdited: typed => setup.setShortName(ergRow.index, typed)
                                }
                                Label { text: ergRow.name; textFormat: Text.PlainText; font.pixelSize: Theme.fontSizeCaption; color: Theme.textSecondary }
                            }
                            Label {
                                objectName: "ergStatus" + ergRow.index
                                Layout.fillWidth: true
                                text: ergRow.status
                                textFormat: Text.PlainText
                            }
                            Label { visible: ergRow.reading !== ""; text: ergRow.reading; font.family: Theme.monospacedFontFamily }
                            Switch {
                                objectName: "sendToggle" + ergRow.index
                                text: qsTr("Send")
                                checked: ergRow.sendMarked
                                enabled: ergRow.active
                                Accessible.name: text
                                onToggled: setup.setSendMarked(ergRow.index, checked)
                            }
                        }
                    }
                }
            }
        }
        Label {
            visible: setup.error !== ""
            text: setup.error
            textFormat: Text.PlainText
            color: Theme.orange
        }
        RowLayout {
            Button { objectName: "liveKeelwiseButton"; text: qsTr("Live.Keelwise"); enabled: sheet.portal !== null; Accessible.name: text; onClicked: sheet.context.state.present(liveSheet.name) }
            Item { Layout.fillWidth: true }
            Button { objectName: "warmupButton"; text: setup.warmupTitle; enabled: setup.canWarmup; Accessible.name: text; onClicked: setup.warmUp() }
            Button { objectName: "sendSelectedButton"; text: qsTr("Send to selected"); enabled: setup.canSendSelected; Accessible.name: text; onClicked: setup.sendSelected() }
            Button { objectName: "sendAllButton"; text: qsTr("Send to all active"); highlighted: true; enabled: setup.canSendAll; Accessible.name: text; onClicked: setup.sendAll() }
        }
    }

    // The plan builder over this sheet, presented by its name on the window's view state.
    WorkoutPlanBuilder {
        id: builderSheet
        objectName: "setupBuilderSheet"
        name: "setupBuilder"
        viewState: sheet.context.state
        context: sheet.context
        portal: sheet.portal
    }

    // The broadcast settings over this sheet; they cannot be dismissed while going live.
    // Presented by its name on the window's view state; closing it takes the name back.
    Popup {
        id: liveSheet
        objectName: "setupLiveSheet"
        readonly property string name: "setupLive"
        readonly property RootViewState viewState: sheet.context.state
        readonly property bool presented: viewState.presentedSheets.indexOf(name) >= 0
        visible: presented
        onClosed: if (presented) viewState.dismiss(name)
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: false
        dim: true
        focus: true
        padding: 0
        readonly property Item settings: liveContent.item
        closePolicy: settings && settings.promoting ? Popup.NoAutoClose : Popup.CloseOnEscape
        background: Rectangle { color: Theme.surface; radius: Theme.radiusXLarge; border.color: Theme.titleGroupBorder }
        Overlay.modeless: SheetVeil {}
        // Made while shown, so the settings read the account afresh each time; another screen's
        // view, named in the view registry.
        contentItem: Loader {
            id: liveContent
            active: liveSheet.visible
            Component.onCompleted: setSource(ViewRegistry.address("broadcastSettings"), {context: sheet.context})
            onLoaded: item.done.connect(liveSheet.close)
        }
    }
}

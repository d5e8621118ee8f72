pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Session
import Catchboard.Workouts
import Catchboard.Shell
import Catchboard.Web

// The session's workouts drafted at once, and the library of saved plans as a second tab.
Popup {
    id: sheet

    required property WindowContext context
    property bool directLibrary: false
    // The application's sign-in browser; without it the sheet has no sign-in page to show.
    property PortalBrowser portal: null

    // Shown while the window's view state presents `name`; closing it by any way (Cancel,
    // Escape, its work done) takes the name back.
    property string name
    property RootViewState viewState: null
    readonly property bool presented: name !== "" && viewState !== null && viewState.presentedSheets.indexOf(name) >= 0
    visible: presented
    onClosed: if (presented) viewState.dismiss(name)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 800
    height: 650
    // Modal through its veil, which leaves the window's menu bar usable.
    modal: false
    dim: true
    focus: true
    padding: Theme.spacingXLarge
    closePolicy: Popup.CloseOnEscape
    // The window's palette, its disabled look included, also where the sheet is shown on its
    // own; the fields sit on the raised plate (the content's own base below).
    palette: Theme.palette
    background: Rectangle { color: Theme.surface; radius: Theme.radiusXLarge; border.color: Theme.titleGroupBorder }
    Overlay.modeless: SheetVeil {}

    WorkoutPlanBuilderModel {
        id: builder
        context: sheet.context
        portal: sheet.portal
        directLibrary: sheet.directLibrary
        onStateChanged: if (builder.done) sheet.close()
    }
    onAboutToShow: builder.open()

    component PlanRow: Rectangle {
        id: row
        required property int index
        required property string name
        required property string workouts
        required property bool canAdd
        required property bool usable
        property bool profile: false
        Layout.fillWidth: true
        implicitHeight: rowLayout.implicitHeight + 24
        radius: Theme.radiusSmall
        color: Theme.titleGroup
        RowLayout {
            id: rowLayout
            anchors.fill: parent
            anchors.margins: Theme.spacing
            ColumnLayout {
                Layout.fillWidth: true
                Label { text: row.name; textFormat: Text.PlainText; font.pixelSize: Theme.fontSizeHeadline; Layout.fillWidth: true; elide: Text.ElideRight }
                Label { text: row.workouts; textFormat: Text.PlainText; font.pixelSize: Theme.fontSizeCaption; color: Theme.textSecondary; Layout.fillWidth: true; elide: Text.ElideRight }
            }
            Button {
                objectName: (row.profile ? "profile" : "local") + "AddPlan" + row.index
                text: builder.directLibrary ? qsTr("Add to Queue") : qsTr("Add")
                enabled: row.canAdd
                Accessible.name: text
                onClicked: builder.addPlan(row.profile, row.index)
            }
            Button {
                objectName: (row.profile ? "profile" : "local") + "UsePlan" + row.index
                visible: !builder.directLibrary
                text: qsTr("Use Plan")
                enabled: row.usable
                Accessible.name: text
                onClicked: builder.usePlan(row.profile, row.index)
            }
            ToolButton {
                objectName: (row.profile ? "profile" : "local") + "DeletePlan" + row.index
                contentItem: SymbolIcon { symbol: "trash"; color: Theme.negative }
                enabled: !builder.loading
                Accessible.name: qsTr("Delete plan")
                onClicked: builder.deletePlan(row.profile, row.index)
            }
        }
    }

    ColumnLayout {
        palette.base: Theme.surfaceRaised
        anchors.fill: parent
        spacing: Theme.spacingMedium

        RowLayout {
            Label { objectName: "builderHeading"; text: builder.heading; font.pixelSize: Theme.fontSizeTitle; font.bold: true }
            Item { Layout.fillWidth: true }
            Button { objectName: "builderCancel"; text: qsTr("Cancel"); Accessible.name: text; onClicked: sheet.close() }
            Button {
                objectName: "builderApply"
                visible: !builder.library
                text: qsTr("Apply")
                highlighted: true
                enabled: builder.valid
                Accessible.name: text
                onClicked: builder.apply()
            }
        }

        // Sign-in: the service's own page, in the application's browser profile; the account
        // signing in returns to the library.
        Button {
            objectName: "signInBack"
            visible: builder.signingIn
            text: qsTr("Back")
            Accessible.name: text
            onClicked: builder.endSignIn()
        }
        // The browser starts only while the panel is shown.
        PortalPageLoader {
            Layout.fillWidth: true
            Layout.preferredHeight: 480
            shown: builder.signingIn && sheet.portal !== null
            context: sheet.context
            account: builder.account
            portal: sheet.portal
        }

        // The library tab.
        ColumnLayout {
            visible: !builder.signingIn && builder.library
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Theme.spacingCozy
            RowLayout {
                Button { objectName: "backToWorkouts"; visible: !builder.directLibrary; text: qsTr("Back to Workouts"); Accessible.name: text; onClicked: builder.backToWorkouts() }
                Item { Layout.fillWidth: true }
                Button { objectName: "signInButton"; visible: !builder.signedIn; enabled: sheet.portal !== null; text: qsTr("Sign in to save to your profile"); Accessible.name: text; onClicked: builder.beginSignIn() }
            }
            RowLayout {
                CommittedField {
                    objectName: "planNameField"
                    Layout.fillWidth: true
                    placeholderText: qsTr("Name this workout or practice")
                    value: builder.planName
                    characterLimit: builder.planNameLimit
                    Accessible.name: placeholderText
                    onEdited: typed => builder.planName = typed
                }
                Button { objectName: "saveToProfile"; text: qsTr("Save to Profile"); enabled: builder.canSaveProfile; Accessible.name: text; onClicked: builder.saveProfile() }
                Button { objectName: "saveOnThisMac"; text: qsTr("Save on %1").arg(builder.thisComputer); enabled: builder.canSaveLocal; Accessible.name: text; onClicked: builder.saveLocal() }
            }
            BusyIndicator { visible: builder.loading; running: visible; implicitHeight: 24 }
            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                contentWidth: availableWidth
                ColumnLayout {
                    width: parent.width
                    spacing: Theme.spacing
                    Label { visible: builder.signedIn; text: qsTr("Your Profile"); font.pixelSize: Theme.fontSizeHeadline }
                    Repeater {
                        model: builder.signedIn ? builder.profilePlans : null
                        delegate: PlanRow { profile: true }
                    }
                    Label { text: qsTr("On %1").arg(builder.thisComputer); font.pixelSize: Theme.fontSizeHeadline }
                    Repeater {
                        model: builder.localPlans
                        delegate: PlanRow { profile: false }
                    }
                }
            }
        }

        // The list tab.
        ScrollView {
            visible: !builder.signingIn && !builder.library
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            ColumnLayout {
                id: draftList
                width: parent.width
                spacing: Theme.spacing
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: warmupPanel.implicitHeight + 32
                    radius: Theme.radius
                    color: Theme.warmupPanel
                    ColumnLayout {
                        id: warmupPanel
                        anchors.fill: parent
                        anchors.margins: Theme.spacingMedium
                        spacing: Theme.spacing
                        RowLayout {
                            SymbolIcon { symbol: "figure.rower" }
                            Label { text: qsTr("Warm-up"); font.pixelSize: Theme.fontSizeHeadline }
                            Item { Layout.fillWidth: true }
                            Switch {
                                objectName: "builderJustRow"
                                text: qsTr("Just Row")
                                checked: builder.justRow
                                Accessible.name: text
                                onToggled: builder.justRow = checked
                            }
                        }
                        WorkoutFields { visible: !builder.justRow; Layout.fillWidth: true; form: builder.warmupForm }
                    }
                }
                RowLayout {
                    Label { text: qsTr("Workouts"); font.pixelSize: Theme.fontSizeHeadline }
                    Item { Layout.fillWidth: true }
                    Button { objectName: "builderMyLibrary"; text: qsTr("My Library"); icon.name: "books.vertical"; Accessible.name: text; onClicked: builder.openLibrary() }
                }
                Repeater {
                    model: builder.drafts
                    delegate: Rectangle {
                        id: draftCard
                        required property int index
                        required property string draftId
                        required property int position
                        required property string title
                        required property bool editing
                        required property bool canMoveUp
                        required property bool canMoveDown
                        required property bool dragged
                        required property bool dropTarget
                        objectName: "draftCard" + index
                        Layout.fillWidth: true
                        implicitHeight: draftColumn.implicitHeight + 32
                        radius: Theme.radius
                        color: Theme.panelFill
                        opacity: dragged ? Theme.opacityHalf : 1
                        border.width: Theme.borderWidthStrong
                        border.color: dropTarget ? Theme.cyan : Theme.transparent

                        function reportFrame() {
                            const p = draftCard.mapToItem(draftList, 0, 0);
                            builder.setCardFrame(draftCard.index, p.y, draftCard.height);
                        }
                        onYChanged: reportFrame()
                        onHeightChanged: reportFrame()
                        onIndexChanged: reportFrame()
                        Component.onCompleted: reportFrame()
                        ColumnLayout {
                            id: draftColumn
                            anchors.fill: parent
                            anchors.margins: Theme.spacingMedium
                            spacing: Theme.spacing
                            RowLayout {
                                Layout.fillWidth: true
                                Item {
                                    id: draftHandle
                                    objectName: "draftHandle" + draftCard.index
                                    implicitWidth: 26
                                    implicitHeight: 26
                                    Accessible.role: Accessible.Button
                                    Accessible.name: qsTr("Drag to reorder")
                                    ToolTip.visible: draftHandleHover.hovered
                                    ToolTip.text: qsTr("Drag to reorder")
                                    SymbolIcon { anchors.centerIn: parent; symbol: "line.3.horizontal"; color: Theme.textSecondary }
                                    HoverHandler { id: draftHandleHover; cursorShape: Qt.OpenHandCursor }
                                    DragHandler {
                                        target: null
                                        dragThreshold: 4
                                        onCentroidChanged: {
                                            if (active)
                                                builder.dragChanged(draftCard.index, draftHandle.mapToItem(draftList, centroid.position).y);
                                        }
                                        onActiveChanged: if (!active) builder.dragEnded()
                                    }
                                }
                                Label { text: draftCard.position; color: Theme.cyan }
                                NameLabel { objectName: "draftTitle" + draftCard.index; Layout.fillWidth: true; text: draftCard.title; font.pixelSize: Theme.fontSizeHeadline }
                                Button {
                                    objectName: "draftEdit" + draftCard.index
                                    Layout.minimumWidth: implicitWidth // the title gives way, never the controls
                                    text: draftCard.editing ? qsTr("Done") : qsTr("Edit")
                                    Accessible.name: text
                                    onClicked: builder.toggleEditing(draftCard.index)
                                }
                                ToolButton {
                                    objectName: "draftMenu" + draftCard.index
                                    Layout.minimumWidth: implicitWidth
                                    contentItem: SymbolIcon { symbol: "ellipsis" }
                                    Accessible.name: qsTr("Workout menu")
                                    // Under its button, wherever the pointer is (Space opens it too).
                                    onClicked: draftMenu.popup(0, height)
                                    Menu {
                                        id: draftMenu
                                        MenuItem { text: qsTr("Move Up"); enabled: draftCard.canMoveUp; onTriggered: builder.moveUp(draftCard.index) }
                                        MenuItem { text: qsTr("Move Down"); enabled: draftCard.canMoveDown; onTriggered: builder.moveDown(draftCard.index) }
                                        MenuItem { objectName: "draftDuplicate" + draftCard.index; text: qsTr("Duplicate"); enabled: builder.canAddWorkout; onTriggered: builder.duplicate(draftCard.index) }
                                        MenuItem { objectName: "draftRemove" + draftCard.index; text: qsTr("Remove"); onTriggered: builder.removeDraft(draftCard.index) }
                                    }
                                }
                            }
                            WorkoutFields { visible: draftCard.editing; Layout.fillWidth: true; form: builder.draftForm }
                        }
                    }
                }
                Button {
                    objectName: "builderAddWorkout"
                    text: qsTr("Add Workout")
                    enabled: builder.canAddWorkout
                    Accessible.name: text
                    onClicked: builder.addWorkout()
                }
                RowLayout {
                    Label { text: qsTr("One workout at a time"); color: Theme.textSecondary }
                    Item { Layout.fillWidth: true }
                    Button { objectName: "saveToLibrary"; text: qsTr("Save to My Library…"); enabled: builder.valid; Accessible.name: text; onClicked: builder.openLibrary() }
                }
            }
        }

        Label {
            objectName: "builderMessage"
            visible: builder.message !== ""
            text: builder.message
            textFormat: Text.PlainText
            color: Theme.textSecondary
        }
    }
}

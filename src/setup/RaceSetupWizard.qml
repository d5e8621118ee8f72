import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Session
import Catchboard.Shell
import Catchboard.Setup

// The race setup sheet: four steps over the store's setup-editing sandbox, closed by "Cancel",
// "Apply" or "Start Warm-up". The presenter closes it on `dismissed`; a sheet that goes away
// otherwise rolls its edits back. The announcer and race sound settings open over it here; the
// broadcast settings belong to the account screens, so the window places them on `broadcastSheet`.
SheetFrame {
    id: root

    required property WindowContext context
    property DisplaySettings displaySettings: null
    readonly property RaceSetupWizardModel model: wizard

    signal dismissed()

    objectName: "raceSetupWizard"
    implicitWidth: 920
    implicitHeight: 680

    RaceSetupWizardModel {
        id: wizard
        context: root.context
        onDismissed: root.dismissed()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.spacingXLarge
        spacing: Theme.spacingRoomy
        enabled: wizard.enabled

        RowLayout {
            Layout.fillWidth: true
            Label {
                text: qsTr("Race Setup")
                font.pixelSize: Theme.fontSizeLargeTitle
                font.bold: true
                color: Theme.textPrimary
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "wizardCancelButton"
                text: qsTr("Cancel")
                Accessible.name: text
                onClicked: wizard.cancel()
            }
            Button {
                objectName: "wizardApplyButton"
                text: qsTr("Apply")
                highlighted: true
                Accessible.name: text
                onClicked: wizard.apply()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSmall
            Repeater {
                model: wizard.stepLabels
                delegate: Button {
                    required property string modelData
                    required property int index
                    objectName: "stepButton" + index
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    topPadding: Theme.spacingSmall
                    bottomPadding: Theme.spacingSmall
                    // A button reads "&" as a shortcut mark; the titles mean the character.
                    text: modelData.replace(/&/g, "&&")
                    Accessible.name: modelData
                    palette.button: index === wizard.step ? Theme.stepTint : Theme.neutralTint
                    // Dark on both tints: white on the grey of the other steps hardly reads.
                    palette.buttonText: Theme.background
                    onClicked: wizard.showStep(index)
                }
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        ScrollView {
            id: scroller
            objectName: "wizardScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn
            contentWidth: availableWidth

            Loader {
                width: scroller.availableWidth - 16 // clear of the scroll bar
                sourceComponent: [raceStep, entriesStep, assignmentsStep, reviewStep][wizard.step]
                // Each step opens at its top, not where the step before was scrolled to.
                onLoaded: scroller.contentItem.contentY = 0
            }
        }

        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: Theme.separator }

        RowLayout {
            Layout.fillWidth: true
            Button {
                id: backButton
                objectName: "wizardBackButton"
                text: qsTr("Back")
                enabled: wizard.backEnabled
                Accessible.name: text
                onClicked: wizard.back()
                // Dimmed while disabled, so the first step's Back does not look like a button.
                contentItem: RowLayout {
                    SymbolIcon { symbol: "chevron.left"; color: backButton.enabled ? Theme.textPrimary : Theme.disabledText }
                    Label {
                        objectName: "wizardBackLabel"
                        text: qsTr("Back")
                        color: backButton.enabled ? Theme.textPrimary : Theme.disabledText
                    }
                }
            }
            Item { Layout.fillWidth: true }
            SecondaryText {
                objectName: "wizardSummary"
                text: wizard.summary
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "wizardNextButton"
                visible: !wizard.lastStep
                text: wizard.nextLabel.replace(/&/g, "&&")
                highlighted: true
                Accessible.name: wizard.nextLabel
                onClicked: wizard.next()
            }
            Button {
                objectName: "startWarmUpButton"
                visible: wizard.lastStep
                text: qsTr("Start Warm-up")
                highlighted: true
                enabled: wizard.startWarmUpEnabled
                Accessible.name: text
                onClicked: wizard.startWarmUp()
            }
        }
    }

    Component {
        id: raceStep
        RaceSettingsStep { context: root.context; wizard: root.model }
    }
    Component {
        id: entriesStep
        EntriesStep { context: root.context; wizard: root.model; displaySettings: root.displaySettings }
    }
    Component {
        id: assignmentsStep
        ErgAssignmentsStep { context: root.context }
    }
    Component {
        id: reviewStep
        ReviewStep { context: root.context; wizard: root.model }
    }

    // "Add pace boat" of the entries step: a new boat, inside the sandbox. Presented by its name on
    // the window's view state, over the setup sheet.
    Popup {
        objectName: "addPaceBoatSheet"
        readonly property string name: "addPaceBoat"
        readonly property RootViewState viewState: root.context.state
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: false
        dim: true
        focus: true
        Overlay.modeless: SheetVeil {}
        padding: 0
        visible: wizard.addingPace
        closePolicy: Popup.CloseOnEscape
        onClosed: wizard.addingPace = false
        Loader {
            active: wizard.addingPace
            sourceComponent: PaceErgEditor {
                context: root.context
                onDismissed: wizard.addingPace = false
            }
        }
    }

    // "Announcer…" and "Race sounds…" of the race step: popovers over the sheet, made afresh
    // each time (the announcer refreshes its voices as its panel opens). A popover is as tall as
    // its panel and never taller than the window: a panel that does not fit scrolls in its frame.
    component AudioPopover: Popup {
        id: popover
        property alias panel: loader.sourceComponent
        property alias panelShown: loader.active
        property alias contentName: loader.objectName

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Theme.panelWidth // the panels' own width: their notes wrap within it
        height: Math.min(implicitHeight, parent ? parent.height - 2 * Theme.spacingXLarge : implicitHeight)
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: Rectangle { color: Theme.surfaceRaised; radius: Theme.radiusMedium; border.color: Theme.boxBorder }
        Overlay.modal: SheetVeil { clearsMenuBar: false }
        contentItem: ScrollView {
            id: scroller
            contentWidth: availableWidth
            clip: true
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
            Loader {
                id: loader
                width: scroller.availableWidth
            }
        }
    }

    AudioPopover {
        objectName: "announcerPopover"
        contentName: "announcerPopoverContent"
        visible: wizard.announcerOptions
        onClosed: wizard.announcerOptions = false
        panelShown: wizard.announcerOptions
        panel: AnnouncerSettings {
            context: root.context
        }
    }

    AudioPopover {
        objectName: "raceSoundsPopover"
        contentName: "raceSoundsPopoverContent"
        visible: wizard.soundOptions
        onClosed: wizard.soundOptions = false
        panelShown: wizard.soundOptions
        panel: RaceSoundSettings {
            context: root.context
        }
    }
}

pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Session
import Catchboard.Account
import Catchboard.Shell
import Catchboard.Web

// The session chooser, the first screen of every session window, as a sheet the operator cannot
// dismiss. The window builds it anew each time it is shown, reacts to its three outcomes and
// runs its open command when the chooser asks for a session file.
Item {
    id: root

    required property WindowContext context

    signal continued()
    signal opened()
    signal closeWindowRequested()
    signal openFileRequested()

    SessionChooserModel {
        id: chooser
        context: root.context
        onContinued: root.continued()
        onOpened: root.opened()
        onCloseWindowRequested: root.closeWindowRequested()
        onOpenFileRequested: root.openFileRequested()
        onOpenExternally: url => Qt.openUrlExternally(url)
    }

    Component.onCompleted: chooser.shown()

    // The window's "eventWelcome" sheet: made only while the window presents that name.
    SheetPopup {
        id: sheet
        objectName: "sessionChooser"
        name: "eventWelcome"
        viewState: root.context.state
        parent: Overlay.overlay
        anchors.centerIn: parent
        // A fixed size, whatever the pages hold (hidden ones count towards a stack's size too):
        // a sheet that grew under the pointer as the operator typed would move the button aimed
        // at. A page taller than its room scrolls.
        width: 760
        height: 560
        padding: Theme.spacingHuge
        // Modal through its veil, which leaves the window's menu bar usable; it takes the focus
        // as it shows and keeps Tab inside.
        modal: false
        dim: true
        focus: true
        visible: true
        closePolicy: Popup.NoAutoClose

        background: Rectangle {
            radius: Theme.radiusXLarge
            border.color: Theme.titleGroupBorder
            gradient: Gradient {
                orientation: Gradient.Vertical
                GradientStop {
                    position: 0
                    color: Theme.surfaceRaised
                }
                GradientStop {
                    position: 1
                    color: Theme.background
                }
            }
        }
        Overlay.modeless: SheetVeil {}

        contentItem: ColumnLayout {
            id: sheetColumn
            spacing: Theme.formSectionSpacing

            // Header
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacingRoomy
                AppLogo {
                    Layout.preferredWidth: 64
                    Layout.preferredHeight: 64
                }
                ColumnLayout {
                    spacing: 0
                    Label {
                        text: qsTr("Keelwise")
                        font.pixelSize: Theme.fontSizeLargeTitle
                        font.bold: true
                        color: Theme.textPrimary
                    }
                    Label {
                        text: qsTr("Catchboard")
                        font.pixelSize: Theme.fontSizeTitle3
                        color: Theme.textSecondary
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                AccountMenu {
                    objectName: "chooserAccountMenu"
                    context: root.context
                    portalName: "chooserAccountPages"
                    resultsName: "chooserAccountResults"
                    portal: root.context.portal
                }
            }

            Divider {}

            // The pages share what the fixed sheet leaves between the header and the footer: a
            // page never pushes the footer out (a stack is as tall as its tallest page, hidden
            // ones included), and a page taller than its room scrolls.
            StackLayout {
                objectName: "chooserPages"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: 0
                Layout.preferredHeight: 0
                clip: true
                currentIndex: chooser.page

                PageScroller { ChoicesPage { width: parent.width } }
                // The other pages are made the first time they show: a launch builds the choices
                // alone.
                PageSlot {
                    page: SessionChooserModel.Page.details
                    content: Component { PageScroller { anchors.fill: parent; DetailsPage { width: parent.width } } }
                }
                PageSlot {
                    page: SessionChooserModel.Page.existing
                    content: Component { ExistingPage { anchors.fill: parent } }
                }
                PageSlot {
                    page: SessionChooserModel.Page.connectionCode
                    content: Component { PageScroller { anchors.fill: parent; CodePage { width: parent.width } } }
                }
                PageSlot {
                    page: SessionChooserModel.Page.signIn
                    content: Component { SignInPage { anchors.fill: parent } }
                }
            }

            Divider {}

            // Footer
            RowLayout {
                objectName: "chooserFooter"
                Layout.fillWidth: true
                Layout.preferredHeight: 36
                Layout.minimumHeight: 36
                spacing: Theme.spacingMedium

                Button {
                    objectName: "closeWindowButton"
                    visible: chooser.footer.backHelp === ""
                    text: qsTr("Close Window")
                    Accessible.name: text
                    onClicked: chooser.closeWindow()
                }
                Shortcut {
                    enabled: chooser.footer.backHelp === ""
                    sequence: "Ctrl+W"
                    onActivated: chooser.closeWindow()
                }
                // Made the first time a page past the choices shows, as are the page buttons below.
                MadeOnFirstShow {
                    shown: chooser.footer.backHelp !== ""
                    delegate: Button {
                        objectName: "backButton"
                        visible: chooser.footer.backHelp !== ""
                        enabled: !chooser.busy
                        text: qsTr("Back")
                        Accessible.name: text
                        Accessible.description: chooser.footer.backHelp
                        ToolTip.text: chooser.footer.backHelp
                        ToolTip.visible: hovered
                        onClicked: chooser.back()
                        contentItem: RowLayout {
                            spacing: Theme.spacingTight
                            SymbolIcon {
                                symbol: "chevron.left"
                            }
                            Label {
                                text: qsTr("Back")
                            }
                        }
                    }
                }
                Item {
                    Layout.fillWidth: true
                }
                // Made the first time the details page offers it.
                MadeOnFirstShow {
                    shown: chooser.page === SessionChooserModel.Page.details && chooser.details.wantsLive
                    delegate: Button {
                        objectName: "runLocallyButton"
                        visible: chooser.page === SessionChooserModel.Page.details && chooser.details.wantsLive
                        enabled: !chooser.busy
                        flat: true
                        text: qsTr("Run Locally Only")
                        font.pixelSize: Theme.fontSizeCallout
                        Accessible.name: text
                        onClicked: chooser.runLocally()
                    }
                }
                // Made the first time the details page shows.
                MadeOnFirstShow {
                    shown: chooser.page === SessionChooserModel.Page.details
                    delegate: Button {
                        objectName: "createButton"
                        visible: chooser.page === SessionChooserModel.Page.details
                        enabled: chooser.footer.canCreate
                        highlighted: true
                        text: chooser.footer.createTitle
                        Accessible.name: text
                        onClicked: chooser.create()
                    }
                }
                // Made the first time the connection code page shows.
                MadeOnFirstShow {
                    shown: chooser.page === SessionChooserModel.Page.connectionCode
                    delegate: Button {
                        objectName: "openSessionButton"
                        visible: chooser.page === SessionChooserModel.Page.connectionCode
                        enabled: chooser.footer.canOpenCode
                        highlighted: true
                        text: chooser.footer.openTitle
                        Accessible.name: text
                        onClicked: chooser.openSession()
                    }
                }
            }
        }
    }

    // The Results sheet, made the first time it opens and kept from then on: a launch builds
    // none of it. (A Repeater makes items only: the sheet sits in an Item delegate.)
    MadeOnFirstShow {
        shown: chooser.resultsOpen

        delegate: Item {
            Popup {
                id: resultsSheet
                objectName: "chooserResultsSheet"
                // Presented by its name on the window's view state, over the chooser.
                readonly property string name: "chooserResults"
                readonly property RootViewState viewState: root.context.state
                parent: Overlay.overlay
                anchors.centerIn: parent
                width: Math.max(850, implicitWidth)
                height: Math.max(600, implicitHeight)
                padding: Theme.spacingXLarge
                modal: false
                dim: true
                focus: true
                visible: chooser.resultsOpen
                closePolicy: Popup.CloseOnEscape
                Overlay.modeless: SheetVeil {}
                onClosed: {
                    if (chooser.resultsOpen)
                        chooser.closeResults();
                }
                background: Rectangle {
                    radius: Theme.radiusLarge
                    color: Theme.surface
                    border.color: Theme.titleGroupBorder
                }
                // Made anew each time the sheet opens, so the history starts on its list with nothing
                // chosen. (A Repeater rather than a Loader: Qt 6.4 refuses a bound component in a Loader.)
                contentItem: ColumnLayout {
                    Repeater {
                        model: resultsSheet.visible ? 1 : 0
                        delegate: ResultsContent {
                            objectName: "chooserResults"
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            links: chooser.results
                            context: root.context
                            onDone: chooser.closeResults()
                        }
                    }
                }
            }
        }
    }

    // ---- Pages -----------------------------------------------------------------------------

    component ChoicesPage: ColumnLayout {
        spacing: Theme.spacingRoomy

        // Made the first time there is a session to continue: a first launch has none.
        MadeOnFirstShow {
            shown: chooser.start.showsContinue
            delegate: Button {
                objectName: "continueButton"
                visible: chooser.start.showsContinue
                enabled: !chooser.busy
                Layout.fillWidth: true
                text: chooser.start.continueTitle
                Accessible.name: text
                onClicked: chooser.continueSession()
                contentItem: RowLayout {
                    spacing: Theme.spacingSmall
                    SymbolIcon {
                        symbol: "play.fill"
                    }
                    Label {
                        Layout.fillWidth: true
                        text: chooser.start.continueTitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                    }
                }
            }
        }

        PageTitle {
            text: qsTr("Choose a Session")
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingCozy
            ChoiceTile {
                objectName: "newGroupWorkoutTile"
                title: qsTr("New Group Workout")
                symbol: "figure.rower"
                tint: Theme.teal
                onClicked: chooser.newGroupWorkout()
            }
            ChoiceTile {
                objectName: "newCompetitionTile"
                title: qsTr("New Competition")
                symbol: "flag.checkered"
                tint: Theme.orange
                onClicked: chooser.newCompetition()
            }
        }

        Divider {}

        ChoiceTile {
            objectName: "openExistingTile"
            title: qsTr("Open Existing Session")
            symbol: "folder"
            tint: Theme.cyan
            onClicked: chooser.openExisting()
        }

        // Made only while the check runs: an indicator told to stop fades out, even behind a
        // hidden row, and the check ends as the chooser opens at nearly every launch. (A
        // Repeater rather than a Loader: Qt 6.4 refuses a bound component in a Loader.)
        Repeater {
            model: chooser.start.checkingLast ? 1 : 0
            delegate: RowLayout {
                spacing: Theme.spacingSmall
                BusyIndicator {
                    Layout.preferredWidth: 20
                    Layout.preferredHeight: 20
                }
                Label {
                    text: qsTr("Checking last session…")
                    color: Theme.textSecondary
                }
            }
        }

        ErrorText {}

        Item {
            Layout.fillHeight: true
        }
    }

    component DetailsPage: ColumnLayout {
        spacing: Theme.spacingRoomy
        enabled: !chooser.busy

        PageTitle {
            text: chooser.details.detailsTitle
        }

        TextField {
            objectName: "sessionNameField"
            Layout.fillWidth: true
            placeholderText: qsTr("Session name")
            text: chooser.details.sessionName
            Accessible.name: qsTr("Session name")
            onTextEdited: chooser.setSessionName(text)
        }

        RowLayout {
            visible: chooser.details.wantsLive
            spacing: Theme.spacingCompact
            SymbolIcon {
                symbol: "cloud"
                color: Theme.cyan
            }
            Label {
                text: qsTr("Live.Keelwise")
                font.pixelSize: Theme.fontSizeHeadline
                font.bold: true
                color: Theme.textPrimary
            }
        }

        GridLayout {
            visible: chooser.details.wantsLive && chooser.details.signedIn
            columns: 2
            columnSpacing: Theme.spacing
            rowSpacing: Theme.spacing
            Label {
                text: qsTr("Club")
                color: Theme.textPrimary
            }
            PlainComboBox {
                objectName: "clubPicker"
                Layout.preferredWidth: 320
                model: chooser.details.clubChoices
                currentIndex: chooser.details.clubIndex
                Accessible.name: qsTr("Club")
                onActivated: index => chooser.chooseClub(index)
            }
            Label {
                text: qsTr("Visibility")
                color: Theme.textPrimary
            }
            ComboBox {
                objectName: "visibilityPicker"
                Layout.preferredWidth: 320
                model: chooser.details.visibilityChoices
                currentIndex: chooser.details.visibilityIndex
                Accessible.name: qsTr("Visibility")
                onActivated: index => chooser.chooseVisibility(index)
            }
        }

        Label {
            objectName: "noClubNotice"
            visible: chooser.details.wantsLive && chooser.details.showsNoClubNotice
            text: qsTr("Your account needs club membership to create a broadcast.")
            color: Theme.orange
        }

        Button {
            objectName: "detailsSignInButton"
            visible: chooser.details.wantsLive && !chooser.details.signedIn
            highlighted: true
            text: qsTr("Sign in to Keelwise")
            Accessible.name: text
            onClicked: chooser.signIn()
        }

        ErrorText {}

        Item {
            Layout.fillHeight: true
        }
    }

    component ExistingPage: ColumnLayout {
        spacing: Theme.spacingRoomy

        PageTitle {
            text: qsTr("Open Existing Session")
        }

        RowLayout {
            Layout.fillWidth: true
            SymbolIcon {
                symbol: "cloud"
                color: Theme.cyan
            }
            Label {
                text: qsTr("Keelwise Live")
                font.pixelSize: Theme.fontSizeHeadline
                font.bold: true
                color: Theme.textPrimary
            }
            Item {
                Layout.fillWidth: true
            }
            BusyIndicator {
                visible: chooser.busy || chooser.existing.fetchingSessions
                running: visible
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
            }
            Label {
                visible: chooser.busy
                text: qsTr("Opening…")
                color: Theme.textSecondary
            }
            ToolButton {
                objectName: "refreshSessionsButton"
                visible: !chooser.busy && !chooser.existing.fetchingSessions
                Accessible.name: qsTr("Refresh sessions")
                ToolTip.text: qsTr("Refresh sessions")
                ToolTip.visible: hovered
                contentItem: SymbolIcon {
                    symbol: "arrow.clockwise"
                }
                onClicked: chooser.refreshSessions()
            }
        }

        ListView {
            id: onlineSessions
            objectName: "onlineSessionsList"
            visible: chooser.existing.signedIn
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: Theme.spacingSmall
            model: chooser.existing.sessions
            ScrollBar.vertical: ScrollBar {
                policy: ScrollBar.AlwaysOn
            }
            // Shown over the empty list where a footer would stand. Not the list's footer: Qt 6.4
            // cannot create a bound file's component from the list's own context, and says only
            // "Component is not ready".
            Label {
                objectName: "noSessionsText"
                parent: onlineSessions
                visible: chooser.existing.showsNoSessions
                padding: Theme.spacingSmall
                text: qsTr("No sessions yet.")
                color: Theme.textSecondary
            }
            delegate: AbstractButton {
                id: row
                required property int index
                required property string title
                required property string subtitle
                required property string symbol
                required property bool isWorkout
                required property bool readOnly
                required property string trailingSymbol

                objectName: "sessionRow" + index
                width: ListView.view.width - 14
                enabled: !chooser.busy
                padding: Theme.spacing
                focusPolicy: Qt.StrongFocus
                Accessible.name: title
                onClicked: chooser.openRow(index)

                background: Rectangle {
                    radius: Theme.radiusSmall
                    color: row.down ? Theme.listButtonPressed : Theme.listButtonFill
                    border.color: Theme.accent
                    border.width: row.visualFocus ? 1 : 0
                }
                contentItem: RowLayout {
                    spacing: Theme.spacing
                    opacity: row.enabled ? 1 : Theme.opacityHalf
                    SymbolIcon {
                        symbol: row.symbol
                        color: row.isWorkout ? Theme.teal : Theme.orange
                        size: Theme.fontSizeTitle3
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.spacingTight
                        Label {
                            Layout.fillWidth: true
                            text: row.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.fontSizeHeadline
                            font.bold: true
                            color: Theme.textPrimary
                        }
                        Label {
                            Layout.fillWidth: true
                            text: row.subtitle
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: Theme.fontSizeCaption
                            color: Theme.textSecondary
                        }
                    }
                    Label {
                        visible: row.readOnly
                        text: qsTr("View Results")
                        font.pixelSize: Theme.fontSizeCaption
                        color: Theme.textPrimary
                    }
                    SymbolIcon {
                        symbol: row.trailingSymbol
                    }
                }
            }
        }

        Button {
            objectName: "listSignInButton"
            visible: !chooser.existing.signedIn && !chooser.existing.fetchingSessions
            highlighted: true
            text: qsTr("Sign in to Keelwise")
            Accessible.name: text
            onClicked: chooser.signIn()
        }

        Item {
            visible: !chooser.existing.signedIn
            Layout.fillHeight: true
        }

        Divider {}

        RowLayout {
            Layout.fillWidth: true
            Button {
                objectName: "openFileButton"
                enabled: !chooser.busy
                text: qsTr("Open .row File…")
                Accessible.name: text
                onClicked: chooser.openFile()
                contentItem: RowLayout {
                    spacing: Theme.spacingCompact
                    SymbolIcon {
                        symbol: "folder"
                    }
                    Label {
                        text: qsTr("Open .row File…")
                    }
                }
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "useCodeButton"
                enabled: !chooser.busy
                text: qsTr("Use Connection Code…")
                Accessible.name: text
                onClicked: chooser.useConnectionCode()
            }
        }

        ErrorText {}
    }

    component CodePage: ColumnLayout {
        spacing: Theme.spacingRoomy

        PageTitle {
            text: qsTr("Open Existing Session")
        }
        Label {
            text: qsTr("From Keelwise Live")
            font.pixelSize: Theme.fontSizeHeadline
            font.bold: true
            color: Theme.textPrimary
        }
        TextField {
            objectName: "codeField"
            Layout.fillWidth: true
            enabled: !chooser.busy
            // The code holds the event's publisher key: shown masked.
            echoMode: TextInput.Password
            placeholderText: qsTr("Paste connection code")
            text: chooser.existing.code
            Accessible.name: qsTr("Connection code")
            onTextEdited: chooser.existing.code = text
        }
        ErrorText {}
        Item {
            Layout.fillHeight: true
        }
    }

    component SignInPage: ColumnLayout {
        spacing: Theme.spacing

        PageTitle {
            text: qsTr("Sign in to Keelwise")
        }
        // The browser starts only when the page is shown.
        PortalPageLoader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            shown: chooser.page === SessionChooserModel.Page.signIn
            context: root.context
            account: chooser.account
            portal: root.context ? root.context.portal : null
        }
        Label {
            objectName: "signInError"
            visible: text !== ""
            Layout.fillWidth: true
            text: chooser.accountError
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.negative
        }
    }

    // ---- Pieces ----------------------------------------------------------------------------

    // A page of the stack made the first time it shows and kept from then on. (A Repeater
    // rather than a Loader: Qt 6.4 refuses a bound component in a Loader.)
    component PageSlot: Item {
        id: slot
        required property int page
        property Component content

        MadeOnFirstShow {
            shown: chooser.page === slot.page
            delegate: slot.content
        }
    }

    component PageScroller: ScrollView {
        id: scroller
        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        // Shown whenever the page is taller than its room, so the rest is seen to be there, and
        // beside the page rather than over its tiles' edge.
        readonly property bool overflows: contentHeight > availableHeight
        ScrollBar.vertical.policy: overflows ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        rightPadding: overflows ? ScrollBar.vertical.width + Theme.spacingSmall : 0
    }

    component PageTitle: Label {
        font.pixelSize: Theme.fontSizeTitle2
        font.bold: true
        color: Theme.textPrimary
    }

    component ErrorText: Label {
        objectName: "chooserError"
        visible: text !== ""
        Layout.fillWidth: true
        text: chooser.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.negative
    }

    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.separator
    }
}

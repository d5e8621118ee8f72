pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Shell
import Catchboard.Results
import Catchboard.Shell

// The Concept2 Logbook totals: each connected account's indoor-rowing metres in the chosen
// period, most first, the club's total against its goal, and the form that connects an
// account. It reads and drives the window's Logbook store and owns no Logbook data. Its state
// starts afresh each time it is created; "Done" asks the presenter to close it.
Item {
    id: root

    property WindowContext context

    readonly property LogbookViewModel model: LogbookViewModel {
        context: root.context
    }

    signal done()

    objectName: "logbookTotalsSheet"
    implicitWidth: Theme.sheetMinimumWidth
    implicitHeight: Theme.sheetMinimumHeight

    // The window's dark palette, so the controls read the same shown alone or in a sheet.
    palette: Theme.palette

    // The challenges are read while the sheet is up; closing it cancels the read.
    Component.onCompleted: model.sheetShown()
    Component.onDestruction: model.sheetClosed()

    component SymbolButton: Button {
        id: symbolButton

        property string symbol

        contentItem: RowLayout {
            spacing: Theme.spacingTight

            SymbolIcon {
                symbol: symbolButton.symbol
                color: symbolButton.enabled ? symbolButton.palette.buttonText : Theme.textSecondary
            }
            Label {
                text: symbolButton.text
                color: symbolButton.enabled ? symbolButton.palette.buttonText : Theme.textSecondary
            }
        }
    }

    component DateField: CommittedField {
        implicitWidth: Theme.dateFieldWidth
        inputMethodHints: Qt.ImhDate
        selectByMouse: true
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Theme.sheetPadding
        spacing: Theme.sheetSpacing

        // Header
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing

            Label {
                objectName: "logbookTitle"
                text: qsTr("Challenges")
                font.pixelSize: Theme.fontSizeLargeTitle
                font.bold: true
                color: Theme.textPrimary
            }
            Item {
                Layout.fillWidth: true
            }
            SymbolButton {
                objectName: "connectConcept2Button"
                symbol: "plus"
                text: qsTr("Connect Concept2")
                enabled: !root.model.busy
                Accessible.name: text
                onClicked: root.model.beginConnect()
            }
            ToolButton {
                id: refreshButton

                objectName: "refreshLogbookButton"
                enabled: root.model.canRefresh
                Accessible.name: qsTr("Refresh Logbook")
                ToolTip.text: qsTr("Refresh Logbook")
                ToolTip.visible: hovered
                contentItem: SymbolIcon {
                    symbol: "arrow.clockwise"
                    size: Theme.fontSizeTitle3
                    color: refreshButton.enabled ? Theme.textPrimary : Theme.textSecondary
                }
                onClicked: root.model.refreshTotals()
            }
            Button {
                objectName: "logbookDoneButton"
                text: qsTr("Done")
                Accessible.name: text
                onClicked: root.done()
            }
        }

        // Period
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing

            Label {
                text: qsTr("Period")
                color: Theme.textPrimary
            }
            ComboBox {
                id: periodPicker

                objectName: "periodPicker"
                Layout.preferredWidth: Theme.periodPickerWidth
                model: root.model.periods
                textRole: "label"
                valueRole: "value"
                // Found again when the challenges arrive, so a chosen challenge stays shown.
                currentIndex: root.model.periodIndex
                Accessible.name: qsTr("Period")
                onActivated: (index) => root.model.period = valueAt(index)

                delegate: ItemDelegate {
                    id: option

                    required property int index
                    required property string label

                    objectName: "period_" + index
                    width: periodPicker.width
                    text: option.label
                    highlighted: periodPicker.highlightedIndex === option.index
                    Accessible.name: option.label
                    contentItem: Label {
                        text: option.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.textPrimary
                    }
                }
            }
            Label {
                text: qsTr("From")
                color: Theme.textPrimary
            }
            DateField {
                objectName: "fromField"
                value: root.model.fromText
                Accessible.name: qsTr("From")
                onCommitted: typed => root.model.enterFrom(typed)
            }
            Label {
                text: qsTr("To")
                color: Theme.textPrimary
            }
            DateField {
                objectName: "toField"
                value: root.model.toText
                Accessible.name: qsTr("To")
                onCommitted: typed => root.model.enterTo(typed)
            }
            Label {
                objectName: "dateFormatHint"
                text: root.model.dateFormatHint
                font.pixelSize: Theme.fontSizeCaption
                color: Theme.textSecondary
            }
            Item {
                Layout.fillWidth: true
            }
        }
        Label {
            objectName: "dateError"
            visible: root.model.dateError !== ""
            Layout.fillWidth: true
            text: root.model.dateError
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.warning
        }

        // Club
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing

            TextField {
                objectName: "clubNameField"
                Layout.fillWidth: true
                text: root.model.clubName
                placeholderText: qsTr("Club name")
                font.pixelSize: Theme.fontSizeTitle2
                font.bold: true
                color: Theme.textPrimary
                background: null
                selectByMouse: true
                Accessible.name: qsTr("Club name")
                onTextEdited: root.model.clubName = text
            }
            Label {
                text: qsTr("Goal")
                color: Theme.textSecondary
            }
            CommittedField {
                objectName: "goalField"
                Layout.preferredWidth: Theme.goalFieldWidth
                horizontalAlignment: Text.AlignRight
                value: root.model.goalText
                placeholderText: qsTr("Metres")
                inputMethodHints: Qt.ImhFormattedNumbersOnly
                selectByMouse: true
                Accessible.name: qsTr("Goal in metres")
                onCommitted: typed => root.model.enterGoal(typed)
            }
            Label {
                text: qsTr("m")
                color: Theme.textPrimary
            }
        }

        ProgressRow {
            objectName: "clubProgress"
            Layout.fillWidth: true
            name: root.model.clubName
            metresText: root.model.clubTotalText
            fraction: root.model.clubFraction
            prominent: true
        }

        RowLayout {
            objectName: "logbookBusy"
            visible: root.model.busy
            spacing: Theme.spacing

            BusyIndicator {
                running: root.model.busy
                implicitWidth: Theme.fontSizeTitle2
                implicitHeight: Theme.fontSizeTitle2
            }
            Label {
                text: qsTr("Reading Concept2 Logbook…")
                color: Theme.textSecondary
            }
        }

        TextEdit {
            objectName: "logbookError"
            visible: root.model.error !== ""
            Layout.fillWidth: true
            text: root.model.error
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.pixelSize: Theme.fontSizeBody
            color: Theme.warning
            selectionColor: Theme.accent
        }

        // Accounts
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: accounts

                objectName: "accountList"
                anchors.fill: parent
                clip: true
                spacing: Theme.spacing
                boundsBehavior: Flickable.StopAtBounds
                model: root.model.accounts
                ScrollBar.vertical: ScrollBar {
                    id: accountsBar
                    policy: ScrollBar.AlwaysOn
                }

                delegate: Rectangle {
                    id: card

                    required property int index
                    required property real userId
                    required property string username
                    required property string refreshed
                    required property string metresText
                    required property real fraction

                    objectName: "accountCard_" + index
                    width: accounts.width - accountsBar.width
                    implicitHeight: cardColumn.implicitHeight + 2 * Theme.cardPadding
                    radius: Theme.cardRadius
                    color: Theme.cardFill

                    ColumnLayout {
                        id: cardColumn

                        anchors.fill: parent
                        anchors.margins: Theme.cardPadding
                        spacing: Theme.cardSpacing

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: Theme.spacing

                            Label {
                                objectName: "accountName_" + card.index
                                Layout.fillWidth: true
                                text: card.username
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: Theme.fontSizeHeadline
                                font.weight: Font.DemiBold
                                color: Theme.textPrimary
                            }
                            Label {
                                objectName: "accountRefreshed_" + card.index
                                visible: card.refreshed !== ""
                                text: card.refreshed
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.fontSizeCaption
                                color: Theme.textSecondary
                            }
                            ToolButton {
                                id: accountMenuButton

                                objectName: "accountMenu_" + card.index
                                enabled: !root.model.busy
                                Accessible.name: qsTr("Account actions for %1").arg(card.username)
                                contentItem: SymbolIcon {
                                    symbol: "ellipsis"
                                    color: accountMenuButton.enabled ? Theme.textPrimary : Theme.textSecondary
                                }
                                onClicked: accountMenu.open()

                                Menu {
                                    id: accountMenu

                                    y: accountMenuButton.height

                                    MenuItem {
                                        id: disconnectItem

                                        objectName: "disconnectAccount_" + card.index
                                        text: qsTr("Disconnect")
                                        Accessible.name: text
                                        contentItem: Label {
                                            text: disconnectItem.text
                                            color: Theme.negative
                                        }
                                        onTriggered: root.model.disconnectAccount(card.userId)
                                    }
                                }
                            }
                        }

                        ProgressRow {
                            objectName: "accountProgress_" + card.index
                            Layout.fillWidth: true
                            metresText: card.metresText
                            fraction: card.fraction
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "logbookEmpty"
                anchors.centerIn: parent
                visible: root.model.isEmpty
                spacing: Theme.spacing

                SymbolIcon {
                    Layout.alignment: Qt.AlignHCenter
                    symbol: "water.waves"
                    size: Theme.fontSizeDisplay
                    color: Theme.textSecondary
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Bring your Logbook to the room")
                    font.pixelSize: Theme.fontSizeTitle3
                    font.bold: true
                    color: Theme.textPrimary
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Connect your account to fill the boats with your logged metres.")
                    color: Theme.textSecondary
                }
            }
        }

        // Footer
        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacing

            Label {
                text: qsTr("Indoor rowing · connected accounts · local club total")
                font.pixelSize: Theme.fontSizeCaption
                color: Theme.textSecondary
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                objectName: "challengeLink"
                visible: root.model.hasChallengeLink
                flat: true
                text: qsTr("Official challenge ↗")
                Accessible.name: text
                onClicked: Qt.openUrlExternally(root.model.challengeLink)
            }
        }
    }

    // The connect form: it closes only through "Cancel" or a connect that succeeded. Presented by
    // its name on the window's view state, over the sheet.
    Popup {
        objectName: "connectSheet"
        readonly property string name: "logbookConnect"
        readonly property RootViewState viewState: root.context ? root.context.state : null
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Theme.connectSheetWidth
        padding: Theme.sheetPadding
        palette: root.palette // it lives on the window's overlay, outside the sheet
        modal: false
        dim: true
        focus: true
        closePolicy: Popup.NoAutoClose
        Overlay.modeless: SheetVeil {}
        visible: root.model.connecting

        background: Rectangle {
            radius: Theme.cardRadius
            color: Theme.surfaceRaised
            border.color: Theme.titleGroupBorder
        }

        contentItem: ColumnLayout {
            spacing: Theme.connectSheetSpacing

            Label {
                text: qsTr("Connect Concept2")
                font.pixelSize: Theme.fontSizeTitle2
                font.bold: true
                color: Theme.textPrimary
            }
            Button {
                objectName: "openLogbookLink"
                flat: true
                text: qsTr("Open Concept2 Logbook ↗")
                Accessible.name: text
                onClicked: Qt.openUrlExternally(root.model.logbookHome)
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("Edit Profile → Applications → Concept2 Logbook API integration")
                wrapMode: Text.WordWrap
                color: Theme.textSecondary
            }
            TextField {
                objectName: "tokenField"
                Layout.fillWidth: true
                text: root.model.token
                placeholderText: qsTr("API token")
                echoMode: TextInput.Password
                selectByMouse: true
                focus: true
                Accessible.name: qsTr("API token")
                onTextEdited: root.model.token = text
            }
            Label {
                objectName: "connectError"
                visible: root.model.error !== ""
                Layout.fillWidth: true
                text: root.model.error
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                color: Theme.warning
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing

                Button {
                    objectName: "cancelConnectButton"
                    text: qsTr("Cancel")
                    enabled: !root.model.busy
                    Accessible.name: text
                    onClicked: root.model.cancelConnect()
                }
                Item {
                    Layout.fillWidth: true
                }
                BusyIndicator {
                    visible: root.model.busy
                    running: root.model.busy
                    implicitWidth: Theme.fontSizeTitle3
                    implicitHeight: Theme.fontSizeTitle3
                }
                Button {
                    objectName: "connectButton"
                    text: qsTr("Connect")
                    highlighted: true
                    enabled: root.model.canConnect
                    Accessible.name: text
                    onClicked: root.model.connectAccount()
                }
            }
        }
    }
}

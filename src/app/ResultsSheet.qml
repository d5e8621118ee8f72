import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.App
import Catchboard.Shell

// The results sheet: its title, "Clear results" and "Done", the result board, the certification
// row while the latest result is not certified, and the store's error under it. Certifying asks
// first.
SheetPopup {
    id: sheet

    required property WindowContext context
    required property WindowSheetsModel sheets

    objectName: "resultsSheet"
    name: "results"
    viewState: context.state
    width: Math.max(850, implicitWidth)
    height: Math.max(600, implicitHeight)

    // The content is made the first time the sheet is presented and kept from then on: a
    // launch builds none of it.
    contentItem: Item {
        implicitWidth: content.count > 0 ? content.itemAt(0).implicitWidth : 0
        implicitHeight: content.count > 0 ? content.itemAt(0).implicitHeight : 0

        MadeOnFirstShow {
            id: content
            shown: sheet.presented
            delegate: ColumnLayout {
                width: sheet.availableWidth
                height: sheet.availableHeight
                spacing: Theme.spacingMedium

                RowLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingSnug
                    Label {
                        objectName: "resultsSheetTitle"
                        text: sheet.sheets.resultsTitle
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontSizeTitle2
                        font.bold: true
                        color: Theme.textPrimary
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Button {
                        objectName: "clearResultsButton"
                        text: qsTr("Clear results")
                        enabled: sheet.sheets.clearResultsEnabled
                        Accessible.name: text
                        onClicked: sheet.sheets.clearResults()
                    }
                    Button {
                        objectName: "resultsDoneButton"
                        text: qsTr("Done")
                        Accessible.name: text
                        onClicked: sheet.sheets.closeResults()
                    }
                }

                // The result board of the presented result, made the first time the sheet shows (from its
                // file's address, so a launch loads none of the results screen) and kept from then on.
                MadeFromFile {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    shown: sheet.presented
                    view: ViewRegistry.address("resultBoard")
                    properties: ({objectName: "resultsSheetContent", context: sheet.context})
                }

                RowLayout {
                    objectName: "certificationRow"
                    Layout.fillWidth: true
                    visible: sheet.sheets.certificationRowVisible
                    Label {
                        objectName: "certificationNote"
                        text: sheet.sheets.certificationNote
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontSizeCallout
                        color: Theme.textSecondary
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Button {
                        objectName: "certifyResultsButton"
                        text: sheet.sheets.certifyLabel
                        enabled: sheet.sheets.certifyEnabled
                        highlighted: true
                        Accessible.name: text
                        onClicked: sheet.context.state.confirmCertification = true
                    }
                }

                Label {
                    objectName: "resultsSheetError"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: sheet.sheets.resultsError
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.warning
                }
            }
        }
    }

    // The question before certifying, made the first time it is asked.
    MadeOnFirstShow {
        shown: sheet.context.state.confirmCertification
        delegate: Item {
            PresentedQuestion {
                objectName: "certifyResultsDialog"
                name: "confirmCertification"
                viewState: sheet.context.state
                z: 5
                title: qsTr("Certify these results?")
                detail: sheet.sheets.certificationMessage
                confirmLabel: qsTr("Certify results & close event")
                confirmButton.objectName: "confirmCertifyButton"
                cancelButton.objectName: "cancelCertifyButton"
                onAccepted: sheet.sheets.certifyResults()
            }
        }
    }
}

// Not bound: under a bound component Qt 6.4 creates neither header nor footer of a ListView
// that has both.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Session
import Catchboard.Results
import Catchboard.Shell

// The results saved in the window's history, newest first, one button each; a button opens
// that result's board, and "Back to results" returns to the list. It only reads the store.
Item {
    id: root

    property WindowContext context

    readonly property HistoryViewModel model: HistoryViewModel {
        context: root.context
    }

    objectName: "resultHistory"

    // The window's dark palette, so the controls read the same shown alone or in a sheet.
    palette: Theme.palette

    ListView {
        id: list

        objectName: "historyList"
        anchors.fill: parent
        visible: !root.model.showingBoard
        clip: true
        spacing: Theme.historySpacing
        boundsBehavior: Flickable.StopAtBounds
        model: root.model.lines
        ScrollBar.vertical: ScrollBar {
            id: bar
            policy: ScrollBar.AlwaysOn
        }

        header: ColumnLayout {
            width: list.width
            spacing: Theme.historySpacing

            Label {
                objectName: "historyTitle"
                Layout.bottomMargin: Theme.historySpacing
                text: qsTr("Your crew’s sessions")
                font.pixelSize: Theme.fontSizeTitle2
                font.bold: true
                color: Theme.textPrimary
            }

            Label {
                objectName: "historyEmpty"
                visible: root.model.isEmpty
                Layout.margins: Theme.historyEmptyPadding
                text: qsTr("Complete a session to see results here.")
                color: Theme.textSecondary
            }
        }

        delegate: Button {
            id: line

            required property int index
            required property string resultId
            required property string name
            required property string date
            required property string summary
            required property bool certified
            required property bool demo

            objectName: "historyLine_" + index
            width: list.width - bar.width
            padding: Theme.historyLinePadding
            Accessible.name: line.name + ", " + line.date + ", " + line.summary
            onClicked: root.model.openResult(line.resultId)

            background: Rectangle {
                radius: Theme.radius
                color: line.down ? Theme.listButtonPressed : Theme.listButtonFill
                border.color: line.visualFocus ? Theme.accent : Theme.transparent
            }

            contentItem: RowLayout {
                spacing: Theme.spacing

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.spacingTight

                    Label {
                        objectName: "historyLineName_" + line.index
                        Layout.fillWidth: true
                        text: line.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.pixelSize: Theme.fontSizeListTitle
                        font.bold: true
                        color: Theme.textPrimary
                    }
                    Label {
                        objectName: "historyLineDate_" + line.index
                        text: line.date
                        textFormat: Text.PlainText
                        font.pixelSize: Theme.fontSizeListDetail
                        color: Theme.textSecondary
                    }
                }

                Label {
                    objectName: "historyLineSummary_" + line.index
                    text: line.summary
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontSizeBody
                    color: Theme.textPrimary
                }

                RowLayout {
                    objectName: "historyLineCertified_" + line.index
                    visible: line.certified
                    spacing: Theme.spacingTight

                    SymbolIcon {
                        symbol: "checkmark.seal.fill"
                        color: Theme.positive
                    }
                    Label {
                        text: qsTr("Certified")
                        color: Theme.positive
                    }
                }

                Label {
                    objectName: "historyLineDemo_" + line.index
                    visible: line.demo
                    text: qsTr("DEMO")
                    font.bold: true
                    color: Theme.warning
                }

                SymbolIcon {
                    symbol: "chevron.right"
                    color: Theme.textSecondary
                }
            }
        }

        footer: Label {
            objectName: "historyFooter"
            width: list.width
            topPadding: Theme.historySpacing
            text: qsTr("Results are stored on this device. Logbook account integration is a future addition.")
            wrapMode: Text.WordWrap
            font.pixelSize: Theme.fontSizeListDetail
            color: Theme.textSecondary
        }
    }

    ColumnLayout {
        objectName: "historyBoard"
        anchors.fill: parent
        visible: root.model.showingBoard
        spacing: Theme.spacing

        Button {
            objectName: "backToResults"
            text: qsTr("Back to results")
            Accessible.name: text
            onClicked: root.model.closeResult()
        }

        ResultBoard {
            Layout.fillWidth: true
            Layout.fillHeight: true
            board: root.model.board
        }
    }
}

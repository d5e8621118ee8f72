pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Session
import Catchboard.Results
import Catchboard.Shell

// The board of one finished piece for the room: the header naming it, the grid in placing
// order and, when any row has a team, the team ranking. Read-only. Given a context it follows the
// window's latest result; the result history hands it the board of a saved result instead.
ScrollView {
    id: root

    property WindowContext context
    property ResultViewModel board: ResultViewModel {
        context: root.context
    }

    objectName: "resultBoard"
    contentWidth: availableWidth
    clip: true
    ScrollBar.vertical.policy: ScrollBar.AlwaysOn

    ColumnLayout {
        // Clear of the scroll bar, which the style lays over the content.
        width: root.availableWidth - root.ScrollBar.vertical.width - Theme.spacingSmall
        spacing: Theme.boardPartSpacing

        // Header
        RowLayout {
            Layout.fillWidth: true

            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                Layout.fillWidth: true
                spacing: Theme.spacingTight

                Label {
                    objectName: "boardTitle"
                    Layout.fillWidth: true
                    text: root.board.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Theme.fontSizeTitle2
                    font.bold: true
                    color: Theme.textPrimary
                }

                RowLayout {
                    objectName: "boardCertification"
                    visible: root.board.certification !== ""
                    spacing: Theme.spacingTight

                    SymbolIcon {
                        symbol: "checkmark.seal.fill"
                        color: Theme.positive
                    }
                    Label {
                        objectName: "boardCertificationText"
                        text: root.board.certification
                        textFormat: Text.PlainText
                        color: Theme.positive
                    }
                }

                Label {
                    objectName: "boardSummary"
                    text: root.board.summary
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.fontSizeCallout
                    color: Theme.textSecondary
                }
            }

            SymbolIcon {
                Layout.alignment: Qt.AlignTop
                symbol: "flag.checkered"
                size: Theme.fontSizeTitle2
                color: Theme.cyan
            }
        }

        // Grid: the column titles, then one line a row with a divider under it.
        ColumnLayout {
            objectName: "boardGrid"
            Layout.fillWidth: true
            spacing: 0

            BoardGridLine {
                Layout.fillWidth: true
                Layout.topMargin: Theme.spacing
                Layout.bottomMargin: Theme.spacing
                titles: true
                place: qsTr("PLACE")
                name: qsTr("BOAT")
                metres: qsTr("METRES")
                pace: root.board.paceTitle
                rate: qsTr("SPM")
                result: qsTr("RESULT")
            }

            Repeater {
                model: root.board.lines

                delegate: ColumnLayout {
                    id: line

                    required property int index
                    required property string place
                    required property bool leads
                    required property string name
                    required property string strokeMatch
                    required property string teamName
                    required property string metres
                    required property string pace
                    required property string rate
                    required property string result
                    required property bool finished

                    objectName: "boardLine_" + index
                    Layout.fillWidth: true
                    spacing: 0

                    BoardGridLine {
                        Layout.fillWidth: true
                        Layout.topMargin: Theme.boardLinePadding
                        Layout.bottomMargin: Theme.boardLinePadding
                        place: line.place
                        leads: line.leads
                        name: line.name
                        strokeMatch: line.strokeMatch
                        teamName: line.teamName
                        metres: line.metres
                        pace: line.pace
                        rate: line.rate
                        result: line.result
                        finished: line.finished
                        Accessible.name: line.place + " " + line.name + " " + line.result
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Theme.boardDivider
                    }
                }
            }
        }

        // Teams
        ColumnLayout {
            objectName: "boardTeams"
            visible: root.board.showsTeams
            Layout.fillWidth: true
            spacing: Theme.spacing

            Label {
                objectName: "boardTeamsHeading"
                Layout.topMargin: Theme.spacingSmall
                text: root.board.teamsHeading
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSizeHeadline
                font.bold: true
                color: Theme.textPrimary
            }

            Repeater {
                model: root.board.teams

                delegate: Rectangle {
                    id: team

                    required property int index
                    required property string name
                    required property string strokeMatch
                    required property string score

                    objectName: "boardTeam_" + index
                    Layout.fillWidth: true
                    implicitHeight: teamRow.implicitHeight + 2 * Theme.spacing
                    radius: Theme.radius
                    color: Theme.teamFill
                    Accessible.name: team.name + " " + team.score

                    RowLayout {
                        id: teamRow
                        anchors.fill: parent
                        anchors.margins: Theme.spacing
                        spacing: Theme.spacing

                        Label {
                            objectName: "boardTeamName_" + team.index
                            Layout.fillWidth: true
                            text: team.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: Theme.fontSizeBody
                            color: Theme.textPrimary
                        }
                        Label {
                            visible: team.strokeMatch !== ""
                            text: team.strokeMatch
                            textFormat: Text.PlainText
                            font.pixelSize: Theme.fontSizeBody
                            color: Theme.cyan
                        }
                        Label {
                            objectName: "boardTeamScore_" + team.index
                            text: team.score
                            textFormat: Text.PlainText
                            font.family: Theme.monospacedFontFamily
                            font.pixelSize: Theme.fontSizeBody
                            color: Theme.textPrimary
                        }
                    }
                }
            }
        }
    }
}

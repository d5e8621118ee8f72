import QtQuick
import QtQuick.Layouts
import Catchboard.Theme

// One boat's card on the statistics board: colour bar, place and name, lineup, the four figures
// and the status line.
Rectangle {
    id: card

    required property string boatId
    required property color boatColor
    required property string name
    required property string positionText
    required property string rateText
    required property string splitText
    required property string metresText
    required property string behindText
    required property string statusText
    required property string lineupText
    property string splitTitle

    objectName: "coachCard:" + boatId
    radius: 10
    color: Theme.coachCardFill
    clip: true
    border.width: 1
    border.color: Qt.rgba(boatColor.r, boatColor.g, boatColor.b, 0.7)

    component Cell: ColumnLayout {
        id: cell
        property string title
        property string value
        property string valueName
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.margins: 6
        spacing: 3
        Text { text: cell.title; font.pixelSize: 10; font.weight: Font.DemiBold; color: Theme.cardCellTitle }
        Text {
            objectName: cell.valueName
            Layout.fillWidth: true
            text: cell.value
            textFormat: Text.PlainText
            font.family: Theme.monospacedFontFamily
            font.pixelSize: 42; font.bold: true
            fontSizeMode: Text.Fit; minimumPixelSize: 21
            Layout.preferredHeight: 42
            color: Theme.cardInk
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 10; color: card.boatColor }

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 10
            spacing: 7
            Text { text: card.positionText; textFormat: Text.PlainText; font.pixelSize: 17; font.bold: true; color: Theme.cardPlace }
            Text {
                objectName: "cardName:" + card.boatId
                Layout.fillWidth: true
                text: card.name
                textFormat: Text.PlainText
                font.pixelSize: 17; font.bold: true
                fontSizeMode: Text.HorizontalFit; minimumPixelSize: 10
                elide: Text.ElideRight
                color: Theme.cardInk
            }
        }
        Text {
            visible: card.lineupText !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 10; Layout.rightMargin: 10; Layout.bottomMargin: 5
            text: card.lineupText
            textFormat: Text.PlainText
            font.pixelSize: 10
            elide: Text.ElideRight
            color: Theme.cardLine
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            color: Theme.cardFigureFill
            ColumnLayout {
                anchors.fill: parent
                spacing: 1
                RowLayout {
                    spacing: 1
                    Cell { title: qsTr("SPM"); value: card.rateText; valueName: "cardRate:" + card.boatId }
                    Rectangle { Layout.fillHeight: true; width: 1; color: Theme.cardDivider }
                    Cell { title: card.splitTitle; value: card.splitText; valueName: "cardSplit:" + card.boatId }
                }
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.cardDivider }
                RowLayout {
                    spacing: 1
                    Cell { title: qsTr("DISTANCE · M"); value: card.metresText; valueName: "cardMetres:" + card.boatId }
                    Rectangle { Layout.fillHeight: true; width: 1; color: Theme.cardDivider }
                    Cell { title: qsTr("BEHIND · M"); value: card.behindText; valueName: "cardBehind:" + card.boatId }
                }
            }
        }
        Text {
            Layout.fillWidth: true
            Layout.margins: 8
            text: card.statusText
            textFormat: Text.PlainText
            font.pixelSize: 10
            elide: Text.ElideRight
            color: Theme.cardLine
        }
    }
}

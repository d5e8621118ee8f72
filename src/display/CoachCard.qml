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
    radius: Theme.radius
    color: Theme.coachCardFill
    clip: true
    border.width: Theme.borderWidth
    border.color: Theme.tint(boatColor, Theme.opacityStrong)

    component Cell: ColumnLayout {
        id: cell
        property string title
        property string value
        property string valueName
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.margins: Theme.spacingCompact
        spacing: 3
        Text { text: cell.title; font.pixelSize: Theme.fontSizeCaption2; font.weight: Font.DemiBold; color: Theme.cardCellTitle }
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
            Layout.margins: Theme.spacingSnug
            spacing: 7
            Text { text: card.positionText; textFormat: Text.PlainText; font.pixelSize: Theme.fontSizeHeadline; font.bold: true; color: Theme.cardPlace }
            Text {
                objectName: "cardName:" + card.boatId
                Layout.fillWidth: true
                text: card.name
                textFormat: Text.PlainText
                font.pixelSize: Theme.fontSizeHeadline; font.bold: true
                fontSizeMode: Text.HorizontalFit; minimumPixelSize: Theme.fontSizeCaption2
                elide: Text.ElideRight
                color: Theme.cardInk
            }
        }
        Text {
            visible: card.lineupText !== ""
            Layout.fillWidth: true
            Layout.leftMargin: Theme.spacingSnug; Layout.rightMargin: Theme.spacingSnug; Layout.bottomMargin: 5
            text: card.lineupText
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSizeCaption2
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
            Layout.margins: Theme.spacingSmall
            text: card.statusText
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSizeCaption2
            elide: Text.ElideRight
            color: Theme.cardLine
        }
    }
}

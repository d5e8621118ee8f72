import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.App
import Catchboard.Shell

// "About Keelwise": the product, the running build, the live service and the notices. The
// window is exactly as large as its content and cannot be resized.
Window {
    id: window

    title: "About Keelwise"
    color: Theme.background
    width: 520
    height: content.implicitHeight + 64
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    flags: Qt.Dialog

    AboutModel {
        id: about
    }

    KeyboardFocus {}

    // A window without a close button of its own closes from the keyboard as a dialog does.
    Shortcut {
        sequences: [StandardKey.Cancel, StandardKey.Close]
        onActivated: window.close()
    }

    ColumnLayout {
        id: content
        objectName: "aboutContent"
        x: 32
        y: 32
        width: window.width - 64
        spacing: Theme.spacingLarge

        RowLayout {
            spacing: Theme.spacingRoomy
            AppLogo {
                objectName: "aboutLogo"
                Layout.preferredWidth: 72
                Layout.preferredHeight: 72
            }
            ColumnLayout {
                spacing: 5
                Label {
                    text: "Keelwise"
                    font.pixelSize: Theme.fontSizeLargeTitle
                    font.bold: true
                    color: Theme.textPrimary
                }
                Label {
                    text: "Catchboard"
                    font.pixelSize: Theme.fontSizeTitle2
                    color: Theme.textPrimary
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        GridLayout {
            columns: 2
            columnSpacing: Theme.spacingMedium
            rowSpacing: Theme.spacingSmall
            Label { text: qsTr("Version"); color: Theme.textSecondary }
            Label { objectName: "aboutVersion"; text: about.version; textFormat: Text.PlainText; color: Theme.textPrimary }
            Label { text: qsTr("Build ID"); color: Theme.textSecondary }
            Label { objectName: "aboutBuildId"; text: about.buildId; textFormat: Text.PlainText; color: Theme.textPrimary }
            Label { text: qsTr("Built (UTC)"); color: Theme.textSecondary }
            Label { objectName: "aboutBuildDate"; text: about.buildDate; textFormat: Text.PlainText; color: Theme.textPrimary }
        }

        AbstractButton {
            objectName: "aboutServiceLink"
            visible: about.serviceLinkLabel !== ""
            Accessible.name: about.serviceLinkLabel
            contentItem: Label {
                text: about.serviceLinkLabel
                textFormat: Text.PlainText
                color: Theme.accent
            }
            background: Item {}
            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
            onClicked: Qt.openUrlExternally(about.serviceUrl)
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        Label {
            text: qsTr("Open-source notices")
            font.pixelSize: Theme.fontSizeHeadline
            font.bold: true
            color: Theme.textPrimary
        }

        Label {
            objectName: "aboutNotice"
            Layout.fillWidth: true
            text: about.notice
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontSizeCallout
            color: Theme.textSecondary
        }

        Repeater {
            model: about.licences
            Label {
                required property string modelData
                Layout.fillWidth: true
                text: modelData
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: Theme.fontSizeCaption
                color: Theme.textSecondary
            }
        }
    }
}

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Shell
import Catchboard.Setup

// The race sound settings: profile, start and finish cues, volume and previews. The race setup
// screen shows it in a popover over the window's RaceSounds.
Pane {
    id: panel

    required property WindowContext context
    readonly property RaceSoundSettingsModel model: settings

    width: Theme.panelWidth
    padding: Theme.spacingXLarge
    // A popover shows it outside the window's own palette: it takes the dark one, its disabled
    // look included.
    palette: Theme.palette
    background: Rectangle {
        color: Theme.surfaceRaised
        radius: Theme.radiusMedium
    }

    RaceSoundSettingsModel {
        id: settings
        context: panel.context
    }

    ColumnLayout {
        width: parent.width
        spacing: Theme.spacingRoomy

        RowLayout {
            spacing: Theme.spacingSmall
            SymbolIcon {
                symbol: "speaker.wave.2.fill"
                size: Theme.fontSizeTitle2
            }
            Label {
                text: qsTr("Sounds")
                font.pixelSize: Theme.fontSizeTitle2
                font.bold: true
                color: Theme.textPrimary
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Label {
                text: qsTr("Sound profile")
                color: Theme.textPrimary
            }
            ComboBox {
                objectName: "soundProfilePicker"
                Layout.fillWidth: true
                model: settings.profileTitles
                currentIndex: settings.profileIndex
                Accessible.name: qsTr("Sound profile")
                onActivated: index => settings.chooseProfile(index)
            }
        }

        Label {
            objectName: "profileDescription"
            Layout.fillWidth: true
            text: settings.profileDescription
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontSizeCallout
            color: Theme.textSecondary
        }

        Switch {
            objectName: "startCuesToggle"
            text: qsTr("Countdown & GO")
            checked: settings.startEnabled
            Accessible.name: text
            onToggled: settings.setStartEnabled(checked)
        }

        Switch {
            objectName: "finishCueToggle"
            text: qsTr("Finish jingle")
            checked: settings.finishEnabled
            Accessible.name: text
            onToggled: settings.setFinishEnabled(checked)
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.spacingSnug
            Label {
                text: qsTr("Volume")
                color: Theme.textPrimary
            }
            Slider {
                objectName: "volumeSlider"
                Layout.fillWidth: true
                from: 0
                to: 1
                value: settings.volume
                Accessible.name: qsTr("Sound volume")
                onMoved: settings.setVolume(value)
            }
            Label {
                objectName: "volumeText"
                Layout.preferredWidth: 48
                horizontalAlignment: Text.AlignRight
                text: settings.volumeText
                font.family: Theme.monospacedFontFamily
                color: Theme.textPrimary
            }
        }

        RowLayout {
            spacing: Theme.spacingSmall
            enabled: settings.previewsEnabled
            Button {
                objectName: "previewStartButton"
                text: qsTr("Preview start")
                Accessible.name: text
                onClicked: settings.previewStart()
            }
            Button {
                objectName: "previewFinishButton"
                text: qsTr("Preview finish")
                Accessible.name: text
                onClicked: settings.previewFinish()
            }
            Button {
                objectName: "stopSoundButton"
                text: qsTr("Stop")
                Accessible.name: text
                onClicked: settings.stop()
            }
        }

        Label {
            Layout.fillWidth: true
            text: qsTr("Beeps play at 3, 2, 1 and GO. Canceling the countdown stays quiet. These settings are independent of the announcer voice; previews play even when a cue is switched off.")
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontSizeCaption
            color: Theme.textSecondary
        }

        Label {
            objectName: "soundError"
            visible: settings.error !== ""
            Layout.fillWidth: true
            text: settings.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.orange
        }
    }
}

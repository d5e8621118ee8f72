import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Catchboard.Theme
import Catchboard.Shell
import Catchboard.Setup

// The announcer settings: speech and captions, the voice, routine call spacing and the phrase
// file. The race setup screen shows it in a popover over the window's RaceAnnouncer.
Pane {
    id: panel

    required property WindowContext context
    readonly property AnnouncerSettingsModel model: settings
    readonly property FileDialog exportDialog: exportPanel
    readonly property FileDialog importDialog: importPanel

    width: Theme.panelWidth
    padding: Theme.spacingXLarge
    // A popover shows it outside the window's own palette: it takes the dark one, its disabled
    // look included.
    palette: Theme.palette
    background: Rectangle {
        color: Theme.surfaceRaised
        radius: Theme.radiusMedium
    }

    AnnouncerSettingsModel {
        id: settings
        context: panel.context
    }

    // The voice list is current whenever the panel opens.
    Component.onCompleted: settings.refreshVoices()

    // The panel's height is its column's: a pane with more than one child (the file panels and
    // the question below) reports no content size of its own.
    contentHeight: column.implicitHeight

    ColumnLayout {
        id: column
        width: parent.width
        spacing: Theme.spacingMedium

        RowLayout {
            spacing: Theme.spacingSmall
            SymbolIcon {
                symbol: "megaphone.fill"
                size: Theme.fontSizeTitle2
            }
            Label {
                text: qsTr("Announcer")
                font.pixelSize: Theme.fontSizeTitle2
                font.bold: true
                color: Theme.textPrimary
            }
        }

        Switch {
            objectName: "spokenToggle"
            text: qsTr("Spoken announcements")
            checked: settings.soundEnabled
            Accessible.name: text
            onToggled: settings.setSoundEnabled(checked)
        }

        Switch {
            objectName: "captionsToggle"
            text: qsTr("Closed captions (CC)")
            checked: settings.captionsEnabled
            Accessible.name: text
            onToggled: settings.setCaptionsEnabled(checked)
        }

        RowLayout {
            Layout.fillWidth: true
            Label {
                text: qsTr("Voice")
                color: Theme.textPrimary
            }
            ComboBox {
                objectName: "voicePicker"
                Layout.fillWidth: true
                model: settings.voiceLabels
                currentIndex: settings.voiceIndex
                Accessible.name: qsTr("Voice")
                onActivated: index => settings.chooseVoice(index)
            }
        }

        Label {
            objectName: "automaticVoiceLine"
            visible: settings.automaticVoiceLine !== ""
            text: settings.automaticVoiceLine
            textFormat: Text.PlainText
            font.pixelSize: Theme.fontSizeCaption
            color: Theme.textSecondary
        }

        Label {
            objectName: "noVoicesLine"
            visible: settings.noVoicesLine !== ""
            Layout.fillWidth: true
            text: settings.noVoicesLine
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontSizeCaption
            color: Theme.textSecondary
        }

        RowLayout {
            spacing: Theme.spacingSmall
            Button {
                objectName: "previewVoiceButton"
                text: qsTr("Preview voice")
                enabled: settings.previewEnabled
                Accessible.name: text
                onClicked: settings.previewVoice()
            }
            Button {
                objectName: "refreshVoicesButton"
                text: qsTr("Refresh voices")
                Accessible.name: text
                onClicked: settings.refreshVoices()
            }
        }

        Label {
            objectName: "voiceNote"
            Layout.fillWidth: true
            // Speech goes through the desktop's speech service (speech-dispatcher, or flite
            // where it is missing): its voices are the ones to add.
            text: qsTr("For more natural speech, install an English voice for the speech service (speech-dispatcher or flite) with your system's package manager, then refresh voices here.")
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontSizeCaption
            color: Theme.textSecondary
        }

        RowLayout {
            Layout.fillWidth: true
            Label {
                text: qsTr("Routine updates")
                color: Theme.textPrimary
            }
            ComboBox {
                objectName: "spacingPicker"
                Layout.fillWidth: true
                model: settings.spacingLabels
                currentIndex: settings.spacingIndex
                Accessible.name: qsTr("Routine updates")
                onActivated: index => settings.chooseSpacing(index)
            }
        }

        Label {
            Layout.fillWidth: true
            text: qsTr("Follows participating rowers and pace boats. A new leader must hold a 5 m lead for 3 seconds. Confirmed lead changes can interrupt the distance interval; all calls are at least 10 seconds apart.")
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontSizeCallout
            color: Theme.textSecondary
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        RowLayout {
            spacing: Theme.spacingSmall
            Button {
                objectName: "exportPhrasesButton"
                text: qsTr("Export phrases CSV")
                Accessible.name: text
                onClicked: {
                    exportPanel.open();
                    plates.shade();
                    keys.takeName();
                }
            }
            Button {
                objectName: "importPhrasesButton"
                text: qsTr("Import phrases CSV")
                Accessible.name: text
                onClicked: {
                    importPanel.open();
                    plates.shade();
                }
            }
        }

        Label {
            Layout.fillWidth: true
            text: qsTr("Edit the exported CSV, then import it to apply and save your phrases. Audio and captions use the same text.")
            wrapMode: Text.Wrap
            font.pixelSize: Theme.fontSizeCallout
            color: Theme.textSecondary
        }

        Label {
            objectName: "announcerError"
            visible: settings.error !== ""
            Layout.fillWidth: true
            text: settings.error
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.orange
        }
    }

    FilePanelPlates {
        id: plates
    }

    FilePanelKeys {
        id: keys
    }

    FileDialog {
        id: exportPanel
        objectName: "exportPanel"
        title: qsTr("Export phrases CSV")
        fileMode: FileDialog.SaveFile
        currentFolder: settings.panelFolder
        // Qt's own panel, where the desktop offers none, names its accept button "Open" unless told.
        acceptLabel: qsTr("Export")
        nameFilters: [qsTr("Comma-separated text (*.csv)")]
        selectedFile: currentFolder + "/" + settings.proposedFileName
        // The model asks before it replaces a file, the same on every platform.
        options: FileDialog.DontConfirmOverwrite
        onAccepted: settings.exportTo(selectedFile)
    }

    FileDialog {
        id: importPanel
        objectName: "importPanel"
        title: qsTr("Import phrases CSV")
        fileMode: FileDialog.OpenFile
        acceptLabel: qsTr("Import")
        currentFolder: settings.panelFolder
        nameFilters: [qsTr("Comma-separated or plain text (*.csv *.txt)")]
        onAccepted: settings.importFrom(selectedFile)
    }

    // Presented by its name on the window's view state while the export waits for it; Cancel and
    // Escape put it away, which leaves the file as it is.
    PresentedQuestion {
        objectName: "announcerReplaceQuestion"
        name: "announcerReplace"
        viewState: panel.context ? panel.context.state : null
        title: settings.replaceTitle
        detail: settings.replaceDetail
        confirmLabel: qsTr("Replace")
        confirmButton.objectName: "confirmReplaceButton"
        cancelButton.objectName: "cancelReplaceButton"
        onAccepted: settings.confirmReplace()
    }
}

#pragma once

#include "shell/windowmodel.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqml.h>

#include <optional>

class RaceAnnouncer;

// The announcer settings panel: speech and captions, the voice and its preview, how often
// routine calls come, and the phrase file's export and import. Every control writes straight
// into the window's RaceAnnouncer, which stores the setting at once.
class AnnouncerSettingsModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool soundEnabled READ soundEnabled NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool captionsEnabled READ captionsEnabled NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QStringList voiceLabels READ voiceLabels NOTIFY settingsChanged FINAL)
    Q_PROPERTY(int voiceIndex READ voiceIndex NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QString automaticVoiceLine READ automaticVoiceLine NOTIFY settingsChanged FINAL) // empty: not shown
    Q_PROPERTY(QString noVoicesLine READ noVoicesLine NOTIFY settingsChanged FINAL)             // empty: not shown
    // Not while a race counts down or rows: the preview would talk over it.
    Q_PROPERTY(bool previewEnabled READ previewEnabled NOTIFY previewEnabledChanged FINAL)
    Q_PROPERTY(QStringList spacingLabels READ spacingLabels CONSTANT FINAL)
    Q_PROPERTY(int spacingIndex READ spacingIndex NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QString proposedFileName READ proposedFileName CONSTANT FINAL)
    // Where the export and import panels start: the folder of the file last chosen in either,
    // while it is there, else the home folder.
    Q_PROPERTY(QUrl panelFolder READ panelFolder NOTIFY panelFolderChanged FINAL)
    // The question before an export replaces a file: the window's view state presenting
    // "announcerReplace" while it is asked.
    Q_PROPERTY(bool replaceAsked READ replaceAsked NOTIFY replaceAskedChanged FINAL)
    Q_PROPERTY(QString replaceTitle READ replaceTitle NOTIFY replaceAskedChanged FINAL)
    Q_PROPERTY(QString replaceDetail READ replaceDetail NOTIFY replaceAskedChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY settingsChanged FINAL) // empty: nothing to show

public:
    static constexpr double kSpacings[] = {250, 500, 1000}; // metres

    explicit AnnouncerSettingsModel(QObject *parent = nullptr);
    ~AnnouncerSettingsModel() override;

    // The window's announcer; null without a context.
    [[nodiscard]] RaceAnnouncer *announcer() const;

    [[nodiscard]] bool soundEnabled() const;
    [[nodiscard]] bool captionsEnabled() const;
    [[nodiscard]] QStringList voiceLabels() const;
    [[nodiscard]] int voiceIndex() const;
    [[nodiscard]] QString automaticVoiceLine() const;
    [[nodiscard]] QString noVoicesLine() const;
    [[nodiscard]] bool previewEnabled() const;
    [[nodiscard]] static QStringList spacingLabels();
    [[nodiscard]] int spacingIndex() const;
    [[nodiscard]] static QString proposedFileName();
    [[nodiscard]] QUrl panelFolder() const;
    [[nodiscard]] bool replaceAsked() const { return m_pendingExport.has_value(); }
    [[nodiscard]] QString replaceTitle() const; // empty while nothing is asked
    [[nodiscard]] QString replaceDetail() const;
    [[nodiscard]] QString error() const;

    Q_INVOKABLE void setSoundEnabled(bool enabled);
    Q_INVOKABLE void setCaptionsEnabled(bool enabled);
    Q_INVOKABLE void chooseVoice(int index);
    Q_INVOKABLE void previewVoice();
    Q_INVOKABLE void refreshVoices();
    Q_INVOKABLE void chooseSpacing(int index);
    // The save panel chose `file`: an existing file is replaced only once the operator agrees.
    Q_INVOKABLE void exportTo(const QUrl &file);
    Q_INVOKABLE void confirmReplace();
    Q_INVOKABLE void cancelReplace();
    // The open panel chose `file`: valid phrases go into force, anything else leaves them as
    // they are and says why.
    Q_INVOKABLE void importFrom(const QUrl &file);

Q_SIGNALS:
    void previewEnabledChanged();
    // One area signal for the announcer's settings above, said only when one of them moved.
    void settingsChanged();
    void replaceAskedChanged();
    void panelFolderChanged();

protected:
    void followInputs(WindowContext &context) override;
    void refresh() override;

private:
    // The announcer's settings as the view was last told of them.
    struct Settings
    {
        bool soundEnabled = false;
        bool captionsEnabled = false;
        QStringList voiceLabels;
        int voiceIndex = 0;
        QString automaticVoiceLine;
        QString noVoicesLine;
        int spacingIndex = 0;
        QString error;

        friend bool operator==(const Settings &, const Settings &) = default;
    };
    [[nodiscard]] Settings settings() const;

    void rememberFolder(const QUrl &file);
    // A stored voice that is no longer installed is shown as chosen under its own option.
    [[nodiscard]] bool storedVoiceMissing() const;
    void setPendingExport(std::optional<QUrl> file);
    void holdReplaceQuestion(WindowContext &context);

    Settings m_settings;
    bool m_previewEnabled = true;
    std::optional<QUrl> m_pendingExport; // an export waiting for the replace question
    QString m_lastFolder; // of the file last chosen in a panel; empty: none yet
};

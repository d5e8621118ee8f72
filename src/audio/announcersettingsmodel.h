#pragma once

#include "audio/raceannouncer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqml.h>

#include <optional>


// The announcer settings panel: speech and captions, the voice and its preview, how often
// routine calls come, and the phrase file's export and import. Every control writes straight
// into the session's RaceAnnouncer, which stores the setting at once.
class AnnouncerSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(RaceAnnouncer *announcer READ announcer WRITE setAnnouncer NOTIFY announcerChanged FINAL)
    // A race is counting down or rowing: the voice preview would talk over it.
    Q_PROPERTY(bool isRacing READ isRacing WRITE setIsRacing NOTIFY isRacingChanged FINAL)
    Q_PROPERTY(bool soundEnabled READ soundEnabled NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool captionsEnabled READ captionsEnabled NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QStringList voiceLabels READ voiceLabels NOTIFY settingsChanged FINAL)
    Q_PROPERTY(int voiceIndex READ voiceIndex NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QString automaticVoiceLine READ automaticVoiceLine NOTIFY settingsChanged FINAL) // empty: not shown
    Q_PROPERTY(QString noVoicesLine READ noVoicesLine NOTIFY settingsChanged FINAL)             // empty: not shown
    Q_PROPERTY(bool previewEnabled READ previewEnabled NOTIFY isRacingChanged FINAL)
    Q_PROPERTY(QStringList spacingLabels READ spacingLabels CONSTANT FINAL)
    Q_PROPERTY(int spacingIndex READ spacingIndex NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QString proposedFileName READ proposedFileName CONSTANT FINAL)
    // Where the export and import panels start: the folder of the file last chosen in either,
    // while it is there, else the home folder.
    Q_PROPERTY(QUrl panelFolder READ panelFolder NOTIFY panelFolderChanged FINAL)
    Q_PROPERTY(bool replaceAsked READ replaceAsked NOTIFY replaceAskedChanged FINAL)
    Q_PROPERTY(QString replaceTitle READ replaceTitle NOTIFY replaceAskedChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY settingsChanged FINAL) // empty: nothing to show

public:
    static constexpr double kSpacings[] = {250, 500, 1000}; // metres

    explicit AnnouncerSettingsModel(QObject *parent = nullptr);

    [[nodiscard]] RaceAnnouncer *announcer() const { return m_announcer; }
    void setAnnouncer(RaceAnnouncer *announcer);
    [[nodiscard]] bool isRacing() const { return m_isRacing; }
    void setIsRacing(bool racing);

    [[nodiscard]] bool soundEnabled() const;
    [[nodiscard]] bool captionsEnabled() const;
    [[nodiscard]] QStringList voiceLabels() const;
    [[nodiscard]] int voiceIndex() const;
    [[nodiscard]] QString automaticVoiceLine() const;
    [[nodiscard]] QString noVoicesLine() const;
    [[nodiscard]] bool previewEnabled() const { return !m_isRacing; }
    [[nodiscard]] static QStringList spacingLabels();
    [[nodiscard]] int spacingIndex() const;
    [[nodiscard]] static QString proposedFileName();
    [[nodiscard]] QUrl panelFolder() const;
    [[nodiscard]] bool replaceAsked() const { return m_pendingExport.has_value(); }
    [[nodiscard]] QString replaceTitle() const;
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
    void announcerChanged();
    void isRacingChanged();
    void settingsChanged();
    void replaceAskedChanged();
    void panelFolderChanged();

private:
    void rememberFolder(const QUrl &file);
    // A stored voice that is no longer installed is shown as chosen under its own option.
    [[nodiscard]] bool storedVoiceMissing() const;
    void setPendingExport(std::optional<QUrl> file);

    QPointer<RaceAnnouncer> m_announcer;
    QList<QMetaObject::Connection> m_inputs;
    bool m_isRacing = false;
    std::optional<QUrl> m_pendingExport; // an export waiting for the replace question
    QString m_lastFolder; // of the file last chosen in a panel; empty: none yet
};

#pragma once

#include "audio/racesounds.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>


// The race sound settings panel: profile, start and finish cues, volume and the previews. Every
// control writes straight into the session's RaceSounds, which stores the setting at once.
class RaceSoundSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(RaceSounds *sounds READ sounds WRITE setSounds NOTIFY soundsChanged FINAL)
    // The session is busy (a warm-up or a piece runs, or monitors are programmed): no previews.
    Q_PROPERTY(bool isBusy READ isBusy WRITE setIsBusy NOTIFY isBusyChanged FINAL)
    Q_PROPERTY(QStringList profileTitles READ profileTitles CONSTANT FINAL)
    Q_PROPERTY(int profileIndex READ profileIndex NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QString profileDescription READ profileDescription NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool startEnabled READ startEnabled NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool finishEnabled READ finishEnabled NOTIFY settingsChanged FINAL)
    Q_PROPERTY(double volume READ volume NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QString volumeText READ volumeText NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool previewsEnabled READ previewsEnabled NOTIFY isBusyChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY settingsChanged FINAL) // empty: nothing to show

public:
    explicit RaceSoundSettingsModel(QObject *parent = nullptr);

    [[nodiscard]] RaceSounds *sounds() const { return m_sounds; }
    void setSounds(RaceSounds *sounds);
    [[nodiscard]] bool isBusy() const { return m_isBusy; }
    void setIsBusy(bool busy);

    [[nodiscard]] static QStringList profileTitles();
    [[nodiscard]] int profileIndex() const;
    [[nodiscard]] QString profileDescription() const;
    [[nodiscard]] bool startEnabled() const;
    [[nodiscard]] bool finishEnabled() const;
    [[nodiscard]] double volume() const;
    // The volume as a whole percentage, truncated: 0.29 reads "28%".
    [[nodiscard]] static QString volumeText(double volume);
    [[nodiscard]] QString volumeText() const { return volumeText(volume()); }
    [[nodiscard]] bool previewsEnabled() const { return !m_isBusy; }
    [[nodiscard]] QString error() const;

    Q_INVOKABLE void chooseProfile(int index);
    Q_INVOKABLE void setStartEnabled(bool enabled);
    Q_INVOKABLE void setFinishEnabled(bool enabled);
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void previewStart();
    Q_INVOKABLE void previewFinish();
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void soundsChanged();
    void isBusyChanged();
    void settingsChanged();

private:
    QPointer<RaceSounds> m_sounds;
    QList<QMetaObject::Connection> m_inputs;
    bool m_isBusy = false;
};

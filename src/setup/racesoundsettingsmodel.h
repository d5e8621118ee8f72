#pragma once

#include "shell/windowmodel.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

class RaceSounds;

// The race sound settings panel: profile, start and finish cues, volume and the previews. Every
// control writes straight into the window's RaceSounds, which stores the setting at once.
class RaceSoundSettingsModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QStringList profileTitles READ profileTitles CONSTANT FINAL)
    Q_PROPERTY(int profileIndex READ profileIndex NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QString profileDescription READ profileDescription NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool startEnabled READ startEnabled NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool finishEnabled READ finishEnabled NOTIFY settingsChanged FINAL)
    Q_PROPERTY(double volume READ volume NOTIFY settingsChanged FINAL)
    Q_PROPERTY(QString volumeText READ volumeText NOTIFY settingsChanged FINAL)
    // Not while the session is busy (a warm-up or a piece runs, or monitors are programmed).
    Q_PROPERTY(bool previewsEnabled READ previewsEnabled NOTIFY previewsEnabledChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY settingsChanged FINAL) // empty: nothing to show

public:
    explicit RaceSoundSettingsModel(QObject *parent = nullptr);

    // The window's race sounds; null without a context.
    [[nodiscard]] RaceSounds *sounds() const;

    [[nodiscard]] static QStringList profileTitles();
    [[nodiscard]] int profileIndex() const;
    [[nodiscard]] QString profileDescription() const;
    [[nodiscard]] bool startEnabled() const;
    [[nodiscard]] bool finishEnabled() const;
    [[nodiscard]] double volume() const;
    // The volume as a whole percentage, truncated: 0.29 reads "28%".
    [[nodiscard]] static QString volumeText(double volume);
    [[nodiscard]] QString volumeText() const { return volumeText(volume()); }
    [[nodiscard]] bool previewsEnabled() const;
    [[nodiscard]] QString error() const;

    Q_INVOKABLE void chooseProfile(int index);
    Q_INVOKABLE void setStartEnabled(bool enabled);
    Q_INVOKABLE void setFinishEnabled(bool enabled);
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void previewStart();
    Q_INVOKABLE void previewFinish();
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void previewsEnabledChanged();
    // One area signal for the sounds' settings above, said only when one of them moved.
    void settingsChanged();

protected:
    void followInputs(WindowContext &context) override;
    void refresh() override;

private:
    // The sounds' settings as the view was last told of them.
    struct Settings
    {
        int profileIndex = 0;
        QString profileDescription;
        bool startEnabled = false;
        bool finishEnabled = false;
        double volume = 0;
        QString volumeText;
        QString error;

        friend bool operator==(const Settings &, const Settings &) = default;
    };
    [[nodiscard]] Settings settings() const;

    Settings m_settings;
    bool m_previewsEnabled = true;
};

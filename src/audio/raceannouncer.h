#pragma once

#include "audio/announcementcsv.h"
#include "audio/announcementengine.h"
#include "audio/announcervoice.h"
#include "platform/clock.h"
#include "platform/result.h"
#include "platform/speechsynthesizer.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

class Preferences;

// The race commentator. Fed the boats' positions on every tick of a rowing piece, it asks its
// engine whether a call is due, takes the next phrase of that event from the operator's phrase
// list, fills in the variables and delivers the text as speech, as a caption, or both. Keeps
// the announcer settings in the preferences. Main thread only.
class RaceAnnouncer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString voiceIdentifier READ voiceIdentifier WRITE setVoiceIdentifier NOTIFY voiceIdentifierChanged FINAL)
    Q_PROPERTY(QList<AnnouncerVoice> voices READ voices NOTIFY voicesChanged FINAL)
    Q_PROPERTY(bool soundEnabled READ soundEnabled WRITE setSoundEnabled NOTIFY soundEnabledChanged FINAL)
    Q_PROPERTY(bool captionsEnabled READ captionsEnabled WRITE setCaptionsEnabled NOTIFY captionsEnabledChanged FINAL)
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY spacingChanged FINAL)
    // The phrase on show is outside text once phrases are imported: views show it as plain text.
    Q_PROPERTY(QString caption READ captionText NOTIFY captionChanged FINAL)
    Q_PROPERTY(bool hasCaption READ hasCaption NOTIFY captionChanged FINAL) // an empty phrase still shows
    Q_PROPERTY(QString csv READ csv NOTIFY csvChanged FINAL)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged FINAL) // empty: nothing to report

public:
    static inline const QString kVoiceKey = QStringLiteral("announcer.voice");
    static inline const QString kSoundKey = QStringLiteral("announcer.sound");
    static inline const QString kCaptionsKey = QStringLiteral("announcer.captions");
    static inline const QString kSpacingKey = QStringLiteral("announcer.spacing");
    static inline const QString kCsvKey = QStringLiteral("announcer.csv");
    static inline const QString kPreviewText =
        QStringLiteral("Harbor has pulled twelve meters ahead of Tide. A change at the front!");
    static inline const QString kLoadFailure =
        QStringLiteral("The announcement CSV could not be loaded. Import a valid phrase file.");

    // Reads the settings and the phrases (stored, else the default file). The voices are listed
    // when first asked for, as listing them loads the speech engine and every voice it has.
    // Without a synthesizer the platform's is used; the clock times the captions.
    RaceAnnouncer(Preferences &preferences, Clock &clock, std::unique_ptr<SpeechSynthesizer> speech = nullptr,
                  QObject *parent = nullptr);
    ~RaceAnnouncer() override;

    [[nodiscard]] const QString &voiceIdentifier() const { return m_voiceIdentifier; } // empty: automatic
    [[nodiscard]] const QList<AnnouncerVoice> &voices() const;
    [[nodiscard]] bool soundEnabled() const { return m_soundEnabled; }
    [[nodiscard]] bool captionsEnabled() const { return m_captionsEnabled; }
    [[nodiscard]] double spacing() const { return m_spacing; }
    [[nodiscard]] const std::optional<QString> &caption() const { return m_caption; }
    [[nodiscard]] QString captionText() const { return m_caption.value_or(QString()); }
    [[nodiscard]] bool hasCaption() const { return m_caption.has_value(); }
    [[nodiscard]] const QString &csv() const { return m_csv; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    [[nodiscard]] const QList<AnnouncementTemplate> &templates() const { return m_templates; }
    [[nodiscard]] std::optional<AnnouncerVoice> automaticVoice() const { return AnnouncerVoice::preferred(voices()); }

    // Each setter stores the value at once.
    void setVoiceIdentifier(const QString &identifier); // used from the next spoken call
    void setSoundEnabled(bool enabled);                 // off silences speech at once
    void setCaptionsEnabled(bool enabled);
    void setSpacing(double metres); // 250, 500 or 1000 from the settings; below 250 acts as 250
    void setError(std::optional<QString> error);

    Q_INVOKABLE void refreshVoices();
    // Speaks a sample sentence with the current voice choice, even while speech is switched off.
    Q_INVOKABLE void previewVoice();
    // Puts valid phrases into force and stores them; an invalid text changes nothing.
    [[nodiscard]] Result<void> importCSV(const QString &text);
    // The settings screen's open and save panels: the outcome of a failure lands in error.
    Q_INVOKABLE void importCSVFile(const QUrl &file);
    Q_INVOKABLE void exportCSVFile(const QUrl &file);

    // A new race: fresh leader tracking and phrase rotation, then stop().
    Q_INVOKABLE void reset();
    // One clock tick of a rowing piece; now in seconds since 1 January 2001.
    void update(const QList<AnnouncementBoat> &boats, const QString &raceName, double now);
    // Silences speech at once and removes the caption.
    Q_INVOKABLE void stop();

Q_SIGNALS:
    void voiceIdentifierChanged();
    void voicesChanged();
    void soundEnabledChanged();
    void captionsEnabledChanged();
    void spacingChanged();
    void captionChanged();
    void csvChanged();
    void errorChanged();

private:
    // After a write of a setting: says when it did not reach the user defaults, and takes back
    // such a sentence once a later write does.
    void noteKept(const Result<void> &written);
    void deliver(const QString &text, bool speak);
    void captionTimeUp();
    void setCaption(std::optional<QString> caption);
    [[nodiscard]] bool speaking() const;

    QString m_voiceIdentifier;
    mutable QList<AnnouncerVoice> m_voices; // listed on first use
    mutable bool m_voicesListed = false;
    bool m_soundEnabled = false;
    bool m_captionsEnabled = false;
    double m_spacing = 250;
    std::optional<QString> m_caption;
    QString m_csv;
    std::optional<QString> m_error;
    Preferences &m_preferences;
    QList<AnnouncementTemplate> m_templates; // the enabled phrases in file order
    AnnouncementEngine m_engine;
    QHash<QString, int> m_phraseIndices; // per event, the next phrase to use
    std::unique_ptr<SpeechSynthesizer> m_speech;
    bool m_speechUsed = false; // nothing has been spoken yet: no speech to ask about or stop
    std::unique_ptr<Timer> m_captionTimer;
};

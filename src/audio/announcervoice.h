#pragma once

#include "platform/speechsynthesizer.h"

#include <QList>
#include <QString>

#include <optional>

// An installed English voice offered to the operator.
struct AnnouncerVoice
{
    QString id;       // the platform's voice identifier
    QString name;     // display name
    QString language; // such as "en-US"
    int quality = 1;  // 1 default, 2 enhanced, 3 premium

    // "Name · en-US", plus " · Enhanced" or " · Premium" for the better voices.
    [[nodiscard]] QString label() const;

    // The automatic choice: highest quality, then "en-US", then the smallest identifier.
    [[nodiscard]] static std::optional<AnnouncerVoice> preferred(const QList<AnnouncerVoice> &voices);

    // The voices worth offering, sorted by label: English, and enhanced or better, a system
    // voice ("com.apple.voice." identifiers) or the voice named "Alex". The platform's basic
    // voices are left out, so on Linux, whose engines report neither, the list is empty.
    [[nodiscard]] static QList<AnnouncerVoice> offered(const QList<SpeechVoice> &installed);

    // The identifier that speaks a call: the chosen voice when installed, else the automatic
    // one when installed, else the first "en-US" voice, else the first English voice; empty
    // leaves the platform's default voice.
    [[nodiscard]] static QString forSpeech(const QList<SpeechVoice> &installed, const QString &chosen,
                                           const std::optional<AnnouncerVoice> &automatic);

    friend bool operator==(const AnnouncerVoice &, const AnnouncerVoice &) = default;
};

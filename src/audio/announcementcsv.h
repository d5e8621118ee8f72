#pragma once

#include "platform/result.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// One enabled phrase: the event it answers and its text, variables still in brackets.
struct AnnouncementTemplate
{
    QString event;
    QString text; // trimmed, 1…500 characters

    friend bool operator==(const AnnouncementTemplate &, const AnnouncementTemplate &) = default;
};

// The phrase file: "event,enabled,text" rows, variables such as [boat1.name] in the text.
// Phrase files come from outside, so every rule below is checked and each failure says what to
// fix: at most 64 KB, strict quoting, four known events, seven known variables.
struct AnnouncementCSV
{
    static constexpr qsizetype kMaximumBytes = 65536;  // of UTF-8, before anything else is read
    static constexpr qsizetype kMaximumPhraseLength = 500; // user-perceived characters
    static inline const QString kResourcePath = QStringLiteral(":/catchboard/audio/announcements.csv");

    // "progress", "solo_progress", "tied", "lead_change".
    [[nodiscard]] static const QSet<QString> &events();
    // "boat1.name", "boat2.name", "boat1.metres", "boat2.metres", "gap.metres", "race.metres",
    // "race.name".
    [[nodiscard]] static const QSet<QString> &tokens();

    // The enabled phrases in file order, or the operator's sentence for the first rule broken.
    [[nodiscard]] static Result<QList<AnnouncementTemplate>> parse(const QString &text);
    // Fills the variables that have a value; any other bracketed name stays as written.
    [[nodiscard]] static QString render(const QString &text, const QHash<QString, QString> &values);
    // The default phrase file compiled into the application; empty when it cannot be read.
    [[nodiscard]] static QString bundled();
};

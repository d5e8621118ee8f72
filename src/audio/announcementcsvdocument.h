#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>

// The phrase file as it travels through the settings screen's open and save panels.
struct AnnouncementCSVDocument
{
    QString text; // the whole phrase CSV

    static inline const QString kProposedName = QStringLiteral("announcements"); // for the save panel

    // The file's bytes as UTF-8; anything else is refused with "Use a UTF-8 CSV file."
    [[nodiscard]] static Result<AnnouncementCSVDocument> fromData(const QByteArray &contents);
    // A chosen file: larger than 64 KB is refused before it is read; at most that much is read
    // from a file whose size is unknown.
    [[nodiscard]] static Result<AnnouncementCSVDocument> readFile(const QString &path);

    [[nodiscard]] QByteArray data() const; // UTF-8, no byte order mark
    // Written atomically; fails with the operator's sentence.
    [[nodiscard]] Result<void> writeFile(const QString &path) const;

    friend bool operator==(const AnnouncementCSVDocument &, const AnnouncementCSVDocument &) = default;
};

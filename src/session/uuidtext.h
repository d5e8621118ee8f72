#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

// The canonical text of an id as entry keys, row ids and the live wire carry it: 36 upper-case
// characters in groups of 8-4-4-4-12.
[[nodiscard]] inline QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// Reads the 36-character form (either letter case) and nothing else: no braces, no other length.
[[nodiscard]] inline std::optional<QUuid> readUuid(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull() && text != u"00000000-0000-0000-0000-000000000000")
        return std::nullopt;
    return id;
}

#pragma once

#include "platform/uuidparse.h"

#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

// The canonical text of an id as entry keys, row ids and the live wire carry it: 36 upper-case
// characters in groups of 8-4-4-4-12.
[[nodiscard]] inline QString uuidText(const QUuid &id)
{
    // Written digit by digit: every boat of every broadcast frame needs its ids as text, and
    // QString's Unicode case mapping of QUuid's lower-case text costs ten times the formatting.
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    QString text(36, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto hex = [&out](quint32 value, int digits) {
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
            *out++ = kDigits[(value >> shift) & 0xF];
    };
    hex(id.data1, 8);
    *out++ = u'-';
    hex(id.data2, 4);
    *out++ = u'-';
    hex(id.data3, 4);
    *out++ = u'-';
    hex(id.data4[0], 2);
    hex(id.data4[1], 2);
    *out++ = u'-';
    for (int i = 2; i < 8; ++i)
        hex(id.data4[i], 2);
    return text;
}

// Reads the 36-character form (either letter case) and nothing else: no braces, no other length.
[[nodiscard]] inline std::optional<QUuid> readUuid(QStringView text)
{
    return parseUuidText(text.utf16(), std::size_t(text.size()));
}

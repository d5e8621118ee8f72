#pragma once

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
// Read digit by digit, as it is written: every boat of every broadcast frame has its ids read
// back, and QUuid's parser first converts the text to Latin-1.
[[nodiscard]] inline std::optional<QUuid> readUuid(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    const char16_t *in = text.utf16();
    bool ok = true;
    const auto hex = [&in, &ok](int digits) {
        quint32 value = 0;
        for (int i = 0; i < digits; ++i) {
            const char16_t c = *in++;
            const int digit = c >= u'0' && c <= u'9' ? c - u'0'
                : c >= u'A' && c <= u'F'             ? c - u'A' + 10
                : c >= u'a' && c <= u'f'             ? c - u'a' + 10
                                                     : -1;
            ok = ok && digit >= 0;
            value = value << 4 | quint32(digit & 0xF);
        }
        return value;
    };
    const auto dash = [&in, &ok] { ok = ok && *in++ == u'-'; };
    const quint32 data1 = hex(8);
    dash();
    const auto data2 = quint16(hex(4));
    dash();
    const auto data3 = quint16(hex(4));
    dash();
    uchar data4[8];
    data4[0] = uchar(hex(2));
    data4[1] = uchar(hex(2));
    dash();
    for (int i = 2; i < 8; ++i)
        data4[i] = uchar(hex(2));
    if (!ok)
        return std::nullopt;
    return QUuid(data1, data2, data3, data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
}

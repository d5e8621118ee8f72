#pragma once

#include <QUuid>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>

// The value of a hexadecimal digit of either letter case, -1 for any other character.
template<class Char>
[[nodiscard]] constexpr int hexDigitValue(Char c)
{
    return c >= Char('0') && c <= Char('9') ? int(c - Char('0'))
        : c >= Char('A') && c <= Char('F')  ? int(c - Char('A')) + 10
        : c >= Char('a') && c <= Char('f')  ? int(c - Char('a')) + 10
                                            : -1;
}

// Reads an id's 36-character text, 8-4-4-4-12 hexadecimal digits of either letter case, and
// nothing else: no braces, no other length. Digit by digit, from UTF-8 or UTF-16 alike: files,
// the live wire and every boat of every broadcast frame carry ids as text, and QUuid's own
// parser first converts the text to Latin-1.
template<class Char>
[[nodiscard]] std::optional<QUuid> parseUuidText(const Char *in, std::size_t size)
{
    if (size != 36)
        return std::nullopt;
    bool ok = true;
    const auto hex = [&in, &ok](int digits) {
        quint32 value = 0;
        for (int i = 0; i < digits; ++i) {
            const int digit = hexDigitValue(*in++);
            ok = ok && digit >= 0;
            value = value << 4 | quint32(digit & 0xF);
        }
        return value;
    };
    const auto dash = [&in, &ok] { ok = ok && *in++ == Char('-'); };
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

// Whether a's canonical upper-case text (8-4-4-4-12 hex digits) sorts before b's, without
// writing either: fixed-width hex digits compare as the numbers they spell, field by field.
// QUuid's own operator< puts the variant first.
[[nodiscard]] inline bool uuidTextBefore(const QUuid &a, const QUuid &b)
{
    if (a.data1 != b.data1)
        return a.data1 < b.data1;
    if (a.data2 != b.data2)
        return a.data2 < b.data2;
    if (a.data3 != b.data3)
        return a.data3 < b.data3;
    return std::lexicographical_compare(std::begin(a.data4), std::end(a.data4), std::begin(b.data4),
                                        std::end(b.data4));
}

#pragma once

#include <QString>
#include <QStringView>

#include <limits>

// Texts counted as a reader counts them: a letter with its accents or an emoji with its
// modifiers is one character (an extended grapheme cluster), never a byte or a UTF-16 unit.

// The first `limit` characters of `text`, never half of one.
[[nodiscard]] QString prefixCharacters(const QString &text, qsizetype limit);

// The number of characters, counted no further than `limit` + 1 so that a huge paste costs no
// more than the limit it is checked against.
[[nodiscard]] qsizetype characterCount(const QString &text,
                                       qsizetype limit = std::numeric_limits<qsizetype>::max() - 1);

// Whether `a` sorts before `b` comparing Unicode code points one by one, a shorter text before
// a longer one it begins. QString's own order compares UTF-16 units, which puts a character
// beyond the Basic Multilingual Plane (an emoji, a historic script: two units from 0xD800 on)
// before the characters from U+E000 to U+FFFF (private use, CJK compatibility, full-width
// forms); by code point it comes after them.
[[nodiscard]] bool codePointLess(QStringView a, QStringView b);

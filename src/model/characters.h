#pragma once

#include <QString>

#include <limits>

// Texts counted as a reader counts them: a letter with its accents or an emoji with its
// modifiers is one character (an extended grapheme cluster), never a byte or a UTF-16 unit.

// The first `limit` characters of `text`, never half of one.
[[nodiscard]] QString prefixCharacters(const QString &text, qsizetype limit);

// The number of characters, counted no further than `limit` + 1 so that a huge paste costs no
// more than the limit it is checked against.
[[nodiscard]] qsizetype characterCount(const QString &text,
                                       qsizetype limit = std::numeric_limits<qsizetype>::max() - 1);

#pragma once

#include <QString>

// SHA-256 of the text's UTF-8 bytes as 64 lower-case hexadecimal digits: rower identities and
// the names of per-event archive files.
[[nodiscard]] QString sha256Hex(const QString &text);

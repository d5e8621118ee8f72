#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>

// Whole-file reads and writes for the system's own files. A write replaces the file atomically
// (a temporary file beside it, flushed to disk, then renamed over it): a reader, or the next
// start after a crash or power loss, finds the old contents or the new, never a mix or nothing.
namespace AtomicFile {

enum class ReadFailure {
    Missing,    // no file at the path: the caller starts from its defaults
    Unreadable, // it exists but cannot be opened or read (permissions, a folder, an I/O error)
    TooLarge,   // larger than the caller's cap; nothing was read
};

// Creates the file's folder when missing, then replaces the whole file with `bytes`.
[[nodiscard]] Result<void> write(const QString &path, const QByteArray &bytes);

// The whole file, refused without reading it when it holds more than `maxBytes`. Waits first for
// the writes of the file a BackgroundWriter has accepted.
[[nodiscard]] Result<QByteArray, ReadFailure> read(const QString &path, qint64 maxBytes);

// Keeps a file that could not be read under a dated name beside it (".unreadable-" and the UTC
// time of `now`, seconds since 2001, then "-2", "-3"… while taken), so that the next write of
// `path` cannot replace what it holds. Renamed where it can be, else copied; false when neither.
[[nodiscard]] bool keepAside(const QString &path, double now);

} // namespace AtomicFile

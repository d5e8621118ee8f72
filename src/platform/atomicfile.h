#pragma once

#include "platform/result.h"

#include <QByteArray>
#include <QString>

#include <memory>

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

// A file's bytes where the system keeps them, for a reader that holds on to parts of them.
// `bytes` stays valid while `owner` (or a copy of it) lives; a copy of `bytes` shares them but
// does not keep them.
struct MappedBytes
{
    QByteArray bytes;
    std::shared_ptr<const void> owner;
};

// As read(), but the bytes are the file mapped into memory rather than a copy, where the system
// can map it and replace it while mapped (else they are read, and `owner` is empty). Only for a
// file that is replaced, never rewritten in place, as write() does: a mapped file cut short by
// another program faults the reader of its missing pages.
[[nodiscard]] Result<MappedBytes, ReadFailure> readMapped(const QString &path, qint64 maxBytes);

// Keeps a file that could not be read under a dated name beside it (".unreadable-" and the UTC
// time of `now`, seconds since 2001, then "-2", "-3"… while taken), so that the next write of
// `path` cannot replace what it holds. Renamed where it can be, else copied; false when neither.
[[nodiscard]] bool keepAside(const QString &path, double now);

} // namespace AtomicFile

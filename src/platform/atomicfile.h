#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Whole-file reads and writes for the system's own files. A write replaces the file atomically
// (a temporary file beside it, flushed to disk, then renamed over it): a reader, or the next
// start after a crash or power loss, finds the old contents or the new, never a mix or nothing.
namespace AtomicFile {

struct WriteResult
{
    QString error; // one sentence; empty on success

    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

enum class ReadFailure {
    Missing,    // no file at the path: the caller starts from its defaults
    Unreadable, // it exists but cannot be opened or read (permissions, a folder, an I/O error)
    TooLarge,   // larger than the caller's cap; nothing was read
};

struct ReadResult
{
    QByteArray bytes;                   // the whole file when ok()
    std::optional<ReadFailure> failure; // absent on success
    QString error;                      // one sentence when failed

    [[nodiscard]] bool ok() const { return !failure; }
};

// Creates the file's folder when missing, then replaces the whole file with `bytes`.
[[nodiscard]] WriteResult write(const QString &path, const QByteArray &bytes);

// The whole file, refused without reading it when it holds more than `maxBytes`.
[[nodiscard]] ReadResult read(const QString &path, qint64 maxBytes);

} // namespace AtomicFile

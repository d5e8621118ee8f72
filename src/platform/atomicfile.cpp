#include "platform/atomicfile.h"

#include "platform/backgroundwriter.h"
#include "platform/clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cmath>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace AtomicFile {

namespace {

QString shown(const QString &path)
{
    return u'\u201C' + QDir::toNativeSeparators(path) + u'\u201D';
}

Failure<ReadFailure> failed(ReadFailure failure, QString error)
{
    return {std::move(error), failure};
}

Failure<ReadFailure> tooLarge(const QString &path, qint64 maxBytes)
{
    return failed(ReadFailure::TooLarge, u"The file %1 is larger than %2 bytes."_s.arg(shown(path)).arg(maxBytes));
}

Failure<ReadFailure> notAFile(const QString &path)
{
    return failed(ReadFailure::Unreadable, u"%1 is a pipe, a socket or a device, not a file."_s.arg(shown(path)));
}

// Opens `path` for reading when it is a regular file at the moment of opening; the reason why
// not otherwise, empty when it is no longer a regular file. The check before it leaves a moment
// in which a pipe can take the file's place: opened without waiting and checked again once open,
// the pipe is refused instead.
std::optional<QString> openRegular(QFile &file, const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return qt_error_string(errno);
    struct stat opened = {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return QString();
    }
    // Reading a regular file never waits, so the flag changes nothing from here on.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return file.errorString();
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
#endif
    return std::nullopt;
}

// Room after the end of a read document, so the JSON reader can parse the bytes in place.
constexpr qint64 kSpareBytes = 64;

} // namespace

Result<void> write(const QString &path, const QByteArray &bytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return Failure{u"The folder %1 could not be created."_s.arg(shown(folder))};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Failure{u"The file %1 could not be opened for writing: %2."_s.arg(shown(path), file.errorString())};
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return Failure{u"The file %1 could not be written: %2."_s.arg(shown(path), reason)};
    }
    // commit() flushes to disk and renames; until then the old file stays as it was.
    if (!file.commit())
        return Failure{u"The file %1 could not be saved: %2."_s.arg(shown(path), file.errorString())};
    return success;
}

namespace {

// Opens `path` for reading when it is a regular file within the cap: its size at opening, or why
// it is refused. Waits first for the writes of the file a BackgroundWriter has accepted.
Result<qint64, ReadFailure> openWithin(QFile &file, const QString &path, qint64 maxBytes)
{
    // A write of this file may still be on its way to the disk: the reader sees the newest.
    BackgroundWriter::finishEverywhere(path);
    const QFileInfo info(path);
    if (!info.exists())
        return failed(ReadFailure::Missing, u"The file %1 does not exist."_s.arg(shown(path)));
    if (info.isDir())
        return failed(ReadFailure::Unreadable, u"%1 is a folder, not a file."_s.arg(shown(path)));
    // Only a regular file is opened: opening a named pipe (or a link to one) waits for a writer
    // that never comes, and a device may never end.
    if (!info.isFile())
        return notAFile(path);
    if (const std::optional<QString> reason = openRegular(file, path)) {
        if (!QFileInfo::exists(path)) // removed since the check above
            return failed(ReadFailure::Missing, u"The file %1 does not exist."_s.arg(shown(path)));
        if (reason->isEmpty()) // replaced since the check above
            return notAFile(path);
        return failed(ReadFailure::Unreadable, u"The file %1 could not be opened: %2."_s.arg(shown(path), *reason));
    }
    // A regular file says its size: refuse a large one before reading a byte.
    const qint64 expected = file.size();
    if (expected > maxBytes)
        return tooLarge(path, maxBytes);
    return expected;
}

} // namespace

Result<QByteArray, ReadFailure> read(const QString &path, qint64 maxBytes)
{
    QFile file;
    const auto opened = openWithin(file, path, maxBytes);
    if (!opened)
        return opened.failure();
    const qint64 expected = opened.value();

    QByteArray bytes;
    bytes.reserve(qsizetype(expected + kSpareBytes));
    bytes.resize(qsizetype(expected));
    qint64 got = 0;
    while (got < expected) {
        const qint64 n = file.read(bytes.data() + got, expected - got);
        if (n < 0)
            return failed(ReadFailure::Unreadable, u"The file %1 could not be read: %2."_s.arg(shown(path), file.errorString()));
        if (n == 0)
            break; // shrank while reading
        got += n;
    }
    bytes.resize(qsizetype(got));
    // The file may have grown since, or be a device that reports no size: read on to the end,
    // never past the cap.
    char chunk[64 * 1024];
    for (;;) {
        const qint64 n = file.read(chunk, sizeof chunk);
        if (n < 0)
            return failed(ReadFailure::Unreadable, u"The file %1 could not be read: %2."_s.arg(shown(path), file.errorString()));
        if (n == 0)
            break;
        if (bytes.size() + n > maxBytes)
            return tooLarge(path, maxBytes);
        bytes.append(chunk, qsizetype(n));
    }
    return bytes;
}

Result<MappedBytes, ReadFailure> readMapped(const QString &path, qint64 maxBytes)
{
#ifdef Q_OS_UNIX
    QFile file;
    const auto opened = openWithin(file, path, maxBytes);
    if (!opened)
        return opened.failure();
    // An empty file has nothing to map; a file system that cannot map is read instead.
    const auto size = std::size_t(opened.value());
    void *start = size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.handle(), 0) : MAP_FAILED;
    if (start != MAP_FAILED) {
        // The bytes are the system's cached pages of the file, not a copy made in fresh memory:
        // for a club's history that copy was most of the time its reading took. The mapping
        // outlives the file's handle.
        std::shared_ptr<const void> owner(start, [size](const void *mapped) { ::munmap(const_cast<void *>(mapped), size); });
        return MappedBytes{QByteArray::fromRawData(static_cast<const char *>(start), qsizetype(size)), std::move(owner)};
    }
#endif
    // Elsewhere a mapped file cannot be replaced, so the next write of it would fail.
    auto bytes = read(path, maxBytes);
    if (!bytes)
        return bytes.failure();
    return MappedBytes{bytes.take(), nullptr};
}

bool keepAside(const QString &path, double now)
{
    const QDateTime at =
        QDateTime::fromMSecsSinceEpoch(qint64(std::llround((now + Clock::kUnixOffset) * 1000.0)), Qt::UTC);
    const QString base = path + u".unreadable-"_s + at.toString(u"yyyyMMdd'T'HHmmss'Z'"_s);
    QString target = base;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = base + u'-' + QString::number(n);
    if (QFile::rename(path, target))
        return true;
    // A copy keeps the content as well; the next write then replaces the original. Only a
    // regular file has content to keep, and copying a pipe would wait for a writer for ever.
    return QFileInfo(path).isFile() && QFile::copy(path, target);
}

} // namespace AtomicFile

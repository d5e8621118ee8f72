#pragma once

#include "model/savedstate.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class BackgroundWriter;
class Clock;
class QObject;
namespace json {
class TextReuse;
}

// What reading a state file found, before its owner acts on it: the document, or none because
// there is no file (or a folder in its place), or none because the file cannot be read.
struct StateFileReading
{
    std::optional<SavedState> document;
    bool unreadable = false; // a file is there that the owner must keep aside before any write
};

// The session's state file: read once when the store is made, written off the main thread after
// every change. A file that cannot be read may hold a season of results, so it is kept under
// another name before any write may replace it.
//
// One bound holds both ways: a file larger than it is refused unread (a broken or hostile file
// could otherwise take all memory), and no write makes a file larger than it, so whatever this
// object writes it reads again. A document that would pass the bound keeps the newest results
// of its history that fit and leaves out the oldest.
class SessionStateFile
{
public:
    // The bound of a state file: far above a club's history of 100 results of 60 rowers in
    // 20-minute pieces (about 25 MB).
    static constexpr qint64 kMaxBytes = 256 * 1024 * 1024;

    // Why a write failed, and which results of the history it had to leave out (the oldest);
    // each runs on the owner's thread.
    using Failed = std::function<void(const QString &reason)>;
    using Trimmed = std::function<void(const QList<QUuid> &droppedResults)>;

    // `writer` must outlive this object; `clock` dates the name an unreadable file is kept under.
    // `maxBytes`: the bound, smaller in tests.
    SessionStateFile(QString path, BackgroundWriter &writer, Clock &clock, qint64 maxBytes = kMaxBytes);
    ~SessionStateFile(); // close()
    SessionStateFile(const SessionStateFile &) = delete;
    SessionStateFile &operator=(const SessionStateFile &) = delete;

    [[nodiscard]] const QString &path() const { return m_path; }

    // The document the file holds; none when there is no file or it cannot be read. An unreadable
    // one is moved aside first, or, where that fails, kept from every write until one can move it.
    [[nodiscard]] std::optional<SavedState> read();
    // The same from a reading of this file made earlier by load().
    [[nodiscard]] std::optional<SavedState> read(StateFileReading reading);

    // Reads and decodes the file at `path` within `maxBytes` and changes nothing: it touches no
    // object, so it may run on any thread (a launch reads while its window loads).
    [[nodiscard]] static StateFileReading load(const QString &path, qint64 maxBytes);

    [[nodiscard]] qint64 maxBytes() const { return m_maxBytes; }

    // Hands a snapshot of `document` to the writer: the newest of a burst is written once.
    // `failed` hears why a write failed, and `trimmed` which results a write left out of a
    // history too large for the bound, at once or later on `owner`'s thread, until close().
    void write(const SavedState &document, QObject *owner, const Failed &failed, const Trimmed &trimmed);

    // Returns once the accepted writes have reached the disk; a failure among them reaches no one.
    void close();

private:
    // Keeps a file that could not be read under a name that says so.
    [[nodiscard]] bool moveUnreadableAside();

    QString m_path;
    BackgroundWriter &m_writer;
    Clock &m_clock;
    qint64 m_maxBytes;
    // The file's last document, for the next write to copy the traces it still holds. Shared
    // with the writes that use it, which may outlast this object.
    std::shared_ptr<json::TextReuse> m_textReuse;
    // Shared with the writer's failure reports: false once closed, so a report that the last
    // writes bring no longer reaches the owner.
    std::shared_ptr<bool> m_acceptsReports = std::make_shared<bool>(true);
    // The file could not be read and is not yet moved aside: no write may replace it.
    bool m_unreadableFileInPlace = false;
};

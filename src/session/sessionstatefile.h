#pragma once

#include "model/savedstate.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class BackgroundWriter;
class Clock;
class QObject;
namespace json {
class TextReuse;
}

// The session's state file: read once when the store is made, written off the main thread after
// every change. A file that cannot be read may hold a season of results, so it is kept under
// another name before any write may replace it.
class SessionStateFile
{
public:
    // `writer` must outlive this object; `clock` dates the name an unreadable file is kept under.
    SessionStateFile(QString path, BackgroundWriter &writer, Clock &clock);
    ~SessionStateFile(); // close()
    SessionStateFile(const SessionStateFile &) = delete;
    SessionStateFile &operator=(const SessionStateFile &) = delete;

    [[nodiscard]] const QString &path() const { return m_path; }

    // The document the file holds; none when there is no file or it cannot be read. An unreadable
    // one is moved aside first, or, where that fails, kept from every write until one can move it.
    [[nodiscard]] std::optional<SavedState> read();

    // Hands a snapshot of `document` to the writer: the newest of a burst is written once.
    // `failed` hears why a write failed, at once or later on `owner`'s thread, until close().
    void write(const SavedState &document, QObject *owner, const std::function<void(const QString &)> &failed);

    // Returns once the accepted writes have reached the disk; a failure among them reaches no one.
    void close();

private:
    // Keeps a file that could not be read under a name that says so.
    [[nodiscard]] bool moveUnreadableAside();

    QString m_path;
    BackgroundWriter &m_writer;
    Clock &m_clock;
    // The file's last document, for the next write to copy the traces it still holds. Shared
    // with the writes that use it, which may outlast this object.
    std::shared_ptr<json::TextReuse> m_textReuse;
    // Shared with the writer's failure reports: false once closed, so a report that the last
    // writes bring no longer reaches the owner.
    std::shared_ptr<bool> m_acceptsReports = std::make_shared<bool>(true);
    // The file could not be read and is not yet moved aside: no write may replace it.
    bool m_unreadableFileInPlace = false;
};

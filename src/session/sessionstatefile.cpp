// Reading and writing the session's state file, and keeping an unreadable one aside.

#include "session/sessionstatefile.h"

#include "platform/atomicfile.h"
#include "platform/backgroundwriter.h"
#include "platform/clock.h"
#include "platform/json.h"

#include <QFileInfo>

#include <utility>

using namespace Qt::StringLiterals;

SessionStateFile::SessionStateFile(QString path, BackgroundWriter &writer, Clock &clock)
    : m_path(std::move(path))
    , m_writer(writer)
    , m_clock(clock)
    , m_textReuse(std::make_shared<json::TextReuse>())
{
}

SessionStateFile::~SessionStateFile()
{
    close();
}

std::optional<SavedState> SessionStateFile::read()
{
    const auto file = AtomicFile::read(m_path, qint64(json::kDefaultMaxBytes));
    if (file.ok()) {
        auto decoded = json::decode<SavedState>(file.value());
        if (decoded)
            return decoded.take();
    } else if (file.code() == AtomicFile::ReadFailure::Missing || !QFileInfo(m_path).isFile()) {
        // Nothing to keep: no file, or a folder in its place (the first write then reports).
        return std::nullopt;
    }
    // The session starts from the defaults, but the file may hold a season of results: it is
    // kept under another name so that the first write cannot replace it.
    m_unreadableFileInPlace = !moveUnreadableAside();
    return std::nullopt;
}

void SessionStateFile::write(const SavedState &document, QObject *owner,
                             const std::function<void(const QString &)> &failed)
{
    if (m_unreadableFileInPlace) {
        if (!moveUnreadableAside()) {
            failed(u"The state file could not be read, and it could not be kept under another name."_s);
            return;
        }
        m_unreadableFileInPlace = false;
    }

    // A copy of the document shares every list and text with it (the history alone can reach
    // tens of megabytes); the owner's next edit detaches only what it changes.
    m_writer.write(
        m_path, [snapshot = document, reuse = m_textReuse] { return snapshot.encoded(reuse.get()); }, owner,
        [failed, accepts = m_acceptsReports](const QString &reason) {
            if (*accepts)
                failed(reason);
        });
}

void SessionStateFile::close()
{
    if (!*m_acceptsReports)
        return;
    *m_acceptsReports = false;
    m_writer.finish(m_path);
}

bool SessionStateFile::moveUnreadableAside()
{
    return AtomicFile::keepAside(m_path, m_clock.now());
}

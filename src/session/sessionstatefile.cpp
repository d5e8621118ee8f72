// Reading and writing the session's state file, and keeping an unreadable one aside.

#include "session/sessionstatefile.h"

#include "platform/atomicfile.h"
#include "platform/backgroundwriter.h"
#include "platform/clock.h"
#include "platform/json.h"

#include <QFileInfo>
#include <QObject>
#include <QThread>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A document's bytes within the bound, and the results of its history left out for it.
struct Fitted
{
    QByteArray bytes;
    QList<QUuid> dropped; // the oldest results, oldest last
};

Result<Fitted> fitted(const SavedState &document, qint64 maxBytes, json::TextReuse *reuse)
{
    auto whole = document.encoded(reuse);
    if (!whole)
        return whole.failure();
    if (whole.value().size() <= maxBytes)
        return Fitted{whole.take(), {}};

    // The newest results that fit beside the rest of the document (the history is newest first),
    // measured without the reuse, which keeps the last document written.
    SavedState rest = document;
    rest.history.clear();
    const auto bare = json::encode(rest);
    if (!bare)
        return bare.failure();
    if (bare.value().size() > maxBytes)
        return Failure{u"Even without its results, the session is larger than the %1 bytes a state file may hold."_s.arg(maxBytes)};
    const auto fit = json::itemsThatFit(document.history.cbegin(), document.history.cend(), maxBytes - bare.value().size());
    if (!fit)
        return fit.failure();
    const auto kept = qsizetype(fit.value());

    SavedState trimmed = document;
    trimmed.history.resize(kept);
    auto bytes = trimmed.encoded(reuse);
    if (!bytes)
        return bytes.failure();
    if (bytes.value().size() > maxBytes) // the sizes above add up: never, unless they stop to
        return Failure{u"The session's results could not be fitted into the %1 bytes a state file may hold."_s.arg(maxBytes)};
    Fitted out{bytes.take(), {}};
    for (qsizetype i = kept; i < document.history.size(); ++i)
        out.dropped.append(document.history.at(i).id);
    return out;
}

} // namespace

SessionStateFile::SessionStateFile(QString path, BackgroundWriter &writer, Clock &clock, qint64 maxBytes)
    : m_path(std::move(path))
    , m_writer(writer)
    , m_clock(clock)
    , m_maxBytes(maxBytes)
    , m_textReuse(std::make_shared<json::TextReuse>())
{
}

SessionStateFile::~SessionStateFile()
{
    close();
}

StateFileReading SessionStateFile::load(const QString &path, qint64 maxBytes)
{
    // The program replaces this file, never rewrites it in place, so it can be read mapped.
    const auto file = AtomicFile::readMapped(path, maxBytes);
    if (file.ok()) {
        // The history's traces stay where the file's bytes hold them: no copy of each.
        const ReplayTrace::SharedSource traces(file.value().bytes, file.value().owner);
        auto decoded = json::decode<SavedState>(file.value().bytes, std::size_t(maxBytes));
        if (decoded)
            return {.document = decoded.take()};
    } else if (file.code() == AtomicFile::ReadFailure::Missing || !QFileInfo(path).isFile()) {
        // Nothing to keep: no file, or a folder in its place (the first write then reports).
        return {};
    }
    return {.document = std::nullopt, .unreadable = true};
}

std::optional<SavedState> SessionStateFile::read()
{
    return read(load(m_path, m_maxBytes));
}

std::optional<SavedState> SessionStateFile::read(StateFileReading reading)
{
    if (reading.unreadable) {
        // The session starts from the defaults, but the file may hold a season of results: it is
        // kept under another name so that the first write cannot replace it.
        m_unreadableFileInPlace = !moveUnreadableAside();
    }
    return std::move(reading.document);
}

void SessionStateFile::write(const SavedState &document, QObject *owner, const Failed &failed, const Trimmed &trimmed)
{
    if (m_unreadableFileInPlace) {
        if (!moveUnreadableAside()) {
            if (failed)
                failed(u"The state file could not be read, and it could not be kept under another name."_s);
            return;
        }
        m_unreadableFileInPlace = false;
    }

    // What a write left out is told as a failure is: at once on the owner's thread, else posted
    // to it while it surely lives (it finishes its file before it goes).
    auto tellTrimmed = [trimmed, accepts = m_acceptsReports, owner,
                        ownerThread = owner ? owner->thread() : nullptr](const QList<QUuid> &dropped) {
        const auto tell = [trimmed, accepts, dropped] {
            if (*accepts && trimmed)
                trimmed(dropped);
        };
        if (QThread::currentThread() == ownerThread)
            tell();
        else if (owner)
            QMetaObject::invokeMethod(owner, tell, Qt::QueuedConnection);
    };
    // A copy of the document shares every list and text with it (the history alone can reach
    // tens of megabytes); the owner's next edit detaches only what it changes.
    m_writer.write(
        m_path,
        [snapshot = document, reuse = m_textReuse, maxBytes = m_maxBytes, tellTrimmed]() -> Result<QByteArray> {
            auto fit = fitted(snapshot, maxBytes, reuse.get());
            if (!fit)
                return fit.failure();
            if (!fit.value().dropped.isEmpty())
                tellTrimmed(fit.value().dropped);
            return std::move(fit.value().bytes);
        },
        owner,
        [failed, accepts = m_acceptsReports](const QString &reason) {
            if (*accepts && failed)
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

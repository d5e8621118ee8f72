// Session files: the current setup as the bytes of a session file, writing them, opening one and
// making its setup the current one, and the file the window last saved to or opened from.

#include "session/sessionfiles.h"

#include "live/oarfestbroadcast.h"
#include "session/savedsetups.h"
#include "session/sessionstore.h"
#include "session/setupsandbox.h"

#include <QSaveFile>

using namespace Qt::StringLiterals;

SessionFiles::SessionFiles(const SessionStore &store, SessionControl &control)
    : m_store(store), m_control(control)
{
}

Result<QByteArray> SessionFiles::data() const
{
    RaceConfiguration capture = m_store.setups()->configurationSnapshot(m_store.workout().name);
    // A file is not tied to the live event: it opens as a local event elsewhere.
    if (capture.sessionKind == SessionKind::event)
        capture.sessionKind = SessionKind::localEvent;
    SessionFile file;
    file.configuration = std::move(capture);
    auto bytes = file.encoded();
    // Opening refuses a file past this size unread: none is written past it.
    if (bytes && std::size_t(bytes.value().size()) > SessionFile::kMaxBytes)
        return Failure{u"This setup is too large to save as a session file: a session file may hold at most %1 MB."_s.arg(
            double(SessionFile::kMaxBytes) / 1e6)};
    return bytes;
}

Result<void> SessionFiles::save(const QUrl &url)
{
    const auto bytes = data();
    if (!bytes)
        return bytes.failure();
    // Not a file URL: the path is empty and opening the file fails with its own reason.
    const QString path = url.toLocalFile();

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Failure{file.errorString()};
    if (file.write(bytes.value()) != bytes.value().size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return Failure{why};
    }
    if (!file.commit())
        return Failure{file.errorString()};

    m_control.editSaved(SavedArea::setup, [&](SavedState &s) { s.sessionFilePath = path; });
    m_control.save();
    return success;
}

Result<void, SessionFileError> SessionFiles::open(const QByteArray &data, const std::optional<QUrl> &url)
{
    if (m_store.busy() || m_store.sandbox()->editing())
        return refusal(SessionFileError::active);

    auto read = SessionFile::read(data);
    if (!read)
        return read.failure();
    RaceConfiguration configuration = read.take().configuration;
    if (configuration.sessionKind == SessionKind::event)
        configuration.sessionKind = SessionKind::localEvent;

    SavedSetups &setups = *m_store.setups();
    setups.storePreviousConfiguration(m_store.workout().name);
    m_store.broadcast().disconnect();
    // An opened setup never shares its id with one of this session's saved setups.
    configuration.id = QUuid::createUuid();
    setups.applyConfiguration(configuration);

    std::optional<QString> path;
    if (url && url->isLocalFile())
        path = url->toLocalFile();
    m_control.editSaved(SavedArea::setup, [&](SavedState &s) {
        s.activeConfigurationId.reset();
        s.resumeSession = true;
        s.sessionFilePath = std::move(path);
    });
    m_control.save();
    return success;
}

std::optional<QUrl> SessionFiles::url() const
{
    if (!m_store.saved().sessionFilePath)
        return std::nullopt;
    return QUrl::fromLocalFile(*m_store.saved().sessionFilePath);
}

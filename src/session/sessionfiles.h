#pragma once

#include "model/sessionfile.h"
#include "platform/result.h"

#include <QByteArray>
#include <QUrl>

#include <optional>

class SessionControl;
class SessionStore;

// The session's setup as a session file: its bytes, writing them, opening a file in place of the
// whole session, and the file the window last saved to or opened from. A plain class, not a
// QObject: the file panels call its verbs and read each outcome from the result, and the file it
// remembers is part of the session document, which the store's setupChanged already covers. The
// store owns it; opening a file replaces the session through the store's own setters.
class SessionFiles final
{
public:
    SessionFiles(const SessionStore &store, SessionControl &control);

    // The current setup as a session file; a live event's setup is written as a local event's.
    // Refused when it is larger than a session file may be, since no window could open it.
    [[nodiscard]] Result<QByteArray> data() const;
    // Writes the current setup to `url` and remembers it as the session's file. A failure says
    // why nothing was written.
    [[nodiscard]] Result<void> save(const QUrl &url);
    // Makes the file's setup the current one, keeping the old one as the previous setup. A
    // failure changes nothing. Its code is one of the format's errors, or absent for bytes the
    // JSON reader refused (its sentence is then the reader's).
    [[nodiscard]] Result<void, SessionFileError> open(const QByteArray &data, const std::optional<QUrl> &url);
    // The file the session was last saved to or opened from; absent when it has none.
    [[nodiscard]] std::optional<QUrl> url() const;

private:
    const SessionStore &m_store; // read through its getters
    SessionControl &m_control;   // what the area changes of what the store keeps
};

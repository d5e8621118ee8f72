#pragma once

#include "session/sessionstatefile.h"

#include <QString>

#include <future>

// A state file read and decoded on a thread of its own while the caller goes on: a launch loads
// its window's views meanwhile, then makes the store from the document. Only the document
// crosses to the caller; no object of the caller's is touched on the reading thread. The caller
// starts it only once it holds the file's lock, as it would before reading the file itself.
class StateFileReadAhead
{
public:
    StateFileReadAhead(QString path, qint64 maxBytes);
    ~StateFileReadAhead(); // waits for a reading no one took
    StateFileReadAhead(const StateFileReadAhead &) = delete;
    StateFileReadAhead &operator=(const StateFileReadAhead &) = delete;

    [[nodiscard]] const QString &path() const { return m_path; }
    [[nodiscard]] qint64 maxBytes() const { return m_maxBytes; }

    // Waits for the reading and hands it over; once only, and none of it is left behind.
    [[nodiscard]] bool taken() const { return !m_reading.valid(); }
    [[nodiscard]] StateFileReading take();

private:
    QString m_path;
    qint64 m_maxBytes;
    std::future<StateFileReading> m_reading;
};

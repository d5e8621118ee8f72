#include "session/statefilereadahead.h"

#include <utility>

StateFileReadAhead::StateFileReadAhead(QString path, qint64 maxBytes)
    : m_path(std::move(path))
    , m_maxBytes(maxBytes)
    // On a thread of its own; where none can be started now, the reading waits for take() and
    // runs there, as the store's own read would.
    , m_reading(std::async(std::launch::async | std::launch::deferred, &SessionStateFile::load, m_path, m_maxBytes))
{
}

// A future from std::async waits for its thread as it goes.
StateFileReadAhead::~StateFileReadAhead() = default;

StateFileReading StateFileReadAhead::take()
{
    return m_reading.get();
}

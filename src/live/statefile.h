#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Writes the broadcast's state and archive files whole and atomically: the bytes go to a new
// file in the same folder, which then takes the target's name in one rename, so a reader finds
// either the old file whole or the new one whole. The data is not forced to the disk first:
// the state file is rewritten about once a second during a race, on the main thread, and a
// forced flush there costs several times the write itself.
// Gives nothing on success, else the reason as one sentence.
[[nodiscard]] std::optional<QString> writeFileAtomically(const QString &path, const QByteArray &bytes);

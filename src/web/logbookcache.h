#pragma once

#include "platform/result.h"
#include "web/logbookrecords.h"

#include <QList>
#include <QSet>
#include <QString>

#include <cstdint>

// The Logbook cache file: one JSON array of accounts, tokens never among them. Every window's
// store shares it, so a write first re-reads the file and merges it with what this store last
// saw there (a three-way merge): accounts another window connected meanwhile are kept, accounts
// another window disconnected stay gone, and of an account both hold, the copy refreshed later
// wins. Without the merge the last window to write would drop the others' accounts.
class LogbookCache
{
public:
    static constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

    explicit LogbookCache(QString path);

    [[nodiscard]] const QString &path() const { return m_path; }

    // The file's accounts; empty when it is missing, unreadable or not a list of accounts.
    [[nodiscard]] QList<LogbookAccount> load();

    // Merges `accounts` with the file as it is now and writes the outcome whole and atomically.
    // Answers the list that was written (this store's accounts in their order, then the ones
    // only the file had); on a failure nothing was written.
    [[nodiscard]] Result<QList<LogbookAccount>> save(const QList<LogbookAccount> &accounts);

    // The account was connected in this window just now: the next save keeps it even when another
    // window had disconnected an earlier connection of the same user.
    void noteConnected(std::int64_t id) { m_seen.remove(id); }

private:
    [[nodiscard]] static Result<QList<LogbookAccount>> read(const QString &path);

    QString m_path;
    QSet<std::int64_t> m_seen; // the ids the file held when this store last read or wrote it
};

#include "web/logbookcache.h"

#include "platform/atomicfile.h"
#include "platform/json.h"

#include <QHash>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

QSet<std::int64_t> idsOf(const QList<LogbookAccount> &accounts)
{
    QSet<std::int64_t> ids;
    for (const LogbookAccount &account : accounts)
        ids.insert(account.id());
    return ids;
}

// The copy refreshed later; ours when neither is later.
const LogbookAccount &newer(const LogbookAccount &ours, const LogbookAccount &theirs)
{
    return theirs.refreshed.value_or(-1e300) > ours.refreshed.value_or(-1e300) ? theirs : ours;
}

} // namespace

LogbookCache::LogbookCache(QString path) : m_path(std::move(path)) {}

Result<QList<LogbookAccount>> LogbookCache::read(const QString &path)
{
    auto bytes = AtomicFile::read(path, kMaxBytes);
    if (!bytes)
        return Failure{bytes.error()};
    return json::decode<QList<LogbookAccount>>(bytes.value(), std::size_t(kMaxBytes));
}

QList<LogbookAccount> LogbookCache::load()
{
    auto accounts = read(m_path);
    if (!accounts)
        return {};
    m_seen = idsOf(accounts.value());
    return accounts.take();
}

Result<QList<LogbookAccount>> LogbookCache::save(const QList<LogbookAccount> &accounts)
{
    QList<LogbookAccount> merged;
    auto onDisk = read(m_path);
    if (!onDisk) {
        // A missing or spoilt file says nothing about other windows: ours is the whole list.
        merged = accounts;
    } else {
        const QList<LogbookAccount> &theirs = onDisk.value();
        QHash<std::int64_t, qsizetype> theirIndex;
        for (qsizetype i = 0; i < theirs.size(); ++i)
            theirIndex.insert(theirs.at(i).id(), i);
        const QSet<std::int64_t> ours = idsOf(accounts);
        for (const LogbookAccount &account : accounts) {
            const auto found = theirIndex.constFind(account.id());
            if (found != theirIndex.cend())
                merged.append(newer(account, theirs.at(*found)));
            else if (!m_seen.contains(account.id()))
                merged.append(account); // connected here since we last looked
            // else: another window disconnected it
        }
        for (const LogbookAccount &account : theirs) {
            if (!ours.contains(account.id()) && !m_seen.contains(account.id()))
                merged.append(account); // connected in another window
            // an id we saw there and no longer hold was disconnected here
        }
    }

    auto bytes = json::encode(merged);
    if (!bytes)
        return Failure{bytes.error()};
    if (auto written = AtomicFile::write(m_path, bytes.value()); !written)
        return Failure{written.error()};
    m_seen = idsOf(merged);
    return merged;
}

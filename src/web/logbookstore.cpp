/*
 * Keeps the connected accounts in memory, fills them from the Logbook service and writes them back
 * to the cache. Connecting and refreshing follow the same path: take the busy flag, clear the
 * error, wait on the secret store and the service, change a copy of the list, hand it to
 * setAccounts() and finish with save(). Each operation takes a guard before its first wait and
 * looks at it after every wait on those two, because the store may be gone by then and no member
 * may be touched. The setters signal only a real change, so they can be called freely.
 */
#include "web/logbookstore.h"

#include "platform/clock.h"
#include "platform/httptransport.h"
#include "platform/secretstore.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kReconnect = u"Reconnect this Concept2 account to refresh its history."_s;

// A stored token that is not text is as good as none.
std::optional<QString> tokenText(const std::optional<QByteArray> &secret)
{
    if (!secret || secret->isEmpty())
        return std::nullopt;
    // The decoder records bad bytes while the text is being converted, so hasError() means
    // something only after the conversion to QString on the next line.
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(*secret);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

LogbookStore::LogbookStore(HttpTransport &transport, SecretStore &secrets, Clock &clock, QString cachePath,
                           QUrl apiBase, QObject *parent)
    : QObject(parent)
    , m_secrets(secrets)
    , m_clock(clock)
    , m_api(transport, std::move(apiBase))
    , m_cache(std::move(cachePath))
    , m_closing(std::make_shared<HttpCancellation>())
{
    // Assigned directly, not through setAccounts(): nothing can be connected to the signal during
    // construction.
    m_accounts = m_cache.load();
}

LogbookStore::~LogbookStore()
{
    // Cancelling resumes the waiting operations inside this destructor; they must find the
    // store gone already.
    m_tasks.close();
    m_closing->cancel();
}

void LogbookStore::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void LogbookStore::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void LogbookStore::setAccounts(QList<LogbookAccount> accounts)
{
    if (m_accounts == accounts)
        return;
    m_accounts = std::move(accounts);
    Q_EMIT accountsChanged();
}

// The merged list the cache returns replaces the one in memory, so accounts may appear or change
// here. When the write fails, the list in memory stays as it was and the caller decides how to
// word the error.
Result<void> LogbookStore::save()
{
    auto merged = m_cache.save(m_accounts);
    if (!merged)
        return Failure{merged.error()};
    setAccounts(merged.take());
    return success;
}

// The shared way out of connectAccount(), and always false. The error is set before busy drops, so
// a listener woken by busyChanged already finds the reason.
QCoro::Task<bool> LogbookStore::failConnect(const QString &error)
{
    setError(error);
    setBusy(false);
    co_return false;
}

QCoro::Task<bool> LogbookStore::connectAccount(QString token)
{
    if (m_busy)
        co_return false;
    const auto guard = m_tasks.guard();
    setBusy(true);
    // Clearing first also makes a repeated failure visible: setError() stays silent when the text
    // is unchanged, so the same message twice in a row would otherwise signal once.
    setError({});

    const QString trimmed = token.trimmed();
    if (trimmed.isEmpty())
        co_return co_await failConnect(u"Enter your Concept2 API token."_s);

    // The profile comes first because its id names both the secret and the account. Nothing is
    // stored until the profile and the results have both arrived, so a refused token leaves no
    // trace.
    auto user = co_await m_api.user(trimmed, m_closing);
    if (!guard)
        co_return false;
    if (!user)
        co_return co_await failConnect(user.error());

    auto results = co_await m_api.results(trimmed, m_closing);
    if (!guard)
        co_return false;
    if (!results)
        co_return co_await failConnect(results.error());

    const LogbookUser profile = user.value().data;
    // The token is written before the account joins the list. If this fails, the list and the
    // cache are still untouched.
    const auto kept = co_await m_secrets.write(kCredentialService, QString::number(profile.id), trimmed.toUtf8());
    if (!guard)
        co_return false;
    if (!kept)
        co_return co_await failConnect(u"Could not save the token to Keychain ("_s + QString::number(kept.status)
                                       + u")."_s);

    QList<LogbookAccount> accounts = m_accounts;
    // Dropping the old entry before appending keeps ids unique: with accounts 5 and 7, connecting
    // 5 again gives 7, 5.
    accounts.removeIf([&](const LogbookAccount &a) { return a.id() == profile.id; });
    accounts.append(LogbookAccount{profile, results.take(), m_clock.now()});
    m_cache.noteConnected(profile.id);
    setAccounts(std::move(accounts));

    if (auto saved = save(); !saved)
        co_return co_await failConnect(saved.error());
    setBusy(false);
    co_return true;
}

QCoro::Task<void> LogbookStore::refresh()
{
    if (m_busy)
        co_return;
    const auto guard = m_tasks.guard();
    setBusy(true);
    setError({});
    QStringList problems;

    // Nothing else changes the list while busy, so the positions stay valid across the waits.
    const qsizetype count = m_accounts.size();
    for (qsizetype i = 0; i < count; ++i) {
        const LogbookUser user = m_accounts.at(i).user;
        const auto secret = co_await m_secrets.read(kCredentialService, QString::number(user.id), true);
        if (!guard)
            co_return;
        // A missing, empty or undecodable token costs this account one line in the error; the loop
        // goes on with the next account.
        const auto token = tokenText(secret);
        if (!token) {
            problems.append(user.username + u": "_s + kReconnect);
            continue;
        }
        auto results = co_await m_api.results(*token, m_closing);
        if (!guard)
            co_return;
        if (!results) {
            problems.append(user.username + u": "_s + results.error());
            continue;
        }
        // A changed copy goes through setAccounts(), which compares it with the current list.
        // Editing m_accounts in place would leave nothing to compare and no signal. Each account
        // is published as soon as its results arrive, before the next one is read.
        QList<LogbookAccount> accounts = m_accounts;
        accounts[i].results = results.take();
        accounts[i].refreshed = m_clock.now();
        setAccounts(std::move(accounts));
    }

    // One write after the loop covers all accounts, and it runs even when some or all of them
    // failed.
    if (auto saved = save(); !saved)
        problems.append(u"History could not be saved on this device."_s);
    if (!problems.isEmpty())
        setError(problems.join(u'\n'));
    setBusy(false);
}

QCoro::Task<void> LogbookStore::loadChallenges(std::shared_ptr<HttpCancellation> cancellation)
{
    const auto guard = m_tasks.guard();
    // Either the caller's cancellation or the store's end stops the transfer.
    auto stop = std::make_shared<HttpCancellation>();
    if (cancellation)
        connect(cancellation.get(), &HttpCancellation::cancelled, stop.get(), &HttpCancellation::cancel);
    connect(m_closing.get(), &HttpCancellation::cancelled, stop.get(), &HttpCancellation::cancel);
    // A cancellation that happened before the connect above sends no further signal to it, so that
    // state is carried over by hand.
    if ((cancellation && cancellation->isCancelled()))
        stop->cancel();

    // Keyed by id(), so a challenge that turns up on two pages is kept once, in its later form.
    QHash<QString, LogbookChallenge> byId;
    for (int page = 1;; ++page) {
        auto answer = co_await m_api.challengesPage(page, stop);
        if (!guard)
            co_return;
        if (!answer) {
            setError(u"Could not load Concept2 challenges. "_s + answer.error());
            co_return;
        }
        // Checked before the page is used. Any failure drops the pages gathered so far and leaves
        // the previous challenges in place.
        if (auto refusal = LogbookApi::pageCountRefusal(answer.value().totalPages)) {
            setError(u"Could not load Concept2 challenges. "_s + *refusal);
            co_return;
        }
        for (LogbookChallenge &challenge : answer.value().data) {
            // A challenge that names no activity is kept; one that does must contain "row" in any
            // case, so "Indoor Rowing" passes and "Cycling" does not.
            if (challenge.activity && !challenge.activity->contains(u"row"_s, Qt::CaseInsensitive))
                continue;
            byId.insert(challenge.id(), std::move(challenge));
        }
        if (!LogbookApi::hasPageAfter(page, answer.value().totalPages))
            break;
    }

    QList<LogbookChallenge> challenges;
    challenges.reserve(byId.size());
    for (auto it = byId.cbegin(); it != byId.cend(); ++it)
        challenges.append(it.value());
    // Year-first dates sort as plain text: "2024-11-01" is greater than "2024-09-15" and so comes
    // first.
    std::stable_sort(challenges.begin(), challenges.end(),
                     [](const LogbookChallenge &a, const LogbookChallenge &b) { return b.start < a.start; });
    if (challenges != m_challenges) {
        m_challenges = std::move(challenges);
        Q_EMIT challengesChanged();
    }
}

void LogbookStore::removeAccount(std::int64_t userId)
{
    if (m_busy)
        return;
    // Started first: the secret store runs its jobs in order, so a later connect's write of
    // the same item lands after this removal.
    TaskScope::start(m_secrets.remove(kCredentialService, QString::number(userId)));
    QList<LogbookAccount> accounts = m_accounts;
    accounts.removeIf([&](const LogbookAccount &a) { return a.id() == userId; });
    setAccounts(std::move(accounts));
    if (auto saved = save(); !saved)
        setError(u"The account was disconnected, but its cached history could not be removed."_s);
}

std::int64_t LogbookStore::metres(const QList<LogbookResult> &results, const QString &firstDay, const QString &lastDay)
{
    std::int64_t total = 0;
    for (const LogbookResult &result : results) {
        if (!result.indoorRowing())
            continue;
        // Cutting the time off keeps the last day included: "2024-03-05 07:12:00" as a whole is
        // greater than "2024-03-05" and would be left out. The addition sits last in the condition
        // below, so a day outside the range never changes the total.
        const QStringView day = QStringView(result.date).left(10);
        // Distances come from outside: a sum past the largest number stays there.
        if (day.compare(firstDay) >= 0 && day.compare(lastDay) <= 0 && __builtin_add_overflow(total, result.distance, &total))
            total = result.distance < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    return total;
}

#pragma once

#include "platform/apppaths.h"
#include "platform/taskscope.h"
#include "web/logbookapi.h"
#include "web/logbookcache.h"
#include "web/logbookrecords.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoroTask>

#include <cstdint>
#include <memory>

class Clock;
class HttpCancellation;
class HttpTransport;
class Preferences;
class SecretStore;

// The rowers' connected Concept2 Logbook accounts with all their results, and the current list
// of rowing challenges. One per window; each reads the shared cache file when it is built.
// Tokens live in the secret store only (service kCredentialService, account = the user id in
// decimal) and in memory only while one operation uses them; the cache never holds one.
//
// Connect and refresh make the store busy and refuse to overlap; removing an account waits for
// neither to run. Loading challenges runs beside either and touches only the challenges and,
// when it fails, the error.
class LogbookStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each window builds its own Logbook store.")
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged FINAL) // empty: nothing to show
    Q_PROPERTY(int accountCount READ accountCount NOTIFY accountsChanged FINAL)

public:
    static inline const QString kCredentialService = QStringLiteral("com.tidewing.concept2");

    LogbookStore(HttpTransport &transport, SecretStore &secrets, Clock &clock,
                 QString cachePath = AppPaths::file(QStringLiteral("logbook.json")),
                 QUrl apiBase = LogbookApi::defaultBase(), QObject *parent = nullptr);
    ~LogbookStore() override;

    [[nodiscard]] const QList<LogbookAccount> &accounts() const { return m_accounts; }
    [[nodiscard]] int accountCount() const { return int(m_accounts.size()); }
    [[nodiscard]] const QList<LogbookChallenge> &challenges() const { return m_challenges; } // newest start first
    [[nodiscard]] Clock &clock() const { return m_clock; } // the window's time, for the sheet's periods
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] QString error() const { return m_error; } // lines joined by a line feed

    // The application's user defaults, where the totals sheet keeps the club's name and goal for
    // every window; null: the sheet keeps them only while it is shown.
    [[nodiscard]] Preferences *preferences() const { return m_preferences; }
    void setPreferences(Preferences *preferences) { m_preferences = preferences; }

    // Reads the token's profile and results, keeps the token and appends the account (a user
    // connected before moves to the end with the new profile and results). True only once the
    // account is in the list and the cache is written. False at once while busy.
    [[nodiscard]] QCoro::Task<bool> connectAccount(QString token);
    // Re-reads the results of every account, one after another; a failing account keeps its old
    // results and adds a line to the error. Nothing while busy.
    [[nodiscard]] QCoro::Task<void> refresh();
    // Reads the rowing challenges; cancelling ends the transfer and counts as a failure.
    [[nodiscard]] QCoro::Task<void> loadChallenges(std::shared_ptr<HttpCancellation> cancellation = {});
    // Forgets the account and its token. Nothing while busy.
    void removeAccount(std::int64_t userId);

    // Metres of the indoor-rowing results whose day (the date's first ten characters) lies from
    // `firstDay` to `lastDay`, both "yyyy-MM-dd" and included.
    [[nodiscard]] static std::int64_t metres(const QList<LogbookResult> &results, const QString &firstDay,
                                             const QString &lastDay);

Q_SIGNALS:
    void accountsChanged();
    void challengesChanged();
    void busyChanged();
    void errorChanged();

private:
    void setBusy(bool busy);
    void setError(const QString &error);
    void setAccounts(QList<LogbookAccount> accounts);
    // Writes the cache, taking in what other windows wrote meanwhile.
    [[nodiscard]] Result<void> save();
    [[nodiscard]] QCoro::Task<bool> failConnect(const QString &error);

    SecretStore &m_secrets;
    Clock &m_clock;
    Preferences *m_preferences = nullptr;
    LogbookApi m_api;
    LogbookCache m_cache;
    QList<LogbookAccount> m_accounts;
    QList<LogbookChallenge> m_challenges;
    bool m_busy = false;
    QString m_error;
    // Aborts this store's transfers when it goes, so no reply waits on a window that closed.
    std::shared_ptr<HttpCancellation> m_closing;
    TaskScope m_tasks; // last: ends first
};

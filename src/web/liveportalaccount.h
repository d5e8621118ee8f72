#pragma once

#include "web/navigationpolicy.h"
#include "web/portalsite.h"
#include "web/portaltypes.h"

#include "model/workoutplan.h"
#include "platform/result.h"
#include "platform/taskscope.h"

#include <QByteArray>
#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtQmlIntegration/qqmlintegration.h>

#include <QCoroTask>

#include <memory>
#include <optional>

class HttpTransport;
class SessionStore;

// Why broadcast creation refused, where a screen words it its own way.
enum class CreateBroadcastFailure {
    nameTooLong, // longer than the 80 characters a connection code carries for an event name
    abandoned,   // the session or the account went away meanwhile: nothing was bound, nothing to show
};

// What an account client works with; every absent one is the application's own.
struct LivePortalAccountServices
{
    HttpTransport *transport = nullptr; // default: a transport of its own
    std::optional<PortalSite> site;     // default: the build's live service
};

// The client of the operator's account on the live service. The operator signs in on the
// service's own pages in an embedded browser; the page mirrors that browser's cookies here, and
// the client calls the service's JSON API with the ones that belong to the service's host.
//
// Every screen that needs the account owns one; all of them share the sign-in through the
// browser profile's one cookie store, and each refreshes itself when the cookies change. The
// client keeps no file, setting or secret of its own: the cookies and the last connection code
// it made live only in memory. A connection code holds an event's publisher key and is never
// logged.
//
// Everything runs on the main thread. Requests refuse redirects, carry a 20 s time-out and no
// cookie jar; their answers are read with a size cap.
class LivePortalAccount : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's model owns its account client.")
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged FINAL)
    Q_PROPERTY(bool checkedAccount READ checkedAccount NOTIFY checkedAccountChanged FINAL)
    Q_PROPERTY(bool checkingAccount READ checkingAccount NOTIFY checkingAccountChanged FINAL)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged FINAL) // empty: nothing to show

public:
    using Services = LivePortalAccountServices;

    // Makes no request; starts signed out and unchecked whatever cookies arrive later.
    explicit LivePortalAccount(Services services = {}, QObject *parent = nullptr);
    ~LivePortalAccount() override;

    [[nodiscard]] const PortalSite &site() const { return m_site; }

    // Published state.
    [[nodiscard]] bool signedIn() const { return m_signedIn; }
    [[nodiscard]] bool checkedAccount() const { return m_checkedAccount; }
    [[nodiscard]] bool checkingAccount() const { return m_checkingAccount; }
    [[nodiscard]] const QList<PortalClub> &clubs() const { return m_clubs; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }
    void setError(const std::optional<QString> &error); // owners clear it before opening a page

    // The idempotency key of broadcast creation ("session-" and a lower-case UUID) and the code
    // of the event that creation made or found. An owner starting a new session sets a fresh
    // slug and clears the code, so the next creation makes a new event.
    [[nodiscard]] const QString &creationSlug() const { return m_creationSlug; }
    [[nodiscard]] const std::optional<QString> &createdCode() const { return m_createdCode; }
    // "server/eventId" of the event the cached code names; empty without a readable code. The
    // one event a session bound elsewhere may still be bound to.
    [[nodiscard]] QString createdTarget() const;
    void setCreationSlug(const QString &slug);
    void setCreatedCode(const std::optional<QString> &code);
    [[nodiscard]] static QString newCreationSlug();

    // --- The sign-in page ---------------------------------------------------------------------
    // The embedded browser shows the page last asked for; pageRequested tells a page already
    // on screen to load it (with a 60 s time-out).
    [[nodiscard]] const std::optional<QUrl> &requestedPage() const { return m_requestedPage; }
    // The page the browser last loaded since that request, wherever the operator went from the
    // page asked for; none until one has loaded.
    [[nodiscard]] const std::optional<QUrl> &loadedPage() const { return m_loadedPage; }
    // Where a browser made for this account starts: the page last loaded, kept for the life of
    // the account, else the page asked for.
    [[nodiscard]] std::optional<QUrl> startPage() const { return m_loadedPage ? m_loadedPage : m_requestedPage; }
    // Clears `error` and asks for the service's sign-in page, which returns to "/manage".
    Q_INVOKABLE void signIn();
    // Asks for one of the service's own pages (the account menu's tiles).
    void loadPage(const QUrl &url);
    [[nodiscard]] NavigationDecision decideNavigation(const QUrl &url) const;
    // A page finished loading: it is the loaded page; the return to "/manage" on the service's
    // host refreshes.
    void pageFinished(const QUrl &url);
    // A page could not start loading: its description becomes `error`.
    void pageFailed(const QString &description);
    // Asks the page on screen to stop loading (leaving the sign-in page).
    void stopLoading();

    // --- The mirrored cookie store ------------------------------------------------------------
    // Each change refreshes the account, as a sign-in or sign-out in any browser may be behind it.
    void setCookies(const QList<QNetworkCookie> &cookies);
    void addCookie(const QNetworkCookie &cookie);
    void removeCookie(const QNetworkCookie &cookie);
    // The store as it is when the account is made: no refresh, as its owner refreshes it once it
    // is shown.
    void adoptCookies(const QList<QNetworkCookie> &cookies);
    [[nodiscard]] const QList<QNetworkCookie> &cookies() const { return m_cookies; }

    // --- Requests -----------------------------------------------------------------------------
    // Reads the clubs, which tells whether the sign-in holds. Never fails: a failure becomes
    // `error`. Asked for while one runs, it returns at once and changes nothing.
    [[nodiscard]] QCoro::Task<void> refresh();

    // The one HTTP primitive: GET `path` (appended to the base URL), or POST the JSON `body`.
    // Gives the answer's bytes, a JSON object or array, for any 2xx status. A 401 signs the
    // account out. A failure's sentence is the service's "error" text where it gave one.
    [[nodiscard]] QCoro::Task<Result<QByteArray>> request(QString path, std::optional<QByteArray> body = std::nullopt);

    // --- The account API ----------------------------------------------------------------------
    [[nodiscard]] QCoro::Task<Result<QList<PortalSession>>> sessions();
    [[nodiscard]] QCoro::Task<Result<QString>> connectionCode(PortalSession session);
    // Creates the event for a new live session, or finds the one an earlier call with the same
    // slug made, and gives its connection code. Once a code is cached every call gives it at
    // once, whatever its inputs, until the owner clears it with a fresh slug.
    [[nodiscard]] QCoro::Task<Result<QString, CreateBroadcastFailure>> createBroadcast(BroadcastRequest broadcast);
    // Takes a session live: creates its event under the session's name and setup (or finds
    // again the one this account made) and binds the session to it, keeping the session's own
    // setup. A session bound to another event is refused before anything is created, so no
    // attempt leaves an event behind on the service.
    [[nodiscard]] QCoro::Task<Result<void, CreateBroadcastFailure>>
    createEventAndBind(QPointer<SessionStore> store, QString clubId, QString visibility);
    [[nodiscard]] QCoro::Task<Result<QList<WorkoutPlan>>> workoutPlans();
    [[nodiscard]] QCoro::Task<Result<void>> savePlan(WorkoutPlan plan);
    [[nodiscard]] QCoro::Task<Result<void>> deletePlan(QUuid id);

Q_SIGNALS:
    void signedInChanged();
    void checkedAccountChanged();
    void checkingAccountChanged();
    void clubsChanged();
    void errorChanged();
    void pageRequested(const QUrl &url);
    void stopRequested();

private:
    void setSignedIn(bool signedIn);
    void setCheckedAccount(bool checked);
    void setCheckingAccount(bool checking);
    void setClubs(QList<PortalClub> clubs);
    void cookiesChanged();
    [[nodiscard]] QByteArray cookieHeader() const;
    // The publisher key of an event; `failure` is the sentence for an answer without one.
    [[nodiscard]] QCoro::Task<Result<QString>> fetchToken(QString eventId, QString failure);
    // The connection code of an event; empty when the code reader would refuse it.
    [[nodiscard]] std::optional<QString> makeCode(const QString &eventId, const QString &token,
                                                  const QString &eventName, const QString &club) const;

    PortalSite m_site;
    std::unique_ptr<HttpTransport> m_ownTransport;
    HttpTransport *m_transport = nullptr;

    bool m_signedIn = false;
    bool m_checkedAccount = false;
    bool m_checkingAccount = false;
    QList<PortalClub> m_clubs;
    std::optional<QString> m_error;

    QString m_creationSlug;
    std::optional<QString> m_createdCode;

    std::optional<QUrl> m_requestedPage;
    std::optional<QUrl> m_loadedPage;
    QList<QNetworkCookie> m_cookies;

    // Last: ends first, so no coroutine resumed by the transport's end touches the account.
    TaskScope m_tasks;
};

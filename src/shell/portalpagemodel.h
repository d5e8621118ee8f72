#pragma once

#include "web/liveportalaccount.h"
#include "web/navigationpolicy.h"
#include "shell/windowmodel.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

// What the operator reads when the browser engine could not load a page of the live service:
// what went wrong and what to do, in place of the engine's own code ("net::ERR_…") for it.
// `errorDomain` and `errorCode` are the engine's (QWebEngineLoadingInfo).
[[nodiscard]] QString pageFailureText(int errorDomain, int errorCode);

// The embedded page that shows the live service's sign-in and its own pages for one account
// client: every navigation, redirect and sub-frame goes through the account's policy, and a page
// asking for a window of its own never gets one (a request nobody opens is dropped); a finished
// or failed load is reported to the account; the page the account asks for is loaded, and
// abandoned with an error after 60 s.
class PortalPageModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LivePortalAccount *account READ account WRITE setAccount NOTIFY accountChanged FINAL)
    // Where the view starts: the account's page last loaded, else the page it asked for. A view
    // made again, its sheet shown again, shows the page it was left on.
    Q_PROPERTY(QUrl startPage READ startPage NOTIFY accountChanged FINAL)
    // The last load failed and nothing has loaded since: the view shows no page, the account's
    // error says why.
    Q_PROPERTY(bool failed READ failed NOTIFY failedChanged FINAL)

public:
    static constexpr int kPageTimeoutMs = 60'000;

    explicit PortalPageModel(QObject *parent = nullptr);

    [[nodiscard]] LivePortalAccount *account() const { return m_account; }
    void setAccount(LivePortalAccount *account);
    [[nodiscard]] QUrl startPage() const;
    [[nodiscard]] bool failed() const { return m_failed; }

    // Accepts or rejects the engine's navigation request (a WebEngineNavigationRequest, reached
    // through its meta-object: the program does not link the engine); a refused one is not
    // loaded anywhere.
    Q_INVOKABLE void decide(QObject *request);
    // The engine's load status (started, stopped, succeeded, failed), for the page's URL, with the
    // failure's domain and code.
    Q_INVOKABLE void loadingChanged(int status, const QUrl &url, int errorDomain, int errorCode);

Q_SIGNALS:
    void accountChanged();
    void failedChanged();
    void loadRequested(const QUrl &url);
    void stopRequested();

private:
    void pageTimedOut();
    void setFailed(bool failed);

    QPointer<LivePortalAccount> m_account;
    QList<QMetaObject::Connection> m_connections;
    QTimer m_timeout;
    bool m_failed = false;
};

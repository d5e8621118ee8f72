#pragma once

#include "web/liveportalaccount.h"

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// The application's one embedded browser profile for the live service, and the mirror of its
// cookie store. Every screen's account client is attached here: it starts with the cookies the
// store holds and hears of every cookie added or removed afterwards, so a sign-in in any page
// reaches every account. It also names the service and the transport the account clients use.
//
// The profile is persistent and named, so a sign-in outlives the program. It is made on first
// use, and the browser engine with its helper processes starts with it: the first page shown,
// or readKeptSignIn() once the first window is on screen and an earlier run left cookies to read.
class PortalBrowser : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes one portal browser and hands it out through each window's context.")
    // The engine's profile (a WebEngineProfile), typed as an object: the program does not link the
    // engine. Null when the engine could not be opened; a page is then refused with
    // `engineError`. Reading either starts the engine.
    Q_PROPERTY(QObject *profile READ profile CONSTANT FINAL)
    Q_PROPERTY(QString engineError READ engineError CONSTANT FINAL)

public:
    // `storageFolder` empty: the platform's folder for the application's data.
    explicit PortalBrowser(LivePortalAccount::Services services = {}, QString storageFolder = {},
                           QObject *parent = nullptr);
    ~PortalBrowser() override;

    [[nodiscard]] const LivePortalAccount::Services &services() const { return m_services; }
    // For a test that points the screens it is about to make at a local service.
    void setServices(LivePortalAccount::Services services) { m_services = std::move(services); }
    [[nodiscard]] QObject *profile();
    // Why the engine could not be opened; empty when it was.
    [[nodiscard]] QString engineError();
    // For a test of a broken installation: the engine is opened from `library` (a path without
    // the platform's suffix) instead of the installed one.
    void setEngineLibrary(const QString &library) { m_engineLibrary = library; }
    // Whether the profile (and with it the browser engine) has been made.
    [[nodiscard]] bool started() const { return m_profile != nullptr; }

    // The folder the profile keeps its cookies and site data in.
    [[nodiscard]] QString storageFolder() const;
    // Whether an earlier run left a cookie store there: without one there is no sign-in to keep.
    [[nodiscard]] bool hasKeptCookies() const;
    // Makes the profile when an earlier run left cookies, so a kept sign-in reaches the account
    // clients without a page shown; otherwise the engine waits for the first page.
    void readKeptSignIn();

    // Mirrors the cookie store into `account` for as long as the account lives.
    void attach(LivePortalAccount *account);

    [[nodiscard]] const QList<QNetworkCookie> &cookies() const { return m_cookies; }

private:
    void cookieAdded(const QNetworkCookie &cookie);
    void cookieRemoved(const QNetworkCookie &cookie);

    LivePortalAccount::Services m_services;
    QString m_storageFolder;
    QObject *m_profile = nullptr; // a child, made on first use
    QString m_engineError;        // why it could not be made
    QString m_engineLibrary;      // empty: the installed engine
    QList<QNetworkCookie> m_cookies;
    QList<QPointer<LivePortalAccount>> m_accounts;
};

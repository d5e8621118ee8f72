#pragma once

#include "web/liveportalaccount.h"
#include "web/portalbrowser.h"
#include "account/resultslinksmodel.h"
#include "shell/windowmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QQuickWindow>
#include <QtQmlIntegration/qqmlintegration.h>

// The account button in a window's header and in the session chooser: the account's status at
// a glance, its popover with the refresh and sign-in buttons and four tiles, the portal sheet
// that shows the service's pages, and the Results sheet. Each menu owns its account client.
class AccountMenuModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PortalBrowser *portal READ portal WRITE setPortal NOTIFY accountChanged FINAL)
    Q_PROPERTY(LivePortalAccount *account READ account NOTIFY accountChanged FINAL)
    Q_PROPERTY(ResultsLinksModel *results READ results NOTIFY resultsChanged FINAL)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString helpText READ helpText NOTIFY statusChanged FINAL)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY statusChanged FINAL)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY statusChanged FINAL)
    Q_PROPERTY(bool menuOpen READ menuOpen NOTIFY menuOpenChanged FINAL)
    Q_PROPERTY(bool portalOpen READ portalOpen NOTIFY portalOpenChanged FINAL)
    Q_PROPERTY(bool loggingIn READ loggingIn NOTIFY loggingInChanged FINAL)
    Q_PROPERTY(QString portalTitle READ portalTitle NOTIFY portalTitleChanged FINAL)
    Q_PROPERTY(bool resultsOpen READ resultsOpen NOTIFY resultsOpenChanged FINAL)
    // The names under which the window's view state presents this menu's two sheets while they
    // are open: each menu of a window has its own, so presenting one opens that menu's sheet only.
    Q_PROPERTY(QString portalName READ portalName WRITE setPortalName NOTIFY namesChanged FINAL)
    Q_PROPERTY(QString resultsName READ resultsName WRITE setResultsName NOTIFY namesChanged FINAL)

public:
    explicit AccountMenuModel(QObject *parent = nullptr);
    explicit AccountMenuModel(LivePortalAccount::Services services, QObject *parent = nullptr);
    ~AccountMenuModel() override;

    [[nodiscard]] LivePortalAccount *account() const { return m_account; }
    // The portal names the service and mirrors the browser's cookies; set before it is shown.
    [[nodiscard]] PortalBrowser *portal() const { return m_portal; }
    void setPortal(PortalBrowser *portal);
    [[nodiscard]] ResultsLinksModel *results() const { return m_results; }

    // "Checking…", "Offline", "Signed in", "Unavailable" or "Not signed in".
    [[nodiscard]] QString status() const;
    [[nodiscard]] QString helpText() const;       // "Keelwise account · " + status
    [[nodiscard]] QString accessibleName() const; // "Keelwise account, " + status
    [[nodiscard]] bool signedIn() const { return m_account->signedIn(); }
    [[nodiscard]] bool menuOpen() const { return m_menuOpen; }
    [[nodiscard]] bool portalOpen() const { return m_portalOpen; }
    [[nodiscard]] bool loggingIn() const { return m_loggingIn; }
    [[nodiscard]] QString portalTitle() const { return m_portalTitle; }
    [[nodiscard]] bool resultsOpen() const { return m_resultsOpen; }
    [[nodiscard]] QString portalName() const { return m_portalName; }
    void setPortalName(const QString &name);
    [[nodiscard]] QString resultsName() const { return m_resultsName; }
    void setResultsName(const QString &name);

    // Refresh triggers: the menu put on screen, the window becoming active, the refresh button.
    Q_INVOKABLE void shown();
    // The menu put on screen in `window`: one that has yet to draw its first frame checks once
    // that frame is drawn, so a launch shows its window before it sets up the network (the TLS
    // library, the system's proxy); the status reads "Checking…" either way.
    Q_INVOKABLE void shownIn(QQuickWindow *window);
    Q_INVOKABLE void windowActivated();
    Q_INVOKABLE void refreshAccount();

    Q_INVOKABLE void toggleMenu();
    Q_INVOKABLE void signIn();
    // The tiles: "Account", "Sessions", "Clubs" open the service's pages; "Results" the sheet.
    Q_INVOKABLE void openAccountPage();
    Q_INVOKABLE void openSessionsPage();
    Q_INVOKABLE void openClubsPage();
    Q_INVOKABLE void showResults();
    // The portal sheet went away, by "Done" or otherwise: the account is read again.
    Q_INVOKABLE void portalDismissed();
    Q_INVOKABLE void closeResults();

Q_SIGNALS:
    void resultsChanged();
    void accountChanged();
    void statusChanged();
    void menuOpenChanged();
    void portalOpenChanged();
    void loggingInChanged();
    void portalTitleChanged();
    void resultsOpenChanged();
    void namesChanged();

protected:
    // The results links follow the window's broadcast: made anew for each context.
    void refresh() override;
    void followInputs(WindowContext &context) override;

private:
    void makeAccount(LivePortalAccount::Services services);
    void open(const QString &title, const QUrl &url);
    void setMenuOpen(bool open);
    void setPortalOpen(bool open);
    void setLoggingIn(bool loggingIn);
    void setPortalTitle(const QString &title);
    void setResultsOpen(bool open);
    void accountSignedInChanged();
    // With a context, a sheet is open exactly while the window's view state presents its name.
    void followPresented();
    void applyPortalOpen(bool open);
    void setSheetOpen(const QString &name, bool open, void (AccountMenuModel::*apply)(bool));
    void rename(QString &member, const QString &name, bool open, void (AccountMenuModel::*setOpen)(bool));
    void applyResultsOpen(bool open);

    QPointer<PortalBrowser> m_portal;
    LivePortalAccount *m_account = nullptr; // a child
    ResultsLinksModel *m_results = nullptr; // a child, made with the context
    bool m_menuOpen = false;
    bool m_portalOpen = false;
    bool m_loggingIn = false;
    QString m_portalTitle = QStringLiteral("Keelwise");
    bool m_resultsOpen = false;
    QString m_portalName = QStringLiteral("accountPages");
    QString m_resultsName = QStringLiteral("accountResults");
    bool m_awaitingFirstFrame = false; // shown before its window's first frame
};

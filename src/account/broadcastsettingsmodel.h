#pragma once

#include "shell/liveportalaccount.h"
#include "shell/portalbrowser.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

#include "session/sessionstore.h"

// The go-live sheet of a session window. For a session bound to the broadcast's event it shows
// the event, the broadcast's state, the last accepted upload and the spectator link; for any
// other it lets the operator sign in, choose a club and a visibility, and take the session live:
// the event is created (or found again) on the service and the session bound to it. Each
// presentation owns a new model and with it a new account client.
class BroadcastSettingsModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SessionStore *store READ store WRITE setStore NOTIFY storeChanged REQUIRED FINAL)
    Q_PROPERTY(PortalBrowser *portal READ portal WRITE setPortal NOTIFY accountChanged FINAL)
    Q_PROPERTY(LivePortalAccount *account READ account NOTIFY accountChanged FINAL)
    // The status line and the linked event.
    Q_PROPERTY(bool linked READ linked NOTIFY linkChanged FINAL)
    Q_PROPERTY(QString statusText READ statusText NOTIFY linkChanged FINAL)
    Q_PROPERTY(bool publishing READ publishing NOTIFY linkChanged FINAL) // green, with the check mark
    Q_PROPERTY(QString credentialWarning READ credentialWarning NOTIFY linkChanged FINAL)
    Q_PROPERTY(QString eventName READ eventName NOTIFY linkChanged FINAL)
    Q_PROPERTY(QString lastReceivedText READ lastReceivedText NOTIFY linkChanged FINAL) // empty: no line
    Q_PROPERTY(QUrl spectatorUrl READ spectatorUrl NOTIFY linkChanged FINAL)           // empty: no link
    Q_PROPERTY(QUrl portalUrl READ portalUrl NOTIFY linkChanged FINAL)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged FINAL)
    Q_PROPERTY(QString copyTitle READ copyTitle NOTIFY copiedChanged FINAL)
    Q_PROPERTY(QString copySymbol READ copySymbol NOTIFY copiedChanged FINAL)
    // Going live.
    Q_PROPERTY(bool signingIn READ signingIn NOTIFY signingInChanged FINAL)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY clubsChanged FINAL)
    Q_PROPERTY(QStringList clubChoices READ clubChoices NOTIFY clubsChanged FINAL) // "Choose club" first
    Q_PROPERTY(int clubIndex READ clubIndex NOTIFY clubChanged FINAL)
    Q_PROPERTY(bool offersCreateClub READ offersCreateClub NOTIFY clubsChanged FINAL)
    Q_PROPERTY(QStringList visibilityChoices READ visibilityChoices CONSTANT FINAL)
    Q_PROPERTY(int visibilityIndex READ visibilityIndex NOTIFY visibilityChanged FINAL)
    Q_PROPERTY(bool promoting READ promoting NOTIFY promotingChanged FINAL)
    Q_PROPERTY(QString goLiveTitle READ goLiveTitle NOTIFY promotingChanged FINAL)
    Q_PROPERTY(bool canGoLive READ canGoLive NOTIFY canGoLiveChanged FINAL)
    Q_PROPERTY(QString promotionError READ promotionErrorText NOTIFY promotionErrorChanged FINAL)
    Q_PROPERTY(QString accountError READ accountError NOTIFY accountErrorChanged FINAL)

public:
    explicit BroadcastSettingsModel(QObject *parent = nullptr);
    explicit BroadcastSettingsModel(LivePortalAccount::Services services, QObject *parent = nullptr);
    ~BroadcastSettingsModel() override;

    [[nodiscard]] SessionStore *store() const { return m_store; }
    void setStore(SessionStore *store);
    [[nodiscard]] LivePortalAccount *account() const { return m_account; }
    // The portal names the service and mirrors the browser's cookies; set before it is shown.
    [[nodiscard]] PortalBrowser *portal() const { return m_portal; }
    void setPortal(PortalBrowser *portal);

    [[nodiscard]] bool linked() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] bool publishing() const;
    [[nodiscard]] QString credentialWarning() const;
    [[nodiscard]] QString eventName() const;
    [[nodiscard]] QString lastReceivedText() const;
    [[nodiscard]] QUrl spectatorUrl() const;
    [[nodiscard]] QUrl portalUrl() const;
    [[nodiscard]] bool copied() const { return m_copied; }
    [[nodiscard]] QString copyTitle() const;
    [[nodiscard]] QString copySymbol() const;

    [[nodiscard]] bool signingIn() const { return m_signingIn; }
    [[nodiscard]] bool signedIn() const { return m_account->signedIn(); }
    [[nodiscard]] QStringList clubChoices() const;
    [[nodiscard]] int clubIndex() const;
    [[nodiscard]] const QString &clubId() const { return m_clubId; }
    [[nodiscard]] bool offersCreateClub() const;
    [[nodiscard]] QStringList visibilityChoices() const;
    [[nodiscard]] int visibilityIndex() const;
    [[nodiscard]] const QString &visibility() const { return m_visibility; }
    [[nodiscard]] bool promoting() const { return m_promoting; }
    [[nodiscard]] QString goLiveTitle() const;
    [[nodiscard]] bool canGoLive() const;
    [[nodiscard]] const std::optional<QString> &promotionError() const { return m_promotionError; }
    [[nodiscard]] QString promotionErrorText() const { return m_promotionError.value_or(QString()); }
    [[nodiscard]] QString accountError() const { return m_account->errorText(); }

    // The sheet is on screen: an unlinked session reads the account and picks its first club.
    Q_INVOKABLE void shown();
    // "Sign in to Go Live" and "Back".
    Q_INVOKABLE void signIn();
    Q_INVOKABLE void back();
    // "Copy": the spectator link's full text onto the clipboard.
    Q_INVOKABLE void copyLink();
    // The pickers: index 0 of the clubs is "Choose club".
    Q_INVOKABLE void chooseClub(int index);
    Q_INVOKABLE void chooseVisibility(int index);
    // "Go Live": creates or finds the event, then binds the session to it.
    Q_INVOKABLE void goLive();

Q_SIGNALS:
    void storeChanged();
    void accountChanged();
    void linkChanged();
    void copiedChanged();
    void signingInChanged();
    void clubsChanged();
    void clubChanged();
    void visibilityChanged();
    void promotingChanged();
    void canGoLiveChanged();
    void promotionErrorChanged();
    void accountErrorChanged();
    // Once after each successful go-live; the sheet stays open.
    void connected();

private:
    void makeAccount(LivePortalAccount::Services services);
    [[nodiscard]] QCoro::Task<void> showing();
    [[nodiscard]] QCoro::Task<void> promote();
    void setSigningIn(bool signingIn);
    void setClubId(const QString &clubId);
    void chooseFirstClub();
    void setVisibility(const QString &visibility);
    void setPromoting(bool promoting);
    void setPromotionError(const std::optional<QString> &error);

    QPointer<SessionStore> m_store;
    QPointer<PortalBrowser> m_portal;
    LivePortalAccount *m_account = nullptr; // a child
    QList<QMetaObject::Connection> m_storeConnections;
    bool m_copied = false;
    bool m_signingIn = false;
    QString m_clubId;
    QString m_visibility = QStringLiteral("unlisted");
    bool m_promoting = false;
    std::optional<QString> m_promotionError;
    TaskScope m_tasks; // last
};

#pragma once

#include "web/liveportalaccount.h"
#include "web/portalbrowser.h"
#include "shell/windowmodel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

// The go-live sheet of a session window. For a session bound to the broadcast's event it shows
// the event, the broadcast's state, the last accepted upload and the spectator link; for any
// other it lets the operator sign in, choose a club and a visibility, and take the session live:
// the event is created (or found again) on the service and the session bound to it. Each
// presentation owns a new model and with it a new account client, made for its window's portal.
class BroadcastSettingsModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LivePortalAccount *account READ account NOTIFY accountChanged FINAL)
    // The status line and the linked event: one area, told by linkChanged when any of its values
    // moved.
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
    ~BroadcastSettingsModel() override;

    [[nodiscard]] LivePortalAccount *account() const { return m_account; }

    [[nodiscard]] bool linked() const { return m_link.linked; }
    [[nodiscard]] QString statusText() const { return m_link.statusText; }
    [[nodiscard]] bool publishing() const { return m_link.publishing; }
    [[nodiscard]] QString credentialWarning() const { return m_link.credentialWarning; }
    [[nodiscard]] QString eventName() const { return m_link.eventName; }
    [[nodiscard]] QString lastReceivedText() const { return m_link.lastReceivedText; }
    [[nodiscard]] QUrl spectatorUrl() const { return m_link.spectatorUrl; }
    [[nodiscard]] QUrl portalUrl() const { return m_link.portalUrl; }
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

protected:
    // The broadcast's state and the session's setup move the link; the window's portal names the
    // service the account client talks to.
    void followInputs(WindowContext &context) override;
    void refresh() override;

private:
    // What the status line and the linked event show, read together.
    struct Link
    {
        bool linked = false;
        QString statusText;
        bool publishing = false;
        QString credentialWarning;
        QString eventName;
        QString lastReceivedText;
        QUrl spectatorUrl;
        QUrl portalUrl;
        friend bool operator==(const Link &, const Link &) = default;
    };

    [[nodiscard]] Link readLink() const;
    void showLink();
    void makeAccount(PortalBrowser *portal);
    [[nodiscard]] QCoro::Task<void> showing();
    [[nodiscard]] QCoro::Task<void> promote();
    void setSigningIn(bool signingIn);
    void setClubId(const QString &clubId);
    void chooseFirstClub();
    void setVisibility(const QString &visibility);
    void setPromoting(bool promoting);
    void setPromotionError(const std::optional<QString> &error);

    LivePortalAccount *m_account = nullptr; // a child
    Link m_link;
    bool m_copied = false;
    bool m_signingIn = false;
    QString m_clubId;
    QString m_visibility = QStringLiteral("unlisted");
    bool m_promoting = false;
    std::optional<QString> m_promotionError;
    TaskScope m_tasks; // last
};

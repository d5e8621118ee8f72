#pragma once

#include "shell/liveportalaccount.h"
#include "account/onlinesessionsmodel.h"
#include "shell/portalbrowser.h"
#include "account/resultslinksmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

#include "session/sessionstore.h"

// The session chooser, the first screen of every session window: a new group workout or
// competition (finished on the session details page, locally or as a new live event), an
// existing session from the account's online list, a pasted connection code or a session file,
// or the session the window already holds. Each chooser is built anew with its own account
// client; it checks once whether the last session's live event has been closed.
//
// The window reacts to three signals: `continued` (the store's session is ready: put the chooser
// away), `opened` (a new session was prepared and saved as resumable: put the chooser away and
// open its setup) and `closeWindowRequested`; and to `openFileRequested` with its own open
// command, which puts the chooser away once a file has opened.
class SessionChooserModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SessionStore *store READ store WRITE setStore NOTIFY storeChanged REQUIRED FINAL)
    Q_PROPERTY(PortalBrowser *portal READ portal WRITE setPortal NOTIFY accountChanged FINAL)
    Q_PROPERTY(LivePortalAccount *account READ account NOTIFY accountChanged FINAL)
    Q_PROPERTY(Page page READ page NOTIFY pageChanged FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged FINAL) // empty: none
    // The choices page.
    Q_PROPERTY(bool showsContinue READ showsContinue NOTIFY continueChanged FINAL)
    Q_PROPERTY(QString continueTitle READ continueTitle NOTIFY continueChanged FINAL)
    Q_PROPERTY(bool checkingLast READ checkingLast NOTIFY continueChanged FINAL)
    // The session details page.
    Q_PROPERTY(QString detailsTitle READ detailsTitle NOTIFY detailsChanged FINAL)
    Q_PROPERTY(QString sessionName READ sessionName NOTIFY detailsChanged FINAL)
    Q_PROPERTY(bool wantsLive READ wantsLive NOTIFY detailsChanged FINAL)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY accountStateChanged FINAL)
    Q_PROPERTY(QStringList clubChoices READ clubChoices NOTIFY accountStateChanged FINAL) // "Choose club" first
    Q_PROPERTY(bool showsNoClubNotice READ showsNoClubNotice NOTIFY accountStateChanged FINAL)
    Q_PROPERTY(int clubIndex READ clubIndex NOTIFY detailsChanged FINAL)
    Q_PROPERTY(QStringList visibilityChoices READ visibilityChoices CONSTANT FINAL)
    Q_PROPERTY(int visibilityIndex READ visibilityIndex NOTIFY detailsChanged FINAL)
    Q_PROPERTY(QString accountError READ accountError NOTIFY accountStateChanged FINAL)
    // The existing-session pages.
    Q_PROPERTY(OnlineSessionsModel *sessions READ sessions CONSTANT FINAL)
    Q_PROPERTY(bool fetchingSessions READ fetchingSessions NOTIFY fetchingSessionsChanged FINAL)
    Q_PROPERTY(bool showsNoSessions READ showsNoSessions NOTIFY fetchingSessionsChanged FINAL)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged FINAL)
    // The footer.
    Q_PROPERTY(QString backHelp READ backHelp NOTIFY pageChanged FINAL) // empty: "Close Window" instead
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY footerChanged FINAL)
    Q_PROPERTY(QString createTitle READ createTitle NOTIFY footerChanged FINAL)
    Q_PROPERTY(bool canOpenCode READ canOpenCode NOTIFY footerChanged FINAL)
    Q_PROPERTY(QString openTitle READ openTitle NOTIFY footerChanged FINAL)
    // The Results sheet a closed session opens.
    Q_PROPERTY(ResultsLinksModel *results READ results NOTIFY storeChanged FINAL)
    Q_PROPERTY(bool resultsOpen READ resultsOpen NOTIFY resultsOpenChanged FINAL)

public:
    enum class Page { choices, details, existing, connectionCode, signIn };
    Q_ENUM(Page)

    static constexpr qsizetype kMaxNameCharacters = 80;

    explicit SessionChooserModel(QObject *parent = nullptr);
    explicit SessionChooserModel(LivePortalAccount::Services services, QObject *parent = nullptr);
    ~SessionChooserModel() override;

    [[nodiscard]] SessionStore *store() const { return m_store; }
    void setStore(SessionStore *store);
    [[nodiscard]] PortalBrowser *portal() const { return m_portal; }
    void setPortal(PortalBrowser *portal);
    [[nodiscard]] LivePortalAccount *account() const { return m_account; }

    [[nodiscard]] Page page() const;
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }

    [[nodiscard]] bool showsContinue() const;
    [[nodiscard]] QString continueTitle() const;
    [[nodiscard]] bool checkingLast() const { return m_checkingLast; }

    [[nodiscard]] QString detailsTitle() const;
    [[nodiscard]] QString sessionName() const;
    [[nodiscard]] bool wantsLive() const { return m_wantsLive; }
    [[nodiscard]] bool signedIn() const { return m_account->signedIn(); }
    [[nodiscard]] QStringList clubChoices() const;
    [[nodiscard]] bool showsNoClubNotice() const;
    [[nodiscard]] int clubIndex() const;
    [[nodiscard]] const QString &clubId() const { return m_clubId; }
    [[nodiscard]] QStringList visibilityChoices() const;
    [[nodiscard]] int visibilityIndex() const;
    [[nodiscard]] const QString &visibility() const { return m_visibility; }
    [[nodiscard]] QString accountError() const { return m_account->errorText(); }

    [[nodiscard]] OnlineSessionsModel *sessions() const { return m_sessions; }
    [[nodiscard]] bool fetchingSessions() const { return m_fetchingSessions; }
    [[nodiscard]] bool showsNoSessions() const;
    [[nodiscard]] const QString &code() const { return m_code; }
    void setCode(const QString &code);

    [[nodiscard]] QString backHelp() const;
    [[nodiscard]] bool canCreate() const;
    [[nodiscard]] QString createTitle() const;
    [[nodiscard]] bool canOpenCode() const;
    [[nodiscard]] QString openTitle() const;

    [[nodiscard]] ResultsLinksModel *results() const { return m_results; }
    [[nodiscard]] bool resultsOpen() const { return m_resultsOpen; }

    // The chooser is on screen: checks whether the last session's live event was closed.
    Q_INVOKABLE void shown();

    // The choices page.
    Q_INVOKABLE void continueSession();
    Q_INVOKABLE void newGroupWorkout();
    Q_INVOKABLE void newCompetition();
    Q_INVOKABLE void openExisting();
    Q_INVOKABLE void closeWindow();

    // The session details page.
    Q_INVOKABLE void setSessionName(const QString &name);
    Q_INVOKABLE void chooseClub(int index); // 0: "Choose club"
    Q_INVOKABLE void chooseVisibility(int index);
    Q_INVOKABLE void create();     // "Create Session" / "Create on Keelwise Live"
    Q_INVOKABLE void runLocally(); // "Run Locally Only"

    // The existing-session pages.
    Q_INVOKABLE void refreshSessions();
    Q_INVOKABLE void openRow(int row);
    Q_INVOKABLE void useConnectionCode();
    Q_INVOKABLE void openSession(); // "Open Session"
    // "Open .row File…": asks the window for its open command (openFileRequested).
    Q_INVOKABLE void openFile();

    // Signing in, from the details page or the online list.
    Q_INVOKABLE void signIn();
    Q_INVOKABLE void back();
    Q_INVOKABLE void closeResults();

Q_SIGNALS:
    void storeChanged();
    void accountChanged();
    void pageChanged();
    void busyChanged();
    void errorChanged();
    void continueChanged();
    void detailsChanged();
    void accountStateChanged();
    void fetchingSessionsChanged();
    void codeChanged();
    void footerChanged();
    void resultsOpenChanged();

    void continued();
    void opened();
    void closeWindowRequested();
    void openFileRequested();
    void openExternally(const QUrl &url);

private:
    struct Footer
    {
        bool canCreate = false;
        QString createTitle;
        bool canOpenCode = false;
        QString openTitle;
        friend bool operator==(const Footer &, const Footer &) = default;
    };
    struct Continue
    {
        bool shows = false;
        QString title;
        bool checking = true;
        friend bool operator==(const Continue &, const Continue &) = default;
    };

    void makeAccount(LivePortalAccount::Services services);
    void accountSignedInChanged();
    void beginOpening();
    void skipLive();
    void openCloud();

    [[nodiscard]] QCoro::Task<void> checkLastSession();
    [[nodiscard]] QCoro::Task<void> loadSessions();
    [[nodiscard]] QCoro::Task<void> refreshAccount();
    [[nodiscard]] QCoro::Task<void> continuing();
    [[nodiscard]] QCoro::Task<void> openingPrepared();
    [[nodiscard]] QCoro::Task<void> openingCloud();
    [[nodiscard]] QCoro::Task<void> openingRow(PortalSession session);

    [[nodiscard]] Footer footer() const;
    [[nodiscard]] Continue continueState() const;
    void update(); // the derived groups, each announced only when it changed
    void setPageFlag(bool &flag, bool value);
    void setBusy(bool busy);
    void setError(const std::optional<QString> &error);
    void setWantsLive(bool wantsLive);
    void setClubId(const QString &clubId);
    void setFetchingSessions(bool fetching);
    void setResultsOpen(bool open);

    QPointer<SessionStore> m_store;
    QPointer<PortalBrowser> m_portal;
    LivePortalAccount *m_account = nullptr; // a child
    OnlineSessionsModel *m_sessions = nullptr;   // a child
    ResultsLinksModel *m_results = nullptr;      // a child, made with the store
    QList<QMetaObject::Connection> m_storeConnections;
    QList<QMetaObject::Connection> m_accountConnections;

    bool m_opening = false;
    bool m_wantsLive = false;
    bool m_signIn = false;
    QString m_clubId;
    QString m_visibility = QStringLiteral("unlisted");
    bool m_loadingCloud = false;
    bool m_choosingExisting = false;
    bool m_fetchingSessions = false;
    bool m_resultsOpen = false;
    bool m_lastClosed = false;
    bool m_checkingLast = true;
    bool m_shown = false;
    QString m_code;
    std::optional<QString> m_error;
    bool m_busy = false;

    Footer m_footer;
    Continue m_continue;
    TaskScope m_tasks; // last
};

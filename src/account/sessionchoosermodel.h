#pragma once

#include "web/liveportalaccount.h"
#include "account/chooserpages.h"
#include "web/portalbrowser.h"
#include "shell/windowmodel.h"
#include "account/resultslinksmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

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
//
// The chooser follows its window's context (the store and the portal) and runs every verb; what
// each page shows is in that page's object (start, details, existing, footer), which the chooser
// writes after every change.
class SessionChooserModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LivePortalAccount *account READ account NOTIFY accountChanged FINAL)
    Q_PROPERTY(QString accountError READ accountError NOTIFY accountErrorChanged FINAL) // the sign-in page's
    Q_PROPERTY(Page page READ page NOTIFY pageChanged FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged FINAL) // empty: none
    // What each page shows.
    Q_PROPERTY(ChooserStartPage *start READ start CONSTANT FINAL)
    Q_PROPERTY(NewSessionForm *details READ details CONSTANT FINAL)
    Q_PROPERTY(ExistingSessionsPage *existing READ existing CONSTANT FINAL)
    Q_PROPERTY(ChooserFooter *footer READ footer CONSTANT FINAL)
    // The Results sheet a closed session opens.
    Q_PROPERTY(ResultsLinksModel *results READ results NOTIFY resultsChanged FINAL)
    // The results sheet over the chooser: the window's view state presenting "chooserResults".
    Q_PROPERTY(bool resultsOpen READ resultsOpen NOTIFY resultsOpenChanged FINAL)

public:
    enum class Page { choices, details, existing, connectionCode, signIn };
    Q_ENUM(Page)

    static constexpr qsizetype kMaxNameCharacters = 80;

    explicit SessionChooserModel(QObject *parent = nullptr);
    ~SessionChooserModel() override;

    [[nodiscard]] SessionStore *store() const;
    [[nodiscard]] LivePortalAccount *account() const { return m_account; }
    [[nodiscard]] QString accountError() const { return m_account->errorText(); }

    [[nodiscard]] Page page() const;
    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_error.value_or(QString()); }

    [[nodiscard]] ChooserStartPage *start() const { return m_start; }
    [[nodiscard]] NewSessionForm *details() const { return m_details; }
    [[nodiscard]] ExistingSessionsPage *existing() const { return m_existing; }
    [[nodiscard]] ChooserFooter *footer() const { return m_footer; }
    [[nodiscard]] const QString &clubId() const { return m_clubId; }
    [[nodiscard]] const QString &visibility() const { return m_visibility; }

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
    void accountChanged();
    void accountErrorChanged();
    void pageChanged();
    void busyChanged();
    void errorChanged();
    void resultsChanged();
    void resultsOpenChanged();

    void continued();
    void opened();
    void closeWindowRequested();
    void openFileRequested();
    void openExternally(const QUrl &url);

private:
    void followInputs(WindowContext &context) override;
    void refresh() override;
    void makeAccount(LivePortalAccount::Services services);
    void accountSignedInChanged();
    void beginOpening();
    void skipLive();
    // Starts a load of the online list unless one runs: one load at a time, and a load asked for
    // while another runs (the sign-in its own account refresh completes, the refresh button) is
    // dropped, as the running one reads the account afresh.
    void loadSessions();

    [[nodiscard]] QCoro::Task<void> checkLastSession();
    [[nodiscard]] QCoro::Task<void> fetchSessions();
    [[nodiscard]] QCoro::Task<void> refreshAccount();
    [[nodiscard]] QCoro::Task<void> continuing();
    [[nodiscard]] QCoro::Task<void> openingPrepared();
    [[nodiscard]] QCoro::Task<void> openingCloud();
    [[nodiscard]] QCoro::Task<void> openingRow(PortalSession session);

    [[nodiscard]] bool showsContinue() const;
    [[nodiscard]] QString backHelp() const;
    void update(); // writes every page's values; each page announces only what changed
    void setPageFlag(bool &flag, bool value);
    void setBusy(bool busy);
    void setError(const std::optional<QString> &error);
    void setWantsLive(bool wantsLive);
    void setClubId(const QString &clubId);
    void setFetchingSessions(bool fetching);
    void setResultsOpen(bool open);
    void followResults();

    ChooserStartPage *m_start;     // a child
    NewSessionForm *m_details;     // a child
    ExistingSessionsPage *m_existing; // a child
    ChooserFooter *m_footer;       // a child
    QPointer<PortalBrowser> m_portal;
    LivePortalAccount *m_account = nullptr;  // a child
    ResultsLinksModel *m_results = nullptr;  // a child, made with the store
    QPointer<SessionStore> m_resultsStore;   // the store m_results reads
    QList<QMetaObject::Connection> m_accountConnections;

    bool m_opening = false;
    bool m_wantsLive = false;
    bool m_signIn = false;
    QString m_clubId;
    QString m_visibility = QStringLiteral("unlisted");
    bool m_loadingCloud = false;
    bool m_choosingExisting = false;
    bool m_fetchingSessions = false;
    bool m_resultsOpen = false; // as the view was last told, from the view state
    bool m_lastClosed = false;
    bool m_checkingLast = true;
    bool m_shown = false;
    std::optional<QString> m_error;
    bool m_busy = false;

    TaskScope m_tasks; // last
};

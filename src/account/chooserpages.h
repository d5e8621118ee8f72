#pragma once

#include "account/onlinesessionsmodel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

// What each page of the session chooser shows, one object a page. The chooser
// (SessionChooserModel) decides every value and writes it here; a page's view reads only its own
// object, and each value is announced by its own signal, only when it changed.

// The choices page: the continue button and the last-session check.
class ChooserStartPage : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool showsContinue READ showsContinue NOTIFY showsContinueChanged FINAL)
    Q_PROPERTY(QString continueTitle READ continueTitle NOTIFY continueTitleChanged FINAL)
    Q_PROPERTY(bool checkingLast READ checkingLast NOTIFY checkingLastChanged FINAL)

public:
    using QObject::QObject;

    [[nodiscard]] bool showsContinue() const { return m_showsContinue; }
    [[nodiscard]] const QString &continueTitle() const { return m_continueTitle; }
    [[nodiscard]] bool checkingLast() const { return m_checkingLast; }

Q_SIGNALS:
    void showsContinueChanged();
    void continueTitleChanged();
    void checkingLastChanged();

private:
    friend class SessionChooserModel;
    void setShowsContinue(bool shows);
    void setContinueTitle(const QString &title);
    void setCheckingLast(bool checking);

    bool m_showsContinue = false;
    QString m_continueTitle;
    bool m_checkingLast = true;
};

// The session details page of a new group workout or competition.
class NewSessionForm : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString detailsTitle READ detailsTitle NOTIFY detailsTitleChanged FINAL)
    Q_PROPERTY(QString sessionName READ sessionName NOTIFY sessionNameChanged FINAL)
    Q_PROPERTY(bool wantsLive READ wantsLive NOTIFY wantsLiveChanged FINAL)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged FINAL)
    Q_PROPERTY(QStringList clubChoices READ clubChoices NOTIFY clubChoicesChanged FINAL) // "Choose club" first
    Q_PROPERTY(bool showsNoClubNotice READ showsNoClubNotice NOTIFY showsNoClubNoticeChanged FINAL)
    Q_PROPERTY(int clubIndex READ clubIndex NOTIFY clubIndexChanged FINAL)
    Q_PROPERTY(QStringList visibilityChoices READ visibilityChoices CONSTANT FINAL)
    Q_PROPERTY(int visibilityIndex READ visibilityIndex NOTIFY visibilityIndexChanged FINAL)

public:
    explicit NewSessionForm(QStringList visibilityChoices, QObject *parent = nullptr);

    [[nodiscard]] const QString &detailsTitle() const { return m_detailsTitle; }
    [[nodiscard]] const QString &sessionName() const { return m_sessionName; }
    [[nodiscard]] bool wantsLive() const { return m_wantsLive; }
    [[nodiscard]] bool signedIn() const { return m_signedIn; }
    [[nodiscard]] const QStringList &clubChoices() const { return m_clubChoices; }
    [[nodiscard]] bool showsNoClubNotice() const { return m_showsNoClubNotice; }
    [[nodiscard]] int clubIndex() const { return m_clubIndex; }
    [[nodiscard]] const QStringList &visibilityChoices() const { return m_visibilityChoices; }
    [[nodiscard]] int visibilityIndex() const { return m_visibilityIndex; }

Q_SIGNALS:
    void detailsTitleChanged();
    void sessionNameChanged();
    void wantsLiveChanged();
    void signedInChanged();
    void clubChoicesChanged();
    void showsNoClubNoticeChanged();
    void clubIndexChanged();
    void visibilityIndexChanged();

private:
    friend class SessionChooserModel;
    void setDetailsTitle(const QString &title);
    void setSessionName(const QString &name);
    void setWantsLive(bool wantsLive);
    void setSignedIn(bool signedIn);
    void setClubChoices(const QStringList &choices);
    void setShowsNoClubNotice(bool shows);
    void setClubIndex(int index);
    void setVisibilityIndex(int index);

    QString m_detailsTitle;
    QString m_sessionName;
    bool m_wantsLive = false;
    bool m_signedIn = false;
    QStringList m_clubChoices;
    bool m_showsNoClubNotice = false;
    int m_clubIndex = 0;
    QStringList m_visibilityChoices;
    int m_visibilityIndex = 0;
};

// The existing-session pages: the account's online list and the connection-code entry. The code
// is the operator's to type; the chooser also writes it with the code fetched for a row.
class ExistingSessionsPage : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(OnlineSessionsModel *sessions READ sessions CONSTANT FINAL)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged FINAL)
    Q_PROPERTY(bool fetchingSessions READ fetchingSessions NOTIFY fetchingSessionsChanged FINAL)
    Q_PROPERTY(bool showsNoSessions READ showsNoSessions NOTIFY showsNoSessionsChanged FINAL)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged FINAL)

public:
    explicit ExistingSessionsPage(QObject *parent = nullptr);

    [[nodiscard]] OnlineSessionsModel *sessions() const { return m_sessions; }
    [[nodiscard]] bool signedIn() const { return m_signedIn; }
    [[nodiscard]] bool fetchingSessions() const { return m_fetchingSessions; }
    [[nodiscard]] bool showsNoSessions() const { return m_showsNoSessions; }
    [[nodiscard]] const QString &code() const { return m_code; }
    void setCode(const QString &code);

Q_SIGNALS:
    void signedInChanged();
    void fetchingSessionsChanged();
    void showsNoSessionsChanged();
    void codeChanged();

private:
    friend class SessionChooserModel;
    void setSignedIn(bool signedIn);
    void setFetchingSessions(bool fetching);
    void setShowsNoSessions(bool shows);

    OnlineSessionsModel *m_sessions; // a child
    bool m_signedIn = false;
    bool m_fetchingSessions = false;
    bool m_showsNoSessions = false;
    QString m_code;
};

// The footer under every page: the back button's help and the main button of the details page
// and of the connection-code entry.
class ChooserFooter : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString backHelp READ backHelp NOTIFY backHelpChanged FINAL) // empty: "Close Window" instead
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY canCreateChanged FINAL)
    Q_PROPERTY(QString createTitle READ createTitle NOTIFY createTitleChanged FINAL)
    Q_PROPERTY(bool canOpenCode READ canOpenCode NOTIFY canOpenCodeChanged FINAL)
    Q_PROPERTY(QString openTitle READ openTitle NOTIFY openTitleChanged FINAL)

public:
    using QObject::QObject;

    [[nodiscard]] const QString &backHelp() const { return m_backHelp; }
    [[nodiscard]] bool canCreate() const { return m_canCreate; }
    [[nodiscard]] const QString &createTitle() const { return m_createTitle; }
    [[nodiscard]] bool canOpenCode() const { return m_canOpenCode; }
    [[nodiscard]] const QString &openTitle() const { return m_openTitle; }

Q_SIGNALS:
    void backHelpChanged();
    void canCreateChanged();
    void createTitleChanged();
    void canOpenCodeChanged();
    void openTitleChanged();

private:
    friend class SessionChooserModel;
    void setBackHelp(const QString &help);
    void setCanCreate(bool can);
    void setCreateTitle(const QString &title);
    void setCanOpenCode(bool can);
    void setOpenTitle(const QString &title);

    QString m_backHelp;
    bool m_canCreate = false;
    QString m_createTitle;
    bool m_canOpenCode = false;
    QString m_openTitle;
};

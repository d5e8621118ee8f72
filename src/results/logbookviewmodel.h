#pragma once

#include "platform/result.h"
#include "platform/taskscope.h"
#include "results/logbooktotals.h"
#include "results/resulttexts.h"
#include "session/rowlistmodel.h"
#include "shell/windowmodel.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <tuple>

class HttpCancellation;
#include "web/logbookstore.h"
class Preferences;
class RootViewState;

class AccountLineModel : public RowListModel<AccountLine>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Logbook sheet holds its accounts.")
public:
    using RowListModel<AccountLine>::RowListModel;
};

class PeriodOptionModel : public RowListModel<PeriodOption>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Logbook sheet holds its periods.")
public:
    using RowListModel<PeriodOption>::RowListModel;
};

// The Logbook totals sheet: each connected account's indoor-rowing metres in the chosen
// period, most first, the club total against the club's goal, the period picker, and the
// connect form. It drives the window's Logbook store and owns no Logbook data.
class LogbookViewModel : public WindowModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged FINAL) // empty: nothing to show
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY totalsChanged FINAL)
    Q_PROPERTY(bool canRefresh READ canRefresh NOTIFY stateChanged FINAL)
    Q_PROPERTY(AccountLineModel *accounts READ accounts CONSTANT FINAL)
    Q_PROPERTY(PeriodOptionModel *periods READ periods CONSTANT FINAL)
    Q_PROPERTY(QString period READ period WRITE selectPeriod NOTIFY periodChanged FINAL)
    // Where the chosen period stands in `periods`; -1 for a challenge no longer listed.
    Q_PROPERTY(int periodIndex READ periodIndex NOTIFY periodChanged FINAL)
    Q_PROPERTY(QDate from READ from WRITE setFrom NOTIFY periodChanged FINAL)
    Q_PROPERTY(QDate to READ to WRITE setTo NOTIFY periodChanged FINAL)
    // The dates as the sheet's date fields show and take them: "yyyy-MM-dd".
    Q_PROPERTY(QString fromText READ fromText NOTIFY periodChanged FINAL)
    Q_PROPERTY(QString toText READ toText NOTIFY periodChanged FINAL)
    // The form the date fields take, shown beside them, and why the last date typed was not
    // taken (empty: nothing to show).
    Q_PROPERTY(QString dateFormatHint READ dateFormatHint CONSTANT FINAL)
    Q_PROPERTY(QString dateError READ dateError NOTIFY periodChanged FINAL)
    Q_PROPERTY(QUrl challengeLink READ challengeLink NOTIFY periodChanged FINAL) // empty: none
    Q_PROPERTY(bool hasChallengeLink READ hasChallengeLink NOTIFY periodChanged FINAL)
    Q_PROPERTY(QString clubName READ clubName WRITE setClubName NOTIFY clubChanged FINAL)
    Q_PROPERTY(qint64 goal READ goal WRITE setGoal NOTIFY clubChanged FINAL)
    Q_PROPERTY(QString goalText READ goalText NOTIFY clubChanged FINAL) // with the locale's grouping
    Q_PROPERTY(qint64 clubTotal READ clubTotal NOTIFY totalsChanged FINAL)
    Q_PROPERTY(QString clubTotalText READ clubTotalText NOTIFY totalsChanged FINAL)
    Q_PROPERTY(double clubFraction READ clubFraction NOTIFY totalsChanged FINAL)
    // The connect form: open while an account is being connected, and the window's view state
    // presenting "logbookConnect" exactly then.
    Q_PROPERTY(bool connecting READ connecting NOTIFY connectChanged FINAL)
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY connectChanged FINAL)
    Q_PROPERTY(bool canConnect READ canConnect NOTIFY connectChanged FINAL)
    Q_PROPERTY(QUrl logbookHome READ logbookHome CONSTANT FINAL)

public:
    static inline const QString kClubNameKey = QStringLiteral("logbookClubName");
    static inline const QString kGoalKey = QStringLiteral("logbookMetreGoal");
    // The Concept2 Logbook web site, where a rower makes the token the connect form asks for.
    static inline const QString kLogbookHome = QStringLiteral("https://log.concept2.com/");

    explicit LogbookViewModel(QObject *parent = nullptr);
    ~LogbookViewModel() override;

    // The user defaults behind the club name and goal, shared by every window.
    void setPreferences(Preferences *preferences);
    void setTextStyle(const TextStyle &style);

    [[nodiscard]] bool busy() const;
    [[nodiscard]] QString error() const;
    [[nodiscard]] bool isEmpty() const { return m_accounts.count() == 0; }
    [[nodiscard]] bool canRefresh() const { return !busy() && !isEmpty(); }
    [[nodiscard]] AccountLineModel *accounts() { return &m_accounts; }
    [[nodiscard]] PeriodOptionModel *periods() { return &m_periods; }
    [[nodiscard]] QString period() const { return m_period; }
    [[nodiscard]] QDate from() const { return m_from; }
    [[nodiscard]] QDate to() const { return m_to; }
    [[nodiscard]] QString fromText() const { return LogbookTotals::day(m_from); }
    [[nodiscard]] QString toText() const { return LogbookTotals::day(m_to); }
    [[nodiscard]] static QString dateFormatHint() { return QStringLiteral("year-month-day"); }
    [[nodiscard]] QString dateError() const { return m_dateError; }
    [[nodiscard]] int periodIndex() const;
    [[nodiscard]] QUrl challengeLink() const;
    [[nodiscard]] bool hasChallengeLink() const { return !challengeLink().isEmpty(); }
    [[nodiscard]] QString clubName() const { return m_clubName; }
    [[nodiscard]] qint64 goal() const { return m_goal; }
    [[nodiscard]] QString goalText() const { return ResultTexts::grouped(m_goal, m_style.locale); }
    [[nodiscard]] qint64 clubTotal() const { return m_clubTotal; }
    [[nodiscard]] QString clubTotalText() const;
    [[nodiscard]] double clubFraction() const { return LogbookTotals::fraction(m_clubTotal, m_goal); }
    [[nodiscard]] bool connecting() const { return m_connecting; }
    [[nodiscard]] QString token() const { return m_token; }
    [[nodiscard]] bool canConnect() const { return !busy() && !m_token.trimmed().isEmpty(); }
    [[nodiscard]] static QUrl logbookHome() { return QUrl(kLogbookHome); }

    // Choosing the period already chosen changes nothing, so edited dates stay.
    void selectPeriod(const QString &period);
    void setFrom(const QDate &from);
    void setTo(const QDate &to);
    void setClubName(const QString &name);
    void setGoal(qint64 goal);
    void setToken(const QString &token);

    // What the operator typed into a date field ("yyyy-MM-dd"). Text that is no day leaves the
    // date as it was; To cannot go before From, as its picker offers no earlier day. Either
    // says so in dateError, which the next date taken or period chosen clears.
    Q_INVOKABLE void enterFrom(const QString &text);
    Q_INVOKABLE void enterTo(const QString &text);
    // What the operator typed into the goal field: a whole number, grouped or not. Anything
    // else leaves the goal as it was.
    Q_INVOKABLE void enterGoal(const QString &text);

    // The sheet was shown: read the challenges; closing it cancels the read.
    Q_INVOKABLE void sheetShown();
    Q_INVOKABLE void sheetClosed();
    Q_INVOKABLE void beginConnect();
    Q_INVOKABLE void cancelConnect();
    Q_INVOKABLE void connectAccount(); // closes the form only when the account was connected
    Q_INVOKABLE void refreshTotals(); // reads every account's results again
    Q_INVOKABLE void disconnectAccount(qint64 userId);

Q_SIGNALS:
    void stateChanged();
    void totalsChanged();
    void periodChanged();
    void clubChanged();
    void connectChanged();

protected:
    // The window's Logbook store.
    void followInputs(WindowContext &context) override;
    void refresh() override;

private:
    [[nodiscard]] LogbookStore *logbook() const;
    // What the view was last told of the values the Logbook store moves, kept at every emission
    // of their signals: a store signal that moves none of them says nothing.
    [[nodiscard]] std::tuple<bool, QString, bool> stateShown() const { return {busy(), error(), canRefresh()}; }
    [[nodiscard]] std::tuple<bool, bool> connectShown() const { return {connecting(), canConnect()}; }
    [[nodiscard]] std::tuple<int, QUrl> periodShown() const { return {periodIndex(), challengeLink()}; }
    void tellState();
    void tellConnect();
    // After the club's name or goal is written: says when it did not reach the user defaults.
    void noteKept(const Result<void> &written);
    bool rebuildTotals(); // true when it announced new totals
    void challengesChanged();
    void setConnecting(bool connecting);
    void holdConnectSheet(RootViewState &state);
    // The dates' error, told to the view with the dates when either changes.
    void setDateError(const QString &error);

    bool m_periodBegun = false; // the period starts with the first Logbook store followed
    Preferences *m_preferences = nullptr;
    TextStyle m_style;
    QString m_period = QStringLiteral("ytd");
    QDate m_from;
    QDate m_to;
    QString m_dateError;
    QString m_clubName = QStringLiteral("Club");
    qint64 m_goal = LogbookTotals::kDefaultGoal;
    qint64 m_clubTotal = 0;
    QString m_notKept; // why the club's name or goal will not be kept; empty when it was
    bool m_connecting = false;
    QString m_token;
    AccountLineModel m_accounts;
    PeriodOptionModel m_periods;
    std::tuple<bool, QString, bool> m_toldState;
    std::tuple<bool, bool> m_toldConnect;
    std::tuple<int, QUrl> m_toldPeriod;
    std::shared_ptr<HttpCancellation> m_challengeRead;
    TaskScope m_tasks; // last: a connect that ends after the sheet went leaves it alone
};

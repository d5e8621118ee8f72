/*
 * Runs the totals sheet: it turns the accounts and challenges of the window's Logbook store into
 * ranked rows, a club total and a period picker, and passes the operator's actions back to that
 * store. Store signals arrive through followInputs and either rebuild the totals or compare the
 * values now shown with those last told to the view. Edits of period, dates or goal change the
 * fields first, then announce them and rebuild the totals. The club's name and goal are also
 * written to the preferences when there are any. The connect form's open state is shared with the
 * window's view state, so both must change together.
 */
#include "results/logbookviewmodel.h"

#include "platform/clock.h"
#include "platform/httptransport.h"
#include "platform/preferences.h"
#include "web/logbookstore.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"

#include <QDateTime>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The name under which the window presents the connect form.
constexpr QStringView kConnectSheet = u"logbookConnect";

// The store's clock decides the day when there is a store, and the system clock does otherwise;
// either way the day is the one in the style's time zone, which near midnight can differ from the
// UTC day.
QDate today(const LogbookStore *store, const TextStyle &style)
{
    if (!store)
        return QDateTime::currentDateTimeUtc().toTimeZone(style.zone).date();
    const double ms = (store->clock().now() + Clock::kUnixOffset) * 1000.0;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(ms)), style.zone).date();
}

} // namespace

LogbookViewModel::LogbookViewModel(QObject *parent) : WindowModel(parent)
{
    const QDate now = today(nullptr, m_style);
    m_from = QDate(now.year(), 1, 1);
    m_to = now;
    // The fixed options go in before the snapshots below are taken, because periodIndex() looks
    // for the chosen period among these rows.
    m_periods.reset(LogbookTotals::periods({}));
    // Whoever says one of these, the view was told the values as they then stood.
    connect(this, &LogbookViewModel::stateChanged, this, [this] { m_toldState = stateShown(); });
    connect(this, &LogbookViewModel::connectChanged, this, [this] { m_toldConnect = connectShown(); });
    connect(this, &LogbookViewModel::periodChanged, this, [this] { m_toldPeriod = periodShown(); });
    m_toldState = stateShown();
    m_toldConnect = connectShown();
    m_toldPeriod = periodShown();
}

LogbookViewModel::~LogbookViewModel()
{
    // The answer to a connect under way writes to this object, so the scope is closed before
    // anything else is taken down.
    m_tasks.close();
    if (m_challengeRead)
        m_challengeRead->cancel();
    if (!m_context)
        return;
    // The connect form goes with the sheet it connects from.
    RootViewState &state = *m_context->state();
    state.holdElsewhere(kConnectSheet.toString(), {}, {});
    state.dismiss(kConnectSheet.toString());
}

LogbookStore *LogbookViewModel::logbook() const
{
    return m_context ? m_context->logbook() : nullptr;
}

void LogbookViewModel::followInputs(WindowContext &context)
{
    holdConnectSheet(*context.state());
    LogbookStore *store = context.logbook();
    // The club's name and goal live in the application's user defaults, reached through the
    // window's store, unless the sheet was given its own.
    if (store->preferences() && !m_preferences)
        setPreferences(store->preferences());
    follow(store, &LogbookStore::accountsChanged, [this] { rebuildTotals(); });
    follow(store, &LogbookStore::challengesChanged, &LogbookViewModel::challengesChanged);
    // Being busy blocks both refreshing and connecting, so one change of it can move canRefresh
    // and canConnect, which are announced by different signals.
    follow(store, &LogbookStore::busyChanged, [this] {
        tellState();
        tellConnect();
    });
    follow(store, &LogbookStore::errorChanged, &LogbookViewModel::tellState);
    // The sheet's state begins with its store: the year so far, on the window's clock.
    if (!m_periodBegun) {
        // Done once for a stretch of being connected to a window, so that following the inputs
        // again does not overwrite dates the operator has edited since.
        m_periodBegun = true;
        const QDate now = today(store, m_style);
        m_from = QDate(now.year(), 1, 1);
        m_to = now;
        Q_EMIT periodChanged();
    }
}

void LogbookViewModel::refresh()
{
    // With the window gone, the next store followed begins the dates at the start of its year
    // again.
    if (!m_context)
        m_periodBegun = false;
    challengesChanged();
    rebuildTotals();
    tellState();
    tellConnect();
}

void LogbookViewModel::tellState()
{
    updateShown(m_toldState, stateShown(), &LogbookViewModel::stateChanged);
}

void LogbookViewModel::tellConnect()
{
    updateShown(m_toldConnect, connectShown(), &LogbookViewModel::connectChanged);
}

void LogbookViewModel::setPreferences(Preferences *preferences)
{
    m_preferences = preferences;
    // These defaults stand when there are no preferences, and each also stands on its own when its
    // key holds no value. Nothing is written back here.
    QString name = u"Club"_s;
    qint64 goal = LogbookTotals::kDefaultGoal;
    if (preferences) {
        name = preferences->stringValue(kClubNameKey).value_or(name);
        goal = preferences->intValue(kGoalKey).value_or(goal);
    }
    if (name == m_clubName && goal == m_goal)
        return;
    m_clubName = name;
    m_goal = goal;
    Q_EMIT clubChanged();
    // rebuildTotals() announces only a changed total or a change between empty and filled. A new
    // goal can move the share alone: 250,000 m goes from 0.25 to 0.5 when the goal drops from
    // 1,000,000 to 500,000. The return value keeps the signal from being sent twice.
    if (!rebuildTotals())
        Q_EMIT totalsChanged(); // the club's share of the goal
}

void LogbookViewModel::setTextStyle(const TextStyle &style)
{
    m_style = style;
    rebuildTotals();
}

bool LogbookViewModel::busy() const
{
    return logbook() && logbook()->busy();
}

QString LogbookViewModel::error() const
{
    // The store's error and the note about an unkept setting can both stand at once; they are then
    // joined by a space, the store's first.
    const QString stored = logbook() ? logbook()->error() : QString();
    if (m_notKept.isEmpty())
        return stored;
    return stored.isEmpty() ? m_notKept : stored + u' ' + m_notKept;
}

void LogbookViewModel::noteKept(const Result<void> &written)
{
    m_notKept = written ? QString() : kSettingNotKept + written.error();
    tellState();
}

int LogbookViewModel::periodIndex() const
{
    const QList<PeriodOption> &options = m_periods.rows();
    for (qsizetype i = 0; i < options.size(); ++i) {
        if (options.at(i).id == m_period)
            return int(i);
    }
    return -1;
}

QUrl LogbookViewModel::challengeLink() const
{
    return logbook() ? LogbookTotals::challengeLink(m_period, logbook()->challenges()) : QUrl();
}

QString LogbookViewModel::clubTotalText() const
{
    return ResultTexts::grouped(m_clubTotal, m_style.locale);
}

// Builds all rows afresh from the ranked accounts and sums their metres on the way. The rows are
// handed to the list model in any case; the return value tells whether totalsChanged was sent, so
// that callers who must send it know if it is still due.
bool LogbookViewModel::rebuildTotals()
{
    QList<AccountLine> lines;
    qint64 total = 0;
    if (logbook()) {
        for (const auto &[account, metres] : LogbookTotals::ranked(logbook()->accounts(), m_from, m_to)) {
            AccountLine line;
            line.id = account->id();
            line.username = account->user.username;
            if (account->refreshed)
                line.refreshed = ResultTexts::monthDayTime(*account->refreshed, m_style);
            line.metres = metres;
            line.metresText = ResultTexts::grouped(metres, m_style.locale);
            line.fraction = LogbookTotals::fraction(metres, m_goal);
            lines.append(std::move(line));
            // The builtin returns true when the sum does not fit and leaves a wrapped value in
            // total, which the next line replaces with the largest qint64. Further positive metres
            // overflow again, so the total stays there.
            if (__builtin_add_overflow(total, metres, &total))
                total = std::numeric_limits<qint64>::max();
        }
    }
    // Read before the update, since afterwards the old row count is gone.
    const bool wasEmpty = m_accounts.count() == 0;
    m_accounts.update(std::move(lines));
    const bool emptiness = wasEmpty != (m_accounts.count() == 0);
    if (total == m_clubTotal && !emptiness)
        return false;
    m_clubTotal = total;
    Q_EMIT totalsChanged();
    if (emptiness)
        Q_EMIT stateChanged(); // canRefresh follows the list's emptiness too
    return true;
}

void LogbookViewModel::challengesChanged()
{
    // The rows must be replaced before periodShown() is taken, because it searches them for the
    // index of the chosen period.
    m_periods.update(LogbookTotals::periods(logbook() ? logbook()->challenges() : QList<LogbookChallenge>()));
    updateShown(m_toldPeriod, periodShown(), &LogbookViewModel::periodChanged); // the link follows the list
}

void LogbookViewModel::selectPeriod(const QString &period)
{
    if (period == m_period)
        return;
    m_period = period;
    m_dateError.clear();
    const auto dates = LogbookTotals::periodDates(period, today(logbook(), m_style),
                                                  logbook() ? logbook()->challenges() : QList<LogbookChallenge>());
    // "custom" normally finds no dates, so the range of the period chosen before stays in the
    // fields as the starting point for editing.
    if (dates) {
        m_from = dates->first;
        m_to = dates->second;
    }
    // Sent once both dates are in place, so the view does not see a new From beside an old To.
    Q_EMIT periodChanged();
    rebuildTotals();
}

void LogbookViewModel::setFrom(const QDate &from)
{
    if (from == m_from || !from.isValid())
        return;
    m_from = from;
    m_dateError.clear();
    Q_EMIT periodChanged();
    rebuildTotals();
}

void LogbookViewModel::setTo(const QDate &to)
{
    if (to == m_to || !to.isValid())
        return;
    m_to = to;
    m_dateError.clear();
    Q_EMIT periodChanged();
    rebuildTotals();
}

void LogbookViewModel::enterFrom(const QString &text)
{
    const QDate day = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!day.isValid()) {
        // The field shows the date it had again, and the error what it takes.
        setDateError(u"Type From as year-month-day, for example %1. It stays %1."_s.arg(fromText()));
        return;
    }
    // setFrom() returns early for the date already held, so typing it again after a refused text
    // would leave the error standing. Clearing it here also tells the field to show the date in
    // its usual form.
    if (day == m_from)
        setDateError({});
    setFrom(day);
}

void LogbookViewModel::enterTo(const QString &text)
{
    const QDate day = QDate::fromString(text.trimmed(), Qt::ISODate);
    if (!day.isValid()) {
        setDateError(u"Type To as year-month-day, for example %1. It stays %1."_s.arg(toText()));
        return;
    }
    if (day < m_from) {
        // With From at 2024-05-01, typing 2024-04-20 sets To to 2024-05-01. The order matters:
        // setTo() clears the date error when it moves the date, so the message has to be set after
        // it, and toText() then already gives the new day.
        setTo(m_from);
        setDateError(u"To cannot be before From: it is now %1, the day From holds."_s.arg(toText()));
        return;
    }
    if (day == m_to)
        setDateError({});
    setTo(day);
}

void LogbookViewModel::setDateError(const QString &error)
{
    // Said even when the error stays the same: the field that refused the text shows its date
    // again only when told.
    m_dateError = error;
    Q_EMIT periodChanged();
}

void LogbookViewModel::enterGoal(const QString &text)
{
    bool ok = false;
    const QString digits = text.trimmed();
    // The operator's own locale is tried first, so a German "1.000.000" reads as one million. Text
    // it refuses, such as "1,000,000" there, gets a second try below.
    qint64 goal = m_style.locale.toLongLong(digits, &ok);
    if (!ok)
        goal = QLocale::c().toLongLong(digits, &ok); // plain digits, or grouped with commas
    if (!ok) {
        Q_EMIT clubChanged(); // the field shows the goal it had again
        return;
    }
    if (goal == m_goal)
        Q_EMIT clubChanged(); // "1000000" becomes "1,000,000" in the field
    setGoal(goal);
}

void LogbookViewModel::setClubName(const QString &name)
{
    if (name == m_clubName)
        return;
    // The new name holds in this sheet even if writing it fails; noteKept() then adds the reason
    // to the error shown.
    m_clubName = name;
    if (m_preferences)
        noteKept(m_preferences->setString(kClubNameKey, name));
    Q_EMIT clubChanged();
}

void LogbookViewModel::setGoal(qint64 goal)
{
    if (goal == m_goal)
        return;
    m_goal = goal;
    if (m_preferences)
        noteKept(m_preferences->setInt(kGoalKey, goal));
    Q_EMIT clubChanged();
    if (!rebuildTotals())
        Q_EMIT totalsChanged(); // the club's share of the goal
}

void LogbookViewModel::setToken(const QString &token)
{
    if (token == m_token)
        return;
    m_token = token;
    Q_EMIT connectChanged();
}

void LogbookViewModel::holdConnectSheet(RootViewState &state)
{
    // The view state presents the connect form exactly while it is open. Putting it away is its
    // "Cancel", which a connect under way refuses: the form then stays, presented again.
    state.holdElsewhere(
        kConnectSheet.toString(), [self = QPointer(this)] { return self && self->m_connecting; },
        [self = QPointer(this)] {
            if (!self)
                return;
            self->cancelConnect();
            if (self->m_connecting && self->m_context)
                self->m_context->state()->present(kConnectSheet.toString());
        });
}

void LogbookViewModel::setConnecting(bool connecting)
{
    if (connecting == m_connecting)
        return;
    // The flag changes before the view state is told, because the callback held there reads it.
    // Should dismissing the form lead back into cancelConnect(), setConnecting() finds nothing
    // left to change and the loop ends.
    m_connecting = connecting;
    Q_EMIT connectChanged();
    if (!m_context)
        return;
    RootViewState &state = *m_context->state();
    if (m_connecting) {
        // The sheet opening the form now holds it, even where an earlier sheet's let go of it.
        holdConnectSheet(state);
        state.present(kConnectSheet.toString());
    } else {
        state.dismiss(kConnectSheet.toString());
    }
}

void LogbookViewModel::sheetShown()
{
    if (!logbook())
        return;
    // Showing the sheet again ends the read of the earlier showing. The new read gets a
    // cancellation of its own, as the old one has already been used up.
    if (m_challengeRead)
        m_challengeRead->cancel();
    m_challengeRead = std::make_shared<HttpCancellation>();
    // Not tied to m_tasks, since no answer is awaited here: the challenges reach the sheet through
    // the store's challengesChanged signal.
    TaskScope::start(logbook()->loadChallenges(m_challengeRead));
}

void LogbookViewModel::sheetClosed()
{
    if (m_challengeRead)
        m_challengeRead->cancel();
    m_challengeRead.reset();
}

void LogbookViewModel::beginConnect()
{
    if (!busy())
        setConnecting(true);
}

void LogbookViewModel::cancelConnect()
{
    // Busy covers any work of the store, not just a connect, so the form also stays open while a
    // refresh runs. Otherwise the token is dropped with the form, and the next opening starts with
    // an empty field.
    if (busy())
        return;
    setToken({});
    setConnecting(false);
}

void LogbookViewModel::connectAccount()
{
    // canConnect() turns away a busy store and a token that is empty or just spaces.
    if (!logbook() || !canConnect())
        return;
    m_tasks.start(logbook()->connectAccount(m_token), [this](bool connected) {
        if (!connected)
            return; // the form stays open with the token; the store's error says why
        // Closed directly and not through cancelConnect(), which would do nothing if the store
        // still counted as busy at this moment.
        setToken({});
        setConnecting(false);
    });
}

void LogbookViewModel::refreshTotals()
{
    // canRefresh() also asks for at least one account row, so an empty sheet starts no request.
    if (logbook() && canRefresh())
        TaskScope::start(logbook()->refresh());
}

void LogbookViewModel::disconnectAccount(qint64 userId)
{
    if (logbook() && !busy())
        logbook()->removeAccount(userId);
}

/*
 * Exercises the logbook totals as pure functions, then the view model that shows them. The fixture
 * runs a real LogbookStore over the HTTP transport against a fake service, with a manual clock and
 * in-memory secrets and preferences. Data goes from a typed token through the store to the service
 * and comes back as account rows, totals and periods. The replies are asynchronous, so tests spin
 * the event loop until a condition holds before they check results. Tests that need untouched
 * starting values build their own sheet on the shared store.
 */
#include "platform/preferences.h"
#include "platform/qthttptransport.h"
#include "results/logbooktotals.h"
#include "results/logbookviewmodel.h"
#include "support/drive.h"
#include "support/fakelogbookservice.h"
#include "support/manualclock.h"
#include "support/memorysecretstore.h"
#include "support/temppaths.h"
#include "support/storecontext.h"

#include <QAbstractItemModelTester>
#include <QDateTime>
#include <QJsonArray>
#include <QSignalSpy>

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

LogbookChallenge challenge(const QString &key, const QString &start, const QString &end,
                           const QString &link = u"https://log.concept2.com/c"_s)
{
    return LogbookChallenge{key, u"Challenge "_s + key, start, end, link, std::nullopt};
}

// Turns a calendar time into the seconds ManualClock counts, which start kUnixOffset seconds after
// the Unix epoch.
double at(const QDateTime &when)
{
    return double(when.toSecsSinceEpoch()) - Clock::kUnixOffset;
}

} // namespace

TEST(LogbookPeriods, SetTheDatesOfEachPeriod)
{
    // A challenge's period id is its key followed by its start text, so key a starting 2025-01-15
    // is selected as a2025-01-15. The second challenge has a start that is not year-month-day, to
    // show what unreadable dates do.
    const QList<LogbookChallenge> challenges{challenge(u"a"_s, u"2025-01-15"_s, u"2025-02-15"_s),
                                             challenge(u"bad"_s, u"15/01/2025"_s, u"2025-02-15"_s)};
    struct Case
    {
        const char *name;
        QString period;
        QDate today;
        // Empty means the period sets no dates and the current ones stay.
        std::optional<std::pair<QDate, QDate>> dates;
    };
    // A season starts on 1 May, so 15 March 2025 still belongs to the one begun on 2024-05-01,
    // while on 1 May 2025 the new season is a single day long. Year to date and season end today;
    // a challenge keeps its own end, here 2025-02-15, whatever today is.
    const Case cases[] = {
        {"year to date", u"ytd"_s, QDate(2025, 3, 15), std::pair{QDate(2025, 1, 1), QDate(2025, 3, 15)}},
        {"season before May", u"season"_s, QDate(2025, 3, 15), std::pair{QDate(2024, 5, 1), QDate(2025, 3, 15)}},
        {"season from May", u"season"_s, QDate(2025, 5, 1), std::pair{QDate(2025, 5, 1), QDate(2025, 5, 1)}},
        {"a challenge", u"a2025-01-15"_s, QDate(2025, 3, 15), std::pair{QDate(2025, 1, 15), QDate(2025, 2, 15)}},
        {"custom keeps the dates", u"custom"_s, QDate(2025, 3, 15), std::nullopt},
        {"unreadable challenge dates keep them", u"bad15/01/2025"_s, QDate(2025, 3, 15), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LogbookTotals::periodDates(c.period, c.today, challenges), c.dates);
    }
    // Challenges follow three fixed entries, so the first one is at index 3. The year in its label
    // tells yearly repeats of a challenge apart.
    EXPECT_EQ(LogbookTotals::periods(challenges).at(3).label, u"Challenge a · 2025"_s);
}

TEST(LogbookPeriods, LinkOnlyToHttpsChallengePages)
{
    const QList<LogbookChallenge> challenges{challenge(u"s"_s, u"2025-01-15"_s, u"2025-02-15"_s),
                                             challenge(u"p"_s, u"2025-01-15"_s, u"2025-02-15"_s, u"http://x.example/"_s),
                                             challenge(u"j"_s, u"2025-01-15"_s, u"2025-02-15"_s, u"javascript:1"_s)};
    // The link is looked up by the same key-plus-start id as the dates. A scheme other than https
    // gives an empty URL, and so does a period that is no challenge.
    EXPECT_EQ(LogbookTotals::challengeLink(u"s2025-01-15"_s, challenges), QUrl(u"https://log.concept2.com/c"_s));
    EXPECT_TRUE(LogbookTotals::challengeLink(u"p2025-01-15"_s, challenges).isEmpty());
    EXPECT_TRUE(LogbookTotals::challengeLink(u"j2025-01-15"_s, challenges).isEmpty());
    EXPECT_TRUE(LogbookTotals::challengeLink(u"ytd"_s, challenges).isEmpty());
}

TEST(LogbookPeriods, FillTheBarTowardTheGoal)
{
    struct Case
    {
        const char *name;
        qint64 metres, goal;
        double fraction;
    };
    // The fraction stays within 0 to 1: 2000 of 1000 would be 2.0 and is cut to 1.0. A goal below
    // 1 is raised to 1, so goal 0 divides nothing by zero, and 1 metre toward -5 gives 1/1 and not
    // -0.2.
    const Case cases[] = {{"half", 500, 1000, 0.5},   {"above the goal", 2000, 1000, 1.0},
                          {"goal 0 counts as 1", 1, 0, 1.0}, {"negative goal", 1, -5, 1.0},
                          {"nothing", 0, 1000, 0.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(LogbookTotals::fraction(c.metres, c.goal), c.fraction);
    }
}

class LogbookViewTest : public ::testing::Test
{
protected:
    LogbookViewTest()
    {
        // Registers a token with one user and one result, rowed on 2025-03-01. That day lies
        // inside the default dates, so the metres count until a test moves From past it.
        const auto add = [this](const QString &token, qint64 id, const QString &name, qint64 metres) {
            service.addUser(token, {QJsonObject{{u"id"_s, id}, {u"username"_s, name}},
                                    QJsonArray{FakeLogbookService::result(id * 10, u"2025-03-01 07:00"_s, metres)}});
        };
        add(u"t1"_s, 1, u"ana"_s, 5000);
        add(u"t2"_s, 2, u"ben"_s, 12000);
        add(u"t3"_s, 3, u"cy"_s, 5000);
        view.setTextStyle(TextStyle{QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()});
        // The view gets its own preferences before the context, so the club settings come from
        // here and not from the store.
        view.setPreferences(&preferences);
        view.setContext(contextOf(store));
    }

    // Connects one account through the form, as a user would, and returns once the store is idle.
    // A refused token also leaves the store idle, so callers check the accounts themselves.
    void connectWith(const QString &token)
    {
        view.beginConnect();
        view.setToken(token);
        view.connectAccount();
        ASSERT_TRUE(spinUntil([&] { return !store.busy(); }));
    }

    // Declaration order matters: the store takes the members above it and the view is given the
    // store, so each is built after what it uses and destroyed before it.
    TempPaths paths;
    FakeLogbookService service;
    QtHttpTransport transport;
    // Noon UTC on 15 March 2025 is the today behind the default dates and the time stamped on each
    // refresh.
    ManualClock clock{at(QDateTime(QDate(2025, 3, 15), QTime(12, 0), QTimeZone::utc()))};
    MemorySecretStore secrets;
    MemoryPreferences preferences;
    LogbookStore store{transport, secrets, clock, paths.file(u"logbook.json"_s), service.base()};
    LogbookViewModel view;
    // Checks the accounts model after every change it signals and aborts on a broken model
    // contract. As the last member it is destroyed before the view that owns the model.
    QAbstractItemModelTester tester{view.accounts(), QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(LogbookViewTest, StartsEmptyWithTheYearSoFar)
{
    EXPECT_TRUE(view.isEmpty());
    EXPECT_FALSE(view.canRefresh());
    EXPECT_EQ(view.clubTotalText(), u"0"_s);
    EXPECT_EQ(view.from(), QDate(2025, 1, 1));
    EXPECT_EQ(view.to(), QDate(2025, 3, 15));
    // With empty preferences the club name and the goal fall back to these defaults.
    EXPECT_EQ(view.clubName(), u"Club"_s);
    EXPECT_EQ(view.goal(), 1'000'000);
}

TEST_F(LogbookViewTest, ListsAccountsMostMetresFirstAndTotalsTheClub)
{
    connectWith(u"t1"_s);
    connectWith(u"t2"_s);
    connectWith(u"t3"_s);
    ASSERT_EQ(view.accounts()->count(), 3);
    QStringList order;
    for (const auto &line : view.accounts()->rows())
        order.append(line.username + u' ' + line.metresText);
    // ben's 12,000 metres lead although he connected second. ana and cy tie at 5,000 and come out
    // in name order, which is also the order they connected in.
    EXPECT_EQ(order, (QStringList{u"ben 12,000"_s, u"ana 5,000"_s, u"cy 5,000"_s}));
    EXPECT_EQ(view.accounts()->rowAt(0).refreshed, u"Mar 15 12:00 PM"_s);
    // 5,000 + 12,000 + 5,000, grouped the way the locale groups digits.
    EXPECT_EQ(view.clubTotalText(), u"22,000"_s);
    EXPECT_TRUE(view.canRefresh());

    view.setFrom(QDate(2025, 3, 2));
    EXPECT_EQ(view.clubTotal(), 0) << "a From after the day rowed";
    // Setting From directly may cross To, which stays at 15 March. The empty range totals 0 and is
    // not swapped round.
    view.setFrom(QDate(2025, 3, 16));
    EXPECT_EQ(view.clubTotal(), 0) << "From after To";

    view.setGoal(10'000);
    EXPECT_EQ(preferences.intValue(u"logbookMetreGoal"_s), 10'000);
    // Takes the service's user id, here ben's, not a row number.
    view.disconnectAccount(2);
    EXPECT_EQ(view.accounts()->count(), 2);
}

// The C locale's short time keeps the seconds; an account's refresh shows hours and minutes.
TEST_F(LogbookViewTest, AnAccountsRefreshShowsHoursAndMinutesInEveryLocale)
{
    // Moves the clock before connecting, because the refresh is stamped then. At 12:00:26 a format
    // that let the seconds through would be plain to see.
    clock.set(clock.now() + 26);
    connectWith(u"t1"_s);
    struct Case
    {
        const char *name;
        QLocale locale;
        QString refreshed;
    };
    const Case cases[] = {
        {"English (United States)", QLocale(QLocale::English, QLocale::UnitedStates), u"Mar 15 12:00 PM"_s},
        {"the C locale", QLocale::c(), u"Mar 15 12:00"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The account is already listed, so this also checks that a new text style rewrites
        // existing rows.
        view.setTextStyle(TextStyle{c.locale, QTimeZone::utc()});
        ASSERT_EQ(view.accounts()->count(), 1);
        EXPECT_EQ(view.accounts()->rowAt(0).refreshed, c.refreshed);
    }
}

TEST_F(LogbookViewTest, ChoosingTheSamePeriodKeepsEditedDates)
{
    view.setFrom(QDate(2025, 2, 1));
    // Editing a date leaves the chosen period at ytd, so choosing it again is no change and 1
    // February survives.
    view.selectPeriod(u"ytd"_s);
    EXPECT_EQ(view.from(), QDate(2025, 2, 1));
    view.selectPeriod(u"season"_s);
    EXPECT_EQ(view.from(), QDate(2024, 5, 1));
    // Custom sets no dates, so those of the season stay. Because the period did change, the next
    // choice of ytd works its dates out afresh.
    view.selectPeriod(u"custom"_s);
    EXPECT_EQ(view.from(), QDate(2024, 5, 1));
    view.selectPeriod(u"ytd"_s);
    EXPECT_EQ(view.from(), QDate(2025, 1, 1));
}

TEST_F(LogbookViewTest, TheConnectFormClosesOnlyOnSuccess)
{
    view.beginConnect();
    // A token of white space alone counts as empty.
    view.setToken(u"  \n"_s);
    EXPECT_FALSE(view.canConnect());
    view.setToken(u"wrong"_s);
    view.connectAccount();
    ASSERT_TRUE(spinUntil([&] { return !store.busy(); }));
    // After a refusal the form stays open with the token still in it, so it can be corrected.
    EXPECT_TRUE(view.connecting());
    EXPECT_EQ(view.token(), u"wrong"_s);
    EXPECT_EQ(view.error(), u"Your Concept2 token has expired or is invalid. Reconnect this account."_s);

    view.setToken(u"t1"_s);
    view.connectAccount();
    // Waits for the form to close rather than for an idle store, since closing is the effect under
    // test.
    ASSERT_TRUE(spinUntil([&] { return !view.connecting(); }));
    EXPECT_TRUE(view.token().isEmpty());

    view.beginConnect();
    view.setToken(u"t2"_s);
    view.cancelConnect();
    EXPECT_FALSE(view.connecting());
    // Cancelling clears the token too, so it does not reappear the next time the form opens.
    EXPECT_TRUE(view.token().isEmpty());
}

TEST_F(LogbookViewTest, ShowingTheSheetReadsTheChallenges)
{
    service.challenges = QJsonArray{FakeLogbookService::challenge(u"h"_s, u"Holiday"_s, u"2024-11-28"_s, u"2024-12-24"_s)};
    view.sheetShown();
    // The three fixed periods are there from the start, so a count of 4 means the challenge has
    // arrived.
    ASSERT_TRUE(spinUntil([&] { return view.periods()->count() == 4; }));
    EXPECT_EQ(view.periods()->rowAt(3).label, u"Holiday · 2024"_s);
    view.selectPeriod(u"h2024-11-28"_s);
    EXPECT_EQ(view.from(), QDate(2024, 11, 28));
    EXPECT_EQ(view.to(), QDate(2024, 12, 24));
    EXPECT_EQ(view.challengeLink(), QUrl(u"https://log.concept2.com/challenges"_s));
}

TEST_F(LogbookViewTest, TypedDatesAndGoalsTakeOnlyWhatReads)
{
    struct Case
    {
        const char *name;
        // A member pointer lets one table drive all three entry fields.
        void (LogbookViewModel::*enter)(const QString &);
        QString typed;
        QString from, to, goal; // the fields afterwards
        QString dateError;      // why a typed date was not taken as it was
    };
    // The sheet starts on 2025-01-01 … 2025-03-15 with a goal of 1,000,000.
    const Case cases[] = {
        {"a day for From", &LogbookViewModel::enterFrom, u" 2025-02-01 "_s, u"2025-02-01"_s, u"2025-03-15"_s, u"1,000,000"_s, {}},
        {"no day for From", &LogbookViewModel::enterFrom, u"1 Feb"_s, u"2025-01-01"_s, u"2025-03-15"_s, u"1,000,000"_s,
         u"Type From as year-month-day, for example 2025-01-01. It stays 2025-01-01."_s},
        {"a day written the other way round", &LogbookViewModel::enterFrom, u"01/02/2025"_s, u"2025-01-01"_s,
         u"2025-03-15"_s, u"1,000,000"_s, u"Type From as year-month-day, for example 2025-01-01. It stays 2025-01-01."_s},
        {"an impossible day", &LogbookViewModel::enterTo, u"2025-02-30"_s, u"2025-01-01"_s, u"2025-03-15"_s, u"1,000,000"_s,
         u"Type To as year-month-day, for example 2025-03-15. It stays 2025-03-15."_s},
        {"a day for To", &LogbookViewModel::enterTo, u"2025-02-20"_s, u"2025-01-01"_s, u"2025-02-20"_s, u"1,000,000"_s, {}},
        {"To before From is From", &LogbookViewModel::enterTo, u"2024-12-24"_s, u"2025-01-01"_s, u"2025-01-01"_s,
         u"1,000,000"_s, u"To cannot be before From: it is now 2025-01-01, the day From holds."_s},
        {"a grouped goal", &LogbookViewModel::enterGoal, u"250,000"_s, u"2025-01-01"_s, u"2025-03-15"_s, u"250,000"_s, {}},
        {"plain digits", &LogbookViewModel::enterGoal, u"42000"_s, u"2025-01-01"_s, u"2025-03-15"_s, u"42,000"_s, {}},
        {"not a number", &LogbookViewModel::enterGoal, u"lots"_s, u"2025-01-01"_s, u"2025-03-15"_s, u"1,000,000"_s, {}},
        {"a fraction", &LogbookViewModel::enterGoal, u"1.5"_s, u"2025-01-01"_s, u"2025-03-15"_s, u"1,000,000"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sheet for each case keeps one entry from changing the starting values of the
        // next.
        LogbookViewModel sheet;
        sheet.setTextStyle(TextStyle{QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()});
        sheet.setContext(contextOf(store));
        // The spies attach after the set-up, so they count only what the entry itself signals.
        QSignalSpy period(&sheet, &LogbookViewModel::periodChanged);
        QSignalSpy club(&sheet, &LogbookViewModel::clubChanged);
        (sheet.*c.enter)(c.typed);
        EXPECT_EQ(sheet.fromText(), c.from);
        EXPECT_EQ(sheet.toText(), c.to);
        EXPECT_EQ(sheet.goalText(), c.goal);
        // Goal cases expect an empty text, because only dates set this message.
        EXPECT_EQ(sheet.dateError(), c.dateError);
        // The field is told to show the value again even when nothing changed.
        EXPECT_GE(period.count() + club.count(), 1);
    }
}

// A date error stays until a date is taken or a period chosen.
TEST_F(LogbookViewTest, ADateErrorLastsUntilADateIsTakenOrAPeriodChosen)
{
    struct Case
    {
        const char *name;
        std::function<void(LogbookViewModel &)> next;
        QString error;
    };
    const QString refused = u"Type From as year-month-day, for example 2025-01-01. It stays 2025-01-01."_s;
    // A second refusal replaces the message with its own. Typing the day From already holds counts
    // as taking a date, so it clears the message though nothing changes. Choosing ytd again is no
    // change of period, and the goal has nothing to do with dates, so both leave the message
    // standing.
    const Case cases[] = {
        {"another text that is no day", [](LogbookViewModel &v) { v.enterTo(u"soon"_s); },
         u"Type To as year-month-day, for example 2025-03-15. It stays 2025-03-15."_s},
        {"the day From holds, typed again", [](LogbookViewModel &v) { v.enterFrom(u"2025-01-01"_s); }, {}},
        {"a new day for To", [](LogbookViewModel &v) { v.enterTo(u"2025-03-01"_s); }, {}},
        {"another period", [](LogbookViewModel &v) { v.selectPeriod(u"season"_s); }, {}},
        {"the same period again", [](LogbookViewModel &v) { v.selectPeriod(u"ytd"_s); }, refused},
        {"the goal", [](LogbookViewModel &v) { v.enterGoal(u"5000"_s); }, refused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogbookViewModel sheet;
        sheet.setTextStyle(TextStyle{QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc()});
        sheet.setContext(contextOf(store));
        sheet.enterFrom(u"next week"_s);
        // Stops here if the first refusal left no message, since the later expectations would then
        // prove nothing.
        ASSERT_EQ(sheet.dateError(), refused);
        c.next(sheet);
        EXPECT_EQ(sheet.dateError(), c.error);
    }
}

TEST_F(LogbookViewTest, TheClubSettingsComeFromTheStoresUserDefaults)
{
    MemoryPreferences shared;
    EXPECT_TRUE(shared.setString(u"logbookClubName"_s, u"Riverside RC"_s));
    EXPECT_TRUE(shared.setInt(u"logbookMetreGoal"_s, 50'000));
    // The store's preferences are set before the sheet gets its context, which is when the sheet
    // reads them.
    store.setPreferences(&shared);

    LogbookViewModel sheet;
    sheet.setContext(contextOf(store));
    EXPECT_EQ(sheet.clubName(), u"Riverside RC"_s);
    EXPECT_EQ(sheet.goal(), 50'000);
    sheet.setClubName(u"Harbour"_s);
    // An edit is written back to the store's preferences, not kept in the sheet alone.
    EXPECT_EQ(shared.stringValue(u"logbookClubName"_s), u"Harbour"_s);

    // A sheet given its own defaults keeps them.
    view.setContext(nullptr);
    // Dropping the context and giving it again makes the view take up the store anew. Its own
    // preferences hold no name, so it shows the default and not Harbour.
    view.setContext(contextOf(store));
    EXPECT_EQ(view.clubName(), u"Club"_s);
}

TEST_F(LogbookViewTest, ThePickerShowsTheChosenPeriodAsChallengesArrive)
{
    EXPECT_EQ(view.periodIndex(), 0);
    view.selectPeriod(u"season"_s);
    EXPECT_EQ(view.periodIndex(), 1);
    view.selectPeriod(u"h2024-11-28"_s); // not read yet
    // A period that is not in the list can still be chosen. It is remembered, and the index is -1
    // until its row exists.
    EXPECT_EQ(view.periodIndex(), -1);

    service.challenges = QJsonArray{FakeLogbookService::challenge(u"h"_s, u"Holiday"_s, u"2024-11-28"_s, u"2024-12-24"_s)};
    QSignalSpy period(&view, &LogbookViewModel::periodChanged);
    view.sheetShown();
    ASSERT_TRUE(spinUntil([&] { return view.periods()->count() == 4; }));
    EXPECT_EQ(view.periodIndex(), 3);
    // The chosen id is the same as before, but its row went from none to 3, so periodChanged must
    // fire for the picker to follow.
    EXPECT_GE(period.count(), 1);
    EXPECT_TRUE(view.hasChallengeLink());
}

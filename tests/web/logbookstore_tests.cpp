/*
 * Checks the store of connected logbook accounts, which puts each token in a secret store and the
 * profiles with their results in a JSON cache file. Connecting, refreshing and removing all
 * rewrite that file, and stores that share its path pick up each other's changes from it. Every
 * store in a test comes from makeStore() and shares the fixture's service, secrets, clock and
 * folder, so making another one stands for a second window or a restart. Time moves only when a
 * test moves the clock, which allows exact checks of refresh times and holds a slow secret write
 * open. The last test covers a static sum that needs no store.
 */
#include "platform/atomicfile.h"
#include "platform/qthttptransport.h"
#include "web/logbookstore.h"
#include "support/drive.h"
#include "support/fakelogbookservice.h"
#include "support/manualclock.h"
#include "support/memorysecretstore.h"
#include "support/temppaths.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Endpoint = FakeLogbookService::Endpoint;
using Fault = FakeLogbookService::Fault;

namespace {

// Tokens are looked up under this name together with the user's id as text, so the first user's
// token is item "1".
const QString kService = u"com.tidewing.concept2"_s;

class LogbookStoreTest : public ::testing::Test
{
protected:
    LogbookStoreTest()
    {
        // The users exist only at the service at this point; no account is connected until a test
        // does so.
        addUser(u"tok-ana"_s, 1, u"ana"_s, {FakeLogbookService::result(11, u"2025-03-01 07:00:00"_s, 5000)});
        addUser(u"tok-ben"_s, 2, u"ben"_s, {FakeLogbookService::result(21, u"2025-03-02 07:00:00"_s, 6000)});
    }

    void addUser(const QString &token, qint64 id, const QString &name, const QJsonArray &results)
    {
        service.addUser(token, {QJsonObject{{u"id"_s, id}, {u"username"_s, name}}, results});
    }

    std::unique_ptr<LogbookStore> makeStore()
    {
        // The path, the secrets and the clock are the same for every store of a test, so a store
        // made later reads what an earlier one wrote.
        return std::make_unique<LogbookStore>(transport, secrets, clock, paths.file(u"logbook.json"_s), service.base());
    }

    bool connectAccount(LogbookStore &store, const QString &token)
    {
        auto probe = runTask(store.connectAccount(token));
        // An unfinished task counts as not connected, so callers can assert on the plain bool.
        return probe.resultOr(false);
    }

    // A file that cannot be read gives empty bytes, which stays distinct from "[]", the text
    // written for an empty account list.
    QByteArray cacheFile() { return AtomicFile::read(paths.file(u"logbook.json"_s), 1 << 20).valueOr({}); }

public:
    // Public because the case table's functions reach these through a LogbookStoreTest reference.
    // C++ does not allow that for protected members from inside a test class derived from it.
    TempPaths paths;
    FakeLogbookService service;
    QtHttpTransport transport;
    MemorySecretStore secrets{&clock};
    // The time stands still until a test moves it, so a refresh stamp is exactly 760,000,000, or
    // 760,000,060 after advance(60).
    ManualClock clock{760'000'000.0};
};

// Keeps the order of the accounts, since several tests are about that order and not only about who
// is in the list.
QList<qint64> ids(const LogbookStore &store)
{
    QList<qint64> out;
    for (const auto &account : store.accounts())
        out.append(account.id());
    return out;
}

} // namespace

TEST_F(LogbookStoreTest, ConnectingKeepsTheTrimmedTokenOutOfTheCache)
{
    auto store = makeStore();
    // The spy has to exist before connecting, or it would miss the first change.
    QSignalSpy busy(store.get(), &LogbookStore::busyChanged);
    // The newline imitates a pasted token; both the request header and the stored secret below
    // must hold the trimmed form.
    ASSERT_TRUE(connectAccount(*store, u"tok-ana\n"_s)) << store->error().toStdString();

    EXPECT_EQ(service.requests(Endpoint::Me).value(0).header("Authorization"), QByteArray("Bearer tok-ana"));
    EXPECT_EQ(secrets.item(kService, u"1"_s), QByteArray("tok-ana"));
    ASSERT_EQ(store->accounts().size(), 1);
    EXPECT_EQ(store->accounts().at(0).user.username, u"ana"_s);
    EXPECT_EQ(store->accounts().at(0).refreshed, 760'000'000.0);
    // One change when the work starts and one when it ends.
    EXPECT_EQ(busy.count(), 2);
    EXPECT_FALSE(store->busy());
    EXPECT_TRUE(store->error().isEmpty());
    const QByteArray file = cacheFile();
    // This check proves that the file was written. Without it, the check below for the missing
    // token would also pass on an empty file.
    EXPECT_TRUE(file.contains("\"username\":\"ana\"")) << file.toStdString();
    EXPECT_FALSE(file.contains("tok-ana"));
}

TEST_F(LogbookStoreTest, ConnectFailuresLeaveTheAccountsAsTheyWere)
{
    struct Case
    {
        const char *name;
        QString token;
        // Runs just before the connect and sets up the failure; left empty when the token alone
        // causes it.
        std::function<void(LogbookStoreTest &)> arrange;
        QString error;
    };
    // The cases follow the steps of a connect: the token's text, the profile, the results, then
    // storing the secret. The secret store's status is put into the sentence as it is, so a status
    // of 5 ends in "(5)".
    const Case cases[] = {
        {"blank token", u" \n\t "_s, {}, u"Enter your Concept2 API token."_s},
        {"unknown token", u"nobody"_s, {}, u"Your Concept2 token has expired or is invalid. Reconnect this account."_s},
        {"results refused", u"tok-ben"_s,
         [](LogbookStoreTest &t) { t.service.setFault(Endpoint::Results, Fault::withStatus(403), 1); },
         u"This token needs permission to read your profile and results."_s},
        {"secret store refuses", u"tok-ben"_s, [](LogbookStoreTest &t) { t.secrets.failWrites = true; },
         u"Could not save the token to Keychain (-25308)."_s},
        {"secret store refuses with another status", u"tok-ben"_s,
         [](LogbookStoreTest &t) {
             t.secrets.failWrites = true;
             t.secrets.failureStatus = 5;
         },
         u"Could not save the token to Keychain (5)."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto store = makeStore();
        const qsizetype before = store->accounts().size();
        // The service is shared by all cases and its record keeps growing, so the count is
        // compared with this earlier one and not with zero.
        const auto requests = service.requests().size();
        // Calling an empty std::function throws, hence the test first.
        if (c.arrange)
            c.arrange(*this);
        EXPECT_FALSE(connectAccount(*store, c.token));
        EXPECT_EQ(store->error(), c.error);
        EXPECT_EQ(store->accounts().size(), before);
        EXPECT_FALSE(store->busy());
        if (c.token.trimmed().isEmpty()) {
            EXPECT_EQ(service.requests().size(), requests) << "a blank token makes no request";
        }
        // The secret store outlives the case, so both switches are put back. The default status is
        // read from a new store so that its number is not repeated here.
        secrets.failWrites = false;
        secrets.failureStatus = MemorySecretStore().failureStatus;
    }
}

TEST_F(LogbookStoreTest, ReconnectingMovesTheAccountToTheEndWithNewResults)
{
    auto store = makeStore();
    ASSERT_TRUE(connectAccount(*store, u"tok-ana"_s));
    ASSERT_TRUE(connectAccount(*store, u"tok-ben"_s));
    // This changes only what the service would answer; the store learns of it when it reads the
    // results again.
    service.user(u"tok-ana"_s).results.append(FakeLogbookService::result(12, u"2025-04-01"_s, 1000));
    clock.advance(60);
    ASSERT_TRUE(connectAccount(*store, u"tok-ana"_s));
    // The account is replaced and not added twice: the order 1, 2 becomes 2, 1.
    EXPECT_EQ(ids(*store), (QList<qint64>{2, 1}));
    EXPECT_EQ(store->accounts().at(1).results.size(), 2);
    EXPECT_EQ(store->accounts().at(1).refreshed, 760'000'060.0);
}

TEST_F(LogbookStoreTest, WhileBusyOtherOperationsReturnAtOnce)
{
    auto store = makeStore();
    ASSERT_TRUE(connectAccount(*store, u"tok-ana"_s));
    // The delay runs on the manual clock, so the next connect stays inside its secret write until
    // advance(5) lets it go.
    secrets.writeDelaySeconds = 5;
    // TaskProbe starts the task and hands control back, whereas runTask would run it to its end.
    TaskProbe<bool> first(store->connectAccount(u"tok-ben"_s));
    // The first account accounts for one write, so a count of 2 means the second connect has
    // reached the secret store and is waiting there.
    ASSERT_TRUE(spinUntil([&] { return secrets.writeCount == 2; }));
    ASSERT_TRUE(store->busy());

    TaskProbe<bool> second(store->connectAccount(u"tok-ana"_s));
    // Checked without letting any events run in between: the call must give up straight away and
    // not queue behind the first.
    EXPECT_TRUE(second.done());
    // The fallback is true, so a task without a result could not pass as a refusal.
    EXPECT_FALSE(second.resultOr(true));
    TaskProbe<void> refresh(store->refresh());
    EXPECT_TRUE(refresh.done());
    // Removing is a plain call with no result, so the only sign that it was ignored is that
    // account 1 is still there.
    store->removeAccount(1);
    EXPECT_EQ(ids(*store), QList<qint64>{1});
    // Being turned away while busy is silent and leaves no error behind.
    EXPECT_TRUE(store->error().isEmpty());

    clock.advance(5);
    ASSERT_TRUE(spinUntil([&] { return first.done(); }));
    EXPECT_TRUE(first.resultOr(false));
    EXPECT_EQ(ids(*store), (QList<qint64>{1, 2}));
}

TEST_F(LogbookStoreTest, RefreshReportsEachFailingAccountAndRefreshesTheRest)
{
    auto store = makeStore();
    ASSERT_TRUE(connectAccount(*store, u"tok-ana"_s));
    ASSERT_TRUE(connectAccount(*store, u"tok-ben"_s));
    // Connecting again moves this account to the end, so the one that fails comes first and the
    // test shows that the loop goes on after a failure.
    ASSERT_TRUE(connectAccount(*store, u"tok-ana"_s)); // order: ben, ana
    secrets.setItem(kService, u"2"_s, QByteArray("\xff\xfe", 2)); // not text: as good as none
    service.user(u"tok-ana"_s).results.append(FakeLogbookService::result(13, u"2025-05-01"_s, 700));
    clock.advance(100);

    runTask(store->refresh());
    EXPECT_EQ(store->error(), u"ben: Reconnect this Concept2 account to refresh its history."_s);
    // The failed account keeps its old stamp, so its age stays visible, while the other moves on
    // by 100 seconds.
    EXPECT_EQ(store->accounts().at(0).refreshed, 760'000'000.0);
    EXPECT_EQ(store->accounts().at(1).results.size(), 2);
    EXPECT_EQ(store->accounts().at(1).refreshed, 760'000'100.0);

    // The first account has no usable token and never reaches its results, so this fault adds only
    // the second line of the error.
    service.setFault(Endpoint::Results, Fault::withStatus(500));
    runTask(store->refresh());
    // Each failing account gives one line, opened by its user name, in the order of the accounts.
    EXPECT_EQ(store->error(), u"ben: Reconnect this Concept2 account to refresh its history.\n"
                              u"ana: Concept2 could not complete the request (500). Try again shortly."_s);
    EXPECT_EQ(store->accounts().at(1).results.size(), 2) << "a failed account keeps its results";
}

TEST_F(LogbookStoreTest, RefreshWithoutAccountsWritesAnEmptyList)
{
    auto store = makeStore();
    runTask(store->refresh());
    // The file is written even when there is nothing to refresh; had it been left out, this would
    // read as empty bytes.
    EXPECT_EQ(cacheFile(), QByteArray("[]"));
    EXPECT_TRUE(store->error().isEmpty());
}

TEST_F(LogbookStoreTest, RemovingForgetsTheTokenAndRewritesTheCache)
{
    auto store = makeStore();
    ASSERT_TRUE(connectAccount(*store, u"tok-ana"_s));
    store->removeAccount(1);
    EXPECT_TRUE(store->accounts().isEmpty());
    // The token is kept outside the cache, so removing an account has to clear two places.
    EXPECT_FALSE(secrets.item(kService, u"1"_s));
    EXPECT_EQ(cacheFile(), QByteArray("[]"));

    // With the file gone, a "[]" found afterwards can only come from the call below.
    QFile::remove(paths.file(u"logbook.json"_s));
    store->removeAccount(99);
    EXPECT_EQ(cacheFile(), QByteArray("[]")) << "an unknown id still rewrites the cache";
}

TEST_F(LogbookStoreTest, AnUnreadableCacheStartsEmptyAndSilent)
{
    // Three kinds of unusable content: broken JSON, a list whose entry lacks needed keys, and
    // valid JSON that is not a list.
    for (const QByteArray &bytes : {QByteArray("{not json"), QByteArray(R"([{"user":{"id":1}}])"), QByteArray("{}")}) {
        SCOPED_TRACE(bytes.toStdString());
        ASSERT_TRUE(AtomicFile::write(paths.file(u"logbook.json"_s), bytes));
        auto store = makeStore();
        EXPECT_TRUE(store->accounts().isEmpty());
        EXPECT_TRUE(store->error().isEmpty());
        ASSERT_TRUE(connectAccount(*store, u"tok-ana"_s));
        // The check goes through a new store, so it sees what the file holds and not what the
        // first store remembers.
        EXPECT_EQ(makeStore()->accounts().size(), 1) << "the next connect overwrites the file";
        QFile::remove(paths.file(u"logbook.json"_s));
    }
}

TEST_F(LogbookStoreTest, TwoWindowsKeepEachOthersAccounts)
{
    // Both stores are made while no file exists, so the second can learn of the first one's
    // account only by reading the file again later.
    auto first = makeStore();
    auto second = makeStore();
    ASSERT_TRUE(connectAccount(*first, u"tok-ana"_s));
    ASSERT_TRUE(connectAccount(*second, u"tok-ben"_s));
    // A store lists its own accounts first and adds those found in the file after them: this one
    // holds 2 and takes in 1. The refresh below does the reverse, holding 1 and taking in 2.
    EXPECT_EQ(ids(*second), (QList<qint64>{2, 1})) << "the second window took in the first one's account";

    runTask(first->refresh());
    EXPECT_EQ(ids(*first), (QList<qint64>{1, 2}));
    EXPECT_EQ(ids(*makeStore()), (QList<qint64>{1, 2}));

    // A disconnect in one window is not undone by the other's next write.
    first->removeAccount(2);
    // The second store still has account 2 in memory, but the file no longer does, and the file
    // decides: the refresh drops the account instead of writing it back.
    runTask(second->refresh());
    EXPECT_EQ(ids(*second), QList<qint64>{1});
    EXPECT_EQ(ids(*makeStore()), QList<qint64>{1});
}

TEST_F(LogbookStoreTest, ChallengesAreRowingOnlyNewestFirst)
{
    // The two holiday entries share a key, and one has no activity, which counts as rowing. The
    // spellings "Rowing" and "indoor ROW" are both accepted, so letter case does not matter, while
    // "SkiErg" is left out.
    service.challenges = QJsonArray{
        FakeLogbookService::challenge(u"holiday"_s, u"Holiday"_s, u"2024-11-28"_s, u"2024-12-24"_s),
        FakeLogbookService::challenge(u"ski"_s, u"Ski"_s, u"2025-01-01"_s, u"2025-01-31"_s, u"SkiErg"_s),
        FakeLogbookService::challenge(u"holiday"_s, u"Holiday"_s, u"2025-11-27"_s, u"2025-12-24"_s, u"Rowing"_s),
        FakeLogbookService::challenge(u"team"_s, u"Team"_s, u"2025-01-15"_s, u"2025-02-15"_s, u"indoor ROW"_s),
    };
    auto store = makeStore();
    QSignalSpy changed(store.get(), &LogbookStore::challengesChanged);
    runTask(store->loadChallenges());
    QStringList got;
    for (const auto &challenge : store->challenges())
        got.append(challenge.id());
    // The id joins the key and the start date, which keeps the two years of the same challenge
    // apart. The order follows the start date, latest first.
    EXPECT_EQ(got, (QStringList{u"holiday2025-11-27"_s, u"team2025-01-15"_s, u"holiday2024-11-28"_s}));
    // One signal for the whole load, not one for each challenge.
    EXPECT_EQ(changed.count(), 1);

    service.setFault(Endpoint::Challenges, Fault::withStatus(502), 1);
    runTask(store->loadChallenges());
    // The store puts its own sentence in front of the client's, so the user learns which list is
    // affected.
    EXPECT_EQ(store->error(), u"Could not load Concept2 challenges. Concept2 could not complete the request (502). "
                              u"Try again shortly."_s);
    EXPECT_EQ(store->challenges().size(), 3);
}

// A list that runs past the pages read is refused: the refresh keeps the results it had and
// says why, the challenges stay as they were.
TEST_F(LogbookStoreTest, AListLongerThanIsReadKeepsWhatWasThereAndSaysWhy)
{
    service.challenges = QJsonArray{FakeLogbookService::challenge(u"team"_s, u"Team"_s, u"2025-01-15"_s, u"2025-02-15"_s)};
    auto store = makeStore();
    // Connects before the paging is changed below, so that there are results to keep.
    ASSERT_TRUE(connectAccount(*store, u"tok-ana"_s));
    runTask(store->loadChallenges());
    ASSERT_EQ(store->challenges().size(), 1);
    // A copy taken now, to compare against after the failed refresh.
    const QList<LogbookResult> results = store->accounts().at(0).results;
    const auto refreshed = store->accounts().at(0).refreshed;

    // Something new at the service: had any part of the refused list been kept, the results would
    // differ from the copy.
    service.user(u"tok-ana"_s).results.append(FakeLogbookService::result(12, u"2025-03-03 07:00:00"_s, 700));
    service.paging = FakeLogbookService::Paging::Pages;
    service.totalPages = LogbookApi::kMaxPages + 1;
    // Without this step a wrongly renewed stamp would equal the old one and go unnoticed.
    clock.set(clock.now() + 60);
    runTask(store->refresh(), 60);
    EXPECT_EQ(store->error(), u"ana: Concept2 answered with a list of 201 pages, more than the 200 that are read, so "
                              u"nothing was taken from it."_s);
    EXPECT_EQ(store->accounts().at(0).results, results);
    EXPECT_EQ(store->accounts().at(0).refreshed, refreshed);

    runTask(store->loadChallenges(), 60);
    EXPECT_EQ(store->error(), u"Could not load Concept2 challenges. Concept2 answered with a list of 201 pages, more than "
                              u"the 200 that are read, so nothing was taken from it."_s);
    EXPECT_EQ(store->challenges().size(), 1);
    EXPECT_EQ(service.requests(Endpoint::Challenges).size(), 2) << "one request for the refused list";
}

TEST_F(LogbookStoreTest, CancellingTheChallengeReadKeepsTheList)
{
    auto store = makeStore();
    // The stalled answer leaves the read waiting, so it is the cancellation that ends it.
    service.setFault(Endpoint::Challenges, Fault::stall());
    auto cancellation = std::make_shared<HttpCancellation>();
    TaskProbe<void> read(store->loadChallenges(cancellation));
    // Waits until the request has reached the service, so this tests cancelling a running request
    // and not one that never began.
    ASSERT_TRUE(spinUntil([&] { return !service.requests().isEmpty(); }));
    cancellation->cancel();
    ASSERT_TRUE(spinUntil([&] { return read.done(); }));
    // A cancelled read is reported like any other failure, behind the same opening sentence.
    EXPECT_EQ(store->error(), u"Could not load Concept2 challenges. The request was cancelled."_s);
    EXPECT_TRUE(store->challenges().isEmpty());
}

TEST(LogbookMetres, CountIndoorRowingDaysWithinThePeriod)
{
    // Entries 4 and 5 fall on a counted day with a large distance but are no indoor rowing, so
    // counting either would show at once as 9000 metres too many.
    const QList<LogbookResult> results{
        {1, u"2025-03-01 07:00:00"_s, 5000, 0, u"rower"_s},
        {2, u"2025-03-01 18:00:00"_s, 2000, 0, u"slides"_s},
        {3, u"2025-03-02"_s, 1000, 0, u"dynamic"_s},
        {4, u"2025-03-01"_s, 9000, 0, u"Rower"_s},
        {5, u"2025-03-01"_s, 9000, 0, u"bike"_s},
        {6, u"2025-02"_s, 300, 0, u"rower"_s},
    };
    struct Case
    {
        const char *name;
        QString from;
        QString to;
        qint64 metres;
    };
    // Both ends of the period count, and a time after the date does not push an entry out: the
    // first day gives 5000 + 2000 = 7000, with the entry at 18:00 included. The second day adds
    // 1000 for 8000. A date holding only year and month still matches a period that starts with
    // the same text, giving 300. A period that ends before it starts gives 0.
    const Case cases[] = {
        {"one day", u"2025-03-01"_s, u"2025-03-01"_s, 7000},
        {"two days", u"2025-03-01"_s, u"2025-03-02"_s, 8000},
        {"a short date compares whole", u"2025-02"_s, u"2025-02-28"_s, 300},
        {"first day after the last", u"2025-03-02"_s, u"2025-03-01"_s, 0},
        {"nothing in range", u"2026-01-01"_s, u"2026-12-31"_s, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LogbookStore::metres(results, c.from, c.to), c.metres);
    }
}

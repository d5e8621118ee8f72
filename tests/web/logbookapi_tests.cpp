/*
 * Checks how the logbook client builds requests, decodes answers, turns failures into sentences
 * and joins paged results. Most tests send requests through a QtHttpTransport to a fake service
 * object, drive the returned task with runTask, then compare both the result and the requests the
 * fake recorded. The fixture gives each test one fake, one transport and one client; two of the
 * table tests build their own set for every case, so that recorded requests start from none. The
 * first and last tests only inspect values and need no service.
 */
#include "platform/qthttptransport.h"
#include "web/logbookapi.h"
#include "support/drive.h"
#include "support/fakelogbookservice.h"

#include <QJsonArray>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Endpoint = FakeLogbookService::Endpoint;
using Fault = FakeLogbookService::Fault;

namespace {

// The header check in the profile test spells this token out as text, so the two must change
// together.
const QString kToken = u"token-1"_s;

// GoogleTest builds a new fixture for every test, so faults, users and recorded requests do not
// leak from one test to the next.
class LogbookApiTest : public ::testing::Test
{
protected:
    LogbookApiTest()
    {
        // The user starts with no results; a test that needs some fills them in through
        // service.user(kToken).results.
        service.addUser(kToken, {QJsonObject{{u"id"_s, 42}, {u"username"_s, u"ana"_s}}, {}});
    }

    Result<QList<LogbookResult>> results()
    {
        // A task that has not finished turns into a Failure reading "unfinished", so a read that
        // hangs shows up as a failed check on the result.
        auto probe = runTask(api.results(kToken));
        return probe.resultOr(Failure{u"unfinished"_s});
    }

    // Members are constructed in this order, and api is built from the two above it, so it has to
    // stay last.
    FakeLogbookService service;
    QtHttpTransport transport;
    LogbookApi api{transport, service.base()};
};

} // namespace

TEST(LogbookApiRequests, CarryTheTokenAndQueryOnlyWhenGiven)
{
    // request() returns a plain value that is inspected here, so no task is run and the host is
    // never asked.
    QtHttpTransport transport;
    const LogbookApi api(transport, QUrl(u"https://logbook.example/api/"_s));

    const HttpRequest bare = api.request(u"challenges"_s, std::nullopt, {});
    EXPECT_EQ(bare.url, QUrl(u"https://logbook.example/api/challenges"_s));
    EXPECT_FALSE(bare.url.hasQuery());
    // Without a token the header must be absent altogether, not present with an empty value.
    for (const auto &[name, value] : bare.headers)
        EXPECT_NE(name, "Authorization");

    // The query pairs are expected in the order given, number before page.
    const HttpRequest paged = api.request(u"users/me/results"_s, u"abc"_s, {{u"number"_s, u"250"_s}, {u"page"_s, u"3"_s}});
    EXPECT_EQ(paged.url.toString(), u"https://logbook.example/api/users/me/results?number=250&page=3"_s);
    const QList<std::pair<QByteArray, QByteArray>> headers{
        {"Accept", "application/vnd.c2logbook.v1+json"}, {"Authorization", "Bearer abc"}};
    // Comparing whole lists also fixes the order and the number of headers: an added third one
    // would fail here.
    EXPECT_EQ(paged.headers, headers);
    EXPECT_EQ(paged.timeoutSeconds, 30);
    // The 302 case further down depends on this setting: the redirect answer itself comes back and
    // is reported as a failed status.
    EXPECT_EQ(paged.redirects, HttpRequest::Redirects::Refuse);
}

TEST(LogbookApiRecords, DecodeRequiredAndOptionalKeys)
{
    struct Case
    {
        const char *name;
        QJsonObject challenge;
        bool decodes;
    };
    const Case cases[] = {
        {"without activity", FakeLogbookService::challenge(u"k"_s, u"Row"_s, u"2025-01-15"_s, u"2025-02-15"_s), true},
        {"with activity", FakeLogbookService::challenge(u"k"_s, u"Row"_s, u"2025-01-15"_s, u"2025-02-15"_s, u"rowing"_s),
         true},
        {"without link",
         [] {
             // Starting from a complete challenge and taking one key out makes that key the only
             // possible reason for the failure.
             auto c = FakeLogbookService::challenge(u"k"_s, u"Row"_s, u"2025-01-15"_s, u"2025-02-15"_s);
             c.remove(u"link"_s);
             return c;
         }(),
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeLogbookService service;
        // The list holds just this challenge, so the outcome of the page is the outcome of
        // decoding it. One challenge without its link fails the page instead of being skipped.
        service.challenges = QJsonArray{c.challenge};
        QtHttpTransport transport;
        const LogbookApi api(transport, service.base());
        auto probe = runTask(api.challengesPage(1));
        ASSERT_TRUE(probe.done());
        EXPECT_EQ(probe.result().ok(), c.decodes) << probe.result().error().toStdString();
    }
}

TEST_F(LogbookApiTest, ReadsTheProfileOfTheTokensOwner)
{
    auto probe = runTask(api.user(kToken));
    ASSERT_TRUE(probe.done());
    ASSERT_TRUE(probe.result().ok()) << probe.result().error().toStdString();
    EXPECT_EQ(probe.result().value().data, (LogbookUser{42, u"ana"_s}));
    // QList::value gives a default request when nothing was recorded, so a missing request fails
    // the header checks below instead of reading past the end.
    const auto request = service.requests(Endpoint::Me).value(0);
    EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer token-1"));
    EXPECT_EQ(request.header("Accept"), QByteArray("application/vnd.c2logbook.v1+json"));
}

TEST_F(LogbookApiTest, FailuresBecomeTheirSentences)
{
    struct Case
    {
        const char *name;
        Fault fault;
        // Empty for answers that cannot be decoded: the check then compares only the start of the
        // sentence and leaves the detail after it open.
        QString message;
    };
    // Any status other than the expected one ends up with its number in the general sentence, even
    // 204, which is a success in HTTP but brings no profile. Only 401 and 403 have sentences of
    // their own.
    const Case cases[] = {
        {"401", Fault::withStatus(401), u"Your Concept2 token has expired or is invalid. Reconnect this account."_s},
        {"403", Fault::withStatus(403), u"This token needs permission to read your profile and results."_s},
        {"500", Fault::withStatus(500), u"Concept2 could not complete the request (500). Try again shortly."_s},
        {"204", Fault::withStatus(204), u"Concept2 could not complete the request (204). Try again shortly."_s},
        {"a redirect is not followed", Fault::redirect(u"http://127.0.0.1:9/elsewhere"_s),
         u"Concept2 could not complete the request (302). Try again shortly."_s},
        {"not JSON", Fault::withBody("<html>Maintenance</html>"), {}},
        {"no username", Fault::withBody(R"({"data":{"id":42}})"), {}},
        {"no data", Fault::withBody(R"({"meta":{}})"), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The fault is set for one request, so each case uses up its own before the next case sets
        // another.
        service.setFault(Endpoint::Me, c.fault, 1);
        auto probe = runTask(api.user(kToken));
        ASSERT_TRUE(probe.done());
        ASSERT_FALSE(probe.result().ok());
        if (c.message.isEmpty())
            EXPECT_TRUE(probe.result().error().startsWith(u"Concept2 sent an answer that could not be read"_s))
                << probe.result().error().toStdString();
        else
            EXPECT_EQ(probe.result().error(), c.message);
    }
    // Eight cases give eight requests, so a failed read is also not repeated.
    EXPECT_EQ(service.requests(Endpoint::Me).size(), 8) << "the redirect's target was not asked";
}

TEST_F(LogbookApiTest, AWrongTokenIsRefusedByTheService)
{
    // No fault is set here: the fake refuses because no user was added under this token, and the
    // sentence is the same as for the 401 above.
    auto probe = runTask(api.user(u"someone else"_s));
    ASSERT_TRUE(probe.done());
    EXPECT_EQ(probe.result().error(), u"Your Concept2 token has expired or is invalid. Reconnect this account."_s);
}

TEST_F(LogbookApiTest, PagesAsTheAnswerSays)
{
    struct Case
    {
        const char *name;
        FakeLogbookService::Paging paging;
        // The page count the fake is told to report. The growing case sets none, since its count
        // changes from answer to answer.
        std::optional<qint64> totalPages;
        qsizetype requests;
        std::optional<QString> failure; // none: the list is read
    };
    // Without pagination data one page is the whole list, even though the fake is set to 5 pages.
    // A fixed count above the cap, 201 or 2 to the power of 60, fails on the first answer. The
    // growing count passes the cap only when answer 200 speaks of 201 pages, so 200 requests are
    // made before the read fails.
    const Case cases[] = {
        {"no meta", FakeLogbookService::Paging::NoMeta, 5, 1, std::nullopt},
        {"meta without pagination", FakeLogbookService::Paging::NoPagination, 5, 1, std::nullopt},
        {"three pages", FakeLogbookService::Paging::Pages, 3, 3, std::nullopt},
        {"zero pages", FakeLogbookService::Paging::Pages, 0, 1, std::nullopt},
        {"one page", FakeLogbookService::Paging::Pages, 1, 1, std::nullopt},
        {"as many pages as are read", FakeLogbookService::Paging::Pages, LogbookApi::kMaxPages, LogbookApi::kMaxPages,
         std::nullopt},
        // Never a success that leaves results out: the read fails at the first count past the cap.
        {"one page more than are read", FakeLogbookService::Paging::Pages, LogbookApi::kMaxPages + 1, 1,
         u"Concept2 answered with a list of 201 pages, more than the 200 that are read, so nothing was taken from it."_s},
        {"a count that grows with every page", FakeLogbookService::Paging::Endless, std::nullopt, LogbookApi::kMaxPages,
         u"Concept2 answered with a list of 201 pages, more than the 200 that are read, so nothing was taken from it."_s},
        {"an endless count", FakeLogbookService::Paging::Pages, qint64(1) << 60, 1,
         u"Concept2 answered with a list of 1152921504606846976 pages, more than the 200 that are read, so nothing was taken from it."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeLogbookService service;
        // This user has no results, so the number of requests can follow only from the reported
        // count: three reported pages mean three requests although there is nothing to list.
        service.addUser(kToken, {QJsonObject{{u"id"_s, 1}, {u"username"_s, u"a"_s}}, {}});
        service.paging = c.paging;
        service.totalPages = c.totalPages;
        QtHttpTransport transport;
        const LogbookApi api(transport, service.base());
        // The longest cases make 200 requests in one read, so the run is given an explicit limit.
        auto probe = runTask(api.results(kToken), 60);
        ASSERT_TRUE(probe.done());
        if (c.failure)
            EXPECT_EQ(probe.result().error(), *c.failure);
        else
            EXPECT_TRUE(probe.result().ok()) << probe.result().error().toStdString();
        const auto requests = service.requests(Endpoint::Results);
        ASSERT_EQ(requests.size(), c.requests);
        // Pages count from 1 and are asked for in order; a skipped, repeated or swapped page fails
        // here.
        for (qsizetype i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(requests.at(i).page(), i + 1);
            EXPECT_EQ(requests.at(i).query.queryItemValue(u"number"_s), u"250"_s);
        }
    }
}

TEST_F(LogbookApiTest, ResultsAreDeduplicatedLaterPageWinningAndNewestFirst)
{
    // The list is laid out around the page size of 250 so that id 7 falls on both pages: first at
    // index 0 with 2000 metres, then at index 250 with 5000.
    QJsonArray logged;
    for (int i = 0; i < 250; ++i)
        logged.append(FakeLogbookService::result(1000 + i, u"2024-01-01 06:00:00"_s, 100));
    logged.replace(0, FakeLogbookService::result(7, u"2025-03-01 18:00:00"_s, 2000));
    logged.append(FakeLogbookService::result(7, u"2025-03-01 18:00:00"_s, 5000)); // page 2 repeats id 7
    logged.append(FakeLogbookService::result(8, u"2025-03-02 07:00:00"_s, 3000));
    service.user(kToken).results = logged;

    const auto read = results();
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(service.requests(Endpoint::Results).size(), 2);
    // 252 entries were logged and one id occurs twice, which leaves 251.
    ASSERT_EQ(read.value().size(), 251);
    EXPECT_EQ(read.value().at(0).id, 8) << "the 2nd at 07:00 comes before the 1st at 18:00";
    EXPECT_EQ(read.value().at(1).id, 7);
    EXPECT_EQ(read.value().at(1).distance, 5000) << "the copy of the later page wins";
    EXPECT_EQ(read.value().at(1).seconds(), 480.0);
}

TEST_F(LogbookApiTest, AFailedPageFailsTheWholeList)
{
    service.totalPages = 3;
    // No count is given, so the fault is not limited to one request. The caller has to see the
    // error, not a shorter or empty list.
    service.setFault(Endpoint::Results, Fault::withStatus(503));
    const auto read = results();
    EXPECT_EQ(read.error(), u"Concept2 could not complete the request (503). Try again shortly."_s);
}

TEST_F(LogbookApiTest, ACancelledReadMakesNoRequest)
{
    auto cancellation = std::make_shared<HttpCancellation>();
    // Cancelled before the task is even created, so the read must notice it before its first
    // request.
    cancellation->cancel();
    auto probe = runTask(api.results(kToken, cancellation));
    ASSERT_TRUE(probe.done());
    EXPECT_FALSE(probe.result().ok());
    // Called without an endpoint, requests() covers the whole service, so a stray profile request
    // would be caught too.
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST(LogbookResultRules, OnlyRowingMachinesAreIndoorRowing)
{
    struct Case
    {
        const char *type;
        bool rowing;
    };
    // The match is exact: a capital letter or a trailing space is enough to make the type
    // something else.
    const Case cases[] = {{"rower", true}, {"dynamic", true}, {"slides", true},
                          {"Rower", false}, {"skierg", false}, {"bike", false}, {"rower ", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // The outer parentheses keep the macro from splitting the braced list at its commas.
        EXPECT_EQ((LogbookResult{1, {}, 0, 0, QString::fromUtf8(c.type)}.indoorRowing()), c.rowing);
    }
}

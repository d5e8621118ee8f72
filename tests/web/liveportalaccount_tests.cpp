/*
 * Checks how the portal account turns cookies, service answers and page events into requests,
 * sign-in state and error text. Tests that need only the outgoing headers or the wording use a
 * canned transport and never touch the network. The others use the shared fixture, where a fault
 * set on a route decides what the fake service answers. Most of the fixture tests sign in first,
 * which itself sends one request for the clubs, so counts and indexes have to allow for it.
 */
#include "accounttesting.h"

#include <QSignalSpy>

namespace {

// Answers every request at once with one canned reply and keeps what was asked.
class CannedTransport final : public HttpTransport
{
public:
    QCoro::Task<Result<HttpReply, HttpFailure>> send(HttpRequest request) override
    {
        requests.append(request);
        co_return HttpReply(reply); // a copy: QCoro's task moves from an lvalue it is handed
    }

    // By default an empty club list, which is enough for a refresh to succeed.
    HttpReply reply{.status = 200, .body = "[]"};
    QList<HttpRequest> requests;
};

// Header names match in any case, and the first match wins. An absent header gives nullopt, which
// keeps it apart from one that is present but empty.
std::optional<QByteArray> headerOf(const HttpRequest &request, const QByteArray &name)
{
    for (const auto &[key, value] : request.headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

// The value follows from the name, "host" giving "v-host", so the Cookie header tells which
// cookies were let through.
QNetworkCookie cookie(const QByteArray &name, const QString &domain)
{
    QNetworkCookie c(name, "v-" + name);
    c.setDomain(domain);
    return c;
}

TEST(LivePortalAccountCookies, OnlyTheServiceHostsCookiesAreSent)
{
    CannedTransport canned;
    LivePortalAccount client({.transport = &canned,
                              .site = PortalSite{QUrl(u"https://live.example.org"_s), u"id.example.org"_s}});
    // Only the exact host, with or without a leading dot, gets through. The cookie of the parent
    // domain stays out as well, though a browser would send it to this host. The last one has no
    // domain, and the line break in its value would begin a new header if it were sent.
    client.setCookies({
        cookie("host", u"live.example.org"_s),
        cookie("dotted", u".live.example.org"_s),
        cookie("identity", u"id.example.org"_s),
        cookie("parent", u".example.org"_s),
        cookie("sub", u"www.live.example.org"_s),
        cookie("lookalike", u"live.example.org.evil.com"_s),
        QNetworkCookie("bad", "a\r\nX-Injected: 1"),
    });
    spinUntil([&] { return client.checkedAccount(); });
    ASSERT_FALSE(canned.requests.isEmpty());
    EXPECT_EQ(headerOf(canned.requests.last(), "Cookie"), "host=v-host; dotted=v-dotted");
}

TEST(LivePortalAccountCookies, RemovedCookiesAreNoLongerSentAndNoneMeansNoHeader)
{
    CannedTransport canned;
    LivePortalAccount client({.transport = &canned,
                              .site = PortalSite{QUrl(u"https://live.example.org"_s), u"id.example.org"_s}});
    const QNetworkCookie session = cookie("session", u"live.example.org"_s);
    client.addCookie(session);
    spinUntil([&] { return client.checkedAccount(); });
    client.removeCookie(session);
    // Waits for the second request as well as for the end of checking: the account is also idle
    // before that request goes out.
    spinUntil([&] { return canned.requests.size() == 2 && !client.checkingAccount(); });
    ASSERT_EQ(canned.requests.size(), 2);
    EXPECT_EQ(headerOf(canned.requests[0], "Cookie"), "session=v-session");
    // The header has to be missing altogether; an empty one would fail here.
    EXPECT_FALSE(headerOf(canned.requests[1], "Cookie"));
}

TEST_F(AccountTest, RequestsCarryTheOriginATimeOutAndRefuseRedirects)
{
    signIn(*account);
    // Forgets the sign-in's own request, so that index 0 below is the first call and index 1 the
    // second.
    transport.clear();
    ASSERT_TRUE(run(account->request(u"/api/clubs"_s)).ok());
    // The method follows from the body: the call above passes none and goes out as a GET, this one
    // passes JSON and goes out as a POST with a content type.
    ASSERT_TRUE(run(account->request(u"/api/workout-library"_s, R"({"action":"delete","id":"X"})"_ba)).ok());

    const auto &get = transport.requests()[0];
    EXPECT_EQ(get.method, HttpRequest::Method::Get);
    EXPECT_EQ(get.url.toString(), service.server() + u"/api/clubs"_s);
    EXPECT_EQ(headerOf(get, "Origin"), service.server().toUtf8());
    EXPECT_FALSE(headerOf(get, "Content-Type"));
    EXPECT_EQ(get.timeoutSeconds, 20);
    EXPECT_EQ(get.redirects, HttpRequest::Redirects::Refuse);
    EXPECT_TRUE(get.body.isEmpty());

    const auto &post = transport.requests()[1];
    EXPECT_EQ(post.method, HttpRequest::Method::Post);
    EXPECT_EQ(headerOf(post, "Content-Type"), "application/json");
    EXPECT_EQ(post.timeoutSeconds, 20);
    EXPECT_EQ(post.body, R"({"action":"delete","id":"X"})"_ba);
}

TEST_F(AccountTest, FailedAnswersBecomeTheServicesSentenceOrTheFallback)
{
    struct Case { const char *name; Fault fault; QString message; bool signedInAfter; };
    // A failed status shows the service's error text if it holds something readable, otherwise the
    // unreachable sentence; a 200 must hold a JSON object or list, so the bare text "ok" is
    // unreadable. Only a 401 signs the account out. The 900 line breaks must be collapsed before
    // the text is cut to length, or the sentence behind them would be lost.
    const Case cases[] = {
        {"401 with error", Fault::withStatus(401, u"Sign in required"_s), u"Sign in required"_s, false},
        {"401 without body", Fault::withBody(401, {}), kUnreachable, false},
        {"500 with error", Fault::withStatus(500, u"Maintenance until noon."_s), u"Maintenance until noon."_s, true},
        {"500 with error after 900 line breaks",
         Fault::withStatus(500, QString(900, u'\n') + u"Maintenance until noon."_s), u"Maintenance until noon."_s, true},
        {"500 with an error of invisible characters", Fault::withStatus(500, u"\u200B\u2060\uFEFF \u3164\t"_s),
         kUnreachable, true},
        {"500 with non-text error", Fault::withBody(500, R"({"error":42})"), kUnreachable, true},
        {"503 with HTML", Fault::withBody(503, "<html>down</html>"), kUnreachable, true},
        {"redirect to sign-in", Fault::redirect(u"/auth/login"_s), kUnreachable, true},
        {"empty 200", Fault::emptyOk(), kUnreadable, true},
        {"HTML 200", Fault::nonJsonOk(), kUnreadable, true},
        {"JSON text 200", Fault::withBody(200, R"("ok")"), kUnreadable, true},
        {"dropped", Fault::drop(), u"The network connection was lost."_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Repeated for each case, because a 401 before it leaves the account signed out.
        signIn(*account);
        // Until cleared: the network layer retries a GET once on a dropped keep-alive connection.
        service.setFault(Route::Events, c.fault);
        const auto answer = run(account->request(u"/api/events"_s));
        service.clearFault(Route::Events);
        ASSERT_FALSE(answer.ok());
        EXPECT_EQ(answer.error(), c.message);
        EXPECT_EQ(account->signedIn(), c.signedInAfter);
    }
}

TEST_F(AccountTest, RedirectWithAJsonErrorGivesItsTextAndIsNotFollowed)
{
    signIn(*account);
    // The redirect points at the clubs route, so following it would show up there as one more
    // request.
    Fault fault = Fault::redirect(service.server() + u"/api/clubs"_s);
    fault.rawBody = R"({"error":"Moved."})";
    service.setFault(Route::Events, fault, 1);
    const auto answer = run(account->request(u"/api/events"_s));
    EXPECT_EQ(answer.error(), u"Moved."_s);
    EXPECT_EQ(service.requests(Route::Clubs).size(), 1); // only the sign-in's refresh
}

TEST_F(AccountTest, AStalledServiceTimesOut)
{
    signIn(*account);
    // Shortens the wait to 0.3 seconds; with the account's own limit the test would stand still
    // for 20.
    transport.setTimeoutCap(0.3);
    service.setFault(Route::Events, Fault::stall(), 1);
    const auto answer = run(account->request(u"/api/events"_s));
    EXPECT_EQ(answer.error(), u"The request timed out."_s);
    EXPECT_EQ(transport.requests().last().timeoutSeconds, 20); // asked for; the cap only shortens the test
}

TEST_F(AccountTest, WithoutTheSignInCookieTheServiceSignsTheAccountOut)
{
    signIn(*account);
    // The client keeps its cookie, so it learns that it is signed out only from the answer to the
    // next refresh.
    service.signOutEveryone();
    run(account->refresh());
    EXPECT_FALSE(account->signedIn());
    EXPECT_EQ(account->errorText(), u"Sign in required"_s);
    EXPECT_EQ(account->clubs().size(), 2); // kept as they were
    EXPECT_TRUE(account->checkedAccount());
    EXPECT_FALSE(account->checkingAccount());
}

TEST_F(AccountTest, RefreshReadsTheClubsAndSignsIn)
{
    struct Case { const char *name; QByteArray body; QList<PortalClub> clubs; };
    // An entry needs an id and a name that are both text: the one with the number 1 as its id is
    // skipped, while the unknown field "x" does no harm. An element that is no object at all voids
    // the whole list, so the valid "a" beside the 3 is lost too. Even then the 200 counts as a
    // successful check without an error.
    const Case cases[] = {
        {"list", R"([{"id":"a","name":"Leander"},{"id":"b","name":"Thames"}])", {{u"a"_s, u"Leander"_s}, {u"b"_s, u"Thames"_s}}},
        {"incomplete entries skipped", R"([{"id":"a"},{"name":"x"},{"id":1,"name":"y"},{"id":"b","name":"Thames","x":1}])",
         {{u"b"_s, u"Thames"_s}}},
        {"object instead of list", R"({"clubs":[{"id":"a","name":"Leander"}]})", {}},
        {"list with a non-object", R"([{"id":"a","name":"Leander"},3])", {}},
        {"empty list", "[]", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each case, since every case starts out unchecked and signed out. It
        // gets no cookie: the successful answer of the clubs route is what signs it in.
        auto client = std::make_unique<LivePortalAccount>(services());
        EXPECT_FALSE(client->signedIn());
        EXPECT_FALSE(client->checkedAccount());
        service.setFault(Route::Clubs, Fault::withBody(200, c.body), 1);
        run(client->refresh());
        EXPECT_EQ(client->clubs(), c.clubs);
        EXPECT_TRUE(client->signedIn());
        EXPECT_TRUE(client->checkedAccount());
        EXPECT_FALSE(client->checkingAccount());
        EXPECT_FALSE(client->error());
    }
}

TEST_F(AccountTest, RefreshFailureKeepsTheSignInAndReportsTheError)
{
    signIn(*account);
    // The fault lasts for one request, so the second refresh below gets the service's normal
    // answer.
    service.setFault(Route::Clubs, Fault::withStatus(500, u"Database busy."_s), 1);
    run(account->refresh());
    EXPECT_TRUE(account->signedIn());
    EXPECT_EQ(account->clubs().size(), 2);
    EXPECT_EQ(account->errorText(), u"Database busy."_s);
    run(account->refresh());
    EXPECT_FALSE(account->error()); // a success clears it
}

// The whole list is compared, so a signal sent twice fails the test just as a wrong order does.
TEST_F(AccountTest, ClubsArePublishedBeforeTheSignIn)
{
    QList<QString> order;
    QObject::connect(account.get(), &LivePortalAccount::clubsChanged, [&] { order.append(u"clubs"_s); });
    QObject::connect(account.get(), &LivePortalAccount::signedInChanged, [&] {
        order.append(u"signedIn"_s);
        EXPECT_EQ(account->clubs().size(), 2); // a listener of the sign-in sees the new clubs
    });
    QObject::connect(account.get(), &LivePortalAccount::checkedAccountChanged, [&] { order.append(u"checked"_s); });
    signIn(*account);
    EXPECT_EQ(order, (QList<QString>{u"clubs"_s, u"signedIn"_s, u"checked"_s}));
}

TEST_F(AccountTest, ARefreshAskedForWhileOneRunsReturnsAtOnceAndChangesNothing)
{
    // The first refresh goes out without a cookie; the sign-in's cookie arrives while it runs,
    // and its own refresh is dropped too.
    service.setFault(Route::Clubs, Fault::withStatus(401, u"Sign in required"_s), 1);
    // The probe holds the task without waiting for it, so the refresh is still running in the
    // lines that follow.
    TaskProbe<void> first(account->refresh());
    EXPECT_TRUE(account->checkingAccount());
    TaskProbe<void> second(account->refresh());
    EXPECT_TRUE(second.done()); // returns at once
    // The refused call must not end the state of the one still running, nor mark the account as
    // checked.
    EXPECT_TRUE(account->checkingAccount());
    EXPECT_FALSE(account->checkedAccount());
    account->addCookie(service.signInCookie());
    ASSERT_TRUE(spinUntil([&] { return first.done(); }));

    // Three things asked for a refresh by now: the two calls and the cookie. Only the first
    // reached the service.
    EXPECT_EQ(service.requests(Route::Clubs).size(), 1); // no second round
    EXPECT_FALSE(account->signedIn());
    EXPECT_EQ(account->errorText(), u"Sign in required"_s);
    EXPECT_FALSE(account->checkingAccount());
    EXPECT_TRUE(account->checkedAccount());

    // The next refresh is a round of its own: its success clears the earlier error.
    run(account->refresh());
    // The first round and this one; the cookie's dropped refresh was not made up for later.
    EXPECT_EQ(service.requests(Route::Clubs).size(), 2);
    EXPECT_TRUE(account->signedIn());
    EXPECT_FALSE(account->error());
}

TEST_F(AccountTest, OnlyTheReturnToManageOnTheServiceHostRefreshes)
{
    struct Case { const char *name; QString url; bool refreshes; };
    const Case cases[] = {
        {"manage", service.server() + u"/manage"_s, true},
        {"manage with a query", service.server() + u"/manage?event=abc"_s, true},
        {"manage clubs", service.server() + u"/manage/clubs"_s, false},
        {"sign-in page", service.server() + u"/auth/login"_s, false},
        {"manage on the identity host", u"http://localhost:%1/manage"_s.arg(service.port()), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The service keeps counting across the cases, so each one looks at the difference.
        const qsizetype before = service.requests(Route::Clubs).size();
        account->pageFinished(QUrl(c.url));
        // Ends at once for a page that starts no refresh, as the account is not checking then.
        spinUntil([&] { return !account->checkingAccount(); });
        EXPECT_EQ(service.requests(Route::Clubs).size() - before, c.refreshes ? 1 : 0);
    }
}

TEST_F(AccountTest, SignInClearsTheErrorAndAsksForTheSignInPage)
{
    QSignalSpy pages(account.get(), &LivePortalAccount::pageRequested);
    // Gives the account an error first, so that there is something for the sign-in to clear.
    account->pageFailed(u"The page could not be loaded."_s);
    EXPECT_EQ(account->errorText(), u"The page could not be loaded."_s);
    account->signIn();
    EXPECT_FALSE(account->error());
    // The sign-in returns to /manage, the page whose finished load starts a refresh.
    const QUrl expected(service.server() + u"/auth/login?return_to=/manage"_s);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0][0].toUrl(), expected);
    EXPECT_EQ(account->requestedPage(), expected);
    // The account has to let through the very page it asked for, or the sign-in could not begin.
    EXPECT_EQ(account->decideNavigation(expected), NavigationDecision::allow);
    EXPECT_TRUE(service.requests(Route::Clubs).isEmpty()); // signIn sends nothing itself
}

TEST_F(AccountTest, AnAccountGoneWithARequestInFlightIsNotTouched)
{
    service.setFault(Route::Clubs, Fault::stall());
    // Given no transport, so the account owns the one it uses and takes it down with itself.
    auto own = std::make_unique<LivePortalAccount>(LivePortalAccount::Services{.site = service.site()});
    own->addCookie(service.signInCookie());
    // Goes on only once the service holds the request, so the account is destroyed with it truly
    // under way.
    ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
    own.reset(); // its own transport aborts the request
    // Runs what the abort has queued. A continuation that still reached for the destroyed account
    // would do so here, where the address sanitizer can stop it.
    QCoreApplication::processEvents();
    // There is no value to compare; getting this far is the result.
    SUCCEED();
}

} // namespace

namespace {

// Whatever reached the account from outside, the text the window shows is one plain line of at
// most 200 characters with no control or direction characters.
void expectOnePlainLine(const QString &text)
{
    EXPECT_LE(text.size(), 200) << text.toStdString();
    for (const QChar c : text) {
        EXPECT_NE(c.category(), QChar::Other_Control) << text.toStdString();
        EXPECT_NE(c.category(), QChar::Other_Format) << text.toStdString();
    }
    // simplified() trims both ends and turns each run of white space into one space, so equality
    // means that no line break, tab or double space is left.
    EXPECT_EQ(text, text.simplified());
}

// Holds a line break, a direction override, an escape character and 400 letters to go past the
// limit. Cleaning leaves "Database busy. gnol [31m" and the letters, as the part after the escape
// character is ordinary text.
const QString kUnruly = u"Database\nbusy.\u202E gnol \x1b[31m"_s + QString(400, u'x');

TEST(LivePortalAccountTexts, TheServicesRefusalsAndTheBrowsersFailuresAreShownAsOnePlainLine)
{
    CannedTransport canned;
    LivePortalAccount client({.transport = &canned,
                              .site = PortalSite{QUrl(u"https://live.example.org"_s), u"id.example.org"_s}});

    QJsonObject refusal{{u"error"_s, kUnruly}};
    canned.reply = HttpReply{.status = 500, .body = QJsonDocument(refusal).toJson()};
    const auto answer = runTask(client.request(u"/api/events"_s)).resultOr(Failure{u"unfinished"_s});
    ASSERT_FALSE(answer.ok());
    expectOnePlainLine(answer.error());
    EXPECT_TRUE(answer.error().startsWith(u"Database busy. gnol [31m"_s)) << answer.error().toStdString();
    // The cleaned text has 24 + 400 = 424 characters, so it must be cut to fit into 200, and the
    // "…" has to fit in as well.
    EXPECT_TRUE(answer.error().endsWith(u'…'));

    // The canned reply is still the same refusal, so the refresh must arrive at the same text as
    // the direct request did.
    runTask(client.refresh());
    ASSERT_TRUE(client.error());
    expectOnePlainLine(client.errorText());
    EXPECT_EQ(client.errorText(), answer.error());

    // Page failures enter by another way than service answers and must be cleaned alike: the line
    // break and the direction character after ERR_FAILED come out as a single space.
    client.pageFailed(u"net::ERR_FAILED\r\n\u2067"_s + kUnruly);
    expectOnePlainLine(client.errorText());
    EXPECT_TRUE(client.errorText().startsWith(u"net::ERR_FAILED Database busy."_s)) << client.errorText().toStdString();
}

} // namespace

/*
 * Tests the account menu's model and the list of links to online results against a fake account
 * service, with no screen drawn except a bare window in one test. The menu tests call what a
 * button or window event would call, wait for the account's check to end, then read the menu's
 * state and count the club requests it cost. The account is where menu and portal page meet: the
 * menu asks it for a page, and a page model made for each showing reads its start from it. The
 * results tests first write a broadcast to disk, then make the store the links are read from.
 */
#include "accountscreentesting.h"
#include "session/sessionresults.h"
#include "support/storecontext.h"

#include "account/accountmenumodel.h"
#include "account/sessionchoosermodel.h"
#include "shell/portalpagemodel.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"

#include <QAbstractItemModelTester>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QWebEngineLoadingInfo>

namespace {

class AccountMenuTest : public AccountScreenTest
{
protected:
    void SetUp() override { makeMenu(); }

    // Also called in mid-test, to start a case with a menu that has read nothing yet. The reset
    // comes first because assignment alone would construct the new menu while the old one still
    // existed.
    void makeMenu()
    {
        menu.reset();
        menu = std::make_unique<AccountMenuModel>(services());
        menu->setContext(contextOf(*store));
    }

    // Counts from the start of the test, not since the last call. A test that has already caused a
    // read takes the count beforehand and compares the difference.
    [[nodiscard]] qsizetype clubRequests() const { return service.requests(Route::Clubs).size(); }

    // Declared before the menu, so destroyed after it: the menu holds a context that belongs to
    // this store.
    std::unique_ptr<SessionStore> store = make();
    std::unique_ptr<AccountMenuModel> menu;
};

TEST_F(AccountMenuTest, StatusFollowsTheAccount)
{
    // Nothing has asked for a refresh yet, so the menu says it is checking rather than claiming a
    // sign-out it has not read.
    EXPECT_EQ(menu->status(), u"Checking…"_s);
    EXPECT_FALSE(menu->signedIn());
    EXPECT_EQ(menu->helpText(), u"Keelwise account · Checking…"_s);
    EXPECT_EQ(menu->accessibleName(), u"Keelwise account, Checking…"_s);

    // Cookie and fault together decide the status. The same kind of server failure reads "Offline"
    // for an account that was signed in and "Unavailable" for one that was not; "Not signed in"
    // needs the service's own answer, without a fault.
    struct Case { const char *name; bool cookie; std::optional<Fault> fault; QString status; };
    const Case cases[] = {
        {"signed in", true, std::nullopt, u"Signed in"_s},
        {"signed in, then a failure", true, Fault::withStatus(500, u"Down."_s), u"Offline"_s},
        {"service says sign in", false, std::nullopt, u"Not signed in"_s},
        {"signed out with another error", false, Fault::withStatus(503, u"Down."_s), u"Unavailable"_s},
        {"signed out, unreachable", false, Fault::withBody(502, {}), u"Unavailable"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makeMenu();
        // The sign-in comes before the fault is set, since the case is about an account already
        // signed in when its next refresh fails.
        if (c.cookie)
            signIn(*menu->account());
        if (c.fault)
            service.setFault(Route::Clubs, *c.fault, 1);
        menu->refreshAccount();
        waitForRefresh(*menu->account());
        // The outcome of this wait is not asserted; a check that never ended would show up in the
        // status expected below.
        spinUntil([&] { return !menu->account()->checkingAccount(); });
        EXPECT_EQ(menu->status(), c.status);
        EXPECT_EQ(menu->helpText(), u"Keelwise account · "_s + c.status);
    }
}

TEST_F(AccountMenuTest, SignInOpensThePortalWhichClosesOnceSignedIn)
{
    menu->toggleMenu();
    ASSERT_TRUE(menu->menuOpen());
    menu->signIn();
    EXPECT_FALSE(menu->menuOpen());
    EXPECT_TRUE(menu->loggingIn());
    EXPECT_TRUE(menu->portalOpen());
    EXPECT_EQ(menu->portalTitle(), u"Sign in to Keelwise"_s);
    EXPECT_EQ(menu->account()->requestedPage(), QUrl(service.server() + u"/auth/login?return_to=/manage"_s));

    // Taken before the cookie is added, because the cookie itself starts a check of the account.
    const qsizetype before = clubRequests();
    menu->account()->addCookie(service.signInCookie());
    // Both conditions matter. The portal's closing alone does not show that the account has
    // finished reading, and the requests would then be counted too early.
    ASSERT_TRUE(spinUntil([&] { return !menu->portalOpen() && !menu->account()->checkingAccount(); }));
    EXPECT_FALSE(menu->loggingIn());
    EXPECT_TRUE(menu->signedIn());
    EXPECT_EQ(menu->status(), u"Signed in"_s);
    // The dismissal's refresh is asked for while the cookie's still runs: one request.
    EXPECT_EQ(clubRequests() - before, 1);
}

TEST_F(AccountMenuTest, TilesOpenTheServicesPages)
{
    struct Case { const char *name; void (AccountMenuModel::*tile)(); QString title; QUrl url; };
    const Case cases[] = {
        {"account", &AccountMenuModel::openAccountPage, u"My Account"_s,
         QUrl(u"http://localhost:%1/realms/keelwise/account/"_s.arg(service.port()))},
        {"sessions", &AccountMenuModel::openSessionsPage, u"Manage Sessions"_s, QUrl(service.server() + u"/manage"_s)},
        {"clubs", &AccountMenuModel::openClubsPage, u"Clubs & Organizers"_s, QUrl(service.server() + u"/manage/clubs"_s)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Plants an error from an earlier page, so that finding none further down proves that
        // opening a tile clears it.
        menu->account()->pageFailed(u"Earlier failure."_s);
        menu->toggleMenu();
        (menu.get()->*c.tile)();
        EXPECT_FALSE(menu->menuOpen());
        EXPECT_FALSE(menu->loggingIn());
        EXPECT_TRUE(menu->portalOpen());
        EXPECT_EQ(menu->portalTitle(), c.title);
        EXPECT_EQ(menu->account()->requestedPage(), c.url);
        EXPECT_FALSE(menu->account()->error());
        // The account page is addressed by localhost and the service's port, the other two by the
        // service's server address; the account has to let the view go to each of them.
        EXPECT_EQ(menu->account()->decideNavigation(c.url), NavigationDecision::allow);
        menu->portalDismissed();
        EXPECT_FALSE(menu->portalOpen());
    }
}

// The sheet's view is made anew each time the sheet is shown; it starts on the page the
// account's view last loaded, for the life of the account, unless a tile or "Sign In" asks for
// another.
TEST_F(AccountMenuTest, TheSheetShowsThePageItWasLeftOnUntilAnotherIsAskedFor)
{
    const QUrl manage(service.server() + u"/manage"_s);
    const QUrl event(service.server() + u"/manage/events/5"_s);
    const QUrl clubs(service.server() + u"/manage/clubs"_s);
    const QUrl clubPage(service.server() + u"/manage/clubs/3"_s);
    const QUrl login(service.server() + u"/auth/login?return_to=/manage"_s);
    struct Step
    {
        const char *name;
        void (AccountMenuModel::*open)();
        QList<QUrl> loaded; // what the view loads while the sheet is up: the page, then links followed
        QUrl start;         // where the sheet's view starts
        bool asked;         // the page was asked for
    };
    // The steps share one menu and one account, so their order is part of the test: each start
    // follows from what earlier steps loaded. The first leaves the view on events/5, so the second
    // starts there without asking. The third ends on clubs/3, yet Clubs still asks for its own
    // page, because that one was reached from Sessions. Clubs then loads nothing, so the fifth
    // step asks again.
    const Step steps[] = {
        {"Sessions, then a link on its page", &AccountMenuModel::openSessionsPage, {manage, event}, manage, true},
        {"Sessions again: the page it was left on", &AccountMenuModel::openSessionsPage, {}, event, false},
        {"and again", &AccountMenuModel::openSessionsPage, {clubPage}, event, false},
        {"Clubs: its own page", &AccountMenuModel::openClubsPage, {}, clubs, true},
        {"Clubs again, its page not loaded: asked for again", &AccountMenuModel::openClubsPage, {clubs}, clubs, true},
        {"Sessions after Clubs: its own page", &AccountMenuModel::openSessionsPage, {manage}, manage, true},
        {"Sign In: the sign-in page", &AccountMenuModel::signIn, {}, login, true},
        {"Sessions after Sign In: its own page", &AccountMenuModel::openSessionsPage, {}, manage, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // Made anew for each step and before the sheet opens, so it counts this step's request
        // alone.
        QSignalSpy asked(menu->account(), &LivePortalAccount::pageRequested);
        (menu.get()->*step.open)();
        ASSERT_TRUE(menu->portalOpen());
        EXPECT_EQ(asked.count(), step.asked ? 1 : 0);
        {
            // Lives only within this block, as the sheet's view lives only while the sheet is up.
            // What the next step starts on can therefore come only from the account.
            PortalPageModel page;
            page.setAccount(menu->account());
            EXPECT_EQ(page.startPage(), step.start);
            for (const QUrl &url : step.loaded)
                page.loadingChanged(QWebEngineLoadingInfo::LoadSucceededStatus, url, 0, 0);
        }
        // Dismissing starts a refresh; waiting for it keeps one step's check from running on into
        // the next.
        menu->portalDismissed();
        waitForRefresh(*menu->account());
    }
}

TEST_F(AccountMenuTest, ASignInOnATilesPageLeavesThePortalOpen)
{
    // Opened by a tile, the portal is not logging in, so the cookie signs the account in without
    // closing the page the user is on.
    menu->openSessionsPage();
    menu->account()->addCookie(service.signInCookie());
    waitForRefresh(*menu->account());
    EXPECT_TRUE(menu->signedIn());
    EXPECT_TRUE(menu->portalOpen());

    // Counted once the cookie's own refresh has ended, so the dismissal cannot share that request
    // and has to send one itself.
    const qsizetype before = clubRequests();
    menu->portalDismissed();
    waitForRefresh(*menu->account());
    EXPECT_EQ(clubRequests() - before, 1);
}

TEST_F(AccountMenuTest, RefreshTriggersReadTheAccount)
{
    for (void (AccountMenuModel::*trigger)() : {&AccountMenuModel::shown, &AccountMenuModel::windowActivated,
                                                &AccountMenuModel::refreshAccount}) {
        const qsizetype before = clubRequests();
        (menu.get()->*trigger)();
        // Waiting in each round matters: a trigger that came while the last one's check still ran
        // could share its request, and the count would not rise.
        waitForRefresh(*menu->account());
        EXPECT_EQ(clubRequests() - before, 1);
    }
}

TEST_F(AccountMenuTest, AMenuShownBeforeItsWindowIsDrawnReadsTheAccountOnceTheFirstFrameIs)
{
    QQuickWindow window;
    window.resize(200, 200);
    // The window is not shown yet, so this read is put off until a frame is drawn, and the
    // activation that follows must not bring it forward.
    menu->shownIn(&window);
    menu->windowActivated();
    // Gives a read queued by mistake the chance to start, so that the next expectation would catch
    // it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu->account()->checkingAccount()) << "read before the window was drawn";
    EXPECT_EQ(menu->status(), u"Checking…"_s);

    QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
    window.show();
    waitForRefresh(*menu->account());
    // Being shown and being activated both came before the first frame, yet they cost one read
    // between them.
    EXPECT_EQ(clubRequests(), 1);

    // Later frames read nothing more.
    const qsizetype drawn = frames.size();
    window.update();
    // Waits for a frame beyond those already counted; without one, the expectations below would
    // pass without testing anything.
    ASSERT_TRUE(spinUntil([&] { return frames.size() > drawn; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(menu->account()->checkingAccount());
    EXPECT_EQ(clubRequests(), 1);

    // A window already on screen reads at once.
    menu->shownIn(&window);
    // Checked with no turn of the event loop in between, so the read has to start within the call
    // itself.
    EXPECT_TRUE(menu->account()->checkingAccount());
    waitForRefresh(*menu->account());
    EXPECT_EQ(clubRequests(), 2);
}

TEST_F(AccountMenuTest, ResultsTileClosesThePopoverAndOpensTheSheet)
{
    menu->toggleMenu();
    menu->showResults();
    EXPECT_FALSE(menu->menuOpen());
    EXPECT_TRUE(menu->resultsOpen());
    menu->closeResults();
    EXPECT_FALSE(menu->resultsOpen());
}

// Two menus of one window, each presenting its sheets by names of its own: neither opens the
// other's, taking a name back closes that menu's sheet, and a menu going away takes its names back.
TEST_F(AccountMenuTest, EachMenuPresentsItsSheetsByItsOwnNames)
{
    // Both menus share this state through the one context, so only the names keep their sheets
    // apart.
    RootViewState &state = *menu->context()->state();
    auto other = std::make_unique<AccountMenuModel>(services());
    other->setPortalName(u"otherPages"_s);
    other->setResultsName(u"otherResults"_s);
    other->setContext(menu->context());

    menu->showResults();
    EXPECT_TRUE(state.presents(u"accountResults"_s));
    EXPECT_FALSE(other->resultsOpen());
    other->openClubsPage();
    EXPECT_TRUE(state.presents(u"otherPages"_s));
    EXPECT_TRUE(other->portalOpen());
    EXPECT_FALSE(menu->portalOpen());

    // Dismissed through the state, not through the menu, to show that the menu follows a change
    // made elsewhere.
    state.dismiss(u"accountResults"_s);
    EXPECT_FALSE(menu->resultsOpen()) << "its name taken back, the sheet stayed";
    // Taking the pages' name back is closing that sheet: the account is read again.
    ASSERT_FALSE(other->account()->checkingAccount());
    state.dismiss(u"otherPages"_s);
    EXPECT_FALSE(other->portalOpen());
    EXPECT_TRUE(other->account()->checkingAccount());

    // The other menu must have a sheet up when it is destroyed, or there would be no name for it
    // to take back.
    other->showResults();
    ASSERT_TRUE(state.presents(u"otherResults"_s));
    other.reset();
    EXPECT_FALSE(state.presents(u"otherResults"_s)) << "outlived its menu";
}

class ResultsLinksTest : public AccountScreenTest
{
protected:
    // A broadcast whose state names an event, closed or not, on a server written with a slash.
    std::unique_ptr<SessionStore> storeWithEvent(bool closed)
    {
        ConnectedEvent settings{.title = u"Spring Regatta"_s, .mode = u"live"_s, .club = u"LRC"_s, .goal = 2000};
        settings.closed = closed;
        BroadcastDiskState state = enabledBroadcast(settings);
        state.server = u"https://live.example.org/"_s;
        // Written before the store is made, so that the store starts with the event already saved.
        writeBroadcastState(state);
        return make();
    }
};

TEST_F(ResultsLinksTest, ClosedSavedEventsAreLinkedWithTheOwnersText)
{
    auto store = storeWithEvent(true);
    struct Case { const char *name; ResultsLinksModel::Owner owner; QString title; };
    const Case cases[] = {
        {"menu", ResultsLinksModel::Owner::menu, u"Spring Regatta"_s},
        {"chooser", ResultsLinksModel::Owner::chooser, u"View online results · Spring Regatta"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ResultsLinksModel links(&store->broadcast(), c.owner);
        // Checks the model's signals and indexes against Qt's rules from here on, and ends the run
        // at the first breach.
        QAbstractItemModelTester tester(&links, QAbstractItemModelTester::FailureReportingMode::Fatal);
        ASSERT_EQ(links.rowCount(), 1);
        const QModelIndex row = links.index(0);
        EXPECT_EQ(row.data(links.roleNames().key("title")).toString(), c.title);
        // The server was saved with a trailing slash; the link must still have just one before its
        // query.
        EXPECT_EQ(row.data(links.roleNames().key("url")).toUrl().toString(), u"https://live.example.org/?event=evt-42"_s);
    }
}

TEST_F(ResultsLinksTest, ARemovedEventTakesOnlyItsOwnRowAway)
{
    auto store = storeWithEvent(true);
    ResultsLinksModel links(&store->broadcast(), ResultsLinksModel::Owner::menu);
    QAbstractItemModelTester tester(&links, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(links.rowCount(), 1);
    // The removal has to be announced as a removed row. A reset would leave the list just as
    // empty, but would make a view rebuild the rows that stay.
    QSignalSpy resets(&links, &QAbstractItemModel::modelReset);
    QSignalSpy removals(&links, &QAbstractItemModel::rowsRemoved);
    EXPECT_TRUE(store->broadcast().removeRecentEvent(store->broadcast().savedEvents().constFirst()));
    EXPECT_EQ(links.rowCount(), 0);
    EXPECT_EQ(removals.size(), 1);
    EXPECT_EQ(resets.size(), 0);
}

TEST_F(ResultsLinksTest, AnOpenEventIsNotListed)
{
    auto store = storeWithEvent(false);
    ResultsLinksModel links(&store->broadcast(), ResultsLinksModel::Owner::menu);
    EXPECT_EQ(links.rowCount(), 0);
}

TEST_F(ResultsLinksTest, AClosedSessionTheChooserRefusedAddsNoLink)
{
    struct Case { const char *name; bool savedClosed; QStringList titles; };
    // The refused session, "Autumn Head", is in neither list of titles, since this window never
    // saved it. A link appears only when the saved "Spring Regatta" is itself closed.
    const Case cases[] = {
        {"no saved event closed", false, {}},
        {"a saved event closed", true, {u"View online results · Spring Regatta"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto store = storeWithEvent(c.savedClosed);
        SessionChooserModel chooser;
        chooser.setContext(&windowOf(*store));
        const QString code = newEventCode(u"Autumn Head"_s);
        // Each case adds an event to the same service, so the newest is the one the code was just
        // made for.
        const QString id = service.events.last().toObject().value(u"id"_s).toString();
        // Closed only after its code was fetched, and in both places the service keeps it: the
        // event's own flag and its settings.
        service.event(id).closed = true;
        service.event(id).settings.insert(u"closed"_s, true);

        chooser.openExisting();
        chooser.useConnectionCode();
        chooser.existing()->setCode(code);
        chooser.openSession();
        // Opening runs on after the call returns; the refusal, and the results sheet that comes
        // with it, are there only once the chooser is no longer busy.
        ASSERT_TRUE(spinUntil([&] { return !chooser.busy(); }));
        ASSERT_TRUE(chooser.resultsOpen()) << chooser.errorText().toStdString();
        QStringList titles;
        for (const auto &link : chooser.results()->rows())
            titles.append(link.title);
        EXPECT_EQ(titles, c.titles);
    }
}

} // namespace

/*
 * Drives a BroadcastSettingsModel against a real session store and a fake account service, and
 * checks when it counts as linked, signed in and able to go live. A test reaches the linked state
 * in one of two ways: it connects the session's binding with a ready connection code, or it signs
 * in and calls goLive, which makes an event on the service and binds the session to it. Answers
 * arrive through the event loop, so the tests spin until a state is reached before they check it.
 * The requests recorded by the service show whether an event was made, refused early or reused.
 */
#include "accountscreentesting.h"

#include "account/broadcastsettingsmodel.h"
#include "session/sessionbinding.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

namespace {

// The refusal expected from goLive when the broadcast holds one event and the session is bound to
// another.
const QString kOtherSession =
    u"This session is linked to a different Live session. Return to Sessions to open another one."_s;

// Ties one sheet to one store through a window context. The store must exist before the context is
// made, because the context is built over a reference to it.
class BroadcastSheetTest : public AccountScreenTest
{
protected:
    void SetUp() override
    {
        store = make();
        editState(*store, [](SavedState &s) { s.sessionKind = SessionKind::event; });
        // The workout's name becomes the title of the event that goLive creates, so tests compare
        // that title with "Spring Regatta".
        Workout piece;
        piece.name = u"Spring Regatta"_s;
        store->setWorkout(piece);
        sheet = std::make_unique<BroadcastSettingsModel>();
        sheet->setContext(&windowOf(*store));
    }

    // Leaves the sheet signed in with its account refresh finished. A failed ASSERT here returns
    // from this helper alone; the calling test carries on.
    void showSignedIn()
    {
        sheet->account()->addCookie(service.signInCookie());
        sheet->shown();
        waitForRefresh(*sheet->account());
        ASSERT_TRUE(sheet->signedIn());
    }

    // Waits for the attempt to end, whether it succeeded, failed or was refused at once. Callers
    // must check promotionError or linked for the outcome.
    void goLive()
    {
        sheet->goLive();
        EXPECT_TRUE(spinUntil([&] { return !sheet->promoting(); }));
    }

    // Changes a copy and sets it back whole, so the workout's other fields keep their values.
    void renameWorkout(const QString &name)
    {
        Workout piece = store->workout();
        piece.name = name;
        store->setWorkout(piece);
    }

    // What a linked sheet says: the upload the connection started may have been accepted by now
    // (a busy machine answers late), and then it says it is broadcasting rather than repeating
    // the broadcast's status.
    [[nodiscard]] QString linkedStatus() const
    {
        const OarfestBroadcast &broadcast = store->broadcast();
        return broadcast.isPublishing() ? u"Broadcasting"_s : broadcast.status();
    }

    std::unique_ptr<SessionStore> store;
    // Declared after the store, so it is destroyed first. The last two tests reset one of the two
    // early to cover both orders while a request is open.
    std::unique_ptr<BroadcastSettingsModel> sheet;
};

TEST_F(BroadcastSheetTest, ASessionBoundToTheBroadcastsEventMakesNoAccountRequest)
{
    const QString code = newEventCode(u"Spring Regatta"_s);
    ASSERT_TRUE(run(store->binding()->connectEvent(code, std::nullopt, {})).ok());
    // Counted after newEventCode, which signs in through another client of the same service and
    // may have asked for the clubs itself.
    const qsizetype before = service.requests(Route::Clubs).size();

    sheet->shown();
    // Lets work queued by shown() run before the count is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(service.requests(Route::Clubs).size(), before);
    EXPECT_TRUE(sheet->linked());
    EXPECT_EQ(sheet->eventName(), store->broadcast().eventName());
    EXPECT_EQ(sheet->statusText(), linkedStatus());
    EXPECT_EQ(sheet->spectatorUrl(), store->broadcast().spectatorUrlOrEmpty());
    // The comparison above would also hold if both addresses were empty.
    EXPECT_FALSE(sheet->spectatorUrl().isEmpty());
    // "Last received online" once the service has accepted an upload (on a busy machine the
    // connection's first one may already be in), and nothing before.
    EXPECT_EQ(sheet->lastReceivedText().isEmpty(), !store->broadcast().lastSent().has_value());
    // The id is read from the connection code, so the expected address does not depend on the
    // sheet's own idea of the event.
    const QString eventId = decodeConnectionCode(code).value().eventId;
    EXPECT_EQ(sheet->portalUrl().toString(), service.server() + u"/manage?event="_s + eventId);
}

TEST_F(BroadcastSheetTest, ASessionBoundElsewhereIsNotLinkedAndGoingLiveCreatesNothing)
{
    ASSERT_TRUE(run(store->binding()->connectEvent(newEventCode(u"Heats"_s), std::nullopt, {})).ok());
    // The broadcast moves on to another event; the session stays bound to the first.
    ASSERT_TRUE(run(store->broadcast().connect(newEventCode(u"Finals"_s))).ok());
    ASSERT_FALSE(sheet->linked());
    EXPECT_EQ(sheet->statusText(), u"Local session"_s);
    // Without a link the address carries no event query.
    EXPECT_EQ(sheet->portalUrl().toString(), service.server() + u"/manage"_s);

    showSignedIn();
    // The second attempt shows that a refusal leaves nothing behind that would let a retry
    // through.
    for (int attempt = 0; attempt < 2; ++attempt) {
        goLive();
        EXPECT_EQ(sheet->promotionErrorText(), kOtherSession);
    }
    // newEventCode adds its events to the service directly, so a request recorded here could come
    // only from goLive.
    EXPECT_TRUE(service.requests(Route::CreateEvent).isEmpty());
    EXPECT_TRUE(service.requests(Route::Events).isEmpty());
}

// The link follows the session's own destination as well as the broadcast: a document that
// names another event, with the broadcast left as it was, is no longer linked, and linked again
// once it names the broadcast's event.
TEST_F(BroadcastSheetTest, TheLinkFollowsTheSessionsDestination)
{
    ASSERT_TRUE(run(store->binding()->connectEvent(newEventCode(u"Spring Regatta"_s), std::nullopt, {})).ok());
    ASSERT_TRUE(sheet->linked());
    const std::optional<QString> bound = store->saved().liveBinding;
    ASSERT_TRUE(bound.has_value());

    editState(*store, [](SavedState &s) { s.liveBinding = u"https://elsewhere.example/other-event"_s; });
    EXPECT_FALSE(sheet->linked());
    EXPECT_EQ(sheet->statusText(), u"Local session"_s);

    // Putting the saved destination back is enough to restore the link; nothing is connected
    // again.
    editState(*store, [&](SavedState &s) { s.liveBinding = bound; });
    EXPECT_TRUE(sheet->linked());
    EXPECT_EQ(sheet->statusText(), linkedStatus());
}

TEST_F(BroadcastSheetTest, SignedOutTheSheetOffersTheSignIn)
{
    sheet->shown();
    // With no cookie the check still completes: checkedAccount turns true while signedIn stays
    // false.
    waitForRefresh(*sheet->account());
    EXPECT_FALSE(sheet->linked());
    EXPECT_FALSE(sheet->signedIn());
    EXPECT_EQ(sheet->statusText(), u"Local session"_s);
    EXPECT_EQ(sheet->clubId(), QString());
    EXPECT_FALSE(sheet->canGoLive());
    EXPECT_EQ(sheet->accountError(), u"Sign in required"_s);

    QSignalSpy pages(sheet->account(), &LivePortalAccount::pageRequested);
    sheet->signIn();
    EXPECT_TRUE(sheet->signingIn());
    EXPECT_TRUE(sheet->accountError().isEmpty());
    sheet->back();
    EXPECT_FALSE(sheet->signingIn());
    sheet->signIn(); // again: the page is loaded afresh
    EXPECT_EQ(pages.size(), 2);

    // The page's sign-in arrives as a cookie: the sheet leaves the page with the first club.
    sheet->account()->addCookie(service.signInCookie());
    waitForRefresh(*sheet->account());
    EXPECT_FALSE(sheet->signingIn());
    EXPECT_EQ(sheet->clubId(), u"club-1"_s);
    // Row 0 is "Choose club", so the first club stands at row 1.
    EXPECT_EQ(sheet->clubIndex(), 1);
    EXPECT_TRUE(sheet->canGoLive());
}

TEST_F(BroadcastSheetTest, ThePickersOfferTheClubsAndTheVisibilities)
{
    showSignedIn();
    EXPECT_EQ(sheet->clubChoices(), (QStringList{u"Choose club"_s, u"Leander"_s, u"Thames"_s}));
    EXPECT_EQ(sheet->clubId(), u"club-1"_s);
    EXPECT_FALSE(sheet->offersCreateClub());
    EXPECT_EQ(sheet->visibilityChoices(), (QStringList{u"Unlisted"_s, u"Public"_s, u"Private"_s}));
    EXPECT_EQ(sheet->visibility(), u"unlisted"_s);
    EXPECT_EQ(sheet->visibilityIndex(), 0);

    QSignalSpy canGoLive(sheet.get(), &BroadcastSettingsModel::canGoLiveChanged);
    // Rows are offset by the placeholder: row 2 is the second club, club-2. Moving from one club
    // to another leaves canGoLive true, so no change is signalled; row 0 clears the club and
    // signals once.
    sheet->chooseClub(2);
    EXPECT_EQ(sheet->clubId(), u"club-2"_s);
    EXPECT_EQ(canGoLive.size(), 0);
    sheet->chooseClub(0);
    EXPECT_EQ(sheet->clubId(), QString());
    EXPECT_FALSE(sheet->canGoLive());
    EXPECT_EQ(canGoLive.size(), 1);
    // With two clubs the rows run from 0 to 2, so 7 selects nothing.
    sheet->chooseClub(7);
    EXPECT_EQ(sheet->clubIndex(), 0);

    // This picker has no placeholder, so row 2 is the third choice, private. The out-of-range -1
    // then leaves that choice alone.
    sheet->chooseVisibility(2);
    EXPECT_EQ(sheet->visibility(), u"private"_s);
    sheet->chooseVisibility(-1);
    EXPECT_EQ(sheet->visibility(), u"private"_s);
}

TEST_F(BroadcastSheetTest, SignedInWithoutAClubOnlyOffersToCreateOne)
{
    // Emptied before the sign-in, because the refresh that follows it fetches the clubs.
    service.clubs.clear();
    showSignedIn();
    EXPECT_EQ(sheet->clubChoices(), QStringList{u"Choose club"_s});
    EXPECT_TRUE(sheet->offersCreateClub());
    EXPECT_FALSE(sheet->canGoLive());
}

TEST_F(BroadcastSheetTest, GoingLiveCreatesTheEventAndBindsTheSession)
{
    showSignedIn();
    sheet->chooseVisibility(1);
    QSignalSpy connected(sheet.get(), &BroadcastSettingsModel::connected);
    // Called directly, not through the fixture's helper, so the state during the attempt can be
    // seen before the event loop runs.
    sheet->goLive();
    EXPECT_TRUE(sheet->promoting());
    EXPECT_EQ(sheet->goLiveTitle(), u"Creating broadcast…"_s);
    EXPECT_FALSE(sheet->canGoLive());
    sheet->goLive(); // ignored while one runs
    ASSERT_TRUE(spinUntil([&] { return !sheet->promoting(); }));

    EXPECT_EQ(connected.size(), 1);
    EXPECT_FALSE(sheet->promotionError()) << sheet->promotionErrorText().toStdString();
    EXPECT_EQ(sheet->goLiveTitle(), u"Go Live"_s);
    EXPECT_TRUE(sheet->linked());
    const auto created = service.requests(Route::CreateEvent);
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created[0].json().value(u"title"_s).toString(), u"Spring Regatta"_s);
    EXPECT_EQ(created[0].json().value(u"visibility"_s).toString(), u"public"_s);
    // A destination is the server and the event id joined by a slash.
    EXPECT_EQ(store->binding()->liveDestination(), store->broadcast().server() + u'/' + store->broadcast().eventId());
}

TEST_F(BroadcastSheetTest, AFailedBindingShowsTheStoresMessageAndARetryReusesTheEvent)
{
    showSignedIn();
    // The base class is named because the account service has its own setFault, which takes a
    // Route. The count of 1 makes the first settings request fail and lets the retry through.
    service.FakeLiveService::setFault(FakeLiveService::Endpoint::Settings,
                                      Fault::withStatus(503, u"Event settings are unavailable."_s), 1);
    goLive();
    ASSERT_TRUE(sheet->promotionError());
    EXPECT_FALSE(sheet->linked());
    EXPECT_TRUE(sheet->canGoLive());

    goLive();
    EXPECT_FALSE(sheet->promotionError()) << sheet->promotionErrorText().toStdString();
    EXPECT_TRUE(sheet->linked());
    // One request over both attempts: the event was made before the binding failed, and the retry
    // bound that same event.
    EXPECT_EQ(service.requests(Route::CreateEvent).size(), 1);
}

TEST_F(BroadcastSheetTest, AnEditAfterAFailedBindingBindsTheEventAlreadyMade)
{
    showSignedIn();
    service.FakeLiveService::setFault(FakeLiveService::Endpoint::Settings, Fault::withStatus(503), 1);
    goLive();
    ASSERT_TRUE(sheet->promotionError());

    sheet->chooseClub(2);
    renameWorkout(u"Autumn Head"_s);
    goLive();
    EXPECT_FALSE(sheet->promotionError()) << sheet->promotionErrorText().toStdString();
    EXPECT_TRUE(sheet->linked());
    const auto created = service.requests(Route::CreateEvent);
    ASSERT_EQ(created.size(), 1);
    // The event dates from the first attempt, so it keeps that attempt's club and title. The later
    // choice of club-2 and "Autumn Head" causes no second event.
    EXPECT_EQ(created[0].json().value(u"clubId"_s).toString(), u"club-1"_s);
    EXPECT_EQ(created[0].json().value(u"title"_s).toString(), u"Spring Regatta"_s);
}

TEST_F(BroadcastSheetTest, ANameTooLongForAConnectionCodeCreatesNoEvent)
{
    // One character over the limit of 80; the same test later passes with exactly 80.
    renameWorkout(QString(81, u'x'));
    showSignedIn();
    for (int attempt = 0; attempt < 2; ++attempt) {
        goLive();
        EXPECT_EQ(sheet->promotionErrorText(),
                  u"The session name is longer than 80 characters. Shorten it in the session setup, then go live."_s);
    }
    // The length is checked before the event is requested, so neither attempt leaves an unusable
    // event on the service.
    EXPECT_TRUE(service.requests(Route::CreateEvent).isEmpty());

    renameWorkout(QString(80, u'x'));
    goLive();
    EXPECT_FALSE(sheet->promotionError()) << sheet->promotionErrorText().toStdString();
    EXPECT_TRUE(sheet->linked());
}

TEST_F(BroadcastSheetTest, CopyPutsTheSpectatorLinkOnTheClipboard)
{
    ASSERT_TRUE(run(store->binding()->connectEvent(newEventCode(u"Spring Regatta"_s), std::nullopt, {})).ok());
    EXPECT_EQ(sheet->copyTitle(), u"Copy"_s);
    EXPECT_EQ(sheet->copySymbol(), u"doc.on.doc"_s);
    QSignalSpy copied(sheet.get(), &BroadcastSettingsModel::copiedChanged);
    sheet->copyLink();
    sheet->copyLink();
    // The second copy comes while the sheet already says "Copied", so the property does not change
    // again.
    EXPECT_EQ(copied.size(), 1);
    EXPECT_EQ(sheet->copyTitle(), u"Copied"_s);
    EXPECT_EQ(sheet->copySymbol(), u"checkmark"_s);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), sheet->spectatorUrl().toString(QUrl::FullyEncoded));
}

TEST_F(BroadcastSheetTest, AGoLiveOutlivedByItsSheetTouchesNothing)
{
    showSignedIn();
    service.setFault(Route::Events, Fault::stall());
    transport.setTimeoutCap(2.0); // the stalled request ends by its time-out, after the sheet
    sheet->goLive();
    // Waits until the service holds the request, so the sheet is destroyed in the middle of the
    // attempt and not before it.
    ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
    sheet.reset();
    // The request ends after its sheet is gone; its answer must reach nothing.
    service.dropHeld();
    ASSERT_TRUE(spinUntil([&] { return transport.inFlight() == 0; }));
    // Runs whatever the ended request has queued, so a late write to the store would show in the
    // check below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(store->binding()->liveDestination());
}

TEST_F(BroadcastSheetTest, AGoLiveOutlivedByItsWindowEndsWithoutAMessage)
{
    showSignedIn();
    service.setFault(Route::Events, Fault::stall());
    transport.setTimeoutCap(2.0);
    QSignalSpy connected(sheet.get(), &BroadcastSettingsModel::connected);
    sheet->goLive();
    ASSERT_TRUE(spinUntil([&] { return service.heldCount() == 1; }));
    store.reset(); // the window closes while the event is made
    service.dropHeld();
    // The sheet outlives the store here, so the attempt must still end and clear promoting, with
    // neither an error nor a connected signal.
    ASSERT_TRUE(spinUntil([&] { return !sheet->promoting(); }));
    EXPECT_FALSE(sheet->promotionError().has_value());
    EXPECT_EQ(connected.size(), 0);
}

} // namespace

#include "accountscreentesting.h"

#include "account/onlinesessionsmodel.h"
#include "account/sessionchoosermodel.h"
#include "session/sessionbinding.h"
#include "session/setupsandbox.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace {

const QString kOtherSession =
    u"This session is linked to a different Live session. Return to Sessions to open another one."_s;

class ChooserTest : public AccountScreenTest
{
protected:
    void SetUp() override
    {
        store = make();
        chooser = std::make_unique<SessionChooserModel>();
        chooser->setContext(&windowOf(*store));
    }

    void signInChooser()
    {
        chooser->account()->addCookie(service.signInCookie());
        waitForRefresh(*chooser->account());
        ASSERT_TRUE(chooser->details()->signedIn());
    }

    void rename(const QString &name)
    {
        Workout piece = store->workout();
        piece.name = name;
        store->setWorkout(piece);
    }

    std::unique_ptr<SessionStore> store;
    std::unique_ptr<SessionChooserModel> chooser;
};

} // namespace

TEST_F(ChooserTest, TheCreateButtonFollowsTheNameAndTheClub)
{
    struct Case
    {
        const char *name;
        QString sessionName;
        int clubIndex; // 0: "Choose club"
        bool enabled;
    } const cases[] = {
        {"a name and a club", u"Club Champs"_s, 1, true},
        {"spaces only", u"   "_s, 1, false},
        {"exactly 80 characters", QString(80, u'x'), 1, true},
        {"81 characters", QString(81, u'x'), 1, false},
        {"80 and a trailing space", QString(80, u'x') + u' ', 1, false},
        {"no club chosen", u"Club Champs"_s, 0, false},
    };
    signInChooser();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        chooser->newCompetition();
        ASSERT_EQ(chooser->page(), SessionChooserModel::Page::details);
        EXPECT_TRUE(spinUntil([&] { return !chooser->account()->checkingAccount(); }));
        EXPECT_EQ(chooser->clubId(), u"club-1"_s) << "the first club is chosen";
        EXPECT_EQ(chooser->footer()->createTitle(), u"Create on Keelwise Live"_s);
        chooser->setSessionName(c.sessionName);
        chooser->chooseClub(c.clubIndex);
        EXPECT_EQ(chooser->footer()->canCreate(), c.enabled);
        chooser->back(); // rolls the new setup back
        EXPECT_EQ(chooser->page(), SessionChooserModel::Page::choices);
        EXPECT_FALSE(store->sandbox()->editing());
    }
}

TEST_F(ChooserTest, ANameOutsideTheLimitIsRefusedWhenRunLocally)
{
    chooser->newCompetition();
    chooser->setSessionName(QString(81, u'x'));
    chooser->runLocally();
    EXPECT_EQ(chooser->errorText(), u"Enter a session name of 1–80 characters."_s);
    EXPECT_FALSE(chooser->details()->wantsLive());
    EXPECT_EQ(store->sessionKind(), SessionKind::localEvent) << "the competition became local first";
    EXPECT_FALSE(chooser->busy());
    EXPECT_TRUE(store->sandbox()->editing()) << "the sandbox stays open for a new name";

    QSignalSpy opened(chooser.get(), &SessionChooserModel::opened);
    chooser->setSessionName(u"  Club Champs "_s);
    chooser->create();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(store->sandbox()->editing());
    EXPECT_EQ(store->workout().name, u"  Club Champs "_s);
    EXPECT_TRUE(store->saved().resumeSession.value_or(false));
    EXPECT_TRUE(service.requests(Route::CreateEvent).isEmpty());
}

TEST_F(ChooserTest, TheTilesWorkWhileAnOpeningRunsOrTheSandboxIsOpen)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        void (SessionChooserModel::*tile)();
        SessionKind kind;
    } const cases[] = {
        {"an opening waits on the service",
         [this] {
             service.setFault(Route::Connection, Fault{.kind = Fault::Kind::Stall, .status = 500, .error = {}, .rawBody = {}, .location = {}, .headers = {}}, 1);
             signInChooser();
             service.addPortalEvent(u"Heats"_s);
             chooser->openExisting();
             ASSERT_TRUE(spinUntil([&] { return !chooser->existing()->fetchingSessions(); }));
             chooser->openRow(0);
             ASSERT_TRUE(chooser->busy());
         },
         &SessionChooserModel::newCompetition, SessionKind::event},
        {"the sandbox is open", [this] { store->sandbox()->begin(); }, &SessionChooserModel::newGroupWorkout,
         SessionKind::groupWorkout},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        chooser.reset();
        SetUp(); // a chooser of its own
        c.arrange();
        (chooser.get()->*c.tile)();
        EXPECT_EQ(chooser->page(), SessionChooserModel::Page::details);
        EXPECT_TRUE(store->sandbox()->editing());
        EXPECT_EQ(store->sessionKind(), c.kind);
    }
}

TEST_F(ChooserTest, ARefreshAskedForWhileALoadRunsIsDroppedAndTheNextLoadClearsItsError)
{
    signInChooser();
    service.addPortalEvent(u"Heats"_s);
    service.setFault(Route::Events, Fault::withStatus(500, u"Database busy."_s), 1);
    chooser->openExisting();
    ASSERT_TRUE(chooser->existing()->fetchingSessions());
    service.addPortalEvent(u"Finals"_s); // added while the first load runs
    chooser->refreshSessions();
    ASSERT_TRUE(spinUntil([&] { return !chooser->existing()->fetchingSessions(); }));
    EXPECT_EQ(service.requests(Route::Events).size(), 1); // no second round
    EXPECT_EQ(chooser->errorText(), u"Database busy."_s);
    EXPECT_EQ(chooser->existing()->sessions()->rowCount(), 0);

    // A later load of its own succeeds: the earlier error is gone with it.
    chooser->refreshSessions();
    ASSERT_TRUE(spinUntil([&] { return !chooser->existing()->fetchingSessions(); }));
    EXPECT_EQ(service.requests(Route::Events).size(), 2);
    EXPECT_TRUE(chooser->errorText().isEmpty());
    ASSERT_EQ(chooser->existing()->sessions()->rowCount(), 2);
    EXPECT_EQ(chooser->existing()->sessions()->sessions()[1].title, u"Finals"_s);
}

TEST_F(ChooserTest, ASignInTheListsOwnLoadCompletesAsksForNoSecondLoad)
{
    service.addPortalEvent(u"Heats"_s);
    chooser->openExisting();
    ASSERT_TRUE(spinUntil([&] { return !chooser->existing()->fetchingSessions(); }));
    ASSERT_FALSE(chooser->existing()->signedIn());
    chooser->signIn();
    ASSERT_EQ(chooser->page(), SessionChooserModel::Page::signIn);

    // The sign-in's cookie arrives without a refresh of its own, so the next load's account
    // refresh completes the sign-in, which asks for a load while that load runs.
    chooser->account()->adoptCookies({service.signInCookie()});
    chooser->refreshSessions();
    EXPECT_TRUE(chooser->existing()->fetchingSessions());
    ASSERT_TRUE(spinUntil([&] { return !chooser->existing()->fetchingSessions(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(chooser->page(), SessionChooserModel::Page::existing) << "the completed sign-in left its page";
    EXPECT_TRUE(chooser->existing()->signedIn());
    EXPECT_EQ(service.requests(Route::Events).size(), 1);
    EXPECT_FALSE(chooser->existing()->fetchingSessions());
    ASSERT_EQ(chooser->existing()->sessions()->rowCount(), 1);
    EXPECT_FALSE(chooser->existing()->showsNoSessions());
}

TEST_F(ChooserTest, ContinueStaysBusyUntilItsReconnectionEnds)
{
    editState(*store, [](SavedState &s) { s.sessionKind = SessionKind::event; });
    rename(u"Spring Regatta"_s);
    ASSERT_TRUE(run(store->binding()->connectEvent(newEventCode(u"Spring Regatta"_s), std::nullopt, {})).ok());
    editState(*store, [](SavedState &s) { s.resumeSession = true; });
    chooser->shown();
    ASSERT_TRUE(spinUntil([&] { return !chooser->start()->checkingLast(); }));
    ASSERT_TRUE(chooser->start()->showsContinue()) << chooser->errorText().toStdString();
    EXPECT_EQ(chooser->start()->continueTitle(), u"Continue · Spring Regatta"_s);

    std::optional<bool> busyAtContinue;
    QObject::connect(chooser.get(), &SessionChooserModel::continued, [&] { busyAtContinue = chooser->busy(); });
    chooser->continueSession();
    EXPECT_TRUE(chooser->busy());
    ASSERT_TRUE(spinUntil([&] { return busyAtContinue.has_value(); }));
    EXPECT_TRUE(*busyAtContinue) << "busy was cleared before the task ended";
    EXPECT_TRUE(spinUntil([&] { return !chooser->busy(); }));
}

TEST_F(ChooserTest, EachNewSessionCreatesItsOwnEventAndARetryReusesIt)
{
    signInChooser();
    chooser->newCompetition();
    const QString firstSlug = chooser->account()->creationSlug();
    chooser->back();
    chooser->newCompetition();
    EXPECT_NE(chooser->account()->creationSlug(), firstSlug) << "a new session must not find the last one's event";
    EXPECT_FALSE(chooser->account()->createdCode().has_value());
    ASSERT_TRUE(spinUntil([&] { return !chooser->clubId().isEmpty(); }));
    chooser->setSessionName(u"Finals"_s);

    // The event is made, but its connection cannot be loaded: the retry finds it again.
    service.setFault(Route::Connection, Fault::withStatus(500), 1);
    chooser->create();
    ASSERT_TRUE(spinUntil([&] { return !chooser->busy(); }));
    EXPECT_FALSE(chooser->errorText().isEmpty());
    EXPECT_EQ(chooser->page(), SessionChooserModel::Page::details);
    QSignalSpy opened(chooser.get(), &SessionChooserModel::opened);
    chooser->create();
    ASSERT_TRUE(spinUntil([&] { return !chooser->busy(); }));
    EXPECT_EQ(opened.size(), 1) << chooser->errorText().toStdString();
    EXPECT_EQ(service.requests(Route::CreateEvent).size(), 1);
    EXPECT_TRUE(store->binding()->liveDestination().has_value());
}

TEST(OnlineSessions, RowsReadTheClubAndTheKindAndKeepTheirIdentities)
{
    OnlineSessionsModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    struct Case
    {
        const char *name;
        PortalSession session;
        QString subtitle;
    } const cases[] = {
        {"competition without a club", {.id = u"a"_s, .title = u"Heats"_s}, u"Competition"_s},
        {"group workout of a club", {.id = u"b"_s, .title = u"Erg Club"_s, .club = u"Leander"_s, .isWorkout = true},
         u"Leander · Group Workout"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OnlineSessionsModel::subtitle(c.session), c.subtitle);
    }

    model.setSessions({cases[0].session, cases[1].session});
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    PortalSession closed = cases[0].session;
    closed.readOnly = true;
    model.setSessions({cases[1].session, closed});
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(moves.size(), 1);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(model.data(model.index(1), model.roleNames().key("trailingSymbol")).toString(), u"arrow.up.right"_s);
    model.setSessions({cases[1].session, closed});
    EXPECT_EQ(changes.size(), 1) << "an equal list changes nothing";
}

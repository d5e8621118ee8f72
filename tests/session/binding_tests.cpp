/*
 * Exercises how a session store becomes tied to a live event: connecting with a code, refusing
 * codes that do not fit, adopting the event's setup, stopping, resuming and switching. The fixture
 * starts from a local event with one demo erg and a workout named Heats, so a changed kind, roster
 * or name shows that something was adopted. Calls go through the store's binding to the fake
 * service. Outcomes are then read from the store in memory, from the state file through readState,
 * and from the service's request log. Several tables run their rows in order on one store, so a
 * row may depend on what the row before it left behind.
 */
#include "livesessiontesting.h"
#include "session/sessionbinding.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "session/sessionwarmup.h"
#include "session/setupsandbox.h"
#include "sessionstates.h"

#include <QJsonDocument>
#include <QSignalSpy>

namespace {

using Endpoint = FakeLiveService::Endpoint;
using Fault = FakeLiveService::Fault;

// The sentence is the same whether the session was busy when the call came in or became busy while
// the call was waiting.
const QString kBusy = u"Finish the current workout before opening a different session."_s;
// connectEvent and validateLiveDestination are both held to this text, so the two checks must keep
// answering alike.
const QString kOtherSession =
    u"This session is linked to a different Live session. Return to Sessions to open another one."_s;

class BindingTest : public LiveSessionTest
{
protected:
    // Tests that loop over cases also call this by hand to get a new store. make() runs before the
    // assignment destroys the old store, so for a moment two stores exist.
    void SetUp() override
    {
        store = make();
        // The kind starts as local so that a test can tell a binding that turns the session into
        // an event from one that leaves it alone.
        editState(*store, [](SavedState &s) {
            s.sessionKind = SessionKind::localEvent;
            s.ergs = {demoErg(1)};
        });
        Workout piece;
        // This name is the marker for the user's own workout: later checks look for it to show
        // that nothing replaced it, or that it was kept as the previous configuration.
        piece.name = u"Heats"_s;
        store->setWorkout(piece);
    }

    // Goes through the real encoder and parses the text again, so the result can be nested in the
    // service's settings as an object rather than a string. value() is taken unchecked, so pass
    // only configurations that encode.
    static QJsonObject jsonOf(const RaceConfiguration &configuration)
    {
        return QJsonDocument::fromJson(json::encode(configuration).value()).object();
    }

    std::unique_ptr<SessionStore> store;
};

TEST_F(BindingTest, CodeForAnEventBindsAndTurnsALocalEventIntoAnEvent)
{
    connectStore(*store);
    EXPECT_TRUE(store->broadcast().connected());
    EXPECT_EQ(store->saved().liveBinding, destination());
    EXPECT_EQ(store->sessionKind(), SessionKind::event);
    EXPECT_EQ(store->binding()->liveDestination(), destination());
    EXPECT_TRUE(store->binding()->sessionConnected());
    // Reads the state file back, since a binding held only in memory would be lost with the store.
    const SavedState written = readState();
    EXPECT_EQ(written.liveBinding, destination());
    EXPECT_EQ(written.sessionKind, SessionKind::event);
    EXPECT_EQ(store->workout().name, u"Heats"_s); // nothing adopted without loadCloud
}

TEST_F(BindingTest, BindingSaysChangedWhenItsValuesMoveAndOnlyThen)
{
    SessionBinding &binding = *store->binding();
    // The spies are attached after SetUp, so the signals of preparing the store are not counted.
    QSignalSpy changes(&binding, &SessionBinding::changed);
    QSignalSpy readOnly(&binding, &SessionBinding::readOnlyChanged);
    QSignalSpy setup(store.get(), &SessionStore::setupChanged);

    // A setup change the binding does not read says nothing of it.
    editState(*store, [](SavedState &s) { s.ergs.append(demoErg(2)); });
    // Guards the two zeros below: the setup did announce a change, so the binding's silence is a
    // decision and not the lack of an event.
    EXPECT_GE(setup.count(), 1);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(readOnly.count(), 0);

    // The rows build on each other. The last one expects a connected session only because the row
    // before it connected, and the second undoes the binding made by the first.
    const struct
    {
        const char *change;
        std::function<void()> run;
        std::optional<QString> destination;
        bool connected;
        bool readOnly;
    } moves[] = {
        // The document alone moves the destination: no broadcast signal comes with it.
        {"bound in the document", [&] { editState(*store, [&](SavedState &s) { s.liveBinding = destination(kOtherEvent); }); },
         destination(kOtherEvent), false, false},
        {"unbound again", [&] { editState(*store, [](SavedState &s) { s.liveBinding.reset(); }); }, std::nullopt, false, false},
        {"connected", [&] { connectStore(*store); }, destination(), true, false},
        {"closed", [&] { editState(*store, [](SavedState &s) { s.eventReadOnly = true; }); }, destination(), true, true},
    };
    for (const auto &m : moves) {
        SCOPED_TRACE(m.change);
        changes.clear();
        readOnly.clear();
        // Taken before the move, because readOnlyChanged is due only when the value flips. The
        // first three rows stay at false and expect 0 signals; closing goes from false to true and
        // expects exactly 1.
        const bool wasReadOnly = binding.readOnly();
        m.run();
        // A lower bound, because one move can touch more than one of the binding's values. The
        // read-only signal below is counted exactly.
        EXPECT_GE(changes.count(), 1);
        EXPECT_EQ(binding.liveDestination(), m.destination);
        EXPECT_EQ(binding.sessionConnected(), m.connected);
        // Read by property name, which also checks that the value is exposed through Qt's property
        // system and not only through the getter.
        EXPECT_EQ(binding.property("readOnly").toBool(), m.readOnly);
        EXPECT_EQ(readOnly.count(), wasReadOnly == m.readOnly ? 0 : 1);
    }

    // Closed and bound as it is: another unrelated setup change is not passed on.
    changes.clear();
    readOnly.clear();
    editState(*store, [](SavedState &s) { s.ergs.append(demoErg(3)); });
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(readOnly.count(), 0);
}

TEST_F(BindingTest, CodeOfTheOtherKindIsRefusedAfterThePreview)
{
    struct Case { const char *name; SessionKind kind; QString eventId; QString message; };
    const Case cases[] = {
        {"group code in an event", SessionKind::event, kGroupEvent,
         u"This code is for a group workout. Choose a Competitive Event broadcast in Keelwise Live."_s},
        {"event code in a group workout", SessionKind::groupWorkout, kEvent,
         u"This code is for a competitive event. Choose a Group Workout broadcast in Keelwise Live."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases can share one store because a refusal leaves neither a binding nor an enabled
        // broadcast, so only the kind has to be set again.
        editState(*store, [&](SavedState &s) { s.sessionKind = c.kind; });
        // Empty options leave allowSessionChange off, which makes the mismatch an error. With it
        // on, a code of another kind changes the session instead, as the next test shows.
        const auto result = run(store->binding()->connectEvent(code(c.eventId), std::nullopt, {}));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), c.message);
        EXPECT_FALSE(store->broadcast().enabled());
        EXPECT_FALSE(store->saved().liveBinding);
    }
}

TEST_F(BindingTest, GroupCodeOpensInACompetitionSessionWhenTheSessionMayChange)
{
    // The two options do separate work: allowSessionChange lets the local event become a group
    // workout, and loadCloud replaces Heats with the workout of the event.
    const auto result = run(store->binding()->connectEvent(code(kGroupEvent), std::nullopt, {.loadCloud = true, .allowSessionChange = true}));
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(store->sessionKind(), SessionKind::groupWorkout);
    EXPECT_EQ(store->workout().name, u"Tuesday Rowers"_s);
    EXPECT_EQ(store->saved().liveBinding, destination(kGroupEvent));
}

TEST_F(BindingTest, CodeForAnotherEventIsRefusedBeforeAnyRequestUnlessTheSessionMayChange)
{
    connectStore(*store);
    // Counted after the first connection, whose own requests are already in the log. An equal
    // count after the refusal shows that the code and the present binding were enough to decide
    // it.
    const auto requests = service.requests().size();
    const auto refused = run(store->binding()->connectEvent(code(kOtherEvent), std::nullopt, {}));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), kOtherSession);
    EXPECT_EQ(service.requests().size(), requests);
    // The check can be asked on its own, without connecting. It refuses the other event with the
    // same sentence and accepts the destination already bound.
    EXPECT_EQ(store->binding()->validateLiveDestination(destination(kOtherEvent)).error(), kOtherSession);
    EXPECT_TRUE(store->binding()->validateLiveDestination(destination()).ok());

    const auto rebound = run(store->binding()->connectEvent(code(kOtherEvent), std::nullopt, {.allowSessionChange = true}));
    ASSERT_TRUE(rebound.ok()) << rebound.error().toStdString();
    EXPECT_EQ(store->saved().liveBinding, destination(kOtherEvent));
}

TEST_F(BindingTest, UndecodableCodePassesTheBroadcastErrorOn)
{
    // The expected text comes from the decoder itself, so rewording its message does not break
    // this test; what counts is that connectEvent hands it on unchanged.
    const auto expected = decodeConnectionCode(u"not a code"_s);
    ASSERT_FALSE(expected.ok());
    const auto result = run(store->binding()->connectEvent(u"not a code"_s, std::nullopt, {}));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), expected.error());
    EXPECT_FALSE(store->saved().liveBinding);
}

TEST_F(BindingTest, BusySessionRefusesAGuardedCallButNotAPlainConnection)
{
    enterState(*store, clock, room, SessionState::rowing);
    // loadCloud makes this a guarded call, since adopting the event's setup would replace the
    // workout being rowed. The empty request log below shows that the refusal comes before the
    // preview.
    const auto refused = run(store->binding()->connectEvent(code(), std::nullopt, {.loadCloud = true}));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), kBusy);
    EXPECT_TRUE(service.requests().isEmpty());

    // Unbound and nothing to adopt: the running piece goes out under a new race.
    const auto connected = run(store->binding()->connectEvent(code(), std::nullopt, {}));
    ASSERT_TRUE(connected.ok()) << connected.error().toStdString();
    // A race id exists although the piece began before the connection, so its frames have a race
    // to belong to.
    EXPECT_TRUE(store->broadcast().state().raceId.has_value());
    EXPECT_EQ(store->saved().liveBinding, destination());
    // Connecting must leave the piece itself alone: it is still being rowed.
    EXPECT_EQ(store->phase(), Phase::rowing);

    // Now bound: even a plain connection is guarded.
    const auto again = run(store->binding()->connectEvent(code(), std::nullopt, {}));
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), kBusy);
}

TEST_F(BindingTest, PieceStartedDuringTheWaitsIsNotWipedByTheBinding)
{
    // Neither a piece nor a ready check starts while the broadcast connects, so during the
    // connection the session becomes busy through the warm-up of a group workout, which may.
    struct Case
    {
        const char *name;
        // Which Settings request makes the session busy: the first belongs to the preview, the
        // second to the connection that follows it.
        int settingsRequest;
        SessionKind kind;
        // The lambdas capture by reference and look up store when they are called, so they act on
        // the store SetUp built for their own case.
        std::function<void()> becomeBusy;
        Phase phase;
    };
    const Case cases[] = {
        {"during the preview", 1, SessionKind::localEvent, [&] { store->run()->start(std::nullopt, false); },
         Phase::countdown},
        {"during the connection", 2, SessionKind::groupWorkout, [&] { store->warmup()->begin(clock.now()); },
         Phase::ready},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, because the first one leaves its store in a countdown.
        SetUp();
        editState(*store, [&](SavedState &s) { s.sessionKind = c.kind; });
        store->roster()->setMode(RosterMode::demo);
        // Counted after setMode, in case changing the mode alters the roster, so that a later
        // difference can only come from the connection.
        const qsizetype ergs = store->saved().ergs.size();
        // The session must be free here. Otherwise the check on entry would refuse the call and
        // the checks after the waits would never be reached.
        ASSERT_FALSE(store->busy());
        int seen = 0;
        // Runs while connectEvent is suspended on its request. Both options are on, so neither the
        // kind nor the binding can be the reason for the refusal, only the busy state found after
        // the wait.
        service.onRequest = [&](Endpoint endpoint, const FakeLiveService::Request &) {
            // The && keeps other endpoints from being counted, and the equality lets the change
            // happen once. With settingsRequest 2, the first request raises seen to 1 and passes,
            // and the second raises it to 2 and starts the warm-up.
            if (endpoint == Endpoint::Settings && ++seen == c.settingsRequest)
                c.becomeBusy();
        };
        const auto result = run(store->binding()->connectEvent(code(), std::nullopt, {.loadCloud = true, .allowSessionChange = true}));
        // The callback refers to seen and c, which end with this iteration, so it must not stay
        // installed.
        service.onRequest = nullptr;
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), kBusy);
        EXPECT_TRUE(store->busy());
        EXPECT_EQ(store->phase(), c.phase);
        EXPECT_EQ(store->workout().name, u"Heats"_s);
        EXPECT_EQ(store->saved().ergs.size(), ergs);
        EXPECT_FALSE(store->saved().liveBinding);
        // In the second case the broadcast had already begun to connect, so the refusal has to
        // switch it off again as well as skip the binding.
        EXPECT_FALSE(store->broadcast().enabled());
    }
}

TEST_F(BindingTest, EventWithoutASetupStartsFromAnEmptyRoster)
{
    struct Case { const char *name; std::optional<double> distance; QString mode; std::int64_t metres; bool demo; };
    // Without a distance the workout is 2000 metres. A fraction is rounded, 5000.4 to 5000, and
    // values outside 1 to 100,000 are moved to the nearer end: 250,000 becomes 100,000 and -40
    // becomes 1.
    const Case cases[] = {
        {"no distance, live", std::nullopt, u"live"_s, 2000, false},
        {"demo event", 5000.4, u"demo"_s, 5000, true},
        {"distance above the longest workout", 250'000, u"live"_s, 100'000, false},
        {"negative distance", -40, u"live"_s, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // configuration is left unset, and that is what sends adoption down the path with an empty
        // roster and a workout made from the event's own fields.
        ConnectedEvent event{.configurationNotice = u"Setup changed on the server."_s, .title = u"Spring Regatta"_s,
                             .mode = c.mode, .club = u"LRC"_s, .goal = 2000, .raceDistance = c.distance};
        // Adoption is called directly and completes at once, so these cases need no code,
        // connection or service.
        store->adoptCloudEvent(event);
        EXPECT_EQ(store->workout().amount, c.metres);
        EXPECT_EQ(store->workout().teamScoring, TeamScoring::cumulative);
        EXPECT_EQ(store->workout().name, u"Spring Regatta"_s);
        EXPECT_TRUE(store->saved().ergs.isEmpty());
        EXPECT_TRUE(store->selected().isEmpty());
        EXPECT_TRUE(store->teamView());
        EXPECT_EQ(store->demoMode(), c.demo);
        EXPECT_EQ(store->sessionKind(), SessionKind::event);
        // The notice reaches the user through the store's error text, although the adoption itself
        // succeeded.
        EXPECT_EQ(store->errorText(), u"Setup changed on the server."_s);
        EXPECT_FALSE(store->saved().activeConfigurationId);
        // The setup that was replaced is kept, not lost. The test that loads an event reads the
        // name Heats back from it.
        ASSERT_TRUE(store->saved().previousConfiguration);
    }
}

TEST_F(BindingTest, TheOrganisersNoticeIsShownAsOnePlainLine)
{
    struct Case { const char *name; QString notice; std::optional<QString> shown; };
    // In the second row the line break becomes a space, the tab and the escape character together
    // leave one space, and the direction override vanishes, while the printable rest of the
    // sequence, [2J, stays. The long notice is cut to 199 characters plus an ellipsis, 200 in all.
    const Case cases[] = {
        {"a sentence", u"Setup changed on the server."_s, u"Setup changed on the server."_s},
        {"lines, tabs and escapes", u"Setup\nchanged\t\x1b[2J by \u202Ethe organiser."_s, u"Setup changed [2J by the organiser."_s},
        {"a page of it", QString(5000, u'a'), QString(199, u'a') + u'…'},
        {"nothing left", u"\u200E\n\u2066"_s, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier error is put in place so that the last row proves it is cleared when nothing
        // of the notice remains.
        store->setError(u"Earlier."_s);
        ConnectedEvent event{.configurationNotice = c.notice, .title = u"Spring Regatta"_s, .mode = u"live"_s,
                             .club = u"LRC"_s, .goal = 2000};
        store->adoptCloudEvent(event);
        // Compares the optional and not errorText, so that no error and an empty error are told
        // apart.
        EXPECT_EQ(store->error(), c.shown);
    }
}

TEST_F(BindingTest, ServerSetupIsAdoptedOnlyWhenItPassesTheSessionFileChecks)
{
    // The refused variants below are copies of this one with a single thing broken, so each
    // refusal has one possible cause.
    RaceConfiguration good;
    good.sessionKind = SessionKind::event;
    good.workout.amount = 1500;
    good.ergs = {demoErg(4), demoErg(5)};
    good.selected = {demoErg(4).id};
    good.donationUrl = u"https://give.example.org/regatta"_s;

    RaceConfiguration duplicateIds = good;
    duplicateIds.ergs = {demoErg(4), demoErg(4)};
    RaceConfiguration strayerSelection = good;
    strayerSelection.selected = {demoErg(9).id};
    RaceConfiguration badWorkout = good;
    badWorkout.workout.amount = 0;
    RaceConfiguration absurdPace = good;
    // The pace is positive and finite, so a plain check of its sign would accept it. Yet 1500
    // divided by 1e-306 is 1.5e309, beyond the largest double, and would become infinity.
    absurdPace.paceErgs = {PaceErg{.name = u"Rocket"_s, .pace = 1e-306}};

    struct Case { const char *name; RaceConfiguration configuration; bool adopted; };
    const Case cases[] = {
        {"valid", good, true},
        {"duplicate erg ids", duplicateIds, false},
        {"selection outside the roster", strayerSelection, false},
        {"invalid workout", badWorkout, false},
        {"pace boat of an absurd pace", absurdPace, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ConnectedEvent event{.configuration = c.configuration, .title = u"Spring Regatta"_s, .mode = u"live"_s,
                             .club = u"LRC"_s, .goal = 2000};
        // A setup that fails the checks does not fail the adoption. The event is still taken, in
        // the same shape as an event that has no setup at all.
        store->adoptCloudEvent(event);
        if (c.adopted) {
            EXPECT_EQ(store->saved().ergs, good.ergs);
            EXPECT_EQ(store->selected(), good.selected);
            EXPECT_EQ(store->workout().amount, 1500);
            EXPECT_EQ(store->saved().donationUrl, u"https://give.example.org/regatta"_s);
        } else {
            // The valid row runs first, so its two ergs are in the store when the second row
            // begins. An empty roster here shows that a refused setup also clears what was there
            // before.
            EXPECT_TRUE(store->saved().ergs.isEmpty());
            EXPECT_TRUE(store->selected().isEmpty());
            EXPECT_EQ(store->workout().amount, 2000);
            // The link goes with the rest of the refused setup, although it is a valid https link
            // by itself.
            EXPECT_FALSE(store->saved().donationUrl);
        }
        // Holds for both outcomes: the setup's workout has no name here, so the event's title
        // supplies it.
        EXPECT_EQ(store->workout().name, u"Spring Regatta"_s);
    }
}

TEST_F(BindingTest, DonationLinkMustBeHttps)
{
    struct Case { const char *name; std::optional<QString> event; std::optional<QString> setup; std::optional<QString> kept; };
    // The event's own link is preferred, but only if it is https. Otherwise the link in the setup
    // is tried, as in the last row, and if neither passes none is kept.
    const Case cases[] = {
        {"https event link", u"https://give.example.org/a"_s, std::nullopt, u"https://give.example.org/a"_s},
        {"plain http", u"http://give.example.org/a"_s, std::nullopt, std::nullopt},
        {"script", u"javascript:alert(1)"_s, std::nullopt, std::nullopt},
        {"file", u"file:///etc/passwd"_s, std::nullopt, std::nullopt},
        {"setup link when the event has none", std::nullopt, u"https://give.example.org/b"_s, u"https://give.example.org/b"_s},
        {"insecure event link, secure setup link", u"http://x.example.org"_s, u"https://give.example.org/b"_s,
         u"https://give.example.org/b"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RaceConfiguration setup;
        setup.donationUrl = c.setup;
        ConnectedEvent event{.donationUrl = c.event, .configuration = setup, .title = u"Spring Regatta"_s,
                             .mode = u"live"_s, .club = u"LRC"_s, .goal = 2000};
        store->adoptCloudEvent(event);
        // Row order adds to the check: the plain http row follows one that kept a link, so its
        // empty result also shows that the earlier link was dropped.
        EXPECT_EQ(store->saved().donationUrl, c.kept);
    }
}

TEST_F(BindingTest, LoadingTheEventAdoptsItsSetupAndPublishes)
{
    RaceConfiguration setup;
    setup.sessionKind = SessionKind::event;
    setup.workout.amount = 1500;
    setup.ergs = {demoErg(4)};
    setup.selected = {demoErg(4).id};
    setup.demoMode = true;
    // Starts from the service's usual settings and adds only the configuration, so the rest of the
    // answer is that of an ordinary event.
    QJsonObject settings = FakeLiveService::settings(u"Spring Regatta"_s);
    settings.insert(u"configuration"_s, jsonOf(setup));
    service.event(kEvent).settings = settings;

    const auto result = run(store->binding()->connectEvent(code(), std::nullopt, {.loadCloud = true, .allowSessionChange = true}));
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    // The name comes from the event's title and the distance from its setup, so both parts of the
    // answer have been used.
    EXPECT_EQ(store->workout().name, u"Spring Regatta"_s);
    EXPECT_EQ(store->workout().amount, 1500);
    EXPECT_EQ(store->saved().ergs, setup.ergs);
    EXPECT_EQ(store->saved().previousConfiguration->workout.name, u"Heats"_s);
    EXPECT_EQ(readState().liveBinding, destination());
    EXPECT_TRUE(store->broadcast().setup().has_value()); // published
}

TEST_F(BindingTest, ConnectionMadeInsideTheSandboxIsUndoneByCancel)
{
    store->sandbox()->begin();
    connectStore(*store);
    EXPECT_TRUE(store->broadcast().enabled());
    // The connection was made after begin, so cancel has to take back the broadcast, the binding
    // and the kind together. Restoring the document alone would leave the broadcast running.
    store->sandbox()->cancel();
    EXPECT_FALSE(store->broadcast().enabled());
    EXPECT_FALSE(store->saved().liveBinding);
    EXPECT_EQ(store->sessionKind(), SessionKind::localEvent);

    // The second round uses the same store, which also shows that a cancelled sandbox can be
    // opened again.
    store->sandbox()->begin();
    connectStore(*store);
    store->sandbox()->apply();
    EXPECT_TRUE(store->broadcast().enabled());
    EXPECT_EQ(readState().liveBinding, destination());
}

TEST_F(BindingTest, StopBroadcastingRecordsTheDestinationThenDisconnects)
{
    connectStore(*store);
    // Removes the binding while the broadcast is still connected. The destination found afterwards
    // can then only have been recorded by stopBroadcasting, which needs it before the connection
    // is gone.
    editState(*store, [](SavedState &s) { s.liveBinding.reset(); });
    store->binding()->stopBroadcasting();
    EXPECT_FALSE(store->broadcast().enabled());
    EXPECT_EQ(store->saved().liveBinding, destination());
    EXPECT_EQ(readState().liveBinding, destination());
}

TEST_F(BindingTest, SwitchingEventsRefusesWhileBusy)
{
    enterState(*store, clock, room, SessionState::paused);
    // An empty event is enough, because the busy check answers before anything about the event is
    // judged.
    const auto result = run(store->binding()->switchLiveEvent(SavedLiveEvent{}));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), u"Finish the current race before changing events."_s);
}

TEST_F(BindingTest, StoreClosedWhileTheBroadcastIsAwaitedIsLeftAlone)
{
    // The broadcast goes with the store and cancels its request; the store's operation must
    // see the store gone first, so it hands back the empty sentence nobody hears rather than
    // the broadcast's cancellation, and binds or saves nothing.
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<Result<void>>(SessionStore &)> begin;
    };
    const Case kCases[] = {
        {"connecting, at the preview",
         [this](SessionStore &s) { return s.binding()->connectEvent(code(), std::nullopt, {}); }},
        {"resuming the broadcast",
         [this](SessionStore &s) {
             // Connecting and then disconnecting leaves the key in memory, which resumeBroadcast
             // needs to get as far as a request.
             connectStore(s);
             s.broadcast().disconnect();
             return s.binding()->resumeBroadcast();
         }},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        // The row before has destroyed its store; the first row still has the one built by the
        // fixture.
        if (!store)
            SetUp();
        TaskProbe<Result<void>> probe(c.begin(*store));
        // Set after begin, because the resuming row makes a complete connection inside it, and
        // that would use up the single stall meant for the resumed request.
        service.setFault(Endpoint::Settings, Fault::stall(), 1);
        settle();
        // Connecting waits for its preview at once; resuming first reads the key in memory.
        ASSERT_FALSE(probe.done());
        // Taken while the task is suspended, so it includes whatever the earlier connection saved
        // and any later difference comes from closing the store.
        const QByteArray written = readFile(stateFile());
        store.reset();
        // Lets the suspended task run on now that its store is gone; the probe lives outside the
        // store and can still report the result.
        settle();
        ASSERT_TRUE(probe.done());
        EXPECT_FALSE(probe.result().ok());
        EXPECT_EQ(probe.result().error(), QString());
        EXPECT_EQ(readFile(stateFile()), written); // nothing bound or saved on the way out
        service.clearFault(Endpoint::Settings);
    }
}

TEST_F(BindingTest, ScreenVerbsReportTheirFailureInError)
{
    struct Case
    {
        const char *name;
        // These calls return nothing, so the store's error is the only place where their failure
        // can be seen.
        std::function<void(SessionStore &)> call;
        QString error;
    };
    const Case kCases[] = {
        {"resuming without a stored key", [](SessionStore &s) { s.binding()->resumeBroadcasting(); },
         u"Paste the event connection code to reconnect."_s},
        {"switching to an event that is not saved", [](SessionStore &s) { s.binding()->switchToSavedEvent(u"nowhere/none"_s); },
         u"This event is no longer saved."_s},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        // Cleared first, or the wait below could end at once on the error left by the row before.
        store->setError(std::nullopt);
        c.call(*store); // as QML calls it: nothing to await
        EXPECT_TRUE(spinUntil([&] { return store->error().has_value(); }, 10));
        EXPECT_EQ(store->errorText(), c.error);
    }
}

} // namespace

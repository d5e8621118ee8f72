/*
 * Follows a finished piece to its certification and checks what is refused on the way. A session
 * is opened from a written state file, a demo piece is rowed and finished, and certify is called
 * on the latest result. A result without a live event is stamped at once; one that names an event
 * needs that event connected, an emptied broadcast queue and the agreement of the service. Success
 * stamps the latest result and its own history entry and makes the session read-only. Where the
 * moment during certification matters, the task is held in a probe and the clock is moved by hand.
 */
#include "enginetesting.h"
#include "livesessiontesting.h"
#include "session/sessionbinding.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"

#include <QSignalSpy>

#include <functional>

namespace {

using Endpoint = FakeLiveService::Endpoint;
using Fault = FakeLiveService::Fault;

// Expected both with no connection and with a connection to a different event.
const QString kReconnect = u"Reconnect to this race's Live event before certifying its results."_s;

class CertificationTest : public LiveSessionTest
{
protected:
    // Tests that need another kind call open again, which replaces this session completely.
    void SetUp() override { open(SessionKind::event); }

    // A session of this kind whose two demo ergs row a short piece.
    void open(SessionKind kind)
    {
        // The old store goes first, so nothing it might save while closing can overwrite the state
        // written below for the new one.
        store.reset();
        SavedState state;
        state.sessionKind = kind;
        state.demoMode = true;
        state.ergs = {demoErg(1), demoErg(2)};
        state.selectedWorkout = Workout{.name = u"2,000 m race"_s, .amount = 2000};
        // Must come before make(), which builds the store from this file.
        writeState(state);
        store = make();
    }

    // A demo piece rowed and finished: its result is the latest and first in the history, and
    // names the live event the broadcast was connected to, if any.
    void finished(AfterFinish after = AfterFinish::sameWorkout)
    {
        enterState(*store, clock, room, SessionState::rowing);
        store->run()->finish(after);
        // A failed ASSERT returns from this helper only, not from the test that called it.
        ASSERT_TRUE(store->results()->latest());
        ASSERT_EQ(store->saved().history.constFirst().id, store->results()->latest()->id);
    }

    // A frame waits in the broadcast's queue.
    void queueFinalFrame()
    {
        // Opens a race on the broadcast directly and not through the run, so the session stays in
        // its results phase while a frame is pending.
        store->broadcast().beginRace();
        BroadcastBoat boat;
        boat.id = u"A1"_s;
        boat.name = u"Ann"_s;
        boat.metres = 2000;
        store->broadcast().capture(u"2,000 m race"_s, false, 400, 2000, u"metres"_s, {boat}, u"rowing"_s,
                                   std::nullopt, true);
    }

    // Moves the clock until the task has finished: the queue drains on the broadcast's clock.
    void waitFor(const TaskProbe<void> &probe)
    {
        EXPECT_TRUE(runClockUntil(clock, [&] { return probe.done(); }, 0.1, 120, [this] { settle(); }));
    }

    std::unique_ptr<SessionStore> store;
};

TEST_F(CertificationTest, LocalResultIsCertifiedAtOnce)
{
    open(SessionKind::localEvent); // an event without a live connection rows no piece
    finished();
    ASSERT_FALSE(store->results()->latest()->liveEventId);
    // Moves the time away from the finish, so the stamp checked below must be the moment of
    // certifying and not the end of the piece.
    clock.advance(30);
    TaskProbe<void> certifying(store->results()->certify());
    // Done without settling or moving the clock: a result that names no event has nothing to wait
    // for.
    ASSERT_TRUE(certifying.done());
    ASSERT_TRUE(store->results()->latest()->certifiedAt);
    EXPECT_DOUBLE_EQ(*store->results()->latest()->certifiedAt, clock.now());
    EXPECT_EQ(store->saved().history[0].certifiedAt, store->results()->latest()->certifiedAt);
    EXPECT_EQ(store->saved().eventReadOnly, true);
    EXPECT_TRUE(store->binding()->readOnly());
    EXPECT_FALSE(store->results()->certifying());
    // The stamp and the read-only mark must both be in the file, or a restart would offer the
    // certified result for change again.
    const SavedState written = readState();
    EXPECT_EQ(written.history[0].certifiedAt, store->results()->latest()->certifiedAt);
    EXPECT_EQ(written.eventReadOnly, true);
}

TEST_F(CertificationTest, NothingHappensWhenBusyUncertifiableOrAlreadyCertified)
{
    // A piece that starts clears the latest result, so the busy states that keep one are the
    // warm-up's, in a group workout, and a ready check held open by a monitor that has not
    // answered yet.
    struct Case { const char *name; std::function<void()> arrange; };
    const Case cases[] = {
        {"programming", [&] { finished(); enterState(*store, clock, room, SessionState::programming); }},
        {"warm-up running", [&] { finished(); enterState(*store, clock, room, SessionState::warmupRunning); }},
        {"warm-up paused", [&] { finished(); enterState(*store, clock, room, SessionState::warmupPaused); }},
        {"no result", [] {}},
        {"already certified",
         [&] {
             finished();
             run(store->results()->certify());
             ASSERT_TRUE(store->results()->latest()->certifiedAt);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new group workout for each row, so a stamp or read-only mark from one row cannot pass
        // for the result of the next.
        open(SessionKind::groupWorkout);
        c.arrange();
        // Kept as an optional, so the row without a result compares empty with empty.
        const std::optional<SessionResult> before = store->results()->latest();
        const std::optional<bool> readOnly = store->saved().eventReadOnly;
        TaskProbe<void> certifying(store->results()->certify());
        EXPECT_TRUE(certifying.done());
        EXPECT_EQ(store->results()->latest(), before);
        EXPECT_EQ(store->saved().eventReadOnly, readOnly);
        // These calls are ignored without a word, unlike a missing connection, which is reported.
        EXPECT_TRUE(store->errorText().isEmpty());
        EXPECT_FALSE(store->results()->certifying());
    }
}

TEST_F(CertificationTest, PublishedResultNeedsTheSameLiveEvent)
{
    struct Case { const char *name; std::function<void()> afterwards; };
    const Case cases[] = {
        {"broadcast disconnected", [&] { store->broadcast().disconnect(); }},
        {"another event",
         [&] {
             // The session is already bound to the first event, so without allowSessionChange this
             // connection would be refused.
             const auto rebound = run(store->binding()->connectEvent(code(kOtherEvent), std::nullopt, {.allowSessionChange = true}));
             ASSERT_TRUE(rebound.ok()) << rebound.error().toStdString();
             ASSERT_EQ(store->broadcast().eventId(), kOtherEvent);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        open(SessionKind::event);
        connectStore(*store);
        finished();
        // The result keeps the event and server it was rowed under. These are what certify
        // compares with the present connection, so they must be right before that is changed.
        ASSERT_EQ(store->results()->latest()->liveEventId, kEvent);
        ASSERT_EQ(store->results()->latest()->liveServer, service.server());
        c.afterwards();
        // Removes any message left by the arrangement, so the one checked next comes from certify.
        store->setError(std::nullopt);
        run(store->results()->certify());
        EXPECT_EQ(store->errorText(), kReconnect);
        EXPECT_FALSE(store->results()->latest()->certifiedAt);
        EXPECT_FALSE(store->results()->certifying());
        // The mismatch is found from the stored event and the connection, without asking the
        // service.
        EXPECT_TRUE(service.requests(Endpoint::Certify).isEmpty());
    }
}

TEST_F(CertificationTest, ResultsSayChangedWhenTheLatestResultOrTheHistoryMovesAndOnlyThen)
{
    open(SessionKind::localEvent);
    SessionResults &results = *store->results();
    QSignalSpy changed(&results, &SessionResults::changed);
    QSignalSpy certifying(&results, &SessionResults::certifyingChanged);
    struct Said
    {
        // Only whether changed was sent is compared, as one step may send it more than once.
        // certifyingChanged is counted, because a complete run must raise and lower the flag
        // exactly once each.
        bool changed = false;
        qsizetype certifying = 0;
    };
    // Reads and empties both spies, so each step answers only for its own signals.
    const auto said = [&] {
        const Said now{changed.count() > 0, certifying.count()};
        changed.clear();
        certifying.clear();
        return now;
    };
    // The steps share one store and depend on their order: clearing is silent the second time
    // because nothing is left to clear, and certifying again is silent because the stamp is
    // already there.
    const struct
    {
        const char *step;
        std::function<void()> run;
        Said said;
    } steps[] = {
        {"a setup change", [&] { store->roster()->setNickname(store->roster()->available().first().id, u"Robin"_s); },
         {false, 0}},
        {"a finished piece", [&] { finished(); }, {true, 0}},
        {"a tick in the results phase",
         [&] {
             clock.advance(SessionRun::kClockPeriod);
             store->run()->tick(clock.now());
         },
         {false, 0}},
        {"clearing the results", [&] { store->results()->clearResults(); }, {true, 0}},
        {"clearing them again", [&] { store->results()->clearResults(); }, {false, 0}},
        {"another finished piece", [&] { finished(); }, {true, 0}},
        {"certifying", [&] { run(results.certify()); }, {true, 2}},
        {"certifying again", [&] { run(results.certify()); }, {false, 0}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        s.run();
        const Said now = said();
        EXPECT_EQ(now.changed, s.said.changed);
        EXPECT_EQ(now.certifying, s.said.certifying);
    }
    EXPECT_TRUE(results.latest()->certifiedAt);
    // Both finished pieces are still in the history, so clearing the results in between removed
    // the latest result but not its entry.
    EXPECT_EQ(store->saved().history.size(), 2);
}

TEST_F(CertificationTest, PublishedResultIsCertifiedByTheService)
{
    connectStore(*store);
    finished();
    QSignalSpy certifying(store->results(), &SessionResults::certifyingChanged);
    drive(store->results()->certify());
    ASSERT_EQ(service.requests(Endpoint::Certify).size(), 1);
    // The service is sent the workout's name as confirmation, so it must be the name in the result
    // itself.
    EXPECT_EQ(service.requests(Endpoint::Certify)[0].json().value(u"confirmTitle"_s).toString(),
              store->results()->latest()->workout.name);
    ASSERT_TRUE(store->results()->latest()->certifiedAt);
    EXPECT_EQ(store->saved().history[0].certifiedAt, store->results()->latest()->certifiedAt);
    EXPECT_EQ(store->saved().eventReadOnly, true);
    // One signal as certifying begins and one as it ends.
    EXPECT_EQ(certifying.count(), 2);
    EXPECT_FALSE(store->results()->certifying());
    EXPECT_FALSE(store->broadcast().enabled()); // the service closed the event
}

TEST_F(CertificationTest, QueueThatDoesNotDrainLeavesTheResultUncertified)
{
    connectStore(*store);
    finished();
    // No count is given, so the stall lasts for the whole test and the frame queued next cannot
    // leave.
    service.setFault(Endpoint::Ingest, Fault::stall());
    queueFinalFrame();
    settle();
    // The queue never empties here, so the task ends only because certify gives up waiting by
    // itself.
    drive(store->results()->certify());
    EXPECT_EQ(store->errorText(),
              u"Results have not synced. Reconnect and wait for updates to finish before certifying."_s);
    EXPECT_FALSE(store->results()->latest()->certifiedAt);
    // An unset mark and a false one both mean that the session is still open for changes.
    EXPECT_FALSE(store->saved().eventReadOnly.value_or(false));
    EXPECT_FALSE(store->results()->certifying());
    EXPECT_TRUE(service.requests(Endpoint::Certify).isEmpty());
}

TEST_F(CertificationTest, RefusalByTheServiceLeavesTheResultCertifiableLater)
{
    connectStore(*store);
    finished();
    // The refusal applies to one request, so the second attempt below reaches a service that
    // accepts.
    service.setFault(Endpoint::Certify, Fault::withStatus(409, u"Results are still being reviewed."_s), 1);
    drive(store->results()->certify());
    EXPECT_EQ(store->errorText(), u"Results are still being reviewed."_s);
    EXPECT_FALSE(store->results()->latest()->certifiedAt);
    // The flag must fall after a refusal too, or the next call would be turned away as one already
    // under way.
    EXPECT_FALSE(store->results()->certifying());

    drive(store->results()->certify());
    EXPECT_TRUE(store->results()->latest()->certifiedAt);
}

TEST_F(CertificationTest, TwoCallsInQuickSuccessionSendOneCertification)
{
    connectStore(*store);
    finished();
    TaskProbe<void> first(store->results()->certify());
    // The first call is still waiting and has raised the flag, so this one returns at once without
    // a request of its own.
    TaskProbe<void> second(store->results()->certify());
    EXPECT_TRUE(second.done());
    EXPECT_TRUE(store->results()->certifying());
    waitFor(first);
    EXPECT_EQ(service.requests(Endpoint::Certify).size(), 1);
}

TEST_F(CertificationTest, NoPieceStartsWhileTheResultIsCertified)
{
    // The service closes the event once it certifies: a piece started meanwhile would lose its
    // broadcast mid-piece and leave the certified result unmarked.
    connectStore(*store);
    finished();
    const QUuid certified = store->results()->latest()->id;
    TaskProbe<void> certifying(store->results()->certify());
    ASSERT_TRUE(store->results()->certifying());
    // Both ways of starting are tried, since each has to be refused while the certification is
    // pending.
    for (const bool usingCurrentMetres : {false, true}) {
        SCOPED_TRACE(usingCurrentMetres);
        store->run()->start(std::nullopt, usingCurrentMetres);
        EXPECT_EQ(store->errorText(), u"Wait until the results are certified before starting."_s);
        EXPECT_EQ(store->phase(), Phase::results);
        // Starting a piece would clear the latest result, so the same id shows that the refusal
        // came before anything was touched.
        EXPECT_EQ(store->results()->latest()->id, certified);
    }
    waitFor(certifying);
    EXPECT_EQ(service.requests(Endpoint::Certify).size(), 1);
    EXPECT_TRUE(store->results()->latest()->certifiedAt);
    EXPECT_TRUE(store->saved().history[0].certifiedAt);
    EXPECT_FALSE(store->results()->certifying());
}

TEST_F(CertificationTest, ResultWhoseHistoryEntryIsGoneIsStampedAlone)
{
    connectStore(*store);
    finished();
    const QUuid older = store->results()->latest()->id;
    // The newer piece goes to the front, so the history is newer then older. Removing the first
    // entry below leaves only the older one, while the latest result is still the newer.
    finished();
    // Its own entry is deleted from the history.
    editState(*store, [](SavedState &s) { s.history.removeFirst(); });
    ASSERT_EQ(store->saved().history.constFirst().id, older);
    drive(store->results()->certify());
    EXPECT_TRUE(store->results()->latest()->certifiedAt);
    ASSERT_EQ(store->saved().history.size(), 1);
    // The entry to stamp is found by its id and not by its place. Stamping whatever stands first
    // would have certified the older piece.
    EXPECT_FALSE(store->saved().history[0].certifiedAt);
}

} // namespace

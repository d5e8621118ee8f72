/*
 * Drives a session store's setup sandbox through begin, apply and cancel, and checks what each
 * leaves in memory and in the state file. The fixture gives every test a saved local event with an
 * enabled broadcast; tests then edit through the store's ordinary setters while the sandbox is
 * open. Apply commits those edits in one go, and cancel returns to the setup recorded by begin.
 * What happened in the session meanwhile, such as a finished piece, a certification, fundraising
 * totals or a discovered monitor, has to survive that return. A running piece blocks cancel, so
 * tests that row inside the sandbox open it first and finish the piece before closing.
 */
#include "session/savedsetups.h"
#include "session/sessionbinding.h"
#include "session/sessionresults.h"
#include "session/sessionrun.h"
#include "session/sessionwarmup.h"
#include "session/setupsandbox.h"
#include "sessionstates.h"

#include <QFileInfo>
#include <QSignalSpy>

namespace {

class SandboxTest : public SessionTest
{
protected:
    void SetUp() override
    {
        // Must precede heats(), which builds the store and then asserts an enabled broadcast
        // without enabling one itself.
        writeBroadcastState(enabledBroadcast());
        heats();
    }

    // A local event of two demo ergs bound to the live event, its setup saved as "Heats".
    void heats()
    {
        // On a repeat call the new store is built before the assignment destroys the old one.
        // Pointers and references taken from the earlier store are dead afterwards.
        store = make();
        editState(*store, [](SavedState &s) {
            s.sessionKind = SessionKind::localEvent;
            s.ergs = {demoErg(1), demoErg(2)};
            s.liveBinding = u"https://live.example.org/evt-42"_s;
        });
        // Workout and selection are set before the save so that the saved setup includes them.
        // Later tests rely on this leaving exactly one saved configuration, named "Heats".
        Workout piece;
        piece.name = u"Heats"_s;
        store->setWorkout(piece);
        store->setSelected({demoErg(1).id});
        store->setups()->saveConfiguration(u"Heats"_s, SaveTarget::activeSetup);
        // A failed ASSERT returns from heats() alone. Called from SetUp it still keeps the test
        // body from running, but called inside a test's loop it lets the caller carry on.
        ASSERT_TRUE(store->broadcast().enabled());
    }

    // Raw bytes rather than a parsed state, so a difference in any part of the file shows up. A
    // rewrite with identical content does not, which is why one test below also compares the
    // modification time.
    [[nodiscard]] QByteArray stateBytes() const { return readFile(stateFile()); }

    std::unique_ptr<SessionStore> store;
};

TEST_F(SandboxTest, OpeningRefusesWhileBusy)
{
    for (const SessionState busy : kBusyStates) {
        SCOPED_TRACE(busy);
        // A fresh store for each state, because enterState leaves the previous one in the middle
        // of a piece or warm-up.
        heats();
        enterState(*store, clock, room, busy);
        store->sandbox()->begin();
        EXPECT_FALSE(store->sandbox()->editing());
    }
}

TEST_F(SandboxTest, SandboxSaysEditingChangedWhenItOpensOrClosesAndOnlyThen)
{
    // Fetched through the Qt property, then compared with the accessor, so the object that
    // property users see is the one tested. The reference stays valid because heats() is not
    // called again here.
    auto *published = store->property("sandbox").value<SetupSandbox *>();
    ASSERT_EQ(published, store->sandbox());
    SetupSandbox &sandbox = *published;
    QSignalSpy changes(&sandbox, &SetupSandbox::editingChanged);
    // Guards against an empty proof: if the rename emitted nothing at all, a zero count on the
    // sandbox's signal would say little.
    QSignalSpy setup(store.get(), &SessionStore::setupChanged);
    const auto rename = [&](const QString &name) {
        Workout renamed = store->workout();
        renamed.name = name;
        store->setWorkout(renamed);
    };

    // A setup change says nothing of the sandbox, and neither do the verbs of a closed one.
    rename(u"Repechage"_s);
    EXPECT_GE(setup.count(), 1);
    sandbox.apply();
    sandbox.cancel();
    EXPECT_EQ(changes.count(), 0);

    // The steps depend on their order, each starting from what the one before left: "open again"
    // needs "open", and "cancel" needs "reopen". The count is per step, since the spy is cleared
    // before each run, so the whole table expects 1 + 0 + 0 + 1 + 1 + 1 = 4 signals.
    const struct
    {
        const char *step;
        std::function<void()> run;
        bool editing;
        int changes;
    } steps[] = {
        {"open", [&] { sandbox.begin(); }, true, 1},
        {"open again", [&] { sandbox.begin(); }, true, 0},
        {"edit inside", [&] { rename(u"Final"_s); }, true, 0},
        {"apply", [&] { sandbox.apply(); }, false, 1},
        {"reopen", [&] { sandbox.begin(); }, true, 1},
        {"cancel", [&] { sandbox.cancel(); }, false, 1},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        changes.clear();
        s.run();
        EXPECT_EQ(changes.count(), s.changes);
        // Read by property name, so the value bound to the signal is checked along with the
        // signal.
        EXPECT_EQ(sandbox.property("editing").toBool(), s.editing);
    }

    // A cancel refused while a piece runs leaves the sandbox open and says nothing.
    store->binding()->stopBroadcasting();
    sandbox.begin();
    enterState(*store, clock, room, SessionState::rowing);
    // Drops the signal from reopening, leaving the count to cover the refused cancel alone.
    changes.clear();
    sandbox.cancel();
    EXPECT_TRUE(sandbox.editing());
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(SandboxTest, EditsStayInMemoryUntilAppliedThenSaveOnce)
{
    const QByteArray before = stateBytes();
    store->sandbox()->begin();
    ASSERT_TRUE(store->sandbox()->editing());
    Workout renamed = store->workout();
    renamed.name = u"Repechage"_s;
    store->setWorkout(renamed);
    // Even an explicit save has to be held back while the sandbox is open, not just the saving
    // that follows an edit.
    store->save();
    EXPECT_EQ(stateBytes(), before);

    store->sandbox()->apply();
    EXPECT_FALSE(store->sandbox()->editing());
    const SavedState written = readState();
    EXPECT_EQ(written.selectedWorkout.name, u"Repechage"_s);
    ASSERT_EQ(written.configurations.size(), 1); // the active setup, updated in place
    EXPECT_EQ(written.configurations[0].name, u"Repechage"_s);
    // No disconnect was requested inside the sandbox, so apply leaves the connection alone.
    // Compare the new-setup test further down, where it ends.
    EXPECT_TRUE(store->broadcast().enabled());
}

TEST_F(SandboxTest, ApplyInAnEventSessionOrWithABlankNameWritesNoSavedSetup)
{
    struct Case { const char *name; SessionKind kind; QString workoutName; };
    // Both cases run on one store, so the second opens on the event session named "Heats 2" that
    // the first applied. The two spaces in the second name show that whitespace alone counts as
    // blank.
    const Case cases[] = {
        {"event", SessionKind::event, u"Heats 2"_s},
        {"blank local event", SessionKind::localEvent, u"  "_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        store->sandbox()->begin();
        // Changed after begin, which makes the kind one of the pending edits that apply has to
        // write.
        editState(*store, [&](SavedState &s) { s.sessionKind = c.kind; });
        Workout w = store->workout();
        w.name = c.workoutName;
        store->setWorkout(w);
        store->sandbox()->apply();
        ASSERT_EQ(store->saved().configurations.size(), 1);
        EXPECT_EQ(store->saved().configurations[0].name, u"Heats"_s);
        EXPECT_EQ(readState().sessionKind, c.kind); // saved all the same
    }
}

TEST_F(SandboxTest, CancelRightAfterOpeningChangesNothingAndWritesNothing)
{
    const QByteArray before = stateBytes();
    // Catches a rewrite that produces the same bytes, as far as the file system's time resolution
    // allows.
    const auto modified = QFileInfo(stateFile()).lastModified();
    QSignalSpy saved(store.get(), &SessionStore::setupChanged);
    store->sandbox()->begin();
    store->sandbox()->cancel();
    EXPECT_FALSE(store->sandbox()->editing());
    EXPECT_EQ(stateBytes(), before);
    EXPECT_EQ(QFileInfo(stateFile()).lastModified(), modified);
    EXPECT_EQ(store->workout().name, u"Heats"_s);
    EXPECT_TRUE(store->broadcast().enabled());
}

TEST_F(SandboxTest, OpeningTwiceKeepsTheFirstRecording)
{
    store->sandbox()->begin();
    Workout w = store->workout();
    w.name = u"First edit"_s;
    store->setWorkout(w);
    // Comes after an edit on purpose. If this call recorded the setup again, the cancel would
    // return to "First edit" instead of "Heats".
    store->sandbox()->begin();
    w.name = u"Second edit"_s;
    store->setWorkout(w);
    store->sandbox()->cancel();
    EXPECT_EQ(store->workout().name, u"Heats"_s);
}

TEST_F(SandboxTest, NewSetupCancelledKeepsTheConnectionAndBringsBackTheOldSetup)
{
    // Taken before the sandbox opens, so that the comparison after the cancel shows the whole
    // round trip left it alone.
    const auto previous = store->saved().previousConfiguration;
    store->sandbox()->begin();
    store->setups()->newConfiguration();
    EXPECT_TRUE(store->broadcast().enabled()); // the disconnect waits for apply
    EXPECT_FALSE(store->binding()->liveDestination()); // treated as gone while the disconnect is pending
    store->sandbox()->cancel();

    EXPECT_TRUE(store->broadcast().enabled());
    EXPECT_EQ(store->workout().name, u"Heats"_s);
    EXPECT_EQ(store->saved().ergs.size(), 2);
    EXPECT_EQ(store->saved().configurations.size(), 1);
    EXPECT_EQ(store->saved().previousConfiguration, previous);
    EXPECT_EQ(store->saved().liveBinding, u"https://live.example.org/evt-42"_s);
    // The warm-up is outside the sandbox: it stays as the new setup left it.
    EXPECT_EQ(store->warmup()->remaining(), 300.0);
    EXPECT_FALSE(store->warmup()->completed());
}

TEST_F(SandboxTest, NewSetupAppliedDisconnectsTheBroadcast)
{
    store->sandbox()->begin();
    store->setups()->newConfiguration();
    store->sandbox()->apply();
    EXPECT_FALSE(store->broadcast().enabled());
    // An empty roster on disk shows that the new setup was written, not merely that the broadcast
    // stopped.
    EXPECT_TRUE(readState().ergs.isEmpty());
}

TEST_F(SandboxTest, CancelKeepsACertificationThatArrivedMeanwhile)
{
    // A piece of this room alone: its result is certified without the service.
    store->binding()->stopBroadcasting();
    // The piece ends before the sandbox opens, so the recording holds its history entry still
    // uncertified. Simply putting that recording back on cancel would lose the certification made
    // below.
    enterState(*store, clock, room, SessionState::results);
    ASSERT_EQ(store->results()->latest()->workout.name, u"Heats"_s);
    // Follows from stopping the broadcast before the piece; with a live event id the result would
    // not be purely local.
    ASSERT_FALSE(store->results()->latest()->liveEventId);
    ASSERT_EQ(store->saved().history.size(), 1);

    store->sandbox()->begin();
    store->setups()->newConfiguration(); // clears the read-only mark inside the sheet
    clock.advance(5);
    TaskProbe<void> certifying(store->results()->certify());
    // Checked with no event processing in between, so certify has to complete within the call.
    ASSERT_TRUE(certifying.done()); // a local result is certified at once
    store->sandbox()->cancel();

    ASSERT_TRUE(store->results()->latest()->certifiedAt);
    ASSERT_EQ(store->saved().history.size(), 1);
    EXPECT_EQ(store->saved().history[0].certifiedAt, store->results()->latest()->certifiedAt);
    EXPECT_EQ(store->saved().eventReadOnly, true);
    EXPECT_EQ(store->workout().name, u"Heats"_s); // the setup itself rolled back
    // The merged state must also reach the disk: the certified entry and the read-only mark are
    // both written by the cancel, with no save called here.
    const SavedState written = readState();
    ASSERT_EQ(written.history.size(), 1);
    EXPECT_EQ(written.history[0].certifiedAt, store->results()->latest()->certifiedAt);
    EXPECT_EQ(written.eventReadOnly, true);
}

TEST_F(SandboxTest, CancelKeepsFundraisingTotalsReportedMeanwhile)
{
    store->sandbox()->begin();
    store->setups()->newConfiguration(); // clears the fundraising inside the sheet
    const Fundraising reported{.pledged = 120, .currency = u"EUR"_s, .goalMetres = 50'000};
    ASSERT_TRUE(store->broadcast().onFundraising);
    // Invokes the broadcast's callback directly, as a report arriving while the sandbox is open.
    // The totals must outlast both the clearing by the new setup and the older value in the
    // recording.
    store->broadcast().onFundraising(reported);
    store->sandbox()->cancel();

    EXPECT_EQ(store->saved().fundraising, reported);
    EXPECT_EQ(readState().fundraising, reported);
    EXPECT_EQ(store->saved().ergs.size(), 2);
    // The store's own handler is back once the sheet is closed.
    const Fundraising later{.pledged = 130, .currency = u"EUR"_s, .goalMetres = 50'000};
    // 130 instead of 120, so a file still holding the first report cannot satisfy the next check.
    store->broadcast().onFundraising(later);
    EXPECT_EQ(readState().fundraising, later);
}

TEST_F(SandboxTest, CancelKeepsAMonitorDiscoveredMeanwhile)
{
    store->sandbox()->begin();
    SimulatedPM5 &monitor = room.addMonitor(u"PM5 430000777"_s);
    // Scanning is started and settled before the monitor advertises, and the second settle lets
    // the discovery come through before it is asserted.
    bluetooth->begin();
    bluetooth->scan();
    room.settle();
    room.advertiseAll();
    room.settle();
    ASSERT_TRUE(bluetooth->discovered().contains(monitor.id));
    // The roster registers what the Bluetooth store discovers.
    const Erg registered{.id = monitor.id, .name = u"PM5 430000777"_s};
    // The recording holds just the two demo ergs, so a plain return to it would drop this one. The
    // later contains() checks compare the whole entry, name included.
    editState(*store, [&](SavedState &s) { s.ergs.append(registered); });
    store->sandbox()->cancel();

    EXPECT_TRUE(store->saved().ergs.contains(registered));
    EXPECT_TRUE(readState().ergs.contains(registered));
}

TEST_F(SandboxTest, CancelWritesAPieceFinishedMeanwhile)
{
    // A piece of this room alone, started and finished while the sheet is open.
    store->binding()->stopBroadcasting();
    store->sandbox()->begin();
    ASSERT_TRUE(store->sandbox()->editing());
    enterState(*store, clock, room, SessionState::results);
    ASSERT_TRUE(store->results()->latest());
    EXPECT_TRUE(readState().history.isEmpty()); // held back while the sheet is open

    store->sandbox()->cancel();
    EXPECT_FALSE(store->sandbox()->editing());
    // The piece was absent from the file a moment ago, so its presence now shows that cancel
    // writes what was held back.
    ASSERT_EQ(store->saved().history.size(), 1);
    const SavedState written = readState();
    ASSERT_EQ(written.history.size(), 1);
    EXPECT_EQ(written.history[0].id, store->results()->latest()->id);
}

TEST_F(SandboxTest, CancelKeepsThePhaseAndFiguresOfAPieceFinishedMeanwhile)
{
    store->binding()->stopBroadcasting();
    store->sandbox()->begin();
    Workout renamed = store->workout();
    renamed.name = u"Repechage"_s;
    store->setWorkout(renamed);
    enterState(*store, clock, room, SessionState::rowing);
    // Gives the piece some elapsed time, without which the figures compared below could be zero on
    // both sides.
    clock.advance(5);
    store->run()->finish(AfterFinish::sameWorkout);
    ASSERT_TRUE(store->results()->latest());
    const QUuid rowed = store->results()->latest()->id;
    // Figures are sampled after the finish and before the cancel, so any difference later comes
    // from the cancel itself.
    const double elapsed = store->run()->elapsed();
    const BoatStats stats = store->run()->liveStats();
    ASSERT_GT(elapsed, 0);
    ASSERT_FALSE(stats.isEmpty());

    store->sandbox()->cancel();
    ASSERT_FALSE(store->sandbox()->editing());
    // The result on screen and the session around it agree: a finished piece, its figures.
    ASSERT_TRUE(store->results()->latest());
    EXPECT_EQ(store->results()->latest()->id, rowed);
    EXPECT_EQ(store->phase(), Phase::results);
    EXPECT_EQ(store->eventStage(), EventStage::completed);
    EXPECT_EQ(store->run()->elapsed(), elapsed);
    EXPECT_EQ(store->run()->liveStats(), stats);
    ASSERT_FALSE(store->saved().history.isEmpty());
    EXPECT_EQ(store->saved().history[0].id, rowed);
    // The setup edits themselves are undone; the result keeps the name it was rowed under.
    EXPECT_EQ(store->workout().name, u"Heats"_s);
    EXPECT_EQ(store->results()->latest()->workout.name, u"Repechage"_s);

    // The next step from there is the one a finished piece offers.
    store->results()->clearResults();
    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_FALSE(store->results()->latest());
}

TEST_F(SandboxTest, CancelIsRefusedWhileAPieceRuns)
{
    const SessionState running[] = {SessionState::countdown, SessionState::rowing, SessionState::paused,
                                    SessionState::programming};
    for (const SessionState state : running) {
        SCOPED_TRACE(state);
        // The previous pass stopped broadcasting, and heats() asserts an enabled broadcast, so the
        // stored state is renewed before each new store.
        writeBroadcastState(enabledBroadcast());
        heats();
        store->binding()->stopBroadcasting();
        store->sandbox()->begin();
        ASSERT_TRUE(store->sandbox()->editing());
        enterState(*store, clock, room, state);
        // The clock is not advanced between these samples and the checks, so phase and elapsed
        // time must match exactly. A refused cancel may set the error text but must not touch the
        // piece.
        const Phase phase = store->phase();
        const double elapsed = store->run()->elapsed();

        store->sandbox()->cancel();
        EXPECT_TRUE(store->sandbox()->editing());
        EXPECT_EQ(store->errorText(), u"Finish the current workout before cancelling setup changes."_s);
        EXPECT_EQ(store->phase(), phase);
        EXPECT_EQ(store->run()->elapsed(), elapsed);
    }

    // Once the piece is over, the cancel goes through and keeps its result.
    writeBroadcastState(enabledBroadcast());
    heats();
    store->binding()->stopBroadcasting();
    store->sandbox()->begin();
    enterState(*store, clock, room, SessionState::rowing);
    // Refused, and the sandbox has to remain usable: the same call succeeds once finish() has
    // ended the piece.
    store->sandbox()->cancel();
    ASSERT_TRUE(store->sandbox()->editing());
    store->run()->finish();
    store->sandbox()->cancel();
    EXPECT_FALSE(store->sandbox()->editing());
    EXPECT_EQ(readState().history.size(), 1);
}

TEST_F(SandboxTest, ApplyAndCancelOutsideTheSandboxDoNothing)
{
    // With no recording to commit or return to, neither call may touch the state file.
    const QByteArray before = stateBytes();
    store->sandbox()->apply();
    store->sandbox()->cancel();
    EXPECT_EQ(stateBytes(), before);
    EXPECT_FALSE(store->sandbox()->editing());
}

} // namespace

/*
 * Checks how setups are saved, loaded, replaced by a fresh one and restored, and what those steps
 * do to the rest of the session. The fixture starts from one known local event, and tests that
 * loop over session states build it anew for each state. Saving captures the current setup into
 * the list, while starting afresh or loading first keeps the outgoing setup as the previous one,
 * which restoring swaps back in. The same calls are also made in busy states, where they must
 * leave the session untouched.
 */
#include "session/savedsetups.h"
#include "session/sessionmonitors.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "session/sessionwarmup.h"
#include "sessionstates.h"

#include <QDateTime>
#include <QLocale>
#include <QSignalSpy>

namespace {

// Holds the store that the tests work on. SetUp fills it before each test, and a test that needs a
// clean start replaces it with another heats().
class SetupsTest : public SessionTest
{
protected:
    void SetUp() override { store = heats(); }

    // A local event of two demo ergs, the first selected, with a 1,000 m workout.
    std::unique_ptr<SessionStore> heats()
    {
        auto made = make();
        editState(*made, [](SavedState &s) {
            s.sessionKind = SessionKind::localEvent;
            s.ergs = {demoErg(1), demoErg(2)};
        });
        Workout piece;
        piece.name = u"Heats"_s;
        piece.amount = 1000;
        made->setWorkout(piece);
        made->setSelected({demoErg(1).id});
        return made;
    }

    // Assigning a new heats() builds the new store before the old one is destroyed, so references
    // taken from the old store must not be used afterwards.
    std::unique_ptr<SessionStore> store;
};

TEST_F(SetupsTest, SavingIgnoresABlankNameAndTrimsTheRest)
{
    // A null string, plain spaces and other whitespace all count as blank, so the name is judged
    // after trimming.
    for (const QString &blank : {QString(), u"   "_s, u" \n\t"_s}) {
        store->setups()->saveConfiguration(blank, SaveTarget::activeSetup);
        EXPECT_TRUE(store->saved().configurations.isEmpty());
    }
    store->setups()->saveConfiguration(u"  Sprints \n"_s, SaveTarget::activeSetup);
    ASSERT_EQ(store->saved().configurations.size(), 1);
    EXPECT_EQ(store->saved().configurations[0].name, u"Sprints"_s);
    EXPECT_EQ(store->saved().activeConfigurationId, store->saved().configurations[0].id);
    // Read back from disk, which shows that saving writes at once and does not wait for the store
    // to close.
    EXPECT_EQ(readState().configurations.size(), 1); // written to the state file
}

TEST_F(SetupsTest, SavingAgainUpdatesInPlaceAndAsNewAddsACopy)
{
    // There is no active setup yet, so even a save to the active setup adds an entry and makes it
    // active.
    store->setups()->saveConfiguration(u"A"_s, SaveTarget::activeSetup);
    store->setups()->saveConfiguration(u"B"_s, SaveTarget::newSetup);
    const QUuid b = store->saved().configurations[1].id;
    // B became active when it was saved as new, so this save renames entry 1 and leaves A alone.
    // The list stays at two entries and B keeps its id.
    store->setups()->saveConfiguration(u"B2"_s, SaveTarget::activeSetup);
    ASSERT_EQ(store->saved().configurations.size(), 2);
    EXPECT_EQ(store->saved().configurations[1].id, b);
    EXPECT_EQ(store->saved().configurations[1].name, u"B2"_s);
    EXPECT_NE(store->saved().configurations[0].id, b);
    EXPECT_EQ(store->saved().activeConfigurationId, b);
}

TEST_F(SetupsTest, SavingWithAnUnknownActiveIdAppendsUnderThatId)
{
    const QUuid orphan = QUuid::createUuid();
    // The active id now points at no listed setup. The save must reuse that id, because a new one
    // would cut the link to whatever already refers to it.
    editState(*store, [&](SavedState &s) { s.activeConfigurationId = orphan; });
    store->setups()->saveConfiguration(u"Kept id"_s, SaveTarget::activeSetup);
    ASSERT_EQ(store->saved().configurations.size(), 1);
    EXPECT_EQ(store->saved().configurations[0].id, orphan);
}

TEST_F(SetupsTest, SavingRefusesWhileBusy)
{
    for (const SessionState busy : kBusyStates) {
        SCOPED_TRACE(busy);
        // A new store for each state keeps one busy state from leaking into the next.
        store = heats();
        enterState(*store, clock, room, busy);
        store->setups()->saveConfiguration(u"Busy"_s, SaveTarget::newSetup);
        EXPECT_TRUE(store->saved().configurations.isEmpty());
    }
}

TEST_F(SetupsTest, UnsavedChangesFollowTheActiveSetup)
{
    // Without an active setup there is nothing saved to compare with, and that counts as having
    // changes.
    EXPECT_TRUE(store->setups()->configurationHasChanges());
    store->setups()->saveConfiguration(u"Heats"_s, SaveTarget::activeSetup);
    EXPECT_FALSE(store->setups()->configurationHasChanges());
    Workout longer = store->workout();
    longer.amount = 2000;
    store->setWorkout(longer);
    EXPECT_TRUE(store->setups()->configurationHasChanges());
}

TEST_F(SetupsTest, SetupsSayChangedWhenTheListTheActiveSetupOrItsChangesMoveAndOnlyThen)
{
    SavedSetups &setups = *store->setups();
    QSignalSpy changes(&setups, &SavedSetups::changed);
    QSignalSpy setup(store.get(), &SessionStore::setupChanged);
    const QUuid robin = demoErg(1).id;

    // The rows run in order on one store, so each starts from what the row before left: the list
    // grows from one to two setups, and the load row needs the first of them. The last three
    // fields are what must hold after the step.
    const struct
    {
        const char *edit;
        std::function<void()> run;
        qsizetype saved;
        std::optional<QString> active;
        bool hasChanges;
    } edits[] = {
        {"save", [&] { setups.saveConfiguration(u"Heats"_s, SaveTarget::activeSetup); }, 1, u"Heats"_s, false},
        {"edit the setup", [&] { store->roster()->setNickname(robin, u"Robin"_s); }, 1, u"Heats"_s, true},
        {"save as new", [&] { setups.saveConfiguration(u"Finals"_s, SaveTarget::newSetup); }, 2, u"Finals"_s, false},
        {"fresh setup", [&] { setups.newConfiguration(); }, 2, std::nullopt, true},
        {"load", [&] { setups.loadConfiguration(store->saved().configurations[0].id); }, 2, u"Heats"_s, false},
        {"switch to the live roster", [&] { store->roster()->setMode(RosterMode::live); }, 2, u"Heats"_s, true},
    };
    for (const auto &e : edits) {
        SCOPED_TRACE(e.edit);
        // Clearing first makes the count belong to this step alone. More than one signal is
        // allowed, so the check asks for at least one.
        changes.clear();
        e.run();
        EXPECT_GE(changes.count(), 1);
        EXPECT_EQ(store->saved().configurations.size(), e.saved);
        const auto active = setups.activeConfiguration();
        // Reduced to the name, so that having no active setup can be compared in the same way as
        // having one.
        EXPECT_EQ(active ? std::optional<QString>(active->name) : std::nullopt, e.active);
        EXPECT_EQ(setups.configurationHasChanges(), e.hasChanges);
    }

    // A setup change that leaves the setups as they stood (already changed) says nothing, nor
    // does a change outside the setup, nor a refused verb.
    changes.clear();
    setup.clear();
    store->roster()->setNickname(robin, u"Rob"_s);
    // Shows that the rename did reach the setup. Without this, silence from the other signal could
    // simply mean that nothing happened. The setups already had changes after the last row, so
    // their answer stays the same.
    EXPECT_GE(setup.count(), 1);
    store->setError(u"Unrelated"_s);
    setups.saveConfiguration(u"   "_s, SaveTarget::newSetup);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(SetupsTest, CaptureWithoutFundraisingHoldsDefaults)
{
    store->setups()->saveConfiguration(u"Heats"_s, SaveTarget::activeSetup);
    const RaceConfiguration &saved = store->saved().configurations[0];
    // The fixture sets no fundraising, and the capture stores zero amounts in USD instead of an
    // unset value.
    EXPECT_EQ(saved.fundraising, (Fundraising{.pledged = 0, .currency = u"USD"_s, .goalMetres = 0}));
    EXPECT_EQ(saved.donationUrl, QString());
    store->setups()->newConfiguration();
    store->setups()->loadConfiguration(saved.id);
    // A fresh setup clears the fundraising, while loading puts the captured defaults in its place,
    // so the value is now present though it holds nothing.
    EXPECT_EQ(store->saved().fundraising, (Fundraising{}));
    EXPECT_EQ(store->saved().donationUrl, QString());
}

TEST_F(SetupsTest, PreviousSetupIsNamedAfterTheActiveSetup)
{
    store->setups()->newConfiguration();
    // The outgoing setup was never saved, so there is no active name to use and the capture gets a
    // general one. Its workout keeps its own name.
    ASSERT_TRUE(store->saved().previousConfiguration);
    EXPECT_EQ(store->saved().previousConfiguration->name, u"Previous setup"_s);
    EXPECT_EQ(store->saved().previousConfiguration->workout.name, u"Heats"_s);

    // Brings the heats back first, so that "Morning" is saved from them and becomes the active
    // setup whose name the next capture takes.
    store->setups()->restorePreviousConfiguration();
    store->setups()->saveConfiguration(u"Morning"_s, SaveTarget::activeSetup);
    store->setups()->newConfiguration();
    EXPECT_EQ(store->saved().previousConfiguration->name, u"Morning"_s);
}

TEST_F(SetupsTest, RestoringTwiceSwapsBackAndForth)
{
    store->setups()->saveConfiguration(u"Heats"_s, SaveTarget::activeSetup);
    const QUuid heats = store->saved().configurations[0].id;
    Workout queued;
    queued.name = u"Final"_s;
    // Changed after the save, so the listed setup knows nothing of the queue or the 120 second
    // limit. If they come back below, restoring used the capture of the running setup and not the
    // saved entry.
    editState(*store, [&](SavedState &s) {
        s.workoutQueue = QList<Workout>{queued};
        s.warmupTimeLimitSeconds = 120;
    });

    store->setups()->newConfiguration();
    EXPECT_TRUE(store->saved().ergs.isEmpty());
    EXPECT_FALSE(store->saved().activeConfigurationId);

    store->setups()->restorePreviousConfiguration();
    EXPECT_EQ(store->workout().name, u"Heats"_s);
    EXPECT_EQ(store->saved().ergs, (QList<Erg>{demoErg(1), demoErg(2)}));
    EXPECT_EQ(store->selected(), ErgIds{demoErg(1).id});
    EXPECT_EQ(store->saved().sessionKind, SessionKind::localEvent);
    EXPECT_EQ(store->saved().workoutQueue, QList<Workout>{queued});
    EXPECT_EQ(store->saved().warmupTimeLimitSeconds, 120);
    // The link to the listed setup comes back too, so a later save updates that entry instead of
    // adding another.
    EXPECT_EQ(store->saved().activeConfigurationId, heats);

    store->setups()->restorePreviousConfiguration(); // the fresh setup again
    EXPECT_TRUE(store->saved().ergs.isEmpty());
    EXPECT_EQ(store->workout().name, QString());
    EXPECT_EQ(store->saved().sessionKind, SessionKind::event);
    EXPECT_FALSE(store->saved().activeConfigurationId); // the capture was not a listed setup
}

TEST_F(SetupsTest, SetupWithoutAKindIsAppliedAsAGroupWorkout)
{
    // Starts from a complete snapshot and removes the kind, so that the kind is all that is
    // missing.
    RaceConfiguration kindless = store->setups()->configurationSnapshot(u"Old"_s);
    kindless.sessionKind.reset();
    editState(*store, [&](SavedState &s) { s.previousConfiguration = kindless; });
    store->setups()->restorePreviousConfiguration();
    // The session was a local event before, so a group workout can come from neither the old state
    // nor the capture; it is the fallback for a setup without a kind.
    EXPECT_EQ(store->saved().sessionKind, SessionKind::groupWorkout);
}

TEST_F(SetupsTest, FreshSetupResetsTheRunStateAndDisconnects)
{
    struct Case
    {
        const char *name;
        std::function<void(SessionStore &)> reach;
    };
    // Two ways in, because they leave different things behind: the first a results phase and a
    // completed event, the second a completed warm-up, a ready check and programmed monitors. The
    // ASSERTs confirm that those leftovers exist before the reset is tested.
    const Case cases[] = {
        {"a finished piece",
         [this](SessionStore &s) {
             enterState(s, clock, room, SessionState::rowing);
             runClockFor(clock, 5, 0.1);
             s.run()->finish(AfterFinish::sameWorkout);
             ASSERT_EQ(s.phase(), Phase::results);
             ASSERT_EQ(s.eventStage(), EventStage::completed);
         }},
        {"a completed warm-up and a ready check",
         [this](SessionStore &s) {
             enterState(s, clock, room, SessionState::warmupCompleted);
             s.roster()->setMode(RosterMode::demo);
             runTask(s.monitors()->sendWorkout());
             ASSERT_TRUE(s.warmup()->completed());
             ASSERT_EQ(s.preparationStage(), EventStage::readyCheck);
             ASSERT_FALSE(s.monitors()->programming().isEmpty());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store = heats();
        c.reach(*store);
        // Gives the session fields a fresh setup must clear. They are set after the run state is
        // reached, so getting there cannot disturb them.
        editState(*store, [](SavedState &s) {
            s.liveBinding = u"https://live.example.org/evt-1"_s;
            s.eventReadOnly = true;
            s.sessionFilePath = u"/tmp/a.row"_s;
            s.fundraising = Fundraising{.pledged = 50};
            s.donationUrl = u"https://give.example.org"_s;
        });

        store->setups()->newConfiguration();
        EXPECT_EQ(store->phase(), Phase::ready);
        EXPECT_EQ(store->preparationStage(), EventStage::preEvent);
        EXPECT_TRUE(store->monitors()->programming().isEmpty());
        EXPECT_FALSE(store->warmup()->completed());
        // The warm-up clock is back at its full 300 seconds.
        EXPECT_EQ(store->warmup()->remaining(), 300.0);
        EXPECT_FALSE(store->saved().liveBinding);
        EXPECT_EQ(store->saved().eventReadOnly, false);
        EXPECT_FALSE(store->saved().sessionFilePath);
        EXPECT_FALSE(store->saved().fundraising);
        EXPECT_FALSE(store->saved().donationUrl);
        EXPECT_EQ(store->workout().teamScoring, TeamScoring::cumulative);
        EXPECT_TRUE(store->teamView());
        EXPECT_FALSE(store->demoMode());
    }
}

TEST_F(SetupsTest, FreshSetupsRefuseWhileBusyAndKeepTheRunningSession)
{
    for (const SessionState busy : kBusyStates) {
        SCOPED_TRACE(busy);
        store = heats();
        enterState(*store, clock, room, busy);
        // A warm-up runs in a group workout only; a ready check adds its monitor to the roster.
        const SessionKind kind = store->sessionKind();
        // These are recorded after the busy state is reached, since getting there may change the
        // kind and the roster. They are the values that must survive.
        const qsizetype ergs = store->saved().ergs.size();
        const Phase phase = store->phase();
        store->setups()->newConfiguration();
        store->newGroupWorkout();
        store->newLocalEvent();
        EXPECT_EQ(store->sessionKind(), kind);
        EXPECT_EQ(store->workout().name, u"Heats"_s);
        EXPECT_EQ(store->saved().ergs.size(), ergs);
        // A refused call must not capture anything either, or a later restore would bring back a
        // setup that was never replaced.
        EXPECT_FALSE(store->saved().previousConfiguration);
        EXPECT_EQ(store->phase(), phase);
    }
    store = heats();
    enterState(*store, clock, room, SessionState::rowing);
    // The heats are a local event already, so a refusal of newLocalEvent would not show in the
    // kind. Making the session an event first lets the check tell a refusal from a change.
    editState(*store, [](SavedState &s) { s.sessionKind = SessionKind::event; });
    store->newLocalEvent();
    EXPECT_EQ(store->sessionKind(), SessionKind::event);
}

TEST_F(SetupsTest, GroupWorkoutIsNamedFromTheDate)
{
    // A default-constructed QLocale copies the current default, which is put back after the call
    // so that other tests are not affected. The name has an English month, so the default must be
    // fixed while it is made.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime moment(QDate(2025, 3, 4), QTime(18, 30), Qt::LocalTime);
    // Turns milliseconds since the Unix epoch into seconds and shifts them to the zero point of
    // Clock, which is what newGroupWorkout takes. The moment is built in local time because the
    // name shows local time.
    const double at = double(moment.toMSecsSinceEpoch()) / 1000.0 - Clock::kUnixOffset;
    store->newGroupWorkout(at);
    QLocale::setDefault(before);

    EXPECT_EQ(store->sessionKind(), SessionKind::groupWorkout);
    // The time is in 24-hour form even under the United States locale, so 18:30 does not become
    // 6:30 PM.
    EXPECT_EQ(store->workout().name, u"Group Workout · Mar 4, 2025 · 18:30"_s);
    EXPECT_FALSE(store->teamView());
    EXPECT_EQ(readState().sessionKind, SessionKind::groupWorkout);
}

TEST_F(SetupsTest, DeactivatingAWorkoutErgLeavesItsMonitorConnected)
{
    SimulatedPM5 &monitor = connectedMonitor(u"PM5 430000001"_s);
    store->roster()->activateWorkoutErg(monitor.id, Toggle::on);
    EXPECT_TRUE(store->selected().contains(monitor.id));
    store->roster()->activateWorkoutErg(monitor.id, Toggle::off);
    EXPECT_FALSE(store->selected().contains(monitor.id));
    // Switching the erg off takes it out of the selection and goes no further: the Bluetooth link
    // stays up, so the erg can be switched on again without reconnecting.
    EXPECT_TRUE(bluetooth->isConnected(monitor.id));
}

TEST_F(SetupsTest, LoadingNeedsAKnownIdAndMakesItActive)
{
    store->setups()->saveConfiguration(u"Heats"_s, SaveTarget::activeSetup);
    const QUuid heats = store->saved().configurations[0].id;
    store->setups()->newConfiguration();
    // An id that is not in the list is ignored. The roster stays empty, as the fresh setup left
    // it.
    store->setups()->loadConfiguration(QUuid::createUuid());
    EXPECT_TRUE(store->saved().ergs.isEmpty());

    store->setups()->loadConfiguration(heats);
    EXPECT_EQ(store->saved().activeConfigurationId, heats);
    EXPECT_EQ(store->workout().name, u"Heats"_s);
    // The setup that was replaced is the fresh one, which had no active name, so its capture gets
    // the general name and not "Heats".
    EXPECT_EQ(store->saved().previousConfiguration->name, u"Previous setup"_s);
    EXPECT_FALSE(store->setups()->configurationHasChanges());
}

TEST_F(SetupsTest, LoadingAndRestoringRefuseWhileBusy)
{
    store->setups()->saveConfiguration(u"Heats"_s, SaveTarget::activeSetup);
    const QUuid heats = store->saved().configurations[0].id;
    // Leaves both a listed setup and a previous one in place, so each refused call below has
    // something it could have applied.
    store->setups()->newConfiguration();
    enterState(*store, clock, room, SessionState::paused);
    const QList<Erg> ergs = store->saved().ergs; // the demo roster the paused piece rows
    store->setups()->loadConfiguration(heats);
    store->setups()->restorePreviousConfiguration();
    EXPECT_EQ(store->saved().ergs, ergs);
}

} // namespace

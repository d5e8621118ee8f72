/*
 * Checks the rules by which a session derives its kind, phase, stage, read-only state and wording
 * from its saved document, its broadcast connection and what it is doing at the moment. Where the
 * rows of a table need different sessions, each row gets a store of its own, so that none inherits
 * the state of the one before. Sessions are brought into a state through enterState with the
 * fixture's clock and room, or through the helpers that run a ready check and certify the latest
 * result.
 */
#include "session/sessionbinding.h"
#include "session/sessionmonitors.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionwarmup.h"
#include "sessionstates.h"

namespace {

using samples::id;

// An empty kind is allowed and leaves the choice to the saved connection.
SavedState ofKind(std::optional<SessionKind> kind)
{
    SavedState state;
    state.sessionKind = kind;
    return state;
}

// The demo roster has been through a ready check for a short piece: the stored stage is the
// ready check.
void checkDemoRoster(SessionStore &store)
{
    // Demo mode comes before the workout is sent, so that the check needs no real monitors.
    store.roster()->setMode(RosterMode::demo);
    store.setWorkout(shortPiece());
    // Sending the workout is what moves the stored stage on to the ready check.
    runTask(store.monitors()->sendWorkout());
    ASSERT_EQ(store.preparationStage(), EventStage::readyCheck);
}

// A local result is certified at once.
void certify(SessionStore &store)
{
    runTask(store.results()->certify());
    // latest() is tested first, so a missing result fails the assertion instead of being
    // dereferenced.
    ASSERT_TRUE(store.results()->latest() && store.results()->latest()->certifiedAt);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Session kind

TEST_F(SessionTest, SessionKindComesFromTheDocumentElseFromTheSavedConnection)
{
    struct Case
    {
        const char *name;
        std::optional<SessionKind> saved;
        QString server;
        QString eventId;
        SessionKind kind;
    };
    // A saved kind wins even where the connection names an event. Without one, server and event id
    // must both be there to make the session an event; if either is empty it is a group workout.
    const Case cases[] = {
        {"saved local event", SessionKind::localEvent, u"https://live.example.org"_s, u"evt"_s, SessionKind::localEvent},
        {"saved group workout", SessionKind::groupWorkout, u"https://live.example.org"_s, u"evt"_s,
         SessionKind::groupWorkout},
        {"no kind, saved connection", std::nullopt, u"https://live.example.org"_s, u"evt"_s, SessionKind::event},
        {"no kind, no server", std::nullopt, QString(), u"evt"_s, SessionKind::groupWorkout},
        {"no kind, no event", std::nullopt, u"https://live.example.org"_s, QString(), SessionKind::groupWorkout},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BroadcastDiskState broadcast;
        broadcast.server = c.server;
        broadcast.eventId = c.eventId;
        // Each row overwrites both saved states before its store is made, so nothing is left over
        // from the row before.
        writeBroadcastState(broadcast);
        writeState(ofKind(c.saved));
        EXPECT_EQ(make()->sessionKind(), c.kind);
    }
}

// ---------------------------------------------------------------------------------------------
// Phase, busy and stage

TEST_F(SessionTest, PhaseDecidesActivityBusinessAndStage)
{
    struct Case
    {
        std::optional<SessionState> state; // none: ready after the check
        Phase phase;
        bool active;
        bool busy;
        EventStage stage;
    };
    // The stored stage between pieces is the ready check here, to tell it from the others.
    const Case cases[] = {
        {std::nullopt, Phase::ready, false, false, EventStage::readyCheck},
        {SessionState::programming, Phase::programming, false, true, EventStage::readyCheck},
        {SessionState::countdown, Phase::countdown, true, true, EventStage::racing},
        {SessionState::rowing, Phase::rowing, true, true, EventStage::racing},
        {SessionState::paused, Phase::paused, false, true, EventStage::racing},
        {SessionState::results, Phase::results, false, false, EventStage::completed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.phase);
        auto store = make();
        // All rows pass the ready check first, so a different stage can only come from the phase.
        // Programming lets the stored stage show through, countdown, rowing and paused give
        // racing, and results give completed.
        checkDemoRoster(*store);
        if (c.state)
            enterState(*store, clock, room, *c.state);
        ASSERT_EQ(store->phase(), c.phase);
        // The stored stage has to stay as it was in each state; eventStage is worked out from the
        // phase without changing it.
        EXPECT_EQ(store->preparationStage(), EventStage::readyCheck);
        // Active and busy differ for programming and paused: both keep the session busy although
        // nobody is meant to be rowing the piece.
        EXPECT_EQ(store->isActive(), c.active);
        EXPECT_EQ(store->busy(), c.busy);
        EXPECT_EQ(store->eventStage(), c.stage);
    }
}

TEST_F(SessionTest, RunningOrPausedWarmUpMakesTheSessionBusyInAnyPhase)
{
    for (const bool afterAPiece : {false, true}) {
        SCOPED_TRACE(afterAPiece ? "results" : "ready");
        auto store = make();
        if (afterAPiece)
            enterState(*store, clock, room, SessionState::results);
        const Phase phase = afterAPiece ? Phase::results : Phase::ready;
        ASSERT_EQ(store->phase(), phase);
        enterState(*store, clock, room, SessionState::warmupRunning);
        // The warm-up does not show in the phase, which stays ready or results. Code that has to
        // hold back during a warm-up must therefore ask busy().
        EXPECT_EQ(store->phase(), phase);
        EXPECT_TRUE(store->busy());
        // A pause does not release the session; only the end of the warm-up does.
        store->warmup()->pause();
        ASSERT_TRUE(store->warmup()->paused());
        EXPECT_TRUE(store->busy());
        store->warmup()->finishWarmup(); // a completed warm-up is over
        ASSERT_TRUE(store->warmup()->completed());
        EXPECT_FALSE(store->busy());
    }
}

TEST_F(SessionTest, ResultsStageIsCertifiedOnlyForACertifiedLatestResult)
{
    auto store = make();
    enterState(*store, clock, room, SessionState::results);
    // The result starts out uncertified, so the change of stage below is due to certify alone.
    ASSERT_FALSE(store->results()->latest()->certifiedAt);
    EXPECT_EQ(store->eventStage(), EventStage::completed);
    certify(*store);
    EXPECT_EQ(store->eventStage(), EventStage::certified);
}

// ---------------------------------------------------------------------------------------------
// Read-only

TEST_F(SessionTest, ClosedOrCertifiedEventOfTheCurrentWorkoutMakesTheSessionReadOnly)
{
    struct Case
    {
        const char *name;
        // None stands for a document that says nothing about it, as opposed to one that says
        // false.
        std::optional<bool> savedReadOnly;
        std::optional<ConnectedEvent> settings;
        bool readOnly;
    };
    // The states below name no workout, so the session has the default one. An event belongs to
    // the current workout when its title equals that name.
    const QString title = Workout().name;
    // Both marks are optional, so a row can leave one out; an event with neither counts as open.
    const auto event = [&](const QString &eventTitle, std::optional<bool> closed, std::optional<double> certifiedAt) {
        return ConnectedEvent{.closed = closed, .certifiedAt = certifiedAt, .title = eventTitle, .mode = u"live"_s,
                              .club = u"LRC"_s, .goal = 2000};
    };
    // Read-only follows from the document's own flag, or from an event with the current title that
    // is closed or certified, either being enough. The "Heat 9" event is both, and still does not
    // count because its title differs.
    const Case cases[] = {
        {"document says so, no event", true, std::nullopt, true},
        {"no event settings", std::nullopt, std::nullopt, false},
        {"closed event of another title", std::nullopt, event(u"Heat 9"_s, true, 1), false},
        {"closed event", std::nullopt, event(title, true, std::nullopt), true},
        {"closed false", std::nullopt, event(title, false, std::nullopt), false},
        {"certified event", std::nullopt, event(title, std::nullopt, 1'700'000'000'000.0), true},
        {"open event", std::nullopt, event(title, std::nullopt, std::nullopt), false},
        {"document false, open event", false, event(title, false, std::nullopt), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SavedState state;
        state.eventReadOnly = c.savedReadOnly;
        writeState(state);
        writeBroadcastState(enabledBroadcast(c.settings));
        EXPECT_EQ(make()->binding()->readOnly(), c.readOnly);
    }
}

// ---------------------------------------------------------------------------------------------
// Wording

TEST_F(SessionTest, GroupWorkoutsRewordRaceTexts)
{
    struct Case
    {
        const char16_t *text;
        const char16_t *worded;
    };
    // Whole words are replaced and keep their capital: Race becomes Workout and race becomes
    // workout, while RACE and Racing stay. A hyphen, question mark or full stop ends a word, so
    // race-day changes too. Warm Up is replaced as a phrase and gains the word Workout, whereas a
    // text that already says Warm-up is left as it is.
    const Case cases[] = {
        {u"Race Ready Check", u"Workout Ready Check"},
        {u"Race Complete", u"Workout Complete"},
        {u"Warm Up", u"Workout Warm-up"},
        {u"Racing", u"Racing"},
        {u"Warm-up", u"Warm-up"},
        {u"Show race controls", u"Show workout controls"},
        {u"Start race?", u"Start workout?"},
        {u"Enter a race name.", u"Enter a workout name."},
        {u"Add a race entry and connect an erg, or enable a pace boat.",
         u"Add a workout entry and connect an erg, or enable a pace boat."},
        {u"Live metres from the PM5. Warm-up metres do not count toward the race.",
         u"Live metres from the PM5. Warm-up metres do not count toward the workout."},
        {u"Race race RACE", u"Workout workout RACE"},
        {u"race-day", u"workout-day"},
        {u"Warm Up race", u"Workout Warm-up workout"},
    };
    SavedState state = ofKind(SessionKind::groupWorkout);
    writeState(state);
    auto store = make();
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(store->sessionWording(text), QString::fromUtf16(c.worded));
    }
}

TEST_F(SessionTest, WordingLeavesNamesThatMerelyContainRaceAlone)
{
    writeState(ofKind(SessionKind::groupWorkout));
    auto store = make();
    // Race counts only when it stands alone. In Racer and Races a letter follows it, in Grace and
    // Terrace letters come before it, and in Embrace_race the underscore counts as part of the
    // word.
    const char16_t *names[] = {u"Grace", u"Braced Crew", u"Racer", u"Terrace", u"Races", u"Embrace_race", u"Graceé"};
    for (const char16_t *name : names) {
        const QString text = QString::fromUtf16(name);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(store->sessionWording(text), text);
    }
    // A message worded before the name is put in keeps the name as it is.
    EXPECT_EQ(u"Grace"_s + store->sessionWording(u": connect its erg for the race."_s),
              u"Grace: connect its erg for the workout."_s);
}

TEST_F(SessionTest, CompetitionsKeepTheirWording)
{
    for (SessionKind kind : {SessionKind::event, SessionKind::localEvent}) {
        writeState(ofKind(kind));
        auto store = make();
        // The sample holds Race, Warm Up and race, each of which a group workout would replace, so
        // unchanged text shows that no rule was applied.
        EXPECT_EQ(store->sessionWording(u"Race Ready Check · Warm Up · race"_s), u"Race Ready Check · Warm Up · race"_s);
    }
}

TEST_F(SessionTest, StageTitleNamesTheStageOfEachKindOfSession)
{
    using Reach = std::function<void(SessionStore &)>;
    const auto state = [this](SessionState reached) {
        // The inner function is called later, from the table, so it needs its own copy of the
        // state to reach; a reference to the parameter would be dead by then.
        return [this, reached](SessionStore &store) { enterState(store, clock, room, reached); };
    };
    // There has to be a result to certify, so the session is taken to its results first.
    const auto certified = [this](SessionStore &store) {
        enterState(store, clock, room, SessionState::results);
        certify(store);
    };
    struct Case
    {
        const char *name;
        SessionKind kind;
        Reach reach; // none: the session as it opens
        QString title;
    };
    // The same state is titled by kind: rowing is "Racing" in an event and "Workout in Progress"
    // in a group workout, and a certified result reads "Certified" in the one and "Completed" in
    // the other. The event kinds say "Race Ready Check" where a group workout says "Workout Ready
    // Check".
    const Case cases[] = {
        {"event pre-event", SessionKind::event, {}, u"Pre-Event"_s},
        {"local event ready check", SessionKind::localEvent, checkDemoRoster, u"Race Ready Check"_s},
        {"event rowing", SessionKind::event, state(SessionState::rowing), u"Racing"_s},
        {"event certified", SessionKind::event, certified, u"Certified"_s},
        {"workout setup", SessionKind::groupWorkout, {}, u"Workout Setup"_s},
        {"workout warm-up", SessionKind::groupWorkout, state(SessionState::warmupPaused), u"Workout Warm-up"_s},
        {"warm-up complete", SessionKind::groupWorkout, state(SessionState::warmupCompleted), u"Warm-up Complete"_s},
        {"workout ready check", SessionKind::groupWorkout, state(SessionState::programming), u"Workout Ready Check"_s},
        {"workout in progress", SessionKind::groupWorkout, state(SessionState::rowing), u"Workout in Progress"_s},
        {"workout paused", SessionKind::groupWorkout, state(SessionState::paused), u"Paused · Stop rowing"_s},
        {"workout complete", SessionKind::groupWorkout, state(SessionState::results), u"Workout Complete"_s},
        {"workout certified", SessionKind::groupWorkout, certified, u"Completed"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeState(ofKind(c.kind));
        auto store = make();
        if (c.reach)
            c.reach(*store);
        // An event rows only while connected to the live service; the state is reached as a local
        // event and the document then names the kind.
        editState(*store, [&](SavedState &s) { s.sessionKind = c.kind; });
        // Read only after the edit above, so that the title is worded for the row's kind.
        EXPECT_EQ(store->stageTitle(), c.title);
    }
}

#include "sessiontesting.h"

namespace {

using samples::id;

SavedState ofKind(std::optional<SessionKind> kind)
{
    SavedState state;
    state.sessionKind = kind;
    return state;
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
        Phase phase;
        bool active;
        bool busy;
        EventStage stage;
    };
    // The stored stage between pieces is the ready check here, to tell it from the others.
    const Case cases[] = {
        {Phase::ready, false, false, EventStage::readyCheck},
        {Phase::programming, false, true, EventStage::readyCheck},
        {Phase::countdown, true, true, EventStage::racing},
        {Phase::rowing, true, true, EventStage::racing},
        {Phase::paused, false, true, EventStage::racing},
        {Phase::results, false, false, EventStage::completed},
    };
    auto store = make();
    SessionStoreTesting t(*store);
    t.preparationStage(EventStage::readyCheck);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.phase);
        t.phase(c.phase);
        EXPECT_EQ(store->isActive(), c.active);
        EXPECT_EQ(store->busy(), c.busy);
        EXPECT_EQ(store->eventStage(), c.stage);
    }
}

TEST_F(SessionTest, RunningOrPausedWarmUpMakesTheSessionBusyInAnyPhase)
{
    auto store = make();
    SessionStoreTesting t(*store);
    for (const Phase phase : {Phase::ready, Phase::results}) {
        SCOPED_TRACE(phase);
        t.phase(phase);
        t.warmup(true, false);
        EXPECT_TRUE(store->busy());
        t.warmup(false, true);
        EXPECT_TRUE(store->busy());
        t.warmup(false, false, true); // a completed warm-up is over
        EXPECT_FALSE(store->busy());
    }
}

TEST_F(SessionTest, ResultsStageIsCertifiedOnlyForACertifiedLatestResult)
{
    auto store = make();
    SessionStoreTesting t(*store);
    t.phase(Phase::results);
    EXPECT_EQ(store->eventStage(), EventStage::completed); // no latest result
    t.latest(SessionResult{.id = id(1), .date = 1});
    EXPECT_EQ(store->eventStage(), EventStage::completed);
    t.latest(SessionResult{.id = id(1), .date = 1, .certifiedAt = 2});
    EXPECT_EQ(store->eventStage(), EventStage::certified);
}

// ---------------------------------------------------------------------------------------------
// Read-only

TEST_F(SessionTest, ClosedOrCertifiedEventOfTheCurrentWorkoutMakesTheSessionReadOnly)
{
    struct Case
    {
        const char *name;
        std::optional<bool> savedReadOnly;
        std::optional<ConnectedEvent> settings;
        bool readOnly;
    };
    const QString title = Workout().name;
    const auto event = [&](const QString &eventTitle, std::optional<bool> closed, std::optional<double> certifiedAt) {
        return ConnectedEvent{.closed = closed, .certifiedAt = certifiedAt, .title = eventTitle, .mode = u"live"_s,
                              .club = u"LRC"_s, .goal = 2000};
    };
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
        EXPECT_EQ(make()->eventReadOnly(), c.readOnly);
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
        EXPECT_EQ(store->sessionWording(u"Race Ready Check · Warm Up · race"_s), u"Race Ready Check · Warm Up · race"_s);
    }
}

TEST_F(SessionTest, StageTitleNamesTheStageOfEachKindOfSession)
{
    struct Case
    {
        const char *name;
        SessionKind kind;
        Phase phase;
        EventStage stored;
        bool warmupCompleted;
        bool certifiedLatest;
        QString title;
    };
    const Case cases[] = {
        {"event pre-event", SessionKind::event, Phase::ready, EventStage::preEvent, false, false, u"Pre-Event"_s},
        {"local event ready check", SessionKind::localEvent, Phase::ready, EventStage::readyCheck, false, false,
         u"Race Ready Check"_s},
        {"event rowing", SessionKind::event, Phase::rowing, EventStage::readyCheck, false, false, u"Racing"_s},
        {"event certified", SessionKind::event, Phase::results, EventStage::preEvent, false, true, u"Certified"_s},
        {"workout setup", SessionKind::groupWorkout, Phase::ready, EventStage::preEvent, false, false,
         u"Workout Setup"_s},
        {"workout warm-up", SessionKind::groupWorkout, Phase::ready, EventStage::warmUp, false, false,
         u"Workout Warm-up"_s},
        {"warm-up complete", SessionKind::groupWorkout, Phase::ready, EventStage::warmUp, true, false,
         u"Warm-up Complete"_s},
        {"workout ready check", SessionKind::groupWorkout, Phase::programming, EventStage::readyCheck, false, false,
         u"Workout Ready Check"_s},
        {"workout in progress", SessionKind::groupWorkout, Phase::rowing, EventStage::preEvent, false, false,
         u"Workout in Progress"_s},
        {"workout paused", SessionKind::groupWorkout, Phase::paused, EventStage::preEvent, false, false,
         u"Paused · Stop rowing"_s},
        {"workout complete", SessionKind::groupWorkout, Phase::results, EventStage::preEvent, false, false,
         u"Workout Complete"_s},
        {"workout certified", SessionKind::groupWorkout, Phase::results, EventStage::preEvent, false, true,
         u"Completed"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeState(ofKind(c.kind));
        auto store = make();
        SessionStoreTesting t(*store);
        t.phase(c.phase);
        t.preparationStage(c.stored);
        t.warmup(false, false, c.warmupCompleted);
        if (c.certifiedLatest)
            t.latest(SessionResult{.id = id(1), .date = 1, .certifiedAt = 2});
        EXPECT_EQ(store->stageTitle(), c.title);
    }
}

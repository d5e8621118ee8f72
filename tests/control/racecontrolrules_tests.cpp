#include "control/racecontrolrules.h"
#include "model/rawvalue.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every offer of the six tiles, in event order: "Title" or "-" for a tile without an action.
QStringList offers(const RaceControlInputs &in)
{
    QStringList out;
    for (EventStage stage : allCases<EventStage>()) {
        const auto action = RaceControlRules::action(stage, in);
        out.append(action ? action->title : u"-"_s);
    }
    return out;
}

} // namespace

TEST(RaceControlRules, OffersByStagePhaseAndReadiness)
{
    struct Case
    {
        const char *name;
        RaceControlInputs in;
        QStringList offers;
    } const cases[] = {
        {"pre-event", {.phase = Phase::ready, .eventStage = EventStage::preEvent},
         {u"-"_s, u"Start Warm-up"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s}},
        {"warm-up", {.eventStage = EventStage::warmUp},
         {u"Back to Pre-Event"_s, u"-"_s, u"Prepare Ergs"_s, u"-"_s, u"-"_s, u"-"_s}},
        {"ready check, ready", {.eventStage = EventStage::readyCheck, .raceReady = true},
         {u"Back to Pre-Event"_s, u"Back to Warm-up"_s, u"-"_s, u"Start Race"_s, u"-"_s, u"-"_s}},
        {"ready check, not ready", {.eventStage = EventStage::readyCheck, .raceReady = false},
         {u"Back to Pre-Event"_s, u"Back to Warm-up"_s, u"Review Ergs"_s, u"-"_s, u"-"_s, u"-"_s}},
        {"rowing", {.phase = Phase::rowing, .eventStage = EventStage::racing},
         {u"Back to Pre-Event"_s, u"Back to Warm-up"_s, u"-"_s, u"Pause Race"_s, u"Finish Race"_s, u"-"_s}},
        {"paused", {.phase = Phase::paused, .eventStage = EventStage::racing},
         {u"Back to Pre-Event"_s, u"Back to Warm-up"_s, u"-"_s, u"Resume Race"_s, u"Finish Race"_s, u"-"_s}},
        {"countdown: back actions only", {.phase = Phase::countdown, .eventStage = EventStage::racing},
         {u"Back to Pre-Event"_s, u"Back to Warm-up"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s}},
        {"programming: nothing", {.phase = Phase::programming, .eventStage = EventStage::readyCheck, .raceReady = true},
         {u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s}},
        {"race complete", {.phase = Phase::results, .eventStage = EventStage::completed, .hasLatest = true},
         {u"Back to Pre-Event"_s, u"Back to Warm-up"_s, u"-"_s, u"-"_s, u"-"_s, u"Review & Certify"_s}},
        {"certified", {.phase = Phase::results, .eventStage = EventStage::certified, .hasLatest = true},
         {u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"View Results"_s}},
        {"read-only with a result", {.eventStage = EventStage::readyCheck, .eventReadOnly = true, .raceReady = true, .hasLatest = true},
         {u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"View Results"_s}},
        {"read-only without a result", {.eventStage = EventStage::racing, .eventReadOnly = true},
         {u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s, u"-"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(offers(c.in), c.offers);
    }
}

TEST(RaceControlRules, CaptionsNamesLooksAndAccessibleNames)
{
    const RaceControlInputs programming{.phase = Phase::programming, .eventStage = EventStage::readyCheck};
    EXPECT_EQ(RaceControlRules::caption(EventStage::readyCheck, programming), u"Preparing Ergs…"_s);
    EXPECT_EQ(RaceControlRules::look(EventStage::readyCheck, programming), TileLook::current);
    EXPECT_EQ(RaceControlRules::accessibleName(EventStage::readyCheck, programming), u"Current stage: Race Ready Check"_s);
    EXPECT_EQ(RaceControlRules::accessibleName(EventStage::racing, programming), u"Racing"_s);
    EXPECT_EQ(RaceControlRules::caption(EventStage::racing, programming), u" "_s);

    const RaceControlInputs countdown{.phase = Phase::countdown, .eventStage = EventStage::racing};
    EXPECT_EQ(RaceControlRules::caption(EventStage::racing, countdown), u"Starting Race…"_s);
    EXPECT_EQ(RaceControlRules::look(EventStage::preEvent, countdown), TileLook::backAction);

    const RaceControlInputs paused{.phase = Phase::paused, .eventStage = EventStage::racing};
    EXPECT_EQ(RaceControlRules::name(EventStage::racing, paused), u"Racing · Paused"_s);
    EXPECT_EQ(RaceControlRules::look(EventStage::racing, paused), TileLook::forwardAction);
    EXPECT_EQ(RaceControlRules::accessibleName(EventStage::racing, paused), u"Resume Race"_s);

    const RaceControlInputs complete{.phase = Phase::results, .eventStage = EventStage::completed, .hasLatest = false};
    EXPECT_TRUE(RaceControlRules::action(EventStage::certified, complete).has_value());
    EXPECT_FALSE(RaceControlRules::enabled(EventStage::certified, complete)) << "Review & Certify without a result";
}

TEST(RaceControlRules, ClicksActOnTheStateAtTheMoment)
{
    struct Case
    {
        const char *name;
        EventStage tile;
        RaceControlInputs in;
        TileClick click;
    } const cases[] = {
        {"back to warm-up while rowing asks", EventStage::warmUp, {.phase = Phase::rowing, .eventStage = EventStage::racing}, TileClick::askReturn},
        {"back during the countdown asks", EventStage::preEvent, {.phase = Phase::countdown, .eventStage = EventStage::racing}, TileClick::askReturn},
        {"back while paused asks", EventStage::preEvent, {.phase = Phase::paused, .eventStage = EventStage::racing}, TileClick::askReturn},
        {"back from race complete acts at once", EventStage::warmUp, {.phase = Phase::results, .eventStage = EventStage::completed}, TileClick::returnNow},
        {"warm-up from pre-event", EventStage::warmUp, {.eventStage = EventStage::preEvent}, TileClick::enterWarmUp},
        {"prepare", EventStage::readyCheck, {.eventStage = EventStage::warmUp}, TileClick::prepare},
        {"start", EventStage::racing, {.eventStage = EventStage::readyCheck, .raceReady = true}, TileClick::startRace},
        {"pause", EventStage::racing, {.phase = Phase::rowing, .eventStage = EventStage::racing}, TileClick::pause},
        {"resume", EventStage::racing, {.phase = Phase::paused, .eventStage = EventStage::racing}, TileClick::resume},
        {"finish asks", EventStage::completed, {.phase = Phase::rowing, .eventStage = EventStage::racing}, TileClick::askFinish},
        {"results", EventStage::certified, {.phase = Phase::results, .eventStage = EventStage::certified}, TileClick::showResults},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RaceControlRules::click(c.tile, c.in), c.click);
    }
}

TEST(RaceControlRules, TheReturnQuestionSaysWhatBecomesOfTheAttempt)
{
    EXPECT_EQ(RaceControlRules::returnTitle(EventStage::preEvent), u"End this attempt and return to Pre-Event?"_s);
    EXPECT_EQ(RaceControlRules::returnTitle(EventStage::warmUp), u"End this attempt and return to Warm-up?"_s);
    EXPECT_EQ(RaceControlRules::returnButton(EventStage::warmUp), u"Return to Warm-up"_s);
    EXPECT_TRUE(RaceControlRules::returnMessage(Phase::rowing).startsWith(u"The current attempt will be kept in Results."_s));
    EXPECT_TRUE(RaceControlRules::returnMessage(Phase::paused).startsWith(u"The current attempt will be kept in Results."_s));
    EXPECT_TRUE(RaceControlRules::returnMessage(Phase::countdown).contains(u"no result kept"_s));
}

TEST(RaceControlRules, StartFromCurrentMetresNeedsAnIdleWritableSession)
{
    EXPECT_TRUE(RaceControlRules::currentMetresEnabled({}));
    EXPECT_FALSE(RaceControlRules::currentMetresEnabled({.busy = true}));
    EXPECT_FALSE(RaceControlRules::currentMetresEnabled({.eventReadOnly = true}));
}

#include "workouts/groupworkoutrules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

GroupWorkoutInputs session(std::initializer_list<QString> titles, int position = 0)
{
    GroupWorkoutInputs in;
    in.sequenceTitles = QStringList(titles);
    in.position = position;
    in.currentTitle = in.sequenceTitles.value(position);
    if (position + 1 < in.sequenceTitles.size())
        in.firstQueuedTitle = in.sequenceTitles.at(position + 1);
    return in;
}

} // namespace

TEST(GroupWorkoutRules, HeadingFollowsTheFirstMatchingState)
{
    struct Case
    {
        const char *name;
        GroupWorkoutInputs in;
        QString heading;
    } const cases[] = {
        {"warm-up paused", {.warmupPaused = true}, u"WARM-UP PAUSED"_s},
        {"warm-up running", {.warmupRunning = true}, u"WARM-UP"_s},
        {"paused", {.phase = Phase::paused}, u"PAUSED"_s},
        {"countdown", {.phase = Phase::countdown}, u"WORKOUT"_s},
        {"rowing", {.phase = Phase::rowing, .raceReady = true}, u"WORKOUT"_s},
        {"programming", {.phase = Phase::programming}, u"LOADING ERGS"_s},
        {"ready", {.raceReady = true}, u"READY TO START"_s},
        {"warm-up complete", {.warmupCompleted = true, .preparationStage = EventStage::warmUp}, u"WARM-UP COMPLETE"_s},
        {"warm-up complete elsewhere", {.warmupCompleted = true, .preparationStage = EventStage::readyCheck}, u"PREPARE WORKOUT"_s},
        {"sequence complete", {.sequenceComplete = true}, u"SESSION COMPLETE"_s},
        {"idle", {}, u"PREPARE WORKOUT"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GroupWorkoutRules::heading(c.in), c.heading);
    }
}

TEST(GroupWorkoutRules, NowAndNextLines)
{
    GroupWorkoutInputs single = session({u"2k test"_s});
    EXPECT_EQ(GroupWorkoutRules::nowLine(single), u"NOW · #1 OF 1"_s);
    EXPECT_EQ(GroupWorkoutRules::nextLine(single), u"Last workout"_s);
    EXPECT_FALSE(GroupWorkoutRules::nextEnabled(single));
    EXPECT_TRUE(GroupWorkoutRules::previousEnabled(single)) << "at position 0 Previous selects the warm-up";

    GroupWorkoutInputs queued = session({u"A"_s, u"B"_s, u"C"_s}, 1);
    EXPECT_EQ(GroupWorkoutRules::nowLine(queued), u"NOW · #2 OF 3"_s);
    EXPECT_EQ(GroupWorkoutRules::nextLine(queued), u"Next · #3 C"_s);
    EXPECT_TRUE(GroupWorkoutRules::nextEnabled(queued));

    GroupWorkoutInputs warmup = single;
    warmup.warmupPaused = true;
    EXPECT_EQ(GroupWorkoutRules::nowLine(warmup), u"NOW · WARM-UP"_s);
    EXPECT_EQ(GroupWorkoutRules::title(warmup), u"Warm-up"_s);
    EXPECT_EQ(GroupWorkoutRules::nextLine(warmup), u"Next · #1 2k test"_s);
    EXPECT_TRUE(GroupWorkoutRules::nextEnabled(warmup));
    EXPECT_FALSE(GroupWorkoutRules::previousEnabled(warmup));
}

TEST(GroupWorkoutRules, PlayButtonStateAndDecision)
{
    struct Case
    {
        const char *name;
        GroupWorkoutInputs in;
        bool enabled;
        bool showsPause;
        PlayDecision decision;
    } const cases[] = {
        {"warm-up running", {.warmupRunning = true}, true, true, PlayDecision::pauseWarmup},
        {"warm-up paused", {.warmupPaused = true}, true, false, PlayDecision::playWarmup},
        {"paused piece", {.phase = Phase::paused}, true, false, PlayDecision::resume},
        {"rowing", {.phase = Phase::rowing}, true, true, PlayDecision::pause},
        {"countdown", {.phase = Phase::countdown}, false, false, PlayDecision::pause},
        {"ergs chosen, not ready", {.nothingSelected = false}, true, false, PlayDecision::loadAndCheck},
        {"no ergs, not ready", {.nothingSelected = true}, false, false, PlayDecision::loadAndCheck},
        {"ready", {.raceReady = true}, true, false, PlayDecision::startRace},
        {"programming", {.phase = Phase::programming, .raceReady = true}, false, false, PlayDecision::startRace},
        {"read-only", {.raceReady = true, .eventReadOnly = true}, false, false, PlayDecision::startRace},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GroupWorkoutRules::playEnabled(c.in), c.enabled);
        EXPECT_EQ(GroupWorkoutRules::showsPause(c.in), c.showsPause);
        EXPECT_EQ(GroupWorkoutRules::play(c.in), c.decision);
    }
}

TEST(GroupWorkoutRules, ProgressBar)
{
    struct Case
    {
        const char *name;
        GroupWorkoutInputs in;
        GroupWorkoutProgress progress;
    } const cases[] = {
        {"warm-up", {.warmupRunning = true, .warmupDuration = 300, .warmupRemaining = 200}, {100, 300, true}},
        {"timed piece", {.phase = Phase::rowing, .elapsed = 61.5, .durationLimit = 600}, {61.5, 600, true}},
        {"past the limit stays full", {.phase = Phase::paused, .elapsed = 700, .durationLimit = 600}, {600, 600, true}},
        {"distance piece has no bar", {.phase = Phase::rowing, .elapsed = 30}, {1, 1, false}},
        {"idle", {.elapsed = 0, .durationLimit = 600}, {0, 600, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GroupWorkoutRules::progress(c.in), c.progress);
    }
}

TEST(GroupWorkoutRules, PillsFinishAndRestart)
{
    GroupWorkoutInputs in = session({u"A"_s, u"B"_s}, 1);
    EXPECT_EQ(GroupWorkoutRules::pillTone(-1, in), PillTone::warmup);
    EXPECT_EQ(GroupWorkoutRules::pillTone(0, in), PillTone::other);
    EXPECT_EQ(GroupWorkoutRules::pillTone(1, in), PillTone::current);
    EXPECT_EQ(GroupWorkoutRules::pillHelp(1, in), u"#2 B"_s);
    EXPECT_EQ(GroupWorkoutRules::pillHelp(-1, in), u"Warm-up"_s);
    EXPECT_EQ(GroupWorkoutRules::pillAccessibleName(-1), u"Select warm-up"_s);
    EXPECT_EQ(GroupWorkoutRules::pillAccessibleName(1), u"Select workout 2"_s);
    in.warmupRunning = true;
    EXPECT_EQ(GroupWorkoutRules::pillTone(-1, in), PillTone::warmupSelected);
    EXPECT_EQ(GroupWorkoutRules::pillTone(1, in), PillTone::other);

    EXPECT_FALSE(GroupWorkoutRules::finishShown({}));
    EXPECT_TRUE(GroupWorkoutRules::finishShown({.phase = Phase::countdown}));
    EXPECT_TRUE(GroupWorkoutRules::finishHelp({.phase = Phase::countdown}).contains(u"no result"_s));
    EXPECT_TRUE(GroupWorkoutRules::restartMessage({.phase = Phase::rowing}).startsWith(u"The current attempt will be kept"_s));
    EXPECT_TRUE(GroupWorkoutRules::restartMessage({.phase = Phase::countdown}).contains(u"no result"_s));
    EXPECT_FALSE(GroupWorkoutRules::restartMessage({}).contains(u"Results"_s));
    EXPECT_FALSE(GroupWorkoutRules::panelEnabled({.phase = Phase::programming}));
}

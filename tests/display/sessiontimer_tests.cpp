/*
 * Checks how the session timer and the broadcast indicator turn a plain set of inputs into what
 * they show. One function call makes the complete face or chip, so the choice between competing
 * inputs is tested without a window. Fields a row leaves out keep their defaults, so a row names
 * just the inputs that matter to it.
 */
#include "display/broadcastindicator.h"
#include "display/sessiontimer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SessionTimer, ValueCaptionAndDigits)
{
    // The digits are six characters, two each for hours, minutes and seconds. The accessible text
    // has no hours and lets the minutes run on, so 3725 seconds is 010205 in digits but 62:05 in
    // words.
    struct Case { const char *name; TimerInputs in; bool active; QString label; QString digits; bool warm; QString accessible; };
    // Time left rounds up and time spent rounds down: 600 - 61.5 leaves 538.5, shown as 8:59,
    // while 125.9 elapsed shows 2:05. Time left stops at zero once the limit has passed. Elapsed
    // time stops at 99:59:59, which is 359,999 seconds, or 5999:59 in the accessible text.
    const Case cases[] = {
        {"nothing applies", {}, false, u"TIMER"_s, u"000000"_s, false, u"Timer inactive"_s},
        {"countdown 3", {.phase = Phase::countdown, .countdown = 3}, true, u"START IN"_s, u"000003"_s, false, u"START IN: 0:03"_s},
        {"countdown 1", {.phase = Phase::countdown, .countdown = 1}, true, u"START IN"_s, u"000001"_s, false, u"START IN: 0:01"_s},
        {"warm-up rounds up", {.warmupSelected = true, .warmupRemaining = 299.2}, true, u"WARM-UP"_s, u"000500"_s, true, u"WARM-UP: 5:00"_s},
        {"paused warm-up", {.warmupSelected = true, .warmupRemaining = 61, .phase = Phase::ready}, true, u"WARM-UP"_s, u"000101"_s, true, u"WARM-UP: 1:01"_s},
        {"group workout of 10 minutes", {.phase = Phase::rowing, .workoutTimeRemaining = 538.5, .elapsed = 61.5, .durationLimit = 600},
         true, u"REMAINING"_s, u"000859"_s, false, u"REMAINING: 8:59"_s},
        {"a limited race shows its time left too", {.phase = Phase::rowing, .elapsed = 61.5, .durationLimit = 600},
         true, u"REMAINING"_s, u"000859"_s, false, u"REMAINING: 8:59"_s},
        {"a limited race, paused past its limit", {.phase = Phase::paused, .elapsed = 700, .durationLimit = 600},
         true, u"REMAINING"_s, u"000000"_s, false, u"REMAINING: 0:00"_s},
        {"distance piece: elapsed rounded down", {.phase = Phase::rowing, .elapsed = 125.9}, true, u"ELAPSED"_s, u"000205"_s, false, u"ELAPSED: 2:05"_s},
        {"interval piece paused", {.phase = Phase::paused, .elapsed = 3725.2}, true, u"ELAPSED"_s, u"010205"_s, false, u"ELAPSED: 62:05"_s},
        {"ready race without a limit", {.raceReady = true}, true, u"ELAPSED"_s, u"000000"_s, false, u"ELAPSED: 0:00"_s},
        {"ready time piece: its limit", {.raceReady = true, .durationLimit = 1200}, true, u"REMAINING"_s, u"002000"_s, false, u"REMAINING: 20:00"_s},
        {"100 hours or more", {.phase = Phase::rowing, .elapsed = 400'000}, true, u"ELAPSED"_s, u"995959"_s, false, u"ELAPSED: 5999:59"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TimerFace face = timerFace(c.in);
        EXPECT_EQ(face.active(), c.active);
        EXPECT_EQ(face.label, c.label);
        EXPECT_EQ(face.digits, c.digits);
        EXPECT_EQ(face.warm, c.warm);
        EXPECT_EQ(face.accessibleName, c.accessible);
    }
    // Each bit lights one segment. An 8 sets all seven low bits, a 0 leaves bit 6 clear and a 9
    // leaves bit 4 clear.
    EXPECT_EQ(segmentMask(u'0'), 0x3F);
    EXPECT_EQ(segmentMask(u'8'), 0x7F);
    EXPECT_EQ(segmentMask(u'9'), 0x6F);
}

TEST(BroadcastIndicator, States)
{
    struct Case { const char *name; BroadcastInputs in; bool green; QString status; bool captioned; QString caption; };
    // Connecting wins the status line even while an earlier event still publishes, but green keeps
    // following publishing. The caption depends on being enabled: it reports updates received
    // while publishing, and otherwise passes on the status text, such as the queue length.
    const Case cases[] = {
        {"connecting, not enabled", {.connecting = true, .status = u"Connecting"_s}, false, u"Connecting…"_s, false, {}},
        {"connecting while an earlier event publishes", {.connecting = true, .publishing = true, .enabled = true, .eventName = u"Regatta"_s},
         true, u"Connecting…"_s, true, u"Updates received online"_s},
        {"publishing", {.publishing = true, .enabled = true, .eventName = u"Regatta"_s}, true, u"Live · Regatta"_s, true, u"Updates received online"_s},
        {"enabled, not updating", {.enabled = true, .status = u"Queued 3 updates"_s}, false, u"Not updating online"_s, true, u"Queued 3 updates"_s},
        {"never connected", {.status = u"Not connected"_s}, false, u"Local only · Connect"_s, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BroadcastChip chip = broadcastChip(c.in);
        EXPECT_EQ(chip.publishing, c.green);
        EXPECT_EQ(chip.statusLine, c.status);
        EXPECT_EQ(chip.captionShown, c.captioned);
        // Compared for hidden captions too, so a chip that shows no caption must also leave the
        // text empty.
        EXPECT_EQ(chip.caption, c.caption);
    }
}

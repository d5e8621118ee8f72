/*
 * Checks how race sounds turn reported countdown seconds and finishes into cues, how their
 * settings are read and stored, and how errors and timed previews behave. One fixture catches cues
 * in a playback hook; the other passes an empty hook, so cues reach a fake output whose shared
 * state the tests read. Both keep preferences and a hand-driven clock beside the sounds object, so
 * time moves only when a test advances it. Calling create() again builds a new object over the
 * same preferences, which is how the tests imitate a restart.
 */
#include "audio/racesounds.h"
#include "platform/preferences.h"
#include "support/fakesoundoutput.h"
#include "support/manualclock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// One call of the playback hook. Equality compares the volume exactly, so expected values are
// written as floats: 0.6F matches the double 0.6 after narrowing, while the double itself would
// not.
struct Played
{
    RaceSoundCue cue;
    RaceSoundProfile profile;
    float volume;
    friend bool operator==(const Played &, const Played &) = default;
};

// Drops profile and volume, so a test can compare the order of cues alone.
std::vector<RaceSoundCue> cuesOf(const std::vector<Played> &played)
{
    std::vector<RaceSoundCue> cues;
    for (const auto &p : played)
        cues.push_back(p.cue);
    return cues;
}

// Sounds with the playback hook: what would sound is recorded, nothing touches audio.
struct HookedSounds
{
    // Declared before the sounds object and so destroyed after it, as members go in reverse order.
    // The same holds for the clock and the record of played cues, which the hook writes to.
    MemoryPreferences preferences;
    ManualClock clock;
    // Held jointly with the fake output. The output itself is handed over to the sounds object, so
    // this pointer is how a test still sees what it did.
    std::shared_ptr<FakeSoundOutput::State> output = std::make_shared<FakeSoundOutput::State>();
    std::vector<Played> played;
    std::unique_ptr<RaceSounds> sounds;

    HookedSounds() { create(); }
    void create()
    {
        // The hook captures this, so the fixture must not be moved while the sounds object lives.
        // On a second call the new object is built before the assignment destroys the old one;
        // preferences and recorded cues carry over.
        sounds = std::make_unique<RaceSounds>(
            preferences, clock, [this](RaceSoundCue c, RaceSoundProfile p, float v) { played.push_back({c, p, v}); },
            std::make_unique<FakeSoundOutput>(output));
    }
};

// Sounds through the (fake) sound output, as the application plays them.
struct OutputSounds
{
    MemoryPreferences preferences;
    ManualClock clock;
    std::shared_ptr<FakeSoundOutput::State> output = std::make_shared<FakeSoundOutput::State>();
    std::unique_ptr<RaceSounds> sounds;

    OutputSounds() { create(); }
    void create() { sounds = std::make_unique<RaceSounds>(preferences, clock, RaceSounds::Playback{}, std::make_unique<FakeSoundOutput>(output)); }
};

using C = RaceSoundCue;

} // namespace

TEST(RaceSoundSequence, SoundsEachSecondOnceWhileItFalls)
{
    struct Case
    {
        const char *name;
        std::vector<int> reports;
        std::vector<std::optional<RaceSoundCue>> cues;
    };
    const auto none = std::optional<RaceSoundCue>();
    // Results pair with reports by index. In {2, 3, 1} the 3 lies above the last report and gives
    // nothing, but it does not replace the 2, and 1 still beeps. After an immediate 0, the reports
    // 3, 2 and 1 all count as rises and stay silent.
    const Case cases[] = {
        {"repeated reports", {3, 3, 3, 2, 2, 1, 1, 0, 0}, {C::countdown, none, none, C::countdown, none, C::countdown, none, C::go, none}},
        {"a first report of 5 sounds nothing", {5, 3}, {none, C::countdown}},
        {"four is recorded but silent", {4, 3}, {none, C::countdown}},
        {"negative is ignored", {-1, 2}, {none, C::countdown}},
        {"zero at once is GO, then nothing", {0, 3, 2, 1, 0}, {C::go, none, none, none, none}},
        {"a rise is ignored", {2, 3, 1}, {C::countdown, none, C::countdown}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new sequence for each case, because a low number remembered from the previous case
        // would silence the higher ones.
        RaceSoundSequence sequence;
        std::vector<std::optional<RaceSoundCue>> cues;
        for (int r : c.reports)
            cues.push_back(sequence.countdown(r));
        EXPECT_EQ(cues, c.cues);
    }
}

TEST(RaceSoundSequence, NegativeReportLeavesTheSequenceUnchanged)
{
    RaceSoundSequence sequence;
    (void)sequence.countdown(2);
    (void)sequence.countdown(-1);
    // If -1 were remembered, the following 1 and 0 would count as rises and the rest of the
    // countdown would be silent.
    EXPECT_EQ(sequence.previousCountdown, 2);
}

TEST(RaceSoundsSettings, ReadsStoredSettingsWithDefaultsAndClamping)
{
    struct Case
    {
        const char *name;
        // Values go in raw, with their type kept, because the type decides: the text "0.3" is no
        // volume and the text "false" is no flag, so both give the default.
        std::vector<std::pair<QString, QVariant>> stored;
        RaceSoundProfile profile;
        bool start;
        bool finish;
        double volume;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Finite volumes outside the range are clamped, 1.7 to 1.0 and -0.5 to 0.0. Infinity is not
    // clamped to 1.0 but treated like NaN, giving the default 0.6. Profile names must match in
    // letter case too.
    const Case cases[] = {
        {"nothing stored", {}, RaceSoundProfile::generic, true, true, 0.6},
        {"all stored",
         {{u"raceSounds.profile"_s, u"arcade"_s}, {u"raceSounds.start"_s, false}, {u"raceSounds.finish"_s, false}, {u"raceSounds.volume"_s, 0.25}},
         RaceSoundProfile::arcade, false, false, 0.25},
        {"profile in another letter case", {{u"raceSounds.profile"_s, u"Arcade"_s}}, RaceSoundProfile::generic, true, true, 0.6},
        {"unknown profile", {{u"raceSounds.profile"_s, u"chiptune"_s}}, RaceSoundProfile::generic, true, true, 0.6},
        {"flags of another type", {{u"raceSounds.start"_s, u"false"_s}, {u"raceSounds.finish"_s, 0.0}}, RaceSoundProfile::generic, true, true, 0.6},
        {"volume above one", {{u"raceSounds.volume"_s, 1.7}}, RaceSoundProfile::generic, true, true, 1.0},
        {"volume below zero", {{u"raceSounds.volume"_s, -0.5}}, RaceSoundProfile::generic, true, true, 0.0},
        {"volume not a number", {{u"raceSounds.volume"_s, nan}}, RaceSoundProfile::generic, true, true, 0.6},
        {"volume infinite", {{u"raceSounds.volume"_s, inf}}, RaceSoundProfile::generic, true, true, 0.6},
        {"volume as text", {{u"raceSounds.volume"_s, u"0.3"_s}}, RaceSoundProfile::generic, true, true, 0.6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPreferences preferences;
        for (const auto &[key, value] : c.stored)
            preferences.setRaw(key, value);
        ManualClock clock;
        RaceSounds sounds(preferences, clock, {}, std::make_unique<FakeSoundOutput>());
        EXPECT_EQ(sounds.profile(), c.profile);
        EXPECT_EQ(sounds.startEnabled(), c.start);
        EXPECT_EQ(sounds.finishEnabled(), c.finish);
        EXPECT_DOUBLE_EQ(sounds.volume(), c.volume);
        // An unusable stored value falls back silently; it is not reported as an error.
        EXPECT_FALSE(sounds.error());
    }
}

TEST(RaceSoundsSettings, ReadingWritesNothingBack)
{
    MemoryPreferences preferences;
    EXPECT_TRUE(preferences.setDouble(u"raceSounds.volume"_s, 1.7));
    ManualClock clock;
    RaceSounds sounds(preferences, clock, {}, std::make_unique<FakeSoundOutput>());
    EXPECT_DOUBLE_EQ(sounds.volume(), 1.0);
    // The clamped 1.0 exists only in the sounds object; the stored 1.7 survives until a setter
    // writes.
    EXPECT_EQ(preferences.doubleValue(u"raceSounds.volume"_s), 1.7);
    // Tests for absence: the lookup gives an empty optional when nothing is stored. The same check
    // on the start flag below therefore means "no value", not "stored as false".
    EXPECT_FALSE(preferences.stringValue(u"raceSounds.profile"_s));
    EXPECT_FALSE(preferences.boolValue(u"raceSounds.start"_s));
}

TEST(RaceSoundsSettings, SettersStoreAtOnceAndSignalOnlyChanges)
{
    HookedSounds h;
    auto &s = *h.sounds;
    // The spies must be attached before the first setter call, or its signal would be missed.
    QSignalSpy profileSpy(&s, &RaceSounds::profileChanged);
    QSignalSpy startSpy(&s, &RaceSounds::startEnabledChanged);
    QSignalSpy finishSpy(&s, &RaceSounds::finishEnabledChanged);
    QSignalSpy volumeSpy(&s, &RaceSounds::volumeChanged);

    s.setProfile(RaceSoundProfile::arcade);
    s.setProfile(RaceSoundProfile::arcade);
    s.setStartEnabled(false);
    s.setStartEnabled(false);
    s.setFinishEnabled(false);
    s.setVolume(0.3);
    s.setVolume(0.3);
    EXPECT_EQ(profileSpy.count(), 1);
    EXPECT_EQ(startSpy.count(), 1);
    EXPECT_EQ(finishSpy.count(), 1);
    EXPECT_EQ(volumeSpy.count(), 1);
    EXPECT_EQ(h.preferences.stringValue(u"raceSounds.profile"_s), u"arcade"_s);
    // Comparing with false demands a stored value that is false; an absent one would not be equal.
    // This differs from the absence check in the test above.
    EXPECT_EQ(h.preferences.boolValue(u"raceSounds.start"_s), false);
    EXPECT_EQ(h.preferences.boolValue(u"raceSounds.finish"_s), false);
    EXPECT_EQ(h.preferences.doubleValue(u"raceSounds.volume"_s), 0.3);

    // The volume is stored unchanged, even outside 0…1; a new object reads it clamped.
    s.setVolume(1.4);
    EXPECT_EQ(h.preferences.doubleValue(u"raceSounds.volume"_s), 1.4);
    h.create();
    EXPECT_EQ(h.sounds->profile(), RaceSoundProfile::arcade);
    EXPECT_FALSE(h.sounds->startEnabled());
    EXPECT_FALSE(h.sounds->finishEnabled());
    EXPECT_DOUBLE_EQ(h.sounds->volume(), 1.0);
}

TEST(RaceSounds, CountdownSoundsEachSecondOnceThroughTheHook)
{
    HookedSounds h;
    h.sounds->beginCountdown();
    for (int r : {3, 3, 3, 2, 2, 1, 1, 0, 0})
        h.sounds->countdown(r);
    EXPECT_EQ(cuesOf(h.played), (std::vector<RaceSoundCue>{C::countdown, C::countdown, C::countdown, C::go}));
    // The hook gets the profile and volume in force along with the cue, here the defaults.
    EXPECT_EQ(h.played.front(), (Played{C::countdown, RaceSoundProfile::generic, 0.6F}));

    // Nothing more until the next countdown is armed.
    h.sounds->countdown(2);
    EXPECT_EQ(h.played.size(), 4U);
    // Arming forgets the 0 reached before, so 2 is again a fall and sounds. Without this call
    // every later report would be silent.
    h.sounds->beginCountdown();
    h.sounds->countdown(2);
    EXPECT_EQ(h.played.size(), 5U);
}

// The sequence advances even while nothing is heard. The 3 and 2 are counted with the switch off,
// so the repeated 2 stays silent after switching on, and only 1 and 0 sound. If silent seconds
// were not counted, that 2 would beep late.
TEST(RaceSounds, StartCuesOffKeepCountingSilently)
{
    HookedSounds h;
    h.sounds->setStartEnabled(false);
    h.sounds->beginCountdown();
    h.sounds->countdown(3);
    h.sounds->countdown(2);
    EXPECT_TRUE(h.played.empty());
    // Switched back on mid-countdown: only the seconds not yet reported sound.
    h.sounds->setStartEnabled(true);
    h.sounds->countdown(2);
    h.sounds->countdown(1);
    h.sounds->countdown(0);
    EXPECT_EQ(cuesOf(h.played), (std::vector<RaceSoundCue>{C::countdown, C::go}));
}

TEST(RaceSounds, FinishFollowsItsSwitchButThePreviewDoesNot)
{
    HookedSounds h;
    h.sounds->finish();
    EXPECT_EQ(cuesOf(h.played), std::vector<RaceSoundCue>{C::finish});
    h.sounds->setFinishEnabled(false);
    h.sounds->finish();
    EXPECT_EQ(h.played.size(), 1U);
    h.sounds->previewFinish();
    // Two finishes in all: the first call and the preview. The call made with the switch off added
    // none.
    EXPECT_EQ(cuesOf(h.played), (std::vector<RaceSoundCue>{C::finish, C::finish}));
}

TEST(RaceSounds, EffectiveVolume)
{
    struct Case
    {
        const char *name;
        double volume;
        // Empty means that the hook is not called at all, rather than called with volume zero.
        std::optional<float> heard;
    };
    // The silence check has to hold after narrowing to float: 1e-60 is positive as a double but
    // becomes 0 in single precision. NaN is silent here, although as a stored value it reads as
    // the default.
    const Case cases[] = {
        {"zero is silent", 0.0, std::nullopt},
        {"negative is silent", -0.2, std::nullopt},
        {"too small for single precision is silent", 1e-60, std::nullopt},
        {"not a number is silent", std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {"a quarter", 0.25, 0.25F},
        {"above one plays at one", 2.5, 1.0F},
        {"one", 1.0, 1.0F},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HookedSounds h;
        h.sounds->setVolume(c.volume);
        h.sounds->previewFinish();
        if (c.heard) {
            ASSERT_EQ(h.played.size(), 1U);
            EXPECT_EQ(h.played.front().volume, *c.heard);
        } else {
            EXPECT_TRUE(h.played.empty());
        }
    }
}

// The hooked object still owns a fake output, so any player made by arming, counting or finishing
// would show up in its state.
TEST(RaceSounds, HookReplacesAudioOutputEntirely)
{
    HookedSounds h;
    h.sounds->setProfile(RaceSoundProfile::arcade);
    h.sounds->beginCountdown();
    h.sounds->countdown(3);
    h.sounds->finish();
    EXPECT_TRUE(h.output->created.empty()); // nothing synthesised or decoded
    EXPECT_EQ(h.played.back(), (Played{C::finish, RaceSoundProfile::arcade, 0.6F}));
}

// Both switches are off, yet all three players are made, so preparation does not depend on them.
// Nothing is played while preparing.
TEST(RaceSounds, BeginCountdownPreparesTheThreePlayersOfTheProfile)
{
    OutputSounds o;
    o.sounds->setStartEnabled(false);
    o.sounds->setFinishEnabled(false);
    o.sounds->beginCountdown();
    ASSERT_EQ(o.output->created.size(), 3);
    // Players are made in the order countdown, go, finish. Later tests rely on it when they name a
    // player by its number.
    EXPECT_EQ(o.output->created[0], RaceSoundSynthesis::wav(C::countdown, RaceSoundProfile::generic));
    EXPECT_EQ(o.output->created[1], RaceSoundSynthesis::wav(C::go, RaceSoundProfile::generic));
    EXPECT_EQ(o.output->created[2], RaceSoundSynthesis::wav(C::finish, RaceSoundProfile::generic));
    EXPECT_TRUE(o.output->plays.empty());

    // Prepared once: a second race reuses them.
    o.sounds->beginCountdown();
    EXPECT_EQ(o.output->created.size(), 3);
    // Another profile gets its own players; the first profile's stay.
    o.sounds->setProfile(RaceSoundProfile::arcade);
    o.sounds->beginCountdown();
    // Three generic players plus three arcade ones. Going back to generic below adds none, so the
    // count stays at six.
    ASSERT_EQ(o.output->created.size(), 6);
    EXPECT_EQ(o.output->created[3], RaceSoundSynthesis::wav(C::countdown, RaceSoundProfile::arcade));
    o.sounds->setProfile(RaceSoundProfile::generic);
    o.sounds->beginCountdown();
    EXPECT_EQ(o.output->created.size(), 6);
}

TEST(RaceSounds, CountdownBeepsRestartTheSamePlayer)
{
    OutputSounds o;
    o.sounds->beginCountdown();
    for (int r : {3, 2, 1, 0})
        o.sounds->countdown(r);
    // Entries are player numbers: 3, 2 and 1 all use player 0, the countdown, and 0 uses player 1,
    // the go cue.
    EXPECT_EQ(o.output->plays, (QList<int>{0, 0, 0, 1}));
    EXPECT_EQ(o.output->playVolumes, (QList<float>{0.6F, 0.6F, 0.6F, 0.6F}));
    EXPECT_FALSE(o.sounds->error());
}

TEST(RaceSounds, VolumeFollowsTheSoundingCueUntilStopped)
{
    OutputSounds o;
    o.sounds->previewFinish();
    o.sounds->setVolume(0.8);
    o.sounds->setVolume(1.5);
    o.sounds->setVolume(-1);
    // Changes reach the sounding player clamped: 1.5 arrives as 1.0 and -1 as 0.0. A cue already
    // sounding is turned down to zero, whereas a cue started at zero volume is not played.
    EXPECT_EQ(o.output->volumeChanges, (QList<float>{0.8F, 1.0F, 0.0F}));
    o.sounds->stop();
    o.sounds->setVolume(0.5);
    // After stop() no cue is sounding, so 0.5 is kept as the setting but not sent to a player; the
    // count stays at three.
    EXPECT_EQ(o.output->volumeChanges.size(), 3);
}

TEST(RaceSounds, StopAndSettingChangesSilenceTheSoundingCue)
{
    struct Case
    {
        const char *name;
        std::function<void(RaceSounds &)> change;
    };
    // Setting the profile it already has also stops the cue, although it sends no change signal.
    // The finish case stops the preview and then starts its own cue, so the check looks for a stop
    // and not for lasting silence.
    const Case cases[] = {
        {"stop", [](RaceSounds &s) { s.stop(); }},
        {"same profile again", [](RaceSounds &s) { s.setProfile(RaceSoundProfile::generic); }},
        {"start cues off", [](RaceSounds &s) { s.setStartEnabled(false); }},
        {"finish cue off", [](RaceSounds &s) { s.setFinishEnabled(false); }},
        {"finish", [](RaceSounds &s) { s.finish(); }},
        {"begin countdown", [](RaceSounds &s) { s.beginCountdown(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OutputSounds o;
        o.sounds->previewFinish();
        // No countdown was armed, so the preview made its player on demand; its number is taken
        // from the record instead of assumed.
        const int finishPlayer = o.output->plays.back();
        c.change(*o.sounds);
        EXPECT_TRUE(o.output->stops.contains(finishPlayer));
    }
    // Switching a cue on stops nothing.
    OutputSounds o;
    o.sounds->previewFinish();
    o.sounds->setStartEnabled(true);
    EXPECT_TRUE(o.output->stops.isEmpty());
}

TEST(RaceSoundsErrors, PreparationStopsAtTheFirstFailure)
{
    OutputSounds o;
    QSignalSpy errorSpy(o.sounds.get(), &RaceSounds::errorChanged);
    // The output's own reason is appended to a fixed prefix, which differs between preparing and
    // playing.
    o.output->createFailure = u"No decoder."_s;
    o.sounds->beginCountdown();
    EXPECT_EQ(o.output->createCalls, 1); // the go and finish players are not attempted
    EXPECT_EQ(o.sounds->error(), u"Could not prepare race sounds: No decoder."_s);
    EXPECT_EQ(o.sounds->errorText(), u"Could not prepare race sounds: No decoder."_s);
    EXPECT_EQ(errorSpy.count(), 1);

    // A later successful preparation leaves the message; a cue that plays clears it.
    o.output->createFailure.reset();
    o.sounds->beginCountdown();
    EXPECT_EQ(o.output->created.size(), 3); // the bytes were cached; the players are made now
    EXPECT_TRUE(o.sounds->error());
    o.sounds->countdown(3);
    EXPECT_FALSE(o.sounds->error());
}

// Walks one cue through three outcomes: the player cannot be made, it is made but does not start,
// it plays. The failed creation is not remembered, so the next call tries again and gets as far as
// starting. Each failure replaces the previous message, and a refused start has no reason to
// append.
TEST(RaceSoundsErrors, PlaybackFailuresAreReportedAndClearedByTheNextCue)
{
    OutputSounds o;
    o.output->createFailure = u"No decoder."_s;
    o.sounds->previewFinish();
    EXPECT_EQ(o.sounds->error(), u"Could not play race sound: No decoder."_s);

    o.output->createFailure.reset();
    o.output->refuseToStart = true;
    o.sounds->previewFinish();
    EXPECT_EQ(o.sounds->error(), u"Could not play race sound. Check your audio output."_s);

    o.output->refuseToStart = false;
    o.sounds->previewFinish();
    EXPECT_FALSE(o.sounds->error());
}

TEST(RaceSoundsErrors, HookLeavesTheErrorAlone)
{
    HookedSounds h;
    h.sounds->beginCountdown();
    h.sounds->countdown(3);
    EXPECT_FALSE(h.sounds->error());
}

TEST(RaceSoundsPreview, PlaysTheStartSequenceOneSecondApart)
{
    HookedSounds h;
    h.sounds->setStartEnabled(false); // the preview ignores the switch
    h.sounds->previewStart();
    EXPECT_EQ(cuesOf(h.played), std::vector<RaceSoundCue>{C::countdown});
    // Together with the next step this pins the interval: nothing new at 0.999 s, the second beep
    // at 1 s.
    h.clock.advance(0.999);
    EXPECT_EQ(h.played.size(), 1U);
    h.clock.advance(0.001);
    EXPECT_EQ(h.played.size(), 2U);
    // One jump over two due times must still play both cues, at 2 s and 3 s, in order.
    h.clock.advance(2);
    EXPECT_EQ(cuesOf(h.played), (std::vector<RaceSoundCue>{C::countdown, C::countdown, C::countdown, C::go}));
    h.clock.advance(10);
    EXPECT_EQ(h.played.size(), 4U);
    // The go cue ends the chain, so no timer may be left running on the clock.
    EXPECT_EQ(h.clock.activeTimerCount(), 0);
}

TEST(RaceSoundsPreview, CancelledPreviewPlaysNoFurtherCue)
{
    struct Case
    {
        const char *name;
        std::function<void(RaceSounds &)> cancel;
        std::size_t played; // cues heard in all, the cancelling call's own included
    };
    // The preview beeps at 0 s and 1 s before the cancelling call, which makes two. The finish
    // calls add their own cue and make three.
    const Case cases[] = {
        {"stop", [](RaceSounds &s) { s.stop(); }, 2},
        {"finish", [](RaceSounds &s) { s.finish(); }, 3},
        {"preview finish", [](RaceSounds &s) { s.previewFinish(); }, 3},
        {"begin countdown", [](RaceSounds &s) { s.beginCountdown(); }, 2},
        {"profile change", [](RaceSounds &s) { s.setProfile(RaceSoundProfile::arcade); }, 2},
        {"start cues off", [](RaceSounds &s) { s.setStartEnabled(false); }, 2},
        {"finish cue off", [](RaceSounds &s) { s.setFinishEnabled(false); }, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HookedSounds h;
        h.sounds->previewStart();
        h.clock.advance(1);
        c.cancel(*h.sounds);
        // Long enough to pass 2 s and 3 s, when the remaining preview cues would have sounded.
        h.clock.advance(5);
        EXPECT_EQ(h.played.size(), c.played);
    }
}

TEST(RaceSoundsPreview, AnotherPreviewStartsOver)
{
    HookedSounds h;
    h.sounds->previewStart();
    h.clock.advance(1.5);
    h.sounds->previewStart();
    h.clock.advance(5);
    // Two beeps from the first preview by 1.5 s, then the full four of the second, six in all. If
    // the first one's timer survived, its remaining beep and go would bring the total to eight.
    EXPECT_EQ(cuesOf(h.played), (std::vector<RaceSoundCue>{C::countdown, C::countdown, C::countdown, C::countdown,
                                                           C::countdown, C::go}));
}

TEST(RaceSoundsPreview, EndsQuietlyWhenTheSoundsAreGone)
{
    HookedSounds h;
    h.sounds->previewStart();
    // Destroys the object while its next step is pending. The clock lives on in the fixture, so
    // advancing it must not reach the destroyed object; only the immediate first beep is recorded.
    h.sounds.reset();
    h.clock.advance(5);
    EXPECT_EQ(h.played.size(), 1U);
}

// A sound setting the user defaults do not take still applies now; the error says it will not be
// kept, and goes once a later setting is kept.
TEST(RaceSounds, ASettingThatIsNotKeptSaysSo)
{
    const QString reason = u"The disk is full."_s;
    struct Case
    {
        const char *name;
        std::function<void(RaceSounds &)> change;
        // Reads the setting back from the object. It is true right after a change even when the
        // write failed, and false once a new object has read the preferences.
        std::function<bool(const RaceSounds &)> applied;
    } const cases[] = {
        {"profile", [](RaceSounds &s) { s.setProfile(RaceSoundProfile::arcade); },
         [](const RaceSounds &s) { return s.profile() == RaceSoundProfile::arcade; }},
        {"start cue", [](RaceSounds &s) { s.setStartEnabled(false); }, [](const RaceSounds &s) { return !s.startEnabled(); }},
        {"finish cue", [](RaceSounds &s) { s.setFinishEnabled(false); }, [](const RaceSounds &s) { return !s.finishEnabled(); }},
        {"volume", [](RaceSounds &s) { s.setVolume(0.25); }, [](const RaceSounds &s) { return s.volume() == 0.25; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HookedSounds s;
        s.preferences.setWriteFailure(reason);
        c.change(*s.sounds);
        EXPECT_TRUE(c.applied(*s.sounds));
        EXPECT_EQ(s.sounds->errorText(), u"This setting will be lost when the app quits. "_s + reason);
        s.preferences.setWriteFailure(std::nullopt);
        // Writes work again, but the new object finds nothing stored and starts from the defaults,
        // so the failed write left no trace.
        s.create();
        EXPECT_FALSE(c.applied(*s.sounds)) << "the next launch has it";
        s.preferences.setWriteFailure(reason);
        c.change(*s.sounds);
        s.preferences.setWriteFailure(std::nullopt);
        // Sets the value the object already holds. The setter must still write it, because the
        // earlier attempt was refused; returning early on an unchanged value would leave both the
        // setting unsaved and the message standing.
        c.change(*s.sounds);
        EXPECT_EQ(s.sounds->errorText(), QString());
    }
}

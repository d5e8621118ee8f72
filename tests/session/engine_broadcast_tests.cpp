#include "enginetesting.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"

#include <algorithm>

// The broadcast publishes to an event but is not connected, so every packet it is given stays
// in its queue, the race's frames replacing each other under the race's id.
class EngineBroadcastTest : public EngineTest
{
protected:
    EngineBroadcastTest() { writeBroadcastState(enabledBroadcast()); }

    [[nodiscard]] const OarfestPacket *raceFrame() const
    {
        for (const OarfestPacket &packet : store->broadcast().pending()) {
            if (packet.raceId != u"setup"_s)
                return &packet;
        }
        return nullptr;
    }
    [[nodiscard]] const OarfestPacket *setupPacket() const
    {
        for (const OarfestPacket &packet : store->broadcast().pending()) {
            if (packet.raceId == u"setup"_s)
                return &packet;
        }
        return nullptr;
    }
    // Ticks without letting the broadcast's own 2 s clock fire.
    void tickAt(double at)
    {
        clock.set(at);
        store->run()->tick(at);
    }
};

TEST_F(EngineBroadcastTest, RowingSendsAFrameASecondAndForcedAndFinalFramesAtOnce)
{
    open(demoSetup(2, Workout{.name = u"Heat"_s, .amount = 2000}));
    const double t = clock.now();
    store->run()->start(t, false);
    const OarfestPacket *frame = raceFrame();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->phase, u"countdown"_s);
    for (int k = 1; k <= 30; ++k)
        tickAt(t + 0.1 * k);
    ASSERT_EQ(store->phase(), Phase::rowing);

    QList<double> sentAt;
    std::int64_t sequence = raceFrame()->sequence;
    for (int k = 31; k <= 80; ++k) {
        tickAt(t + 0.1 * k);
        if (raceFrame()->sequence != sequence) {
            sequence = raceFrame()->sequence;
            sentAt.append(t + 0.1 * k);
            EXPECT_EQ(raceFrame()->phase, u"rowing"_s);
        }
    }
    ASSERT_GE(sentAt.size(), 4);
    EXPECT_LE(sentAt.size(), 5);
    for (qsizetype i = 1; i < sentAt.size(); ++i)
        EXPECT_GE(sentAt.at(i) - sentAt.at(i - 1), 1.0 - 1e-6);

    clock.set(t + 8.05);
    store->run()->pauseWorkout();
    EXPECT_EQ(raceFrame()->sequence, sequence + 1);
    EXPECT_EQ(raceFrame()->phase, u"paused"_s);
    clock.set(t + 8.1);
    store->run()->resumeWorkout();
    EXPECT_EQ(raceFrame()->sequence, sequence + 2);
    EXPECT_EQ(raceFrame()->phase, u"rowing"_s);

    clock.set(t + 8.15);
    store->run()->finish();
    ASSERT_TRUE(raceFrame());
    EXPECT_EQ(raceFrame()->sequence, sequence + 3);
    EXPECT_EQ(raceFrame()->phase, u"finished"_s);
    EXPECT_EQ(raceFrame()->boats.size(), 2);
    EXPECT_EQ(store->results()->latest()->liveEventId, u"evt-42"_s);
    EXPECT_EQ(store->results()->latest()->liveServer, u"https://live.example.org"_s);
}

// A stop during the countdown is not a finished race: the service keeps the countdown frame it
// may have had and is shown the setup at rest again.
TEST_F(EngineBroadcastTest, CancelledCountdownIsNotPublishedAsAFinishedRace)
{
    open(demoSetup(2, Workout{.name = u"Heat"_s, .amount = 2000}));
    const int timers = clock.activeTimerCount();
    const double t = clock.now();
    store->run()->start(t, false);
    tickAt(t + 1.05);
    ASSERT_EQ(store->run()->countdown(), 2);
    const std::int64_t sequence = raceFrame()->sequence;
    const QString race = raceFrame()->raceId;
    store->run()->finish();

    EXPECT_EQ(store->phase(), Phase::ready);
    EXPECT_FALSE(store->results()->latest());
    EXPECT_TRUE(store->saved().history.isEmpty());
    EXPECT_TRUE(store->run()->rowingRun().participants().isEmpty());
    EXPECT_TRUE(store->run()->scratchedEntries().isEmpty());
    EXPECT_FALSE(cues->contains(RaceSoundCue::finish));
    EXPECT_EQ(clock.activeTimerCount(), timers); // the session clock stopped

    // Neither now nor by any later frame, restart or drain is the race shown as rowing or
    // finished: its unsent countdown frame is dropped with it, and it takes no more frames.
    const auto showsTheRace = [&] {
        return std::any_of(store->broadcast().pending().cbegin(), store->broadcast().pending().cend(),
                           [&](const OarfestPacket &p) { return p.raceId == race && p.phase != u"countdown"_s; });
    };
    EXPECT_FALSE(showsTheRace());
    EXPECT_FALSE(store->broadcast().state().raceId);
    const OarfestPacket *setup = setupPacket();
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->phase, u"idle"_s);
    EXPECT_GT(setup->sequence, sequence);
    EXPECT_EQ(readState().history.size(), 0);

    // A forced frame: an erg is removed after the stop.
    store->roster()->removeErg(store->saved().ergs.constFirst().id);
    EXPECT_FALSE(showsTheRace());
    EXPECT_FALSE(raceFrame());

    // A restart closes the races still open in the queue.
    const SavedState saved = store->saved();
    store.reset();
    open(saved);
    EXPECT_FALSE(showsTheRace());
    EXPECT_FALSE(raceFrame());
}

// Hot paths of the race audio: the announcer's per-tick update with a full room, and the cost of
// synthesising a cue (paid once per profile and cue, when the first countdown is prepared).
#include "audio/announcementengine.h"
#include "audio/raceannouncer.h"
#include "audio/racesoundsynthesis.h"
#include "platform/clock.h"
#include "platform/preferences.h"
#include "platform/speechsynthesizer.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Speech that takes no time: speak() drops its text and isSpeaking() stays false, so no voice
// engine enters the measurement.
class SilentSpeech final : public SpeechSynthesizer
{
public:
    QList<SpeechVoice> installedVoices() override { return {{u"bench:en-US:a"_s, u"a"_s, u"en-US"_s, 1}}; }
    void speak(const QString &, const QString &, double) override {}
    bool isSpeaking() const override { return false; }
    void stop() override {}
};

// Only remembers that it was started. It holds no callback and never fires, so work left to a
// timer does not run during the benchmark.
class IdleTimer final : public Timer
{
public:
    void start(double, bool) override { m_active = true; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

private:
    bool m_active = false;
};

class StillClock final : public Clock
{
public:
    // Fixed at the value the benchmarks start their own `now` from; only the time passed to
    // update() moves on.
    double now() const override { return 700'000'000.0; }
    std::unique_ptr<Timer> createTimer() override { return std::make_unique<IdleTimer>(); }
};

// Sixty boats at slightly different paces; two of them trade the lead now and then, so the
// run includes contenders, confirmed lead changes and routine calls.
struct Room
{
    static constexpr int kBoats = 60;
    QList<AnnouncementBoat> boats;
    // Metres per second, index for index with `boats`.
    std::vector<double> speeds;
    double t = 0;

    Room()
    {
        for (int i = 0; i < kBoats; ++i) {
            boats.append({QUuid::createUuid(), u"Erg "_s + QString::number(i + 1), 0});
            // Speeds run from 4.00 to 4.32 m/s in 17 steps, then repeat: boats 0, 17, 34 and 51
            // all get 4.00.
            speeds.push_back(4.0 + 0.02 * (i % 17));
        }
    }
    // Distances are computed afresh from `t`, not accumulated, so resetting `t` restarts the whole
    // room. The sine moves boats 0 and 1 up to 8 m either way, but changes their speed by at most
    // 8/15 = 0.53 m/s, so no boat runs backwards within a race.
    void tick()
    {
        t += 0.1;
        for (int i = 0; i < kBoats; ++i)
            boats[i].metres = speeds[std::size_t(i)] * t + (i < 2 ? 8.0 * std::sin(t / (15.0 + i)) : 0.0);
        // Boat 0 gets here after about 500 s, some 5,000 ticks. The distances past 2,000 m still
        // go to this update; the next tick starts again near zero.
        if (boats[0].metres > 2000)
            t = 0;
    }
};

void RaceAnnouncerUpdate60Boats(benchmark::State &state)
{
    MemoryPreferences preferences;
    StillClock clock;
    RaceAnnouncer announcer(preferences, clock, std::make_unique<SilentSpeech>());
    announcer.setCaptionsEnabled(true);
    announcer.setSoundEnabled(true);
    Room room;
    const QString raceName = u"2,000 m race"_s;
    double now = 700'000'000.0;
    for (auto _ : state) {
        room.tick();
        // Keeps step with the room's 0.1 s tick but runs on when the room restarts.
        now += 0.1;
        announcer.update(room.boats, raceName, now);
    }
    // One item is an update of the whole room, not of one boat.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RaceAnnouncerUpdate60Boats)->Repetitions(15)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// The same room and time steps as above, given to the engine directly, without speech, preferences
// or clock.
void AnnouncementEngineUpdate60Boats(benchmark::State &state)
{
    AnnouncementEngine engine;
    Room room;
    double now = 700'000'000.0;
    for (auto _ : state) {
        room.tick();
        now += 0.1;
        benchmark::DoNotOptimize(engine.update(room.boats, u"Heat"_s, now));
    }
}
BENCHMARK(AnnouncementEngineUpdate60Boats)->Repetitions(15)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void CueSynthesis(benchmark::State &state)
{
    const auto profile = RaceSoundProfile(state.range(0));
    const auto cue = RaceSoundCue(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(RaceSoundSynthesis::wav(cue, profile));
    // Indexed by the cue's numeric value, so the order must match RaceSoundCue.
    static const char *const cues[] = {"countdown", "go", "finish"};
    state.SetLabel(RaceSoundProfiles::id(profile).toStdString() + ' ' + cues[state.range(1)]);
}
BENCHMARK(CueSynthesis)
    ->ArgsProduct({{int(RaceSoundProfile::generic), int(RaceSoundProfile::arcade)},
                   {int(RaceSoundCue::countdown), int(RaceSoundCue::go), int(RaceSoundCue::finish)}})
    ->Unit(benchmark::kMicrosecond);

// What beginCountdown() pays on its first call: the three cues of one profile.
void CountdownPreparationSynthesis(benchmark::State &state)
{
    // One iteration covers all three cues, so the reported time is their sum.
    const auto profile = RaceSoundProfile(state.range(0));
    for (auto _ : state)
        for (auto cue : {RaceSoundCue::countdown, RaceSoundCue::go, RaceSoundCue::finish})
            benchmark::DoNotOptimize(RaceSoundSynthesis::wav(cue, profile));
}
BENCHMARK(CountdownPreparationSynthesis)->Arg(int(RaceSoundProfile::generic))->Arg(int(RaceSoundProfile::arcade))->Unit(benchmark::kMillisecond);

} // namespace

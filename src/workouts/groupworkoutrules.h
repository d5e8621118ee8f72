#pragma once

#include "model/sessionkind.h"
#include "session/phase.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The rules of the group workout control panel, apart from the store they read.

struct GroupWorkoutInputs
{
    Phase phase = Phase::ready;
    bool warmupRunning = false;
    bool warmupPaused = false;
    bool warmupCompleted = false;
    EventStage preparationStage = EventStage::preEvent;
    bool raceReady = false;
    bool eventReadOnly = false;
    bool nothingSelected = true;           // the store's set of chosen ergs is empty
    int position = 0;                      // of the current workout in the session sequence
    QStringList sequenceTitles{};            // display titles: previous, current, queued
    QString currentTitle{};                  // the current workout's display title
    std::optional<QString> firstQueuedTitle{}; // absent: nothing queued
    bool sequenceComplete = false;
    double warmupDuration = 0;
    double warmupRemaining = 0;
    double elapsed = 0;
    std::optional<std::int64_t> durationLimit{}; // of the current workout, seconds

    [[nodiscard]] bool warmupSelected() const { return warmupRunning || warmupPaused; }
    [[nodiscard]] bool isActive() const { return phase == Phase::countdown || phase == Phase::rowing; }
    [[nodiscard]] bool activeOrPaused() const { return isActive() || phase == Phase::paused; }
};

// What the play/pause button does, the first matching rule deciding.
enum class PlayDecision {
    pauseWarmup,
    playWarmup,
    resume,
    pause,
    loadAndCheck, // opens the ready-check sheet and loads the workout into every chosen erg
    startRace,
};

// A sequence pill's colour.
enum class PillTone { warmupSelected, warmup, current, other };

struct GroupWorkoutProgress
{
    double value = 0;
    double total = 1;
    bool visible = false; // at opacity 0 the bar keeps its place
    friend bool operator==(const GroupWorkoutProgress &, const GroupWorkoutProgress &) = default;
};

namespace GroupWorkoutRules {

[[nodiscard]] QString nowLine(const GroupWorkoutInputs &in);
[[nodiscard]] QString title(const GroupWorkoutInputs &in);
[[nodiscard]] QString nextLine(const GroupWorkoutInputs &in);
[[nodiscard]] QString heading(const GroupWorkoutInputs &in);
[[nodiscard]] GroupWorkoutProgress progress(const GroupWorkoutInputs &in);

// Nothing in the panel reacts while the monitors are being programmed or the session is read-only.
[[nodiscard]] bool panelEnabled(const GroupWorkoutInputs &in);
[[nodiscard]] bool previousEnabled(const GroupWorkoutInputs &in);
[[nodiscard]] bool nextEnabled(const GroupWorkoutInputs &in);
[[nodiscard]] bool playEnabled(const GroupWorkoutInputs &in);
[[nodiscard]] bool showsPause(const GroupWorkoutInputs &in); // "Pause" and its symbol, else "Play"
[[nodiscard]] PlayDecision play(const GroupWorkoutInputs &in);
[[nodiscard]] bool finishShown(const GroupWorkoutInputs &in);
// The Finish button's help: during the countdown the store drops the start without a result.
[[nodiscard]] QString finishHelp(const GroupWorkoutInputs &in);

// Pills run from -1 (the warm-up) to the sequence's last index.
[[nodiscard]] PillTone pillTone(int index, const GroupWorkoutInputs &in);
[[nodiscard]] QString pillHelp(int index, const GroupWorkoutInputs &in);
[[nodiscard]] QString pillAccessibleName(int index);

// The restart confirmation says what the store does to what is running.
[[nodiscard]] QString restartMessage(const GroupWorkoutInputs &in);

} // namespace GroupWorkoutRules

#include "workouts/groupworkoutrules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QString GroupWorkoutRules::nowLine(const GroupWorkoutInputs &in)
{
    if (in.warmupSelected())
        return u"NOW · WARM-UP"_s;
    return u"NOW · #"_s + QString::number(in.position + 1) + u" OF "_s + QString::number(in.sequenceTitles.size());
}

QString GroupWorkoutRules::title(const GroupWorkoutInputs &in)
{
    return in.warmupSelected() ? u"Warm-up"_s : in.currentTitle;
}

QString GroupWorkoutRules::nextLine(const GroupWorkoutInputs &in)
{
    if (in.warmupSelected())
        return u"Next · #"_s + QString::number(in.position + 1) + u" "_s + in.currentTitle;
    if (in.firstQueuedTitle)
        return u"Next · #"_s + QString::number(in.position + 2) + u" "_s + *in.firstQueuedTitle;
    return u"Last workout"_s;
}

QString GroupWorkoutRules::heading(const GroupWorkoutInputs &in)
{
    if (in.warmupPaused)
        return u"WARM-UP PAUSED"_s;
    if (in.warmupRunning)
        return u"WARM-UP"_s;
    if (in.phase == Phase::paused)
        return u"PAUSED"_s;
    if (in.isActive())
        return u"WORKOUT"_s;
    if (in.phase == Phase::programming)
        return u"LOADING ERGS"_s;
    if (in.raceReady)
        return u"READY TO START"_s;
    if (in.warmupCompleted && in.preparationStage == EventStage::warmUp)
        return u"WARM-UP COMPLETE"_s;
    if (in.sequenceComplete)
        return u"SESSION COMPLETE"_s;
    return u"PREPARE WORKOUT"_s;
}

GroupWorkoutProgress GroupWorkoutRules::progress(const GroupWorkoutInputs &in)
{
    if (in.warmupSelected())
        return {.value = in.warmupDuration - in.warmupRemaining, .total = in.warmupDuration, .visible = true};
    const double total = in.durationLimit ? double(*in.durationLimit) : 1.0;
    return {.value = std::min(in.elapsed, total),
            .total = total,
            .visible = in.activeOrPaused() && in.durationLimit.has_value()};
}

bool GroupWorkoutRules::panelEnabled(const GroupWorkoutInputs &in)
{
    return in.phase != Phase::programming && !in.eventReadOnly;
}

bool GroupWorkoutRules::previousEnabled(const GroupWorkoutInputs &in)
{
    return panelEnabled(in) && !in.warmupSelected();
}

bool GroupWorkoutRules::nextEnabled(const GroupWorkoutInputs &in)
{
    return panelEnabled(in) && (in.warmupSelected() || in.firstQueuedTitle.has_value());
}

bool GroupWorkoutRules::playEnabled(const GroupWorkoutInputs &in)
{
    if (!panelEnabled(in) || in.phase == Phase::countdown)
        return false;
    return in.warmupSelected() || in.activeOrPaused() || in.raceReady || !in.nothingSelected;
}

bool GroupWorkoutRules::showsPause(const GroupWorkoutInputs &in)
{
    return in.warmupRunning || in.phase == Phase::rowing;
}

PlayDecision GroupWorkoutRules::play(const GroupWorkoutInputs &in)
{
    if (in.warmupRunning)
        return PlayDecision::pauseWarmup;
    if (in.warmupSelected())
        return PlayDecision::playWarmup;
    if (in.phase == Phase::paused)
        return PlayDecision::resume;
    if (in.isActive())
        return PlayDecision::pause;
    if (!in.raceReady)
        return PlayDecision::loadAndCheck;
    return PlayDecision::startRace;
}

bool GroupWorkoutRules::finishShown(const GroupWorkoutInputs &in)
{
    return in.activeOrPaused();
}

QString GroupWorkoutRules::finishHelp(const GroupWorkoutInputs &in)
{
    if (in.phase == Phase::countdown)
        return u"Finish: the start is cancelled and no result is kept"_s;
    return u"Finish"_s;
}

PillTone GroupWorkoutRules::pillTone(int index, const GroupWorkoutInputs &in)
{
    if (index < 0)
        return in.warmupSelected() ? PillTone::warmupSelected : PillTone::warmup;
    return index == in.position && !in.warmupSelected() ? PillTone::current : PillTone::other;
}

QString GroupWorkoutRules::pillHelp(int index, const GroupWorkoutInputs &in)
{
    if (index < 0)
        return u"Warm-up"_s;
    return u"#"_s + QString::number(index + 1) + u" "_s + in.sequenceTitles.value(index);
}

QString GroupWorkoutRules::pillAccessibleName(int index)
{
    return index < 0 ? u"Select warm-up"_s : u"Select workout "_s + QString::number(index + 1);
}

QString GroupWorkoutRules::restartMessage(const GroupWorkoutInputs &in)
{
    // The store keeps a piece that rowed as a result and drops one still counting down; a
    // warm-up or an idle workout has no attempt to keep.
    if (in.phase == Phase::rowing || in.phase == Phase::paused)
        return u"The current attempt will be kept in Results. Reload the workout before starting again."_s;
    if (in.phase == Phase::countdown)
        return u"The start will be cancelled and no result kept. Reload the workout before starting again."_s;
    return u"Reload the workout before starting again."_s;
}

/*
 * Works out, from the values passed in and nothing else, what each stage tile offers, how it reads
 * and what a click on it means. action is the centre: look and accessibleName build on it, while
 * click relies on its caller having checked action and enabled. Two stages are in play:
 * forwardAction follows the store's own stage, whereas currentStage turns a read-only event into a
 * certified one. No tile has a back and a forward action in the same state.
 */
#include "control/racecontrolrules.h"

#include "model/rawvalue.h"

using namespace Qt::StringLiterals;

namespace {

bool backActionsAllowed(const RaceControlInputs &in)
{
    return !in.eventReadOnly && RaceControlRules::currentStage(in) != EventStage::certified;
}

std::optional<StageAction> backAction(EventStage tile, const RaceControlInputs &in)
{
    if (!backActionsAllowed(in))
        return std::nullopt;
    const EventStage current = RaceControlRules::currentStage(in);
    if (tile == EventStage::preEvent && current != EventStage::preEvent)
        return StageAction{u"Back to Pre-Event"_s, u"arrow.left"_s};
    // At pre-event this tile belongs to forwardAction, which starts the warm-up; at warm-up it is
    // the current stage and offers nothing.
    if (tile == EventStage::warmUp
        && (current == EventStage::readyCheck || current == EventStage::racing || current == EventStage::completed))
        return StageAction{u"Back to Warm-up"_s, u"arrow.left"_s};
    return std::nullopt;
}

std::optional<StageAction> forwardAction(EventStage tile, const RaceControlInputs &in)
{
    if (in.eventReadOnly)
        return std::nullopt;
    switch (in.eventStage) {
    case EventStage::preEvent:
        if (tile == EventStage::warmUp)
            return StageAction{u"Start Warm-up"_s, u"play.fill"_s};
        break;
    case EventStage::warmUp:
        if (tile == EventStage::readyCheck)
            return StageAction{u"Prepare Ergs"_s, u"checklist"_s};
        break;
    case EventStage::readyCheck:
        // raceReady moves the one forward action between two tiles: Start Race on the racing tile
        // when true, Review Ergs on the ready-check tile when false.
        if (tile == EventStage::racing && in.raceReady)
            return StageAction{u"Start Race"_s, u"play.fill"_s};
        if (tile == EventStage::readyCheck && !in.raceReady)
            return StageAction{u"Review Ergs"_s, u"checklist"_s};
        break;
    case EventStage::racing:
        // The one stage with two forward actions: finishing sits on the completed tile, pausing or
        // resuming on the racing tile.
        if (tile == EventStage::completed)
            return StageAction{u"Finish Race"_s, u"stop.fill"_s};
        if (tile == EventStage::racing)
            return in.phase == Phase::paused ? StageAction{u"Resume Race"_s, u"play.fill"_s}
                                             : StageAction{u"Pause Race"_s, u"pause.fill"_s};
        break;
    case EventStage::completed:
        if (tile == EventStage::certified)
            return StageAction{u"Review & Certify"_s, u"checkmark.seal"_s};
        break;
    case EventStage::certified:
        break;
    }
    return std::nullopt;
}

bool forwardStageReached(const RaceControlInputs &in)
{
    // A forward action is offered by the store's stage; when none applies (certified, or an
    // event that is read-only) the certified tile shows the results.
    if (in.eventReadOnly)
        return false;
    return in.eventStage != EventStage::certified;
}

} // namespace

EventStage RaceControlRules::currentStage(const RaceControlInputs &in)
{
    return in.eventReadOnly ? EventStage::certified : in.eventStage;
}

std::optional<StageAction> RaceControlRules::action(EventStage tile, const RaceControlInputs &in)
{
    if (in.phase == Phase::programming)
        return std::nullopt;
    // Back actions come before the countdown test so that a start can still be called off: a
    // countdown at the racing stage leaves the returns to Pre-Event and Warm-up and nothing else.
    if (auto back = backAction(tile, in))
        return back;
    if (in.phase == Phase::countdown)
        return std::nullopt;
    // forwardAction's answer is final here, even when empty, so View Results appears only for a
    // certified or read-only event.
    if (forwardStageReached(in))
        return forwardAction(tile, in);
    if (tile == EventStage::certified && in.hasLatest)
        return StageAction{u"View Results"_s, u"checkmark.seal"_s};
    return std::nullopt;
}

TileLook RaceControlRules::look(EventStage tile, const RaceControlInputs &in)
{
    // Testing action first matters in the programming phase: backAction alone could still answer,
    // but action offers nothing, so the tile looks current or other.
    if (action(tile, in))
        return backAction(tile, in) ? TileLook::backAction : TileLook::forwardAction;
    return tile == currentStage(in) ? TileLook::current : TileLook::other;
}

bool RaceControlRules::enabled(EventStage tile, const RaceControlInputs &in)
{
    return tile != EventStage::certified || in.hasLatest;
}

QString RaceControlRules::name(EventStage tile, const RaceControlInputs &in)
{
    if (tile == EventStage::racing && in.phase == Phase::paused)
        return u"Racing · Paused"_s;
    return rawValue(tile);
}

QString RaceControlRules::caption(EventStage tile, const RaceControlInputs &in)
{
    if (tile != currentStage(in))
        return u" "_s;
    if (in.phase == Phase::programming)
        return u"Preparing Ergs…"_s;
    if (in.phase == Phase::countdown)
        return u"Starting Race…"_s;
    return u"Current"_s;
}

QString RaceControlRules::accessibleName(EventStage tile, const RaceControlInputs &in)
{
    if (const auto offered = action(tile, in))
        return offered->title;
    if (tile == currentStage(in))
        return u"Current stage: "_s + rawValue(tile);
    return rawValue(tile);
}

TileClick RaceControlRules::click(EventStage tile, const RaceControlInputs &in)
{
    const EventStage current = currentStage(in);
    // A return in one of these phases would end a piece under way, so it is asked about first; at
    // the completed stage with no piece running it happens at once.
    const bool pieceRuns = in.phase == Phase::countdown || in.phase == Phase::rowing || in.phase == Phase::paused;
    switch (tile) {
    case EventStage::preEvent:
        // Without the caller's check of action this would answer returnNow even with Pre-Event as
        // the current stage.
        return pieceRuns ? TileClick::askReturn : TileClick::returnNow;
    case EventStage::warmUp:
        if (current == EventStage::preEvent)
            return TileClick::enterWarmUp;
        return pieceRuns ? TileClick::askReturn : TileClick::returnNow;
    case EventStage::readyCheck:
        return TileClick::prepare;
    case EventStage::racing:
        if (current == EventStage::readyCheck)
            return TileClick::startRace;
        return in.phase == Phase::paused ? TileClick::resume : TileClick::pause;
    case EventStage::completed:
        return TileClick::askFinish;
    case EventStage::certified:
        return TileClick::showResults;
    }
    // Reached only by a value outside the cases above, each of which returns.
    return TileClick::none;
}

QString RaceControlRules::returnTitle(EventStage returnStage)
{
    // Any stage but pre-event reads as Warm-up, which suffices because click gives askReturn for
    // those two tiles only.
    return u"End this attempt and return to "_s
        + (returnStage == EventStage::preEvent ? u"Pre-Event"_s : u"Warm-up"_s) + u"?"_s;
}

QString RaceControlRules::returnMessage(Phase phase)
{
    // The store drops a piece that has not started yet: saying it is kept would be untrue.
    if (phase == Phase::countdown)
        return u"The start will be cancelled and no result kept. Race progress will reset, and a new ready "
               "check is required before starting again."_s;
    return u"The current attempt will be kept in Results. Race progress will reset, and a new ready check "
           "is required before starting again."_s;
}

QString RaceControlRules::returnButton(EventStage returnStage)
{
    return returnStage == EventStage::preEvent ? u"Return to Pre-Event"_s : u"Return to Warm-up"_s;
}

bool RaceControlRules::currentMetresEnabled(const RaceControlInputs &in)
{
    return !in.busy && !in.eventReadOnly;
}

/*
 * Checks the rules that decide whether the header stays open, which title it shows and how its
 * setup button is labelled. The rules are plain functions of their arguments, so a case needs no
 * window or store. The visibility cases start from the one state that collapses and then change
 * it, which shows that a single reason is enough to hold the header open.
 */
#include "control/headerrules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A race rowing with auto-hide on, nothing open, the pointer away and Bluetooth granted: the
// one situation in which the header collapses. Each case changes one input from it.
HeaderVisibilityInputs rowingRace()
{
    return {.sessionKind = SessionKind::localEvent, .isActive = true, .phase = Phase::rowing};
}

struct VisibilityCase
{
    const char *name;
    // A plain function pointer, so the lambdas in the table can't capture anything; they work on
    // the inputs passed in.
    void (*change)(HeaderVisibilityInputs &);
    bool visible;
};

// The inactive cases set the phase along with the active flag to keep the state realistic.
// Countdown and programming leave the flag on, so there the phase alone holds the header open. The
// last case combines two reasons and must not cancel them out.
const VisibilityCase kVisibilityCases[] = {
    {"a rowing race collapses", [](HeaderVisibilityInputs &) {}, false},
    {"a live event collapses too", [](HeaderVisibilityInputs &in) { in.sessionKind = SessionKind::event; }, false},
    {"a group workout never collapses", [](HeaderVisibilityInputs &in) { in.sessionKind = SessionKind::groupWorkout; }, true},
    {"nothing active", [](HeaderVisibilityInputs &in) { in.isActive = false; in.phase = Phase::ready; }, true},
    {"paused (not active)", [](HeaderVisibilityInputs &in) { in.isActive = false; in.phase = Phase::paused; }, true},
    {"finished (not active)", [](HeaderVisibilityInputs &in) { in.isActive = false; in.phase = Phase::results; }, true},
    {"auto-hide off", [](HeaderVisibilityInputs &in) { in.autoHideControls = false; }, true},
    {"pointer over the header", [](HeaderVisibilityInputs &in) { in.toolbarHover = true; }, true},
    {"a panel or settings open", [](HeaderVisibilityInputs &in) { in.panelOpen = true; }, true},
    {"adding", [](HeaderVisibilityInputs &in) { in.adding = true; }, true},
    {"names & teams or workouts open", [](HeaderVisibilityInputs &in) { in.sheetOpen = true; }, true},
    {"an editor open", [](HeaderVisibilityInputs &in) { in.editorOpen = true; }, true},
    {"counting down", [](HeaderVisibilityInputs &in) { in.phase = Phase::countdown; }, true},
    {"programming", [](HeaderVisibilityInputs &in) { in.phase = Phase::programming; }, true},
    {"a store error", [](HeaderVisibilityInputs &in) { in.hasError = true; }, true},
    {"Bluetooth access denied", [](HeaderVisibilityInputs &in) { in.bluetoothPermissionDenied = true; }, true},
    {"denied and a group workout",
     [](HeaderVisibilityInputs &in) {
         in.bluetoothPermissionDenied = true;
         in.sessionKind = SessionKind::groupWorkout;
     },
     true},
};

} // namespace

TEST(HeaderRules, ControlsVisibleCollapsesOnlyARunningRaceThatNothingHoldsOpen)
{
    for (const VisibilityCase &c : kVisibilityCases) {
        // Built anew for each case, so a change made by one case can't leak into the next.
        HeaderVisibilityInputs inputs = rowingRace();
        c.change(inputs);
        EXPECT_EQ(HeaderRules::controlsVisible(inputs), c.visible) << c.name;
    }
}

TEST(HeaderRules, TitleNamesTheChooserTheWorkoutOrWhatTheRowShows)
{
    using Row = HeaderRules::TitleRow;
    // The chooser wins over a workout name, and a given name is shown unchanged in both rows. The
    // row matters just for an empty name, which becomes "Untitled session" when expanded and
    // "Untitled event" when collapsed. A single space isn't empty: names are neither trimmed nor
    // escaped.
    struct Case
    {
        const char *name;
        bool chooser;
        QString workout;
        Row row;
        QString title;
    } const cases[] = {
        {"chooser, expanded", true, u"Spring Head"_s, Row::expanded, u"Keelwise Catchboard"_s},
        {"chooser, collapsed", true, u""_s, Row::collapsed, u"Keelwise Catchboard"_s},
        {"named workout, expanded", false, u"Spring Head"_s, Row::expanded, u"Spring Head"_s},
        {"named workout, collapsed", false, u"Spring Head"_s, Row::collapsed, u"Spring Head"_s},
        {"empty name, expanded", false, u""_s, Row::expanded, u"Untitled session"_s},
        {"empty name, collapsed", false, u""_s, Row::collapsed, u"Untitled event"_s},
        {"a space is a name", false, u" "_s, Row::expanded, u" "_s},
        {"markup is kept as text", false, u"<b>x</b>"_s, Row::expanded, u"<b>x</b>"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HeaderRules::title(c.chooser, c.workout, c.row), c.title) << c.name;
}

TEST(HeaderRules, SetupButtonNamesTheSessionKind)
{
    EXPECT_EQ(HeaderRules::setupSymbol(SessionKind::groupWorkout), u"figure.rower"_s);
    EXPECT_EQ(HeaderRules::setupHelp(SessionKind::groupWorkout), u"Workout Setup"_s);
    // Both race kinds must give the same symbol and help text, so switching between a live and a
    // local event doesn't change the button.
    for (SessionKind kind : {SessionKind::event, SessionKind::localEvent}) {
        EXPECT_EQ(HeaderRules::setupSymbol(kind), u"car.side.fill"_s);
        EXPECT_EQ(HeaderRules::setupHelp(kind), u"Race Setup"_s);
    }
}

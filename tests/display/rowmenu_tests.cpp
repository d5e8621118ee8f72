/*
 * Checks the decision table of the row menu without a window: rowDecision() takes a race view, a
 * row id and a command, and answers with an effect and, for some effects, the erg or crew
 * concerned. Each case starts from the same small room, changes it through a setup function and
 * asks for one decision. The cases cover each kind of row in the phases that matter to it, and ids
 * that match nothing, which must be refused.
 */
#include "raceviews.h"

#include "display/rowmenu.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Erg 1 a demo erg in crew 10, monitor 2 connected, monitor 3 without a connection, crew 10
// saved, pace boat 20; erg 1 and monitor 2 take part, monitor 3 does not.
RaceBuilder room()
{
    // Returned by value, so each case may alter its own copy.
    RaceBuilder race;
    race.crew(10, u"Harbor"_s).erg(1, u"Ada"_s, 10).monitor(2, u"Bo"_s).monitor(3, u"Cy"_s, false);
    race.pace(20, u"Pacer"_s, 120);
    // monitor() enters the erg in the piece, so it is taken out again here. It stays selected and
    // keeps its row, which is what lets it be asked to join.
    race.v.entryIds.remove(idOf(3));
    return race;
}

// One question put to rowDecision() and the effect expected as its answer.
struct MenuCase
{
    // Shown by SCOPED_TRACE, so a failure in the shared loop tells which case it came from.
    const char *name;
    // Changes the room before the decision. It is a std::function because some cases combine two
    // setups in a lambda with captures.
    std::function<void(RaceBuilder &)> setUp;
    QString row;
    RowCommand command;
    RowEffect effect;
};

} // namespace

// The cases come in pairs where a rule has two sides, for example the menu's edit item being
// refused while programming and the name button still working for an erg.
TEST(RowMenu, EachControlDoesWhatTheRowOffersNow)
{
    const auto ready = [](RaceBuilder &) {};
    // phase() also sets the busy flag for rowing and programming, so these setups change both
    // together.
    const auto rowing = [](RaceBuilder &r) { r.phase(Phase::rowing, 30); };
    const auto programming = [](RaceBuilder &r) { r.phase(Phase::programming); };
    // Sets busy alone and leaves the phase as it was, to show which rules look at the flag and not
    // just at a running piece.
    const auto busyReady = [](RaceBuilder &r) { r.v.busy = true; };
    const auto rowers = [](RaceBuilder &r) { r.display(TeamDisplay::rowers); };
    // Gives the seat to monitor 2. Erg 3 can then be offered it, while erg 2 already has it and is
    // refused.
    const auto strokeGame = [](RaceBuilder &r) {
        r.v.sessionWorkout.specialMode = SpecialMode::strokeSeat;
        r.v.sessionWorkout.strokeSeatId = idOf(2);
    };
    // Commands are put to rows of the wrong kind as well, such as participation to a pace boat or
    // removal to an erg. The last four cases use ids that are well formed but unknown, garbled, or
    // lack the kind before the colon.
    const std::vector<MenuCase> cases{
        {"the name opens the erg's editor", ready, ergKey(1), RowCommand::editName, RowEffect::editErg},
        {"the menu's edit item opens it too", ready, ergKey(1), RowCommand::menuEditName, RowEffect::editErg},
        {"programming disables the whole menu, its edit item too", programming, ergKey(1), RowCommand::menuEditName,
         RowEffect::refused},
        {"the name still opens the editor while programming", programming, ergKey(2), RowCommand::editName,
         RowEffect::editErg},
        {"the crew button still opens its editor while programming",
         [&](RaceBuilder &r) { rowers(r); programming(r); }, ergKey(1), RowCommand::editCrew, RowEffect::editCrew},
        {"programming refuses participation", programming, ergKey(2), RowCommand::participation, RowEffect::refused},
        {"a connected monitor disconnects", ready, ergKey(2), RowCommand::connection, RowEffect::disconnect},
        {"a monitor without a connection reconnects", ready, ergKey(3), RowCommand::connection, RowEffect::connect},
        {"a demo erg has no connection item", ready, ergKey(1), RowCommand::connection, RowEffect::refused},
        {"activate or deactivate at any time but programming", rowing, ergKey(3), RowCommand::participation,
         RowEffect::toggleParticipation},
        {"no piece: no join or leave", ready, ergKey(2), RowCommand::piece, RowEffect::refused},
        {"an erg taking part leaves", rowing, ergKey(2), RowCommand::piece, RowEffect::leavePiece},
        {"an erg not taking part is asked to join", rowing, ergKey(3), RowCommand::piece, RowEffect::askToJoin},
        {"no stroke-seat game: no stroke seat", ready, ergKey(3), RowCommand::strokeSeat, RowEffect::refused},
        {"a rower becomes stroke seat", strokeGame, ergKey(3), RowCommand::strokeSeat, RowEffect::makeStrokeSeat},
        {"the seat cannot become the seat again", strokeGame, ergKey(2), RowCommand::strokeSeat, RowEffect::refused},
        {"no stroke seat while a piece runs",
         [&](RaceBuilder &r) { strokeGame(r); rowing(r); }, ergKey(3), RowCommand::strokeSeat, RowEffect::refused},
        {"no stroke seat while busy", [&](RaceBuilder &r) { strokeGame(r); busyReady(r); }, ergKey(3),
         RowCommand::strokeSeat, RowEffect::refused},
        {"the crew button only in rowers display", ready, ergKey(1), RowCommand::editCrew, RowEffect::refused},
        {"the crew button opens the crew's editor", rowers, ergKey(1), RowCommand::editCrew, RowEffect::editCrew},
        {"a single erg has no crew button", rowers, ergKey(2), RowCommand::editCrew, RowEffect::refused},
        {"a crew's name opens its editor", ready, teamKey(10), RowCommand::editCrew, RowEffect::editCrew},
        {"a crew's row has no menu", ready, teamKey(10), RowCommand::participation, RowEffect::refused},
        {"a pace boat's name opens its editor", programming, paceKey(20), RowCommand::editName, RowEffect::editPace},
        {"a pace boat's menu is never disabled", programming, paceKey(20), RowCommand::menuEditName,
         RowEffect::editPace},
        {"a pace boat toggles when idle", ready, paceKey(20), RowCommand::paceToggle, RowEffect::togglePace},
        {"a pace boat is removed when idle", ready, paceKey(20), RowCommand::paceRemove, RowEffect::removePace},
        {"a pace boat toggles while busy", busyReady, paceKey(20), RowCommand::paceToggle, RowEffect::togglePace},
        {"a pace boat toggles while a piece runs", rowing, paceKey(20), RowCommand::paceToggle, RowEffect::togglePace},
        {"a pace boat is removed while a piece runs", rowing, paceKey(20), RowCommand::paceRemove,
         RowEffect::removePace},
        {"a pace boat is removed while programming", programming, paceKey(20), RowCommand::paceRemove,
         RowEffect::removePace},
        {"a pace boat has no erg items", ready, paceKey(20), RowCommand::participation, RowEffect::refused},
        {"an erg has no pace items", ready, ergKey(2), RowCommand::paceRemove, RowEffect::refused},
        {"an unknown erg", ready, ergKey(9), RowCommand::editName, RowEffect::refused},
        {"an unknown pace boat", ready, paceKey(9), RowCommand::paceToggle, RowEffect::refused},
        {"a garbled row id", ready, u"erg:not-a-uuid"_s, RowCommand::editName, RowEffect::refused},
        {"a text without a kind", ready, uuidText(idOf(2)), RowCommand::editName, RowEffect::refused},
    };
    for (const MenuCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new room for each case, so a phase or game set by one cannot reach the next.
        RaceBuilder race = room();
        c.setUp(race);
        // The builder converts to a const RaceView reference by itself, so no view has to be taken
        // out of it.
        const RowDecision decision = rowDecision(race, c.row, c.command);
        EXPECT_EQ(decision.effect, c.effect);
        // These four effects need the erg itself, so the decision must carry it. The remaining
        // effects are compared by name alone.
        if (decision.effect == RowEffect::editErg || decision.effect == RowEffect::makeStrokeSeat
            || decision.effect == RowEffect::connect || decision.effect == RowEffect::disconnect) {
            ASSERT_TRUE(decision.erg);
            // Rebuilding the row id from the erg proves that the decision is about the row asked
            // for and not just about some erg.
            EXPECT_EQ(u"erg:"_s + uuidText(decision.erg->id), c.row);
        }
        // Crew 10 is expected whether the question came from the crew's own row or from the row of
        // erg 1, its member.
        if (decision.effect == RowEffect::editCrew) {
            ASSERT_TRUE(decision.crew);
            EXPECT_EQ(decision.crew->id, idOf(10));
        }
    }
}

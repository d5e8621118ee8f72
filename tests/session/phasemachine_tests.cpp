#include "session/phasemachine.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

const QList<Phase> kPhases = {Phase::ready,  Phase::programming, Phase::countdown,
                              Phase::rowing, Phase::paused,      Phase::results};

} // namespace

TEST(PhaseMachine, MovesOnlyAlongItsTableAndKeepsThePhaseOnARefusal)
{
    // Each phase with the phases a session moves to from it; staying is no move and holds.
    struct Row
    {
        Phase from;
        QList<Phase> to;
    };
    const Row rows[] = {
        {Phase::ready, {Phase::programming, Phase::countdown, Phase::results}},
        {Phase::programming, {Phase::ready}},
        {Phase::countdown, {Phase::rowing, Phase::ready}},
        {Phase::rowing, {Phase::paused, Phase::results, Phase::ready}},
        {Phase::paused, {Phase::rowing, Phase::results, Phase::ready}},
        {Phase::results, {Phase::ready, Phase::programming, Phase::countdown}},
    };
    ASSERT_EQ(std::size(rows), std::size_t(kPhases.size()));

    qsizetype listed = 0;
    for (const Row &row : rows) {
        listed += row.to.size();
        for (const Phase to : kPhases) {
            SCOPED_TRACE(testing::Message() << int(row.from) << " to " << int(to));
            const bool allowed = to == row.from || row.to.contains(to);
            PhaseMachine machine(row.from);
            EXPECT_EQ(PhaseMachine::allows(row.from, to), allowed);
            EXPECT_EQ(machine.moveTo(to), allowed);
            EXPECT_EQ(machine.phase(), allowed ? to : row.from);
        }
    }
    // The table lists these moves and no more.
    EXPECT_EQ(qsizetype(PhaseMachine::kMoves.size()), listed);
    // A session always opens ready.
    EXPECT_EQ(PhaseMachine().phase(), Phase::ready);
}

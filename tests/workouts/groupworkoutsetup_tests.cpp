#include "../session/programmingtesting.h"
#include "support/storecontext.h"
#include "workouts/groupworkoutsetupmodel.h"

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

class GroupWorkoutSetupTest : public ProgrammingTest
{
};

} // namespace

// A reading moves its erg's row and nothing else the sheet shows; the same reading again moves
// nothing at all.
TEST_F(GroupWorkoutSetupTest, AReadingMovesOnlyItsErgsRow)
{
    SimulatedPM5 &monitor = connectedMonitor(u"PM5 430000501"_s);
    open(SessionKind::groupWorkout, {ergFor(monitor, u"Ann"_s)}, [](SavedState &s) { s.demoMode = false; });
    GroupWorkoutSetupModel sheet;
    sheet.setContext(contextOf(*store));
    ASSERT_EQ(sheet.ergs()->rows().size(), 1);
    QSignalSpy changed(&sheet, &GroupWorkoutSetupModel::changed);
    QSignalSpy rowChanges(sheet.ergs(), &QAbstractItemModel::dataChanged);

    struct Reading
    {
        const char *name;
        double distance;
        int strokeRate;
        bool movesTheRow;
    };
    const Reading readings[] = {
        {"a first reading", 120, 24, true},
        {"a further one", 250, 26, true},
        {"the same again", 250, 26, false},
    };
    for (const auto &r : readings) {
        SCOPED_TRACE(r.name);
        const qsizetype before = rowChanges.count();
        monitor.distance = r.distance;
        monitor.strokeRate = r.strokeRate;
        report(monitor);
        EXPECT_EQ(changed.count(), 0) << "the sheet said it changed for a reading";
        EXPECT_EQ(rowChanges.count() > before, r.movesTheRow);
        EXPECT_TRUE(sheet.ergs()->rows().first().reading.startsWith(QString::number(r.distance) + u" m · "_s))
            << sheet.ergs()->rows().first().reading.toStdString();
    }
}

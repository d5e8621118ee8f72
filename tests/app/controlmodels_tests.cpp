/*
 * Checks that two list models tell their views only what an update really changed. Each test fills
 * or constructs a model, attaches signal spies, sends a new state through update() and then
 * compares the signal counts with the rows. The race stage tiles keep a fixed set of rows, while
 * the workout pills grow and shrink with the sequence.
 */
#include "control/racestagetilesmodel.h"
#include "workouts/workoutpillsmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// What every list hears of one update: the views keep their rows unless rows really come or go.
struct Heard
{
    explicit Heard(QAbstractItemModel *model)
        : resets(model, &QAbstractItemModel::modelReset)
        , inserted(model, &QAbstractItemModel::rowsInserted)
        , removed(model, &QAbstractItemModel::rowsRemoved)
        , changed(model, &QAbstractItemModel::dataChanged)
    {
    }
    QSignalSpy resets;
    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy changed;
};

// Looks the role number up backwards from its name, as QML delegates know roles by name. A name
// the model lacks gives key 0, which is Qt::DisplayRole, so a misspelling reads another role
// instead of failing here.
QVariant role(const QAbstractItemModel &model, int row, const QByteArray &name)
{
    return model.data(model.index(row, 0), model.roleNames().key(name));
}

} // namespace

TEST(RaceStageTiles, AStageChangeChangesOnlyTheTilesItTouches)
{
    RaceStageTilesModel tiles;
    // Fatal mode aborts the run as soon as the model breaks the item model contract.
    QAbstractItemModelTester tester(&tiles, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto same = [](const QString &text) { return text; };
    tiles.update({.eventStage = EventStage::preEvent}, same);
    ASSERT_EQ(tiles.rowCount(), 6);

    // Attached after the first update, so that its signals are not counted.
    Heard heard(&tiles);
    tiles.update({.eventStage = EventStage::warmUp}, same);
    EXPECT_EQ(heard.resets.size(), 0);
    EXPECT_EQ(heard.inserted.size() + heard.removed.size(), 0) << "the six tiles never come or go";
    EXPECT_GT(heard.changed.size(), 0);
    // A stage's integer value doubles as its row.
    EXPECT_TRUE(tiles.rowAt(int(EventStage::warmUp)).current);
    EXPECT_FALSE(tiles.rowAt(int(EventStage::preEvent)).current);
    EXPECT_EQ(role(tiles, int(EventStage::preEvent), "actionTitle").toString(), u"Back to Pre-Event"_s);
    EXPECT_EQ(role(tiles, int(EventStage::warmUp), "stage").toInt(), int(EventStage::warmUp));
    EXPECT_TRUE(role(tiles, int(EventStage::warmUp), "warm").toBool());

    // Spies accumulate, so the repeated update is measured against this count.
    const qsizetype changes = heard.changed.size();
    tiles.update({.eventStage = EventStage::warmUp}, same);
    EXPECT_EQ(heard.changed.size(), changes) << "the same state changes nothing";
}

TEST(WorkoutPills, ALongerOrShorterSequenceAddsOrRemovesPillsAtTheEnd)
{
    WorkoutPillsModel pills;
    QAbstractItemModelTester tester(&pills, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(pills.rowCount(), 1) << "the warm-up alone";

    Heard heard(&pills);
    GroupWorkoutInputs in{.sequenceTitles = {u"A"_s, u"B"_s, u"C"_s}};
    pills.update(in);
    ASSERT_EQ(pills.rowCount(), 4);
    // Three pills arrive in one insertion: the signal counts ranges, not rows.
    EXPECT_EQ(heard.inserted.size(), 1);
    EXPECT_EQ(role(pills, 1, "tone").toString(), u"current"_s);

    in = {.position = 1, .sequenceTitles = {u"A"_s, u"B"_s}};
    pills.update(in);
    ASSERT_EQ(pills.rowCount(), 3);
    EXPECT_EQ(heard.removed.size(), 1);
    EXPECT_EQ(role(pills, 1, "tone").toString(), u"other"_s);
    EXPECT_EQ(role(pills, 2, "tone").toString(), u"current"_s);
    // The warm-up holds row 0, so row 2 is sequence index 1.
    EXPECT_EQ(role(pills, 2, "sequenceIndex").toInt(), 1);
    EXPECT_EQ(role(pills, 0, "accessibleName").toString(), u"Select warm-up"_s);
    EXPECT_EQ(heard.resets.size(), 0);
}

/*
 * Checks that SessionKind and EventStage convert to text and back without loss. rawValue turns a
 * case into text, fromRawValue finds the case again and gives std::nullopt when no text matches
 * exactly, and allCases supplies the stages whose order is pinned here.
 */
#include "model/rawvalue.h"
#include "model/sessionkind.h"

#include "printers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SessionKind, RawValuesAreTheCaseNames)
{
    EXPECT_EQ(rawValue(SessionKind::event), u"event"_s);
    EXPECT_EQ(rawValue(SessionKind::localEvent), u"localEvent"_s);
    EXPECT_EQ(rawValue(SessionKind::groupWorkout), u"groupWorkout"_s);
    EXPECT_EQ(fromRawValue<SessionKind>(u"localEvent"), SessionKind::localEvent);
    EXPECT_EQ(fromRawValue<SessionKind>(u"race"), std::nullopt);
    EXPECT_EQ(fromRawValue<SessionKind>(u"Event"), std::nullopt);
}

TEST(EventStage, ListsTheSixStagesWithTheirTitlesInOrder)
{
    // Entry i belongs to stage i in the expected array, so both lists must change together.
    const QStringList titles = {u"Pre-Event"_s, u"Warm Up"_s, u"Race Ready Check"_s,
                                u"Racing"_s, u"Race Complete"_s, u"Certified"_s};
    const auto stages = allCases<EventStage>();
    const std::array expected = {EventStage::preEvent, EventStage::warmUp, EventStage::readyCheck,
                                 EventStage::racing, EventStage::completed, EventStage::certified};
    ASSERT_EQ(stages, expected);
    for (std::size_t i = 0; i < stages.size(); ++i) {
        EXPECT_EQ(rawValue(stages[i]), titles.at(qsizetype(i)));
        EXPECT_EQ(fromRawValue<EventStage>(titles.at(qsizetype(i))), stages[i]);
    }
}

TEST(EventStage, RefusesTitlesThatDifferInCaseOrSpacing)
{
    // Each text is a near miss: matching neither trims spaces nor ignores case, and empty text is
    // no stage.
    for (const auto &text : {u"Warm up"_s, u"pre-event"_s, u"WarmUp"_s, u" Racing"_s, u""_s}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(fromRawValue<EventStage>(text), std::nullopt);
    }
}

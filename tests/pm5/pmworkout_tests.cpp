/*
 * Checks how workoutRequests() turns a workout into the ordered frames that program a monitor. A
 * single piece becomes five requests: type, duration, split, then commands 0x14 and 0x13.
 * Intervals become five requests per repetition plus two, and a workout that is not valid gives an
 * empty list. Some tests compare whole frames byte by byte; others pick a request by its index and
 * so depend on that order.
 */
#include "hexbytes.h"
#include "model/workout.h"
#include "pm5/pmprotocol.h"

#include <gtest/gtest.h>

using PMProtocol::Bytes;

namespace {

struct Expected
{
    const char *frame;
    // One identifier is enough, since each expected request carries a single command.
    std::uint8_t id;
};

void expectRequests(const Workout &workout, const std::vector<Expected> &expected)
{
    const auto requests = PMProtocol::workoutRequests(workout);
    // The sizes must agree before the loop indexes both lists; ASSERT_EQ leaves the helper here if
    // they do not.
    ASSERT_EQ(requests.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "request " << i + 1);
        EXPECT_EQ(requests[i].data.toHex(' ').toUpper(), QByteArray(expected[i].frame));
        EXPECT_EQ(requests[i].commandIds, Bytes{expected[i].id});
    }
}

// The defaults describe a single piece. Its rest of 60 s is set but never sent, as the
// five-request lists below show.
Workout piece(WorkUnit unit, std::int64_t amount, std::int64_t repetitions = 1, std::int64_t rest = 60)
{
    Workout w;
    w.unit = unit;
    w.amount = amount;
    w.repetitions = repetitions;
    w.rest = rest;
    return w;
}

} // namespace

TEST(PMWorkoutCommands, Programs2000MetresAsFiveRequests)
{
    // The byte after 03 05 and 05 05 gives the unit, 80 for metres. The amount follows with the
    // high byte first: 00 00 07 D0 = 2,000 and 00 00 01 F4 = 500 for the split. The closing 13 02
    // 01 01 differs from the terminate command in its last byte alone.
    expectRequests(piece(WorkUnit::metres, 2000), {
                                                      {"F1 76 03 01 01 03 76 F2", 0x01},
                                                      {"F1 76 07 03 05 80 00 00 07 D0 20 F2", 0x03},
                                                      {"F1 76 07 05 05 80 00 00 01 F4 04 F2", 0x05},
                                                      {"F1 76 03 14 01 01 61 F2", 0x14},
                                                      {"F1 76 04 13 02 01 01 63 F2", 0x13},
                                                  });
}

TEST(PMWorkoutCommands, Programs1800SecondsWithFiveMinuteSplits)
{
    // Times are sent in hundredths with unit byte 00: 1,800 s = 180,000 = 00 02 BF 20, and the 300
    // s split = 30,000 = 00 00 75 30.
    expectRequests(piece(WorkUnit::seconds, 1800), {
                                                       {"F1 76 03 01 01 05 70 F2", 0x01},
                                                       {"F1 76 07 03 05 00 00 02 BF 20 EA F2", 0x03},
                                                       {"F1 76 07 05 05 00 00 00 75 30 34 F2", 0x05},
                                                       {"F1 76 03 14 01 01 61 F2", 0x14},
                                                       {"F1 76 04 13 02 01 01 63 F2", 0x13},
                                                   });
}

TEST(PMWorkoutCommands, ProgramsIntervalsWithoutRestAfterTheLast)
{
    // Command 0x18 opens each interval with its zero-based number. The workout type, 0x01, is sent
    // once, right after the first of these, and 0x13 once at the end. Intervals get no split
    // command. The first rest is 00 3C = 60 s and the last is 00 00.
    expectRequests(piece(WorkUnit::metres, 500, 2, 60), {
                                                            {"F1 76 03 18 01 00 6C F2", 0x18},
                                                            {"F1 76 03 01 01 08 7D F2", 0x01},
                                                            {"F1 76 03 17 01 01 62 F2", 0x17},
                                                            {"F1 76 07 03 05 80 00 00 01 F4 02 F2", 0x03},
                                                            {"F1 76 04 04 02 00 3C 48 F2", 0x04},
                                                            {"F1 76 03 14 01 01 61 F2", 0x14},
                                                            {"F1 76 03 18 01 01 6D F2", 0x18},
                                                            {"F1 76 03 17 01 01 62 F2", 0x17},
                                                            {"F1 76 07 03 05 80 00 00 01 F4 02 F2", 0x03},
                                                            {"F1 76 04 04 02 00 00 74 F2", 0x04},
                                                            {"F1 76 03 14 01 01 61 F2", 0x14},
                                                            {"F1 76 04 13 02 01 01 63 F2", 0x13},
                                                        });
}

TEST(PMWorkoutCommands, SendsShortPiecesAsOneSplit)
{
    struct Case
    {
        const char *name;
        Workout workout;
        Bytes splitContent;
    };
    // The split is the smaller of the whole amount and a cap of 500 m or 300 s. At 500 m both are
    // equal, and at 501 m the cap takes over.
    const Case cases[] = {
        {"120 s piece: split of 12,000 hundredths", piece(WorkUnit::seconds, 120),
         hexVector("05 05 00 00 00 2E E0")},
        {"300 m piece: split of 300 m", piece(WorkUnit::metres, 300), hexVector("05 05 80 00 00 01 2C")},
        {"500 m piece: split of 500 m", piece(WorkUnit::metres, 500), hexVector("05 05 80 00 00 01 F4")},
        {"501 m piece: split capped at 500 m", piece(WorkUnit::metres, 501), hexVector("05 05 80 00 00 01 F4")},
        {"301 s piece: split capped at 300 s", piece(WorkUnit::seconds, 301), hexVector("05 05 00 00 00 75 30")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto requests = PMProtocol::workoutRequests(c.workout);
        ASSERT_EQ(requests.size(), 5u);
        // Index 2 is the split, after the type and the duration.
        EXPECT_EQ(requests[2].data, PMProtocol::frame(c.splitContent));
    }
}

TEST(PMWorkoutCommands, SendsIntervalRestInSecondsWhateverTheUnit)
{
    // 3 × 120 s with 90 s rest: rest 00 5A twice, then 00 00.
    const auto requests = PMProtocol::workoutRequests(piece(WorkUnit::seconds, 120, 3, 90));
    // Three repetitions give 5 × 3 + 2 = 17 requests.
    ASSERT_EQ(requests.size(), 17u);
    std::vector<QByteArray> rests;
    for (const auto &r : requests) {
        // Picks the rests out by identifier, so this check does not depend on their positions.
        if (r.commandIds == Bytes{0x04})
            rests.push_back(r.data);
    }
    const std::uint8_t ninety[] = {0x00, 0x5A};
    const std::uint8_t none[] = {0x00, 0x00};
    ASSERT_EQ(rests.size(), 3u);
    EXPECT_EQ(rests[0], PMProtocol::frame(PMProtocol::command(0x04, ninety)));
    EXPECT_EQ(rests[1], PMProtocol::frame(PMProtocol::command(0x04, ninety)));
    EXPECT_EQ(rests[2], PMProtocol::frame(PMProtocol::command(0x04, none)));
    // Time intervals: interval type 0x00, duration in hundredths (12,000 = 00 00 2E E0).
    EXPECT_EQ(requests[2].data, PMProtocol::frame(hexVector("17 01 00")));
    EXPECT_EQ(requests[3].data, PMProtocol::frame(hexVector("03 05 00 00 00 2E E0")));

    // Distance intervals send their rest in seconds as well: 3,600 s = 0E 10.
    const auto distance = PMProtocol::workoutRequests(piece(WorkUnit::metres, 1000, 2, 3600));
    ASSERT_EQ(distance.size(), 12u);
    // Index 4 is the first interval's rest, after 0x18, 0x01, 0x17 and 0x03.
    EXPECT_EQ(distance[4].data, PMProtocol::frame(hexVector("04 02 0E 10")));
}

TEST(PMWorkoutCommands, CountsFivePerRepetitionPlusTwo)
{
    // Starts at 2 because a single repetition is programmed as a plain piece of five requests,
    // which the formula does not describe.
    for (std::int64_t reps = 2; reps <= 20; ++reps) {
        SCOPED_TRACE(reps);
        const auto requests = PMProtocol::workoutRequests(piece(WorkUnit::metres, 250, reps, 30));
        ASSERT_EQ(requests.size(), std::size_t(5 * reps + 2));
        // Interval counts are zero-based and each opens its interval's five requests.
        EXPECT_EQ(requests[std::size_t(5 * (reps - 1) + 1)].data,
                  PMProtocol::frame(PMProtocol::command(0x18, Bytes{std::uint8_t(reps - 1)})));
        EXPECT_EQ(requests.back().commandIds, Bytes{0x13});
    }
}

TEST(PMWorkoutCommands, RefusesWorkoutsThatAreNotValid)
{
    struct Case
    {
        const char *name;
        Workout workout;
    };
    // A valid 2,000 m piece in every other respect, so the time limit of 0 is what makes it
    // refused.
    Workout limited = piece(WorkUnit::metres, 2000);
    limited.timeLimitSeconds = 0;
    // The number cases step just outside the range. The neighbours 20 repetitions, 3,600 s rest,
    // 100,000 m and 86,400 s are accepted in other tests here.
    const Case cases[] = {
        {"21 repetitions", piece(WorkUnit::metres, 500, 21)},
        {"rest of 3,601 s", piece(WorkUnit::metres, 500, 2, 3601)},
        {"amount 0", piece(WorkUnit::metres, 0)},
        {"100,001 m", piece(WorkUnit::metres, 100'001)},
        {"86,401 s", piece(WorkUnit::seconds, 86'401)},
        {"time limit 0", limited},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(PMProtocol::workoutRequests(c.workout).empty());
    }
}

TEST(PMWorkoutCommands, ProgramsTheLongestValidPieces)
{
    // 86,400 s = 8,640,000 hundredths = 00 83 D6 00; 100,000 m = 00 01 86 A0.
    const auto time = PMProtocol::workoutRequests(piece(WorkUnit::seconds, 86'400));
    ASSERT_EQ(time.size(), 5u);
    // Index 1 is the duration. Hundredths make the longest time need three of the four amount
    // bytes.
    EXPECT_EQ(time[1].data, PMProtocol::frame(hexVector("03 05 00 00 83 D6 00")));
    const auto distance = PMProtocol::workoutRequests(piece(WorkUnit::metres, 100'000));
    ASSERT_EQ(distance.size(), 5u);
    EXPECT_EQ(distance[1].data, PMProtocol::frame(hexVector("03 05 80 00 01 86 A0")));
}

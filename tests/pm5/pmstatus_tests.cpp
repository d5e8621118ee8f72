/*
 * Checks the three parsers that turn a monitor's raw values into readings. status() and
 * additional() take the previous reading and return a copy with the fields they carry replaced, so
 * a full reading builds up from both kinds of value. summary() stands apart and returns a result
 * of its own. Numbers are little-endian at fixed offsets, and a value that is too short yields no
 * reading at all.
 */
#include "hexbytes.h"
#include "model/metrics.h"
#include "pm5/pmprotocol.h"

#include <gtest/gtest.h>

namespace {

// The time of receipt is passed in, so the stamps can be compared exactly.
constexpr double kNow = 760'000'000.0;
// Elapsed time is at bytes 0 to 2 in hundredths: 0x0004D2 = 1234, so 12.34 s. Distance is at 3 to
// 5 in tenths: 0x0011D7 = 4567, so 456.7 m. The workout's duration is at 14 to 16, and byte 17
// says how to read it: 0x80 for metres, 0x00 for time.
const char *const kGeneral = "D2 04 00 D7 11 00 03 01 01 00 00 00 00 00 D0 07 00 80 00";

// A reading whose every field differs from a new one, to see which fields a parser keeps.
Metrics busyReading()
{
    Metrics m;
    m.distance = 111;
    m.elapsed = 222;
    m.pace = 123.4;
    m.strokeRate = 31;
    m.heartRate = 150;
    m.workoutType = 9;
    m.workoutState = 9;
    m.intervalType = 9;
    m.workoutDuration = 9;
    m.durationType = 9;
    m.updatedAt = 5.0;
    m.summary = MonitorSummary{.metres = 1, .seconds = 2, .rate = 3, .pace = 4, .receivedAt = 6};
    return m;
}

} // namespace

TEST(PMGeneralStatus, ParsesTheWorkedExample)
{
    const auto reading = PMProtocol::status(hexBytes(kGeneral), Metrics{}, kNow);
    ASSERT_TRUE(reading.has_value());
    EXPECT_DOUBLE_EQ(reading->elapsed, 12.34);
    EXPECT_DOUBLE_EQ(reading->distance, 456.7);
    EXPECT_EQ(reading->workoutType, 3);
    EXPECT_EQ(reading->intervalType, 1);
    EXPECT_EQ(reading->workoutState, 1);
    EXPECT_DOUBLE_EQ(reading->workoutDuration, 2000);
    EXPECT_EQ(reading->durationType, 0x80);
    EXPECT_EQ(reading->updatedAt, kNow);
}

TEST(PMGeneralStatus, ReadsATimeDurationInHundredths)
{
    QByteArray value = hexBytes(kGeneral);
    // Overwrites the duration and its type byte together: 0x02BF20 = 180,000 hundredths = 1,800 s,
    // with type 00.
    value.replace(14, 4, hexBytes("20 BF 02 00"));
    const auto reading = PMProtocol::status(value, Metrics{}, kNow);
    ASSERT_TRUE(reading.has_value());
    EXPECT_DOUBLE_EQ(reading->workoutDuration, 1800);
    EXPECT_EQ(reading->durationType, 0);
}

TEST(PMGeneralStatus, NeedsNineteenBytes)
{
    const QByteArray value = hexBytes(kGeneral);
    EXPECT_FALSE(PMProtocol::status(value.left(18), Metrics{}, kNow).has_value());
    EXPECT_FALSE(PMProtocol::status(QByteArray(), Metrics{}, kNow).has_value());
    EXPECT_TRUE(PMProtocol::status(value.left(19), Metrics{}, kNow).has_value());
    // Longer values are read the same way; the extra bytes are not used.
    const auto longer = PMProtocol::status(QByteArray(value).append(40, char(0xFF)), Metrics{}, kNow);
    ASSERT_TRUE(longer.has_value());
    EXPECT_DOUBLE_EQ(longer->distance, 456.7);
}

TEST(PMGeneralStatus, KeepsTheFieldsItDoesNotCarry)
{
    // The earlier values differ from those of a new reading, so a parser that started from an
    // empty Metrics would fail here.
    const Metrics before = busyReading();
    const auto reading = PMProtocol::status(hexBytes(kGeneral), before, kNow);
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(reading->pace, before.pace);
    EXPECT_EQ(reading->strokeRate, before.strokeRate);
    EXPECT_EQ(reading->heartRate, before.heartRate);
    EXPECT_EQ(reading->summary, before.summary);
}

TEST(PMAdditionalStatus, ReadsRateHeartRateAndPace)
{
    // Rate 28, heart 0x96 = 150, pace 0x2EE0 = 12000 hundredths = 120.00 s per 500 m.
    const QByteArray value = hexBytes("00 00 00 00 00 1C 96 E0 2E 00 00 00 00 00 00 00 00");
    const Metrics before = busyReading();
    const auto reading = PMProtocol::additional(value, before);
    ASSERT_TRUE(reading.has_value());
    EXPECT_EQ(reading->strokeRate, 28);
    EXPECT_EQ(reading->heartRate, 150);
    EXPECT_DOUBLE_EQ(reading->pace, 120.0);
    EXPECT_EQ(reading->distance, before.distance);
    EXPECT_EQ(reading->elapsed, before.elapsed);
    // additional() is given no time, so the stamp of the last general status stays in place.
    EXPECT_EQ(reading->updatedAt, before.updatedAt);
    EXPECT_EQ(reading->summary, before.summary);
    EXPECT_EQ(reading->workoutState, before.workoutState);
}

TEST(PMAdditionalStatus, TreatsZeroAnd255AsNoHeartRate)
{
    struct Case
    {
        const char *name;
        std::uint8_t byte;
        std::optional<int> heartRate;
    };
    const Case cases[] = {
        {"zero", 0, std::nullopt},
        {"255", 255, std::nullopt},
        {"254", 254, 254},
        {"one", 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Seventeen bytes is the shortest value that parses, and the heart rate sits at byte 6.
        QByteArray value(17, '\0');
        value[6] = char(c.byte);
        // The earlier reading holds 150, so an empty result proves that the old heart rate is
        // cleared, not carried over.
        const auto reading = PMProtocol::additional(value, busyReading());
        ASSERT_TRUE(reading.has_value());
        EXPECT_EQ(reading->heartRate, c.heartRate);
    }
}

TEST(PMAdditionalStatus, NeedsSeventeenBytes)
{
    EXPECT_FALSE(PMProtocol::additional(QByteArray(16, '\0'), Metrics{}).has_value());
    EXPECT_TRUE(PMProtocol::additional(QByteArray(17, '\0'), Metrics{}).has_value());
}

TEST(PMWorkoutSummary, ReadsTimeDistanceRateAndPaceInTenths)
{
    // Seconds 0x0304F2 = 197874 hundredths; metres 0x004E20 = 20000 tenths; rate 30;
    // pace 0x04B0 = 1200 tenths = 120.0 s per 500 m.
    const QByteArray value =
        hexBytes("00 00 00 00 F2 04 03 20 4E 00 1E 00 00 00 00 00 00 00 B0 04");
    const auto result = PMProtocol::summary(value, kNow);
    ASSERT_TRUE(result.has_value());
    EXPECT_DOUBLE_EQ(result->seconds, 1978.74);
    EXPECT_DOUBLE_EQ(result->metres, 2000.0);
    EXPECT_EQ(result->rate, 30);
    EXPECT_DOUBLE_EQ(result->pace, 120.0);
    EXPECT_EQ(result->receivedAt, kNow);
}

TEST(PMWorkoutSummary, NeedsTwentyBytes)
{
    // With nineteen bytes the high byte of the pace would be missing.
    EXPECT_FALSE(PMProtocol::summary(QByteArray(19, '\0'), kNow).has_value());
    EXPECT_TRUE(PMProtocol::summary(QByteArray(20, '\0'), kNow).has_value());
}

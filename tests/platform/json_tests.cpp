/*
 * Pins down the JSON writer and reader from both sides: the exact text that is written, the values
 * and error sentences that are read, and that reading undoes writing. Small record types with
 * toJson and fromJson serve as sample documents, reached through encode() and decode(). The number
 * tests take std::to_chars and std::from_chars as the measure, largely over seeded random values,
 * so that a fast path cannot change a digit or a bit unseen. The last part reads the same
 * documents through the reader's own index and through simdjson's DOM and wants equal values and
 * equal errors.
 */
#include "platform/json.h"
#include "support/jsontree.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace Qt::StringLiterals;

namespace {

enum class Stroke { free, back, butterfly };

} // namespace

// A specialisation must be declared in a scope that encloses namespace json, and before Row first
// uses it, so the unnamed namespace is closed before this and opened again after it. The table
// serves both directions: Stroke::back is written as "back", and a text that is not in the table
// is refused. Matching minds the case, so "Free" is unknown.
template<>
struct json::EnumTexts<Stroke>
{
    static constexpr std::pair<Stroke, std::string_view> items[] = {
        {Stroke::free, "free"}, {Stroke::back, "back"}, {Stroke::butterfly, "butterfly"}};
};

namespace {

// Both members are required, and they are written in the order seconds, metres, which the compact
// texts below rely on. The defaulted comparison uses == on doubles, under which -0.0 equals 0.0.
struct Point
{
    double seconds = 0;
    double metres = 0;

    void toJson(json::Writer &w) const
    {
        w.beginObject();
        w.field("seconds", seconds);
        w.field("metres", metres);
        w.endObject();
    }
    static Point fromJson(const json::Value &v)
    {
        const auto o = v.toObject();
        return {.seconds = o.required<double>("seconds"), .metres = o.required<double>("metres")};
    }
    friend bool operator==(const Point &, const Point &) = default;
};

// Brings the kinds of field together in one type: text, UUID, integer, enum, optionals and an
// array of objects. The members are written in the order of their declaration, and the expected
// compact texts depend on that order.
struct Row
{
    QString name;
    QUuid id;
    int metres = 0;
    Stroke stroke = Stroke::free;
    std::optional<double> pace;          // absent: not yet known
    std::optional<Stroke> previousStroke; // absent: first race
    std::vector<Point> trace;

    void toJson(json::Writer &w) const
    {
        w.beginObject();
        w.field("name", name);
        w.field("id", id);
        w.field("metres", metres);
        w.field("stroke", stroke);
        // An optional without a value is left out together with its key. Only where there is no
        // key to leave out, as at the root, is it written as null.
        w.field("pace", pace);
        w.field("previousStroke", previousStroke);
        w.field("trace", trace);
        w.endObject();
    }
    static Row fromJson(const json::Value &v)
    {
        const auto o = v.toObject();
        Row r;
        r.name = o.required<QString>("name");
        r.id = o.required<QUuid>("id");
        r.metres = o.required<int>("metres");
        r.stroke = o.required<Stroke>("stroke");
        r.pace = o.optional<double>("pace");
        r.previousStroke = o.optional<Stroke>("previousStroke");
        // Unlike the required members above, the trace may be missing or null; r.trace then stays
        // the empty vector it was made as.
        o.readIfPresent("trace", r.trace);
        return r;
    }
    friend bool operator==(const Row &, const Row &) = default;
};

// The root of the nested documents. title and rows are required and startedAt may be absent, so
// the smallest document that reads is one like {"title":"T","rows":[]}.
struct Race
{
    QString title;
    std::vector<Row> rows;
    std::optional<qint64> startedAt;

    void toJson(json::Writer &w) const
    {
        w.beginObject();
        w.field("title", title);
        w.field("rows", rows);
        w.field("startedAt", startedAt);
        w.endObject();
    }
    static Race fromJson(const json::Value &v)
    {
        const auto o = v.toObject();
        // Braced initialisers are evaluated from left to right, so when several members are wrong
        // the error is about the first of them in this order, title before rows before startedAt.
        return {.title = o.required<QString>("title"),
                .rows = o.required<std::vector<Row>>("rows"),
                .startedAt = o.optional<qint64>("startedAt")};
    }
    friend bool operator==(const Race &, const Race &) = default;
};

// The same id that the documents below spell out as text, so a decoded value can be compared with
// it.
const QUuid kId = QUuid::fromString(u"6BA7B810-9DAD-11D1-80B4-00C04FD430C8"_s);

// pace and previousStroke stay absent so that tests can show what happens without them. 1.5 and
// 6.25 are exact in binary, which keeps their texts short.
Row sampleRow()
{
    Row row;
    row.name = u"Åsa"_s;
    row.id = kId;
    row.metres = 2000;
    row.stroke = Stroke::back;
    row.trace = {{1.5, 6.25}};
    return row;
}

// Takes the bytes up to the first NUL. A document with a NUL inside therefore has to be built as a
// QByteArray with a given length instead.
QByteArray text(const char *s)
{
    return QByteArray(s);
}

// Encodes in the default style and expects that to work. On a failure it reports the error and
// returns an empty array, so that the caller's comparison fails as well and no missing value is
// read.
template<class T>
QByteArray compact(const T &value)
{
    auto r = json::encode(value);
    EXPECT_TRUE(r.ok()) << r.error().toStdString();
    return r.ok() ? r.value() : QByteArray();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Writing

TEST(JsonWriting, UsesFieldNamesAsKeysAndLeavesAbsentOptionalsOut)
{
    EXPECT_EQ(compact(sampleRow()),
              text(R"({"name":"Åsa","id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","metres":2000,)"
                   R"("stroke":"back","trace":[{"seconds":1.5,"metres":6.25}]})"));
}

TEST(JsonWriting, WritesPresentOptionals)
{
    Row row = sampleRow();
    row.pace = 105.5;
    row.previousStroke = Stroke::butterfly;
    // An empty vector is still written, as [], unlike an optional without a value.
    row.trace.clear();
    EXPECT_EQ(compact(row),
              text(R"({"name":"Åsa","id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","metres":2000,)"
                   R"("stroke":"back","pace":105.5,"previousStroke":"butterfly","trace":[]})"));
}

TEST(JsonWriting, WritesUuidsAsThirtySixUpperCaseCharacters)
{
    // Neither the braces nor the lower case of this input may come through, whether the UUID is a
    // value or the key of a map, where it goes through the key's path instead.
    const QUuid lower = QUuid::fromString(u"{0f8fad5b-d9cb-469f-a165-70867728950e}"_s);
    EXPECT_EQ(compact(lower), text(R"("0F8FAD5B-D9CB-469F-A165-70867728950E")"));
    EXPECT_EQ(compact(std::map<QUuid, int>{{lower, 1}}), text(R"({"0F8FAD5B-D9CB-469F-A165-70867728950E":1})"));
    EXPECT_EQ(compact(QMap<QUuid, int>{{lower, 2}}), text(R"({"0F8FAD5B-D9CB-469F-A165-70867728950E":2})"));
}

TEST(JsonWriting, RefusesNonFiniteNumbers)
{
    const struct
    {
        const char *name;
        double value;
    } cases[] = {
        {"NaN", std::numeric_limits<double>::quiet_NaN()},
        {"plus infinity", std::numeric_limits<double>::infinity()},
        {"minus infinity", -std::numeric_limits<double>::infinity()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // With the writer used directly, an error does not forbid the calls that follow: metres
        // and endObject() still come after the bad number. The first error is kept, and take()
        // then gives nothing rather than half a document.
        json::Writer w;
        w.beginObject();
        w.field("seconds", c.value);
        w.field("metres", 1.0);
        w.endObject();
        EXPECT_FALSE(w.ok());
        EXPECT_EQ(w.error(), u"A number that is not finite cannot be written for \u201Cseconds\u201D."_s);
        EXPECT_TRUE(w.take().isEmpty());

        // An item of an array has no key, so here the sentence ends without naming one.
        const auto item = json::encode(std::vector<double>{1, c.value});
        EXPECT_EQ(item.error(), u"A number that is not finite cannot be written."_s);

        const auto encoded = json::encode(Point{.seconds = 1, .metres = c.value});
        EXPECT_FALSE(encoded.ok());
        EXPECT_FALSE(encoded.error().isEmpty());

        // The sorted style has to reorder members before it can give its text, so it is checked
        // apart: the sentence must still name the key the bad number was written under.
        const auto sorted = json::encode(Point{.seconds = c.value, .metres = 0}, json::Writer::Style::SortedPretty);
        EXPECT_EQ(sorted.error(), u"A number that is not finite cannot be written for \u201Cseconds\u201D."_s);
        const auto sortedItem = json::encode(std::vector<double>{c.value}, json::Writer::Style::SortedPretty);
        EXPECT_EQ(sortedItem.error(), u"A number that is not finite cannot be written."_s);
    }
}

TEST(JsonWriting, WritesShortestRoundTripNumbers)
{
    // Whole numbers come as plain digits, other values in the shortest text that reads back to the
    // same double, and exponents with a sign and at least two digits. 77779777777777777771.5 loses
    // its half as soon as it becomes a double, since doubles of that size lie thousands apart, and
    // it is past the integers, so it takes the exponent form.
    const struct
    {
        const char *name;
        double value;
        const char *text;
    } cases[] = {
        {"one tenth", 0.1, "0.1"},
        {"small", 1e-7, "1e-07"},
        {"whole", 2000, "2000"},
        {"negative whole", -42, "-42"},
        {"zero", 0.0, "0"},
        {"negative zero", -0.0, "-0.0"},
        {"huge", 1e300, "1e+300"},
        {"sum with rounding", 0.1 + 0.2, "0.30000000000000004"},
        {"fraction", -2.5, "-2.5"},
        {"hundredths", 123.45, "123.45"},
        {"negative hundredths", -0.05, "-0.05"},
        {"thousandth", 0.001, "0.001"},
        {"ten thousandth", 1e-4, "1e-04"},
        {"many digits", 2.0 / 3.0, "0.6666666666666666"},
        {"largest double", std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "5e-324"},
        {"large whole", 123456789012345.0, "123456789012345"},
        {"whole past the integers", 77779777777777777771.5, "7.777977777777777e+19"},
        {"whole past the integers, negative", -1e20, "-1e+20"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compact(c.value), text(c.text));
        const auto back = json::decode<double>(text(c.text));
        ASSERT_TRUE(back.ok()) << back.error().toStdString();
        EXPECT_EQ(back.value(), c.value);
        // 0.0 and -0.0 are equal under ==, so the sign has to be compared on its own.
        EXPECT_EQ(std::signbit(back.value()), std::signbit(c.value));
    }
}

TEST(JsonWriting, WritesTheSameTextAsToCharsForFractions)
{
    // The writer has a faster path for values with few decimals; it must never change the text.
    std::mt19937_64 random(20010101);
    std::uniform_int_distribution<long long> digits(-9'999'999'999LL, 9'999'999'999LL);
    std::uniform_int_distribution<std::uint64_t> bits;
    const double scales[] = {1, 10, 100, 1000, 10000, 1e6, 1e12, 1e15};
    for (int i = 0; i < 200'000; ++i) {
        double value = 0;
        // One value in four is made from 64 random bits, which can give any exponent. NaN and the
        // infinities are passed over, because the writer refuses them.
        if (i % 4 == 3) {
            const std::uint64_t b = bits(random);
            std::memcpy(&value, &b, sizeof value);
            if (!std::isfinite(value))
                continue;
        } else {
            // An integer of at most ten digits over a power of ten gives a value with few
            // decimals, as 12345 / 100 gives 123.45. The shift by up to 39 bits varies how many
            // digits there are.
            value = double(digits(random) >> (i % 40)) / scales[i % std::size(scales)];
        }
        // Whole values from 1e15 up to 2^63 are still compared, since there the writer's text is
        // the one of to_chars.
        if (value == std::trunc(value) && (std::fabs(value) < 1e15 || std::fabs(value) >= 0x1p63))
            continue; // whole numbers are written as integers, or past 2^63 in exponent form
        // The longest text is one like -2.2250738585072014e-308 with 24 characters, so 32 are
        // enough. to_chars writes no closing NUL, which is why the length below comes from the end
        // pointer.
        char expected[32];
        const auto end = std::to_chars(expected, expected + sizeof expected, value).ptr;
        const QByteArray out = compact(value);
        ASSERT_EQ(out, QByteArray(expected, end - expected)) << "for " << out.toStdString();
    }
}

// std::to_chars's shortest text, except where the writer differs on purpose: whole numbers
// below 1e15 in full (2000, not 2e+03) and a negative zero that keeps its sign when read.
QByteArray expectedText(double value)
{
    char buf[32];
    char *end = nullptr;
    // This has to come first: -0.0 is whole and below 1e15, so the next branch would cast it to
    // the integer 0 and lose its sign.
    if (value == 0 && std::signbit(value))
        return QByteArrayLiteral("-0.0");
    // The cast is exact for every whole double below 1e15. 999999999999999 still takes this branch
    // and is written in full, while 1e15 itself goes to the last one and becomes 1e+15.
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        end = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value)).ptr;
    else
        end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return QByteArray(buf, end - buf);
}

// Moves by whole doubles and not by a fixed amount. Only one of the two loops runs, chosen by the
// sign of steps, and zero gives the value back unchanged. nextUp(1.0, -1) is the largest double
// below one.
double nextUp(double value, int steps)
{
    for (int i = 0; i < steps; ++i)
        value = std::nextafter(value, std::numeric_limits<double>::infinity());
    for (int i = 0; i > steps; --i)
        value = std::nextafter(value, -std::numeric_limits<double>::infinity());
    return value;
}

TEST(JsonWriting, WritesTheSameTextAsToCharsForTrickyValues)
{
    // Values where shortest-digit methods tend to go wrong. At 2^50 doubles lie 0.25 apart, so
    // 1125899906842624.25 is equally far from the texts ending in .2 and in .3, and both would
    // read back to it; the writer has to choose the one to_chars chooses. At 2^49 the step is
    // 0.125, which gives the case in eighths.
    const struct
    {
        const char *name;
        double value;
    } cases[] = {
        {"zero", 0.0},
        {"negative zero", -0.0},
        {"one", 1.0},
        {"just above one", nextUp(1.0, 1)},
        {"just below one", nextUp(1.0, -1)},
        {"one tenth", 0.1},
        {"three tenths by sum", 0.1 + 0.2},
        {"thousandths", 123.456},
        {"negative thousandths", -123.456},
        {"hundredths one step up", nextUp(12.34, 1)},
        {"hundredths one step down", nextUp(12.34, -1)},
        {"tenths of a metre summed", 0.1 * 3 + 1999.0},
        {"a clock step", 786'000'123.457 - 786'000'000.0},
        {"seventeen digits", 1.2345678901234567},
        {"ten millionth", 1e-7},
        {"1e21", 1e21},
        {"1e15", 1e15},
        {"just below 1e15", 999'999'999'999'999.0},
        {"1e15 and a half", 1e15 + 0.5},
        {"2^52 + 0.5", 0x1p52 - 0.5},
        {"2^53 - 1", 0x1p53 - 1},
        {"2^53", 0x1p53},
        {"2^53 + 2", 0x1p53 + 2},
        {"negative 2^53 - 1", -(0x1p53 - 1)},
        {"tie between two shortest", 1125899906842624.25},
        {"tie between two shortest, odd", 1125899906842624.75},
        {"eighths past 2^49", 562949953421312.125},
        {"power of two fraction", 0x1p-20},
        {"power of two", 0x1p40},
        {"largest subnormal", nextUp(std::numeric_limits<double>::min(), -1)},
        {"smallest subnormal", std::numeric_limits<double>::denorm_min()},
        {"negative subnormal", -3 * std::numeric_limits<double>::denorm_min()},
        {"smallest normal", std::numeric_limits<double>::min()},
        {"largest double", std::numeric_limits<double>::max()},
        {"negative many digits", -2.0 / 3.0 * 1000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compact(c.value), expectedText(c.value));
    }
}

TEST(JsonWriting, WritesTheSameTextAsToCharsForMeasuredValues)
{
    // Race times are sums of clock steps and distances sums of tenths: mostly 13 to 17 digits
    // between 1 and 2^53, which take the writer's exact path. Also every double a few steps
    // around values of one to three decimals, and random ones of every binary exponent there.
    std::mt19937_64 random(19700101);
    std::uniform_int_distribution<std::uint64_t> bits;
    double clock = 0;
    double metres = 0;
    for (int i = 0; i < 100'000; ++i) {
        // The large terms cancel and leave about 0.016, but each was first rounded to the spacing
        // of doubles near 786 million, about 1.2e-7. The step keeps that rounding, just as the
        // difference of two clock readings does, and the sum collects it.
        clock += 786'000'000.0 + 0.016 * i - (786'000'000.0 + 0.016 * (i - 1));
        // Adds between 0 and 3.9 in steps of a tenth. A tenth has no exact double, so the rounding
        // builds up in the sum and its shortest text grows long.
        metres += 0.1 * double(bits(random) % 40);
        // A whole number below 100,000,000 over 10, 100 or 1000, so one to three decimals:
        // 12345678 / 100 is 123456.78.
        const double scaled = double(bits(random) % 100'000'000) / (i % 3 == 0 ? 10 : i % 3 == 1 ? 100 : 1000);
        // The shift leaves 53 random bits, which a double holds exactly. Scaling by a power of two
        // from 2^0 down to 2^-52 then only moves the binary point, with no rounding.
        const double anyExponent = std::ldexp(double(bits(random) >> 11), -int(bits(random) % 53));
        // i % 5 - 2 runs from -2 to 2, so the short decimals are tested themselves and up to two
        // doubles to either side, where a text of few digits would be wrong. The negated distance
        // covers the minus sign.
        for (const double value : {clock, -metres, nextUp(scaled, int(i % 5) - 2), anyExponent}) {
            const QByteArray out = compact(value);
            ASSERT_EQ(out, expectedText(value)) << "for " << out.toStdString();
        }
    }
}

TEST(JsonWriting, WritesTheSameTextAsToCharsAtEveryScale)
{
    // Short fractions are found by exact integer tests from 2^-11 to 2^43, longer ones from 1 to
    // 2^53, and digits are made eight at a time: at every binary scale there, random doubles,
    // the doubles nearest one to three decimals and their neighbours, on both sides of zero.
    std::mt19937_64 random(20240229);
    std::uniform_int_distribution<std::uint64_t> bits;
    // Goes three binary scales past each outer edge of the ranges above, so that values on both
    // sides of the places where the writer changes its method are compared.
    for (int exponent = -14; exponent <= 56; ++exponent) {
        for (int i = 0; i < 1500; ++i) {
            // One plus 52 random bits scaled by 2^-52 is an exact double from 1 up to but not
            // including 2; ldexp then moves it to the binary scale under test.
            const double anyMantissa = std::ldexp(1.0 + double(bits(random) >> 12) * 0x1p-52, exponent);
            const int decimals = 1 + i % 3;
            const double unit = std::pow(10.0, decimals);
            // Rounds to the wanted decimals: with two of them, 3.14159 becomes 314 / 100. Its
            // neighbours look almost the same but need far more digits, so a test for short
            // fractions that is too generous would show.
            const double nearestDecimal = std::round(anyMantissa * unit) / unit;
            const double sign = i % 2 == 0 ? 1.0 : -1.0;
            for (const double value : {anyMantissa, nearestDecimal, nextUp(nearestDecimal, 1), nextUp(nearestDecimal, -2)}) {
                const QByteArray out = compact(sign * value);
                ASSERT_EQ(out, expectedText(sign * value)) << "for " << out.toStdString();
            }
        }
    }
}

TEST(JsonWriting, WritesTheSameTextAsToCharsAroundDigitCountEdges)
{
    // Where a text's digits stop fitting one word of eight: whole parts, decimals and their sum.
    std::vector<double> values;
    // With the edge 1e8 and the offset 0.1 this gives 99999999.9 and 100000000.1, whose whole
    // parts have eight and nine digits. edge / 10 and edge / 100 do the same for shorter whole
    // parts, and the steps add the doubles just beside each value.
    for (const double edge : {1e7, 1e8, 1e9, 1e15, 1e16, 0x1p32, 0x1p43, 0x1p52, 0x1p53}) {
        for (const double offset : {0.1, 0.01, 0.001, 0.5, 0.25, 0.123, 1.0 / 3.0})
            for (const double value : {edge - offset, edge + offset, edge / 10 + offset, edge / 100 - offset})
                for (int step = -2; step <= 2; ++step)
                    values.push_back(nextUp(value, step));
    }
    // Places digits far behind the point: 12345 + 7 * 0.001 is 12345.007. The zeros between the
    // point and the 7 belong to a group of digits and must not be dropped when the group is
    // written.
    for (int decimals = 1; decimals <= 17; ++decimals) {
        const double unit = std::pow(10.0, -decimals);
        for (const double whole : {0.0, 1.0, 9.0, 99.0, 12'345.0, 99'999'999.0, 100'000'000.0})
            for (const double digits : {1.0, 7.0, 12'345'678.0, 99'999'999.0})
                values.push_back(whole + digits * unit);
    }
    for (const double value : values) {
        const QByteArray out = compact(value);
        ASSERT_EQ(out, expectedText(value)) << "for " << out.toStdString();
    }
}

TEST(JsonWriting, WritesIntegersExactly)
{
    // As a double this would become 9223372036854775808, so the exact last digit shows that
    // integers are not written by way of doubles.
    EXPECT_EQ(compact(std::numeric_limits<std::int64_t>::max()), text("9223372036854775807"));
    EXPECT_EQ(compact(std::numeric_limits<std::int64_t>::min()), text("-9223372036854775808"));
    // bool is an integer type in C++, so it has to be kept apart or it would come out as 1.
    EXPECT_EQ(compact(true), text("true"));
    EXPECT_EQ(compact(std::optional<int>()), text("null"));
}

TEST(JsonWriting, CompactOutputHasNoWhitespace)
{
    Race race{.title = u"Heat 1"_s, .rows = {sampleRow(), sampleRow()}, .startedAt = 12};
    race.rows[1].pace = 1;
    const QByteArray out = compact(race);
    // The only space is the one inside the title.
    EXPECT_EQ(out.count(' '), 1);
    EXPECT_FALSE(out.contains('\n'));
    EXPECT_FALSE(out.contains('\t'));
    EXPECT_TRUE(out.startsWith(R"({"title":"Heat 1","rows":[{"name")"));
}

TEST(JsonWriting, SortedPrettyOrdersKeysAtEveryLevel)
{
    // Keys go in out of order at three depths: zeta before alpha, y before b and d before c. Items
    // of an array must keep their order instead, so the 3 stays behind the object and [2, 1] is
    // not turned round. Empty containers stay on one line.
    json::Writer w(json::Writer::Style::SortedPretty);
    w.beginObject();
    w.field("zeta", 1);
    w.key("alpha");
    w.beginObject();
    w.field("y", true);
    w.field("b", u"text"_s);
    w.key("m");
    w.beginArray();
    w.beginObject();
    w.field("d", 1);
    w.field("c", 2);
    w.endObject();
    w.integer(3);
    w.beginArray();
    w.endArray();
    w.beginObject();
    w.endObject();
    w.endArray();
    w.endObject();
    w.field("mid", std::vector<int>{2, 1});
    w.endObject();
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.take(), text(R"({
  "alpha" : {
    "b" : "text",
    "m" : [
      {
        "c" : 2,
        "d" : 1
      },
      3,
      [],
      {}
    ],
    "y" : true
  },
  "mid" : [
    2,
    1
  ],
  "zeta" : 1
})"));
}

TEST(JsonWriting, SortedPrettyOrdersKeysByTheirTextNotTheirEscapes)
{
    // A key's quote, a space and a backslash escape must not move it out of code-point order.
    json::Writer w(json::Writer::Style::SortedPretty);
    w.beginObject();
    // If the closing quote took part in the comparison, "ab " would come before "ab", since a
    // space is 0x20 and the quote 0x22, and "a!" would come before "a" because the exclamation
    // mark is 0x21. By the keys' own text the shorter key is first in both pairs.
    w.field("ab ", 1);
    w.field("ab", 2);
    w.field("a\"", 3);
    w.field("a!", 4);
    w.field("a\\", 5);
    w.field("a", 6);
    w.endObject();
    EXPECT_EQ(w.take(), text("{\n  \"a\" : 6,\n  \"a!\" : 4,\n  \"a\\\"\" : 3,\n  \"a\\\\\" : 5,\n"
                             "  \"ab\" : 2,\n  \"ab \" : 1\n}"));
}

TEST(JsonWriting, SortedPrettyRoundTripsTheSameValue)
{
    Race race{.title = u"Final"_s, .rows = {sampleRow()}, .startedAt = -5};
    race.rows[0].pace = 99.25;
    const auto out = json::encode(race, json::Writer::Style::SortedPretty);
    ASSERT_TRUE(out.ok());
    // rows sorts before startedAt and title, and id before the other members of a row. The text is
    // therefore in another order than the one fromJson asks in, and decoding it shows that members
    // are found by name and not by place.
    EXPECT_TRUE(out.value().startsWith("{\n  \"rows\" : [\n    {\n      \"id\" : "));
    const auto back = json::decode<Race>(out.value());
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_EQ(back.value(), race);
}

TEST(JsonWriting, LargeDocumentsRoundTrip)
{
    // Several MB: the writer's buffer grows many times and maps memory ahead of itself.
    std::vector<Point> points;
    // The small term gives metres many decimals, about 0.370000001 for i = 1, so long fractions
    // are mixed with the short ones of seconds.
    for (int i = 0; i < 150'000; ++i)
        points.push_back({i * 0.01, i * 0.37 + 1e-9 * i});
    json::Writer w;
    // A thousand bytes for a text of more than five million, so the buffer has to outgrow what was
    // reserved.
    w.reserve(1000);
    json::write(w, points);
    const QByteArray out = w.take();
    EXPECT_GT(out.size(), 5'000'000);
    const auto back = json::decode<std::vector<Point>>(out);
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_EQ(back.value(), points);
}

TEST(JsonWriting, CompactCommasAtEveryDepth)
{
    // The writer keeps no flag per open container: each that ends is a value of the one around it.
    json::Writer w;
    // A comma is due when a value came before in the same container, and not after an opening
    // bracket or a key. The sequence tries both after empty containers, after nested ones and
    // after several that end in a row.
    w.beginArray();
    w.beginArray();
    w.endArray();
    w.beginArray();
    w.beginObject();
    w.endObject();
    w.endArray();
    w.beginObject();
    w.key("a");
    w.beginArray();
    w.integer(1);
    w.beginArray();
    w.number(2.5);
    w.beginObject();
    w.endObject();
    w.endArray();
    w.null();
    w.endArray();
    w.key("b");
    w.beginObject();
    w.field("c", u"d"_s);
    w.endObject();
    w.field("e", false);
    w.endObject();
    // numberObject() and stringUtf8() are values like the others and take part in the same rule:
    // each must put the comma that separates it from what ended just before.
    w.numberObject({{"f", 1.0}});
    w.stringUtf8("g");
    w.endArray();
    EXPECT_EQ(w.take(), text(R"([[],[{}],{"a":[1,[2.5,{}],null],"b":{"c":"d"},"e":false},{"f":1},"g"])"));
}

// The reference for asNumberObject(): the same members, written by one field() call each. The 0
// before and the 1 after the object bring the commas around it into the comparison. The error is
// fetched before take(), which leaves the writer ready for a new document.
template<std::size_t N>
QByteArray fieldByField(json::Writer::Style style, const json::Writer::NumberField (&fields)[N], QString *error)
{
    json::Writer w(style);
    w.beginArray();
    w.integer(0);
    w.beginObject();
    for (const auto &f : fields)
        w.field(f.name, f.value);
    w.endObject();
    w.integer(1);
    w.endArray();
    *error = w.error();
    return w.take();
}

// Puts the same frame around a single numberObject() call, so that a difference from
// fieldByField() can only come from the way the object itself is written.
template<std::size_t N>
QByteArray asNumberObject(json::Writer::Style style, const json::Writer::NumberField (&fields)[N], QString *error)
{
    json::Writer w(style);
    w.beginArray();
    w.integer(0);
    w.numberObject(fields);
    w.integer(1);
    w.endArray();
    *error = w.error();
    return w.take();
}

TEST(JsonWriting, NumberObjectsWriteWhatTheirFieldsWouldWrite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string longKey(70, 'k');
    // 12.340000000000002 is close to 12.34 but needs all its digits, and -2000 is written without
    // a fraction. The two cases with NaN compare error sentences, one of them naming a key that
    // had to be escaped. In the sorted style metres must also come out before seconds.
    const struct
    {
        const char *name;
        json::Writer::NumberField fields[2];
    } cases[] = {
        {"trace point", {{"seconds", 123.45}, {"metres", 617.3}}},
        {"long and whole numbers", {{"seconds", 12.340000000000002}, {"metres", -2000}}},
        {"keys to escape", {{"a\"b", 1.5}, {"tab\there", 0.1}}},
        {"key too long to check at once", {{longKey, 1}, {"", 2}}},
        {"not finite", {{"seconds", 1}, {"metres", nan}}},
        {"not finite under a key to escape", {{"say \"go\"", nan}, {"metres", 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto style : {json::Writer::Style::Compact, json::Writer::Style::SortedPretty}) {
            QString expectedError;
            QString error;
            // The expected text is not spelled out but made by the writer member by member, so
            // this checks that the two ways agree; the texts themselves are pinned by the other
            // tests.
            const QByteArray expected = fieldByField(style, c.fields, &expectedError);
            EXPECT_EQ(asNumberObject(style, c.fields, &error), expected);
            EXPECT_EQ(error, expectedError);
        }
    }
    // One member and three.
    QString error;
    // The table holds objects of two members only, so other sizes are tried here. Their texts are
    // written out, which also shows that -0.0 keeps its sign and 1e300 its exponent inside a
    // number object.
    const json::Writer::NumberField one[] = {{"x", 0.5}};
    const json::Writer::NumberField three[] = {{"x", 0.5}, {"y", -0.0}, {"z", 1e300}};
    EXPECT_EQ(asNumberObject(json::Writer::Style::Compact, one, &error), text(R"([0,{"x":0.5},1])"));
    EXPECT_EQ(asNumberObject(json::Writer::Style::Compact, three, &error), text(R"([0,{"x":0.5,"y":-0.0,"z":1e+300},1])"));
}

TEST(JsonWriting, NamesTheKeyOfANonFiniteNumberWhateverItsText)
{
    // A key with nothing to escape is read back from the output; one with escapes is kept.
    const std::string longKey(70, 'k');
    const struct
    {
        const char *name;
        std::string before; // a member written first, "" for none
        std::string key;
        QString named;
    } cases[] = {
        {"plain", "", "seconds", u"seconds"_s},
        {"after another member", "metres", "seconds", u"seconds"_s},
        {"empty", "", "", QString()},
        {"escaped", "", "say \"go\"", u"say \"go\""_s},
        {"plain after an escaped one", "a\\b", "seconds", u"seconds"_s},
        {"escaped after a plain one", "metres", "tab\there", u"tab\there"_s},
        {"non-ASCII", "", "Lützow", u"Lützow"_s},
        {"too long to check at once", "", longKey, QString::fromStdString(longKey)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        json::Writer w;
        w.beginObject();
        // The earlier member leaves its own key in the output, or kept aside if it had escapes.
        // The sentence must name the key of the failing value and not that older one.
        if (!c.before.empty())
            w.field(c.before, 1.5);
        w.field(c.key, std::numeric_limits<double>::infinity());
        w.endObject();
        // An empty key gives the same sentence as no key at all, because empty quotation marks
        // would tell the reader nothing.
        EXPECT_EQ(w.error(), c.named.isEmpty() ? u"A number that is not finite cannot be written."_s
                                               : u"A number that is not finite cannot be written for \u201C"_s + c.named
                                                     + u"\u201D."_s);
    }
}

TEST(JsonWriting, WriterCanBeReusedAfterTake)
{
    for (auto style : {json::Writer::Style::Compact, json::Writer::Style::SortedPretty}) {
        json::Writer w(style);
        // What follows has to start as a new document: no comma after the 1, and none of the bytes
        // already taken.
        w.integer(1);
        EXPECT_EQ(w.take(), text("1"));
        w.beginArray();
        w.endArray();
        EXPECT_EQ(w.take(), text("[]"));
    }
}

TEST(JsonStrings, EscapeAndRoundTrip)
{
    const struct
    {
        const char *name;
        QString value;
        const char *text; // nullptr: only the round trip is checked
    } cases[] = {
        {"plain", u"Heat 1"_s, R"("Heat 1")"},
        {"empty", QString(), R"("")"},
        {"quotes", u"say \"go\""_s, R"("say \"go\"")"},
        {"backslash", u"C:\\rows\\"_s, R"("C:\\rows\\")"},
        {"newline, tab, return", u"a\nb\tc\rd"_s, R"("a\nb\tc\rd")"},
        {"backspace and form feed", u"\b\f"_s, R"("\b\f")"},
        {"other control characters", QString(QChar(0x01)) + QChar(0x1F) + QChar(0x00), R"("\u0001\u001f\u0000")"},
        {"non-ASCII", u"Ærø Lützow — Æsir"_s, "\"Ærø Lützow — Æsir\""},
        {"emoji", u"🚣‍♀️ 🏁"_s, "\"🚣‍♀️ 🏁\""},
        {"delete and slash", QString(QChar(0x7F)) + u"/"_s, nullptr},
        {"line separator", QString(QChar(0x2028)), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray out = compact(c.value);
        if (c.text) {
            EXPECT_EQ(out, QByteArray(c.text));
        }
        const auto back = json::decode<QString>(out);
        ASSERT_TRUE(back.ok()) << back.error().toStdString();
        EXPECT_EQ(back.value(), c.value);
    }
}

TEST(JsonStrings, KeysAreEscapedWhateverTheirLengthAndWherever)
{
    // Keys are checked for characters to escape several bytes at a time: every length up to
    // past the longest checked that way, with the character at every place, and non-ASCII.
    const struct
    {
        const char *name;
        char special;
        const char *escaped;
    } cases[] = {
        {"quote", '"', R"(\")"},
        {"backslash", '\\', R"(\\)"},
        {"newline", '\n', R"(\n)"},
        {"unit separator", '\x1F', R"(\u001f)"},
        {"nul", '\0', R"(\u0000)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The character at every place in each of 70 lengths makes 70 * 71 / 2 = 2485 keys per
        // case. That reaches every offset inside a group of bytes as well as the shorter rest that
        // is left after the last full group.
        for (std::size_t length = 1; length <= 70; ++length) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string name(length, 'k');
                // A std::string knows its own length, so the case with the NUL keeps the letters
                // after it; a C string would end there.
                name[at] = c.special;
                json::Writer w;
                w.beginObject();
                w.key(name);
                w.integer(1);
                w.endObject();
                const std::string expected = "{\"" + std::string(at, 'k') + c.escaped + std::string(length - at - 1, 'k') + "\":1}";
                ASSERT_EQ(w.take().toStdString(), expected) << "length " << length << ", at " << at;
            }
        }
    }
    json::Writer w;
    w.beginObject();
    // DEL and the bytes of the ü need no escape. A check that compared plain signed chars with
    // 0x20 would take those bytes for control characters, because they are negative there.
    w.key("Lützow \x7F/");
    w.integer(1);
    w.endObject();
    EXPECT_EQ(w.take(), QByteArray("{\"Lützow \x7F/\":1}"));
}

TEST(JsonStrings, ReadsEscapedUnicode)
{
    const auto r = json::decode<QString>(text(R"("\u00c5sa \ud83d\udea3 \/")"));
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.value(), u"Åsa 🚣 /"_s);
}

TEST(JsonStrings, LoneSurrogateStillWritesValidJson)
{
    // 0xD800 is only half of a pair and has no valid UTF-8 form. What takes its place is left
    // open; the letters around it must survive, and the reader has to accept the text.
    const QString broken = u"a"_s + QChar(0xD800) + u"b"_s;
    const QByteArray out = compact(broken);
    const auto back = json::decode<QString>(out);
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_TRUE(back.value().startsWith(u'a'));
    EXPECT_TRUE(back.value().endsWith(u'b'));
}

// ---------------------------------------------------------------------------------------------
// Reading

TEST(JsonReading, RoundTripsANestedDocument)
{
    Race race{.title = u"Heat \"2\""_s, .rows = {sampleRow(), sampleRow()}, .startedAt = {}};
    race.rows[1].pace = 0.1;
    race.rows[1].previousStroke = Stroke::free;
    // The comparison at the end does not tell -0.0 from 0.0, so here the point only has to read as
    // equal; the sign is watched by the number tests.
    race.rows[1].trace = {{0, 0}, {1e-7, 2000}, {-0.0, 1e300}};
    const auto back = json::decode<Race>(compact(race));
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_EQ(back.value(), race);
}

TEST(JsonReading, AbsentOptionalsReadAsAbsentWhenMissingOrNull)
{
    // The required members without braces, so that each case can append its own members, starting
    // with a comma, before the object is closed.
    const char *base = R"("name":"A","id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","metres":1,"stroke":"free")";
    const struct
    {
        const char *name;
        const char *members;
        std::optional<double> pace;
        std::optional<Stroke> previousStroke;
        std::size_t tracePoints;
    } cases[] = {
        {"missing", "", std::nullopt, std::nullopt, 0},
        {"null", R"(,"pace":null,"previousStroke":null,"trace":null)", std::nullopt, std::nullopt, 0},
        {"present", R"(,"pace":2,"previousStroke":"back","trace":[{"seconds":1,"metres":2}])", 2.0, Stroke::back, 1},
        {"unknown keys ignored", R"(,"colour":"red","extra":{"pace":3})", std::nullopt, std::nullopt, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The last case hides a pace inside "extra". It belongs to that object, so the row's own
        // pace has to stay absent.
        const auto r = json::decode<Row>(QByteArray("{") + base + c.members + "}");
        ASSERT_TRUE(r.ok()) << r.error().toStdString();
        EXPECT_EQ(r.value().pace, c.pace);
        EXPECT_EQ(r.value().previousStroke, c.previousStroke);
        EXPECT_EQ(r.value().trace.size(), c.tracePoints);
    }
}

TEST(JsonReading, ReadIfPresentKeepsTheTargetWhenMissingOrNull)
{
    const auto read = [](const char *doc) {
        return json::decodeWith(QByteArray(doc), [](const json::Value &v) {
            int laps = 7;
            // The two targets behave differently. laps is a plain int and keeps its 7 when the
            // member is missing or null. For an optional, absence is itself a value, so limit
            // loses its 3 and becomes empty.
            std::optional<int> limit = 3;
            v.toObject().readIfPresent("laps", laps);
            v.toObject().readIfPresent("limit", limit);
            return std::pair(laps, limit);
        });
    };
    EXPECT_EQ(read("{}").value(), std::pair(7, std::optional<int>()));
    EXPECT_EQ(read(R"({"laps":null,"limit":null})").value(), std::pair(7, std::optional<int>()));
    EXPECT_EQ(read(R"({"laps":2,"limit":9})").value(), std::pair(2, std::optional<int>(9)));
    // A number inside quotation marks is not converted, even when its text would fit.
    EXPECT_EQ(read(R"({"laps":"2"})").error(), u"laps: expected a whole number"_s);
}

TEST(JsonReading, FailingMemberFailsTheWholeDocumentNamingItsPath)
{
    // Each expected sentence is the path from the root and then the reason, with members joined by
    // dots and indexes counted from zero: rows[1].trace[1].seconds is the second point of the
    // second row. A required member that is null gets the same words as one that is missing. An
    // error at any depth refuses the whole document, also when it sits in an optional member.
    const struct
    {
        const char *name;
        const char *doc;
        const char *error;
    } cases[] = {
        {"missing required", R"({"rows":[]})", "title: is missing"},
        {"null required", R"({"title":null,"rows":[]})", "title: is missing"},
        {"wrong type string", R"({"title":5,"rows":[]})", "title: expected a string"},
        {"wrong type array", R"({"title":"T","rows":{}})", "rows: expected an array"},
        {"wrong type optional", R"({"title":"T","rows":[],"startedAt":"soon"})", "startedAt: expected a whole number"},
        {"row not an object", R"({"title":"T","rows":[1]})", "rows[0]: expected an object"},
        {"nested missing", R"({"title":"T","rows":[{"name":"A","id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","stroke":"free"}]})",
         "rows[0].metres: is missing"},
        {"deep wrong type",
         R"({"title":"T","rows":[{"name":"A","id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","metres":1,"stroke":"free"},)"
         R"({"name":"B","id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","metres":1,"stroke":"free",)"
         R"("trace":[{"seconds":1,"metres":1},{"seconds":true,"metres":1}]}]})",
         "rows[1].trace[1].seconds: expected a number"},
        {"unknown enum", R"({"title":"T","rows":[{"name":"A","id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","metres":1,"stroke":"crawl"}]})",
         "rows[0].stroke: unknown value \u201Ccrawl\u201D"},
        {"unknown enum in optional",
         R"({"title":"T","rows":[{"name":"A","id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","metres":1,"stroke":"free","previousStroke":"Free"}]})",
         "rows[0].previousStroke: unknown value \u201CFree\u201D"},
        {"enum not a string", R"({"title":"T","rows":[{"name":"A","id":"6BA7B810-9DAD-11D1-80B4-00C04FD430C8","metres":1,"stroke":0}]})",
         "rows[0].stroke: expected a string"},
        {"bad UUID", R"({"title":"T","rows":[{"name":"A","id":"{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}","metres":1,"stroke":"free"}]})",
         "rows[0].id: expected a UUID"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = json::decode<Race>(QByteArray(c.doc));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), QString::fromUtf8(c.error));
    }
}

TEST(JsonReading, IntegerFieldsRefuseFractionsAndNumbersOutOfRange)
{
    // The value counts and not its spelling: 2000.0 and 2e3 are whole and accepted, 2000.5 is not
    // rounded. 2147483647 is the largest int, and one more is refused rather than wrapped round.
    // The larger cases pass the ends of the 64-bit types too, where a reader might have changed to
    // doubles.
    const struct
    {
        const char *name;
        const char *doc;
        std::optional<int> value; // nullopt: refused
    } cases[] = {
        {"whole", "2000", 2000},
        {"whole written with a fraction", "2000.0", 2000},
        {"whole written with an exponent", "2e3", 2000},
        {"negative", "-15", -15},
        {"fraction", "2000.5", std::nullopt},
        {"tiny fraction", "1e-9", std::nullopt},
        {"int max", "2147483647", 2147483647},
        {"int min", "-2147483648", std::numeric_limits<int>::min()},
        {"above int", "2147483648", std::nullopt},
        {"below int", "-2147483649", std::nullopt},
        {"above int64", "9223372036854775808", std::nullopt},
        {"above uint64", "18446744073709551616", std::nullopt},
        {"huge fractionless", "1e19", std::nullopt},
        {"string", "\"12\"", std::nullopt},
        {"boolean", "true", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = json::decode<int>(QByteArray(c.doc));
        EXPECT_EQ(r.ok(), c.value.has_value()) << r.error().toStdString();
        // Both sides are checked because a mismatch has only been reported so far, and the loop
        // goes on with it.
        if (r.ok() && c.value) {
            EXPECT_EQ(r.value(), *c.value);
        }
        if (!r.ok()) {
            EXPECT_FALSE(r.error().isEmpty());
        }
    }
}

TEST(JsonReading, SixtyFourBitAndUnsignedRanges)
{
    EXPECT_EQ(json::decode<qint64>(text("9223372036854775807")).value(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(json::decode<qint64>(text("-9223372036854775808")).value(), std::numeric_limits<qint64>::min());
    EXPECT_FALSE(json::decode<qint64>(text("9223372036854775808")).ok());
    // One below the smallest 64-bit integer. Rounded to a double it would equal that smallest
    // value, so it has to be judged by its digits.
    EXPECT_FALSE(json::decode<qint64>(text("-9223372036854775809")).ok());
    EXPECT_EQ(json::decode<unsigned>(text("4294967295")).value(), 4294967295u);
    // Must not wrap round to 4294967295, the value accepted above.
    EXPECT_FALSE(json::decode<unsigned>(text("-1")).ok());
    EXPECT_FALSE(json::decode<unsigned>(text("4294967296")).ok());
    EXPECT_EQ(json::decode<std::uint8_t>(text("255")).value(), 255);
    EXPECT_EQ(json::decode<std::uint8_t>(text("256")).error(), u"number out of range"_s);
}

TEST(JsonReading, DoubleFieldsAcceptIntegers)
{
    EXPECT_EQ(json::decode<double>(text("2000")).value(), 2000.0);
    EXPECT_EQ(json::decode<double>(text("-7")).value(), -7.0);
    // This is 2^64 - 1, which no double can hold. Both sides round to 2^64, so the test wants the
    // nearest double and not a refusal.
    EXPECT_EQ(json::decode<double>(text("18446744073709551615")).value(), 18446744073709551615.0);
    EXPECT_EQ(json::decode<double>(text("\"1\"")).error(), u"expected a number"_s);
}

TEST(JsonReading, NumbersBeyondDoubleAreRefusedNotMadeInfinite)
{
    // The largest double is about 1.8e308. A careless conversion would give infinity, which the
    // writer could not write again.
    for (const char *doc : {"1e400", "-1e400", "[1e309]"}) {
        SCOPED_TRACE(doc);
        EXPECT_FALSE(json::decode<double>(QByteArray(doc)).ok());
    }
    // Here an array is what is asked for, so only the number can be the reason for the refusal;
    // the array in the list above would have been refused as a double anyway.
    EXPECT_FALSE(json::decode<std::vector<double>>(text("[1,1e400]")).ok());
}

TEST(JsonReading, UuidsAreReadStrictly)
{
    // Only the 36 characters of the 8-4-4-4-12 form are taken, with digits in either case. The
    // braces are refused although QUuid::fromString() accepts them. In "dash moved" the length is
    // right and the first dash comes one place early, so a check of the length alone would not do.
    const struct
    {
        const char *name;
        const char *doc;
        bool ok;
    } cases[] = {
        {"upper case", R"("6BA7B810-9DAD-11D1-80B4-00C04FD430C8")", true},
        {"lower case", R"("6ba7b810-9dad-11d1-80b4-00c04fd430c8")", true},
        {"mixed case", R"("6bA7b810-9DaD-11d1-80B4-00c04FD430c8")", true},
        {"braces", R"("{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}")", false},
        {"35 characters", R"("6BA7B810-9DAD-11D1-80B4-00C04FD430C")", false},
        {"37 characters", R"("6BA7B810-9DAD-11D1-80B4-00C04FD430C80")", false},
        {"no dashes", R"("6BA7B8109DAD11D180B400C04FD430C8")", false},
        {"dash moved", R"("6BA7B81-09DAD-11D1-80B4-00C04FD430C8")", false},
        {"not hexadecimal", R"("6BA7B810-9DAD-11D1-80B4-00C04FD430CG")", false},
        {"empty", R"("")", false},
        {"number", "12", false},
        {"null", "null", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = json::decode<QUuid>(QByteArray(c.doc));
        EXPECT_EQ(r.ok(), c.ok) << r.error().toStdString();
        if (c.ok) {
            EXPECT_EQ(r.value(), kId);
        } else {
            EXPECT_EQ(r.error(), u"expected a UUID"_s);
        }
    }
}

TEST(JsonReading, MapsKeyedByUuidOrText)
{
    // Keys are parsed into UUIDs and not compared as text, so the entry written in lower case is
    // found under kId.
    const auto byId = json::decode<QMap<QUuid, int>>(text(R"({"6ba7b810-9dad-11d1-80b4-00c04fd430c8":3})"));
    ASSERT_TRUE(byId.ok());
    EXPECT_EQ(byId.value().value(kId), 3);

    // A bad key is named in the error just as a member would be, and it fails the whole map
    // although the first entry is fine.
    const auto badKey = json::decode<std::map<QUuid, int>>(text(R"({"6BA7B810-9DAD-11D1-80B4-00C04FD430C8":1,"lane 2":2})"));
    EXPECT_EQ(badKey.error(), u"lane 2: expected a UUID"_s);

    // The path goes through the key of the map and then the index in its array. 2.5 is refused
    // because the items are ints.
    const auto badValue = json::decode<QHash<QString, std::vector<int>>>(text(R"({"a":[1],"b":[1,2.5]})"));
    EXPECT_EQ(badValue.error(), u"b[1]: expected a whole number"_s);

    const std::map<QString, Stroke> strokes{{u"Åsa"_s, Stroke::back}, {u"Bo"_s, Stroke::free}};
    const auto back = json::decode<std::map<QString, Stroke>>(compact(strokes));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value(), strokes);
}

TEST(JsonReading, ArraysNameTheFailingIndex)
{
    EXPECT_EQ(json::decode<std::vector<int>>(text("[1,2,\"x\"]")).error(), u"[2]: expected a whole number"_s);
    // null does not count as absent inside an array of numbers. It is an error at its own place,
    // the second item of the second array.
    EXPECT_EQ(json::decode<QList<QList<int>>>(text("[[1],[2,null]]")).error(), u"[1][1]: expected a whole number"_s);
    EXPECT_EQ(json::decode<std::vector<Point>>(text(R"([{"seconds":1,"metres":1},{"seconds":1}])")).error(),
              u"[1].metres: is missing"_s);
    // The repeated 3 is merged by the set and is no error.
    const auto set = json::decode<std::set<int>>(text("[3,1,3]"));
    ASSERT_TRUE(set.ok());
    EXPECT_EQ(set.value(), (std::set<int>{1, 3}));
}

TEST(JsonReading, ObjectAndArrayAccessors)
{
    const auto r = json::decodeWith(text(R"({"b":[10,20,30],"a":null,"c":{"x":1}})"), [](const json::Value &root) {
        const auto o = root.toObject();
        // A member that is null counts as missing here, although the key is in the document and
        // forEach() still visits it below.
        EXPECT_FALSE(o.contains("a"));
        EXPECT_TRUE(o.contains("b"));
        EXPECT_FALSE(o.contains("z"));
        const auto arr = o.find("b")->toArray();
        EXPECT_EQ(arr.size(), 3u);
        EXPECT_EQ(arr.at(2).toInt64(), 30);
        std::vector<std::string> keys;
        o.forEach([&](std::string_view key, const json::Value &) { keys.emplace_back(key); });
        // The keys come in the order of the document, neither sorted nor by lookup.
        EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c"}));
        EXPECT_TRUE(o.find("c")->isObject());
        (void)arr.at(3); // throws: index out of range
        // Not reached, because the line above leaves the lambda; it only gives the lambda its
        // result type.
        return 0;
    });
    // What is thrown inside the callback comes out of decodeWith() as an ordinary error result. An
    // index past the end has the same sentence as a number that does not fit.
    EXPECT_EQ(r.error(), u"number out of range"_s);
}

TEST(JsonReading, HostileInputGivesAnErrorNeverACrash)
{
    // Opens the given number of containers and closes them again; for objects the opening text
    // brings a key along. A reader that went one call deeper per level without a limit could run
    // out of stack at 10,000.
    const auto nested = [](int depth, const char *open, const char *close) {
        QByteArray doc;
        doc.reserve(depth * 8);
        for (int i = 0; i < depth; ++i)
            doc += open;
        for (int i = 0; i < depth; ++i)
            doc += close;
        return doc;
    };
    // A valid document to be damaged: the cases cut it short, repeat it or add to it. The NUL goes
    // in after ten bytes, right behind the quote that opens the title's value.
    const QByteArray valid = compact(Race{.title = u"T"_s, .rows = {sampleRow()}, .startedAt = {}});
    const struct
    {
        const char *name;
        QByteArray doc;
    } cases[] = {
        {"empty", QByteArray()},
        {"whitespace only", text(" \n\t ")},
        {"truncated object", valid.left(valid.size() - 1)},
        {"truncated in a string", valid.left(20)},
        {"truncated after a comma", text(R"({"title":"T",)")},
        {"truncated number", text(R"({"title":"T","rows":[],"startedAt":-)")},
        {"trailing garbage", valid + " x"},
        {"two documents", valid + valid},
        {"NUL in the middle", valid.left(10) + QByteArray(1, '\0') + valid.mid(10)},
        {"10,000 nested arrays", nested(10000, "[", "]")},
        {"10,000 nested objects", nested(10000, R"({"title":)", "}")},
        {"huge number", text(R"({"title":"T","rows":[],"startedAt":1e400})")},
        {"huge negative number", text(R"({"title":"T","rows":[],"startedAt":-1e400})")},
        {"400-digit integer", QByteArray(R"({"title":"T","rows":[],"startedAt":)") + QByteArray(400, '9') + "}"},
        {"root is an array", text("[]")},
        {"root is a string", text(R"("title")")},
        {"root is a number", text("1")},
        {"root is null", text("null")},
        {"root is true", text("true")},
        {"invalid UTF-8 in a string", QByteArray("{\"title\":\"\xC3\x28\",\"rows\":[]}")},
        {"overlong UTF-8", QByteArray("{\"title\":\"\xC0\xAF\",\"rows\":[]}")},
        {"UTF-8 surrogate", QByteArray("{\"title\":\"\xED\xA0\x80\",\"rows\":[]}")},
        {"invalid UTF-8 outside strings", QByteArray("{\"title\":\"T\",\"rows\":[]\xFF}")},
        {"bad escape", text(R"({"title":"\x","rows":[]})")},
        {"lone surrogate escape", text(R"({"title":"\ud800","rows":[]})")},
        {"single quotes", text("{'title':'T','rows':[]}")},
        {"trailing comma", text(R"({"title":"T","rows":[],})")},
        {"NaN literal", text(R"({"title":"T","rows":[],"startedAt":NaN})")},
        {"leading zero", text(R"({"title":"T","rows":[],"startedAt":01})")},
        {"comment", text(R"({"title":"T","rows":[]} // done)")},
    };
    // The cases mix broken JSON with valid JSON of the wrong shape, such as a root that is an
    // array. Both have to end as a refusal with some sentence; which one is left to other tests.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = json::decode<Race>(c.doc);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.error().isEmpty());
    }
}

TEST(JsonReading, RefusesDocumentsLargerThanTheCapBeforeParsing)
{
    // 52,428,802 bytes in all. The first and the last are overwritten by quotes below, which
    // leaves one string of 52,428,800 letters. It is valid JSON, so under the small cap only its
    // size can be the reason for the refusal.
    QByteArray doc(50 * 1024 * 1024 + 2, 'a');
    doc[0] = '"';
    doc[doc.size() - 1] = '"';
    const auto capped = json::decode<QString>(doc, 1024 * 1024);
    ASSERT_FALSE(capped.ok());
    EXPECT_EQ(capped.error(), u"The document is larger than 1048576 bytes."_s);

    const auto uncapped = json::decode<QString>(doc);
    ASSERT_TRUE(uncapped.ok()) << uncapped.error().toStdString();
    EXPECT_EQ(uncapped.value().size(), doc.size() - 2);

    // The cap counts bytes and includes its own value: two digits pass a cap of 2 and three do
    // not.
    EXPECT_TRUE(json::decode<int>(text("12"), 2).ok());
    EXPECT_FALSE(json::decode<int>(text("123"), 2).ok());
}

TEST(JsonReading, InvalidDocumentErrorIsASentence)
{
    // An object that is never closed. Only the frame of the sentence is fixed here; the words in
    // the parentheses are left open.
    const auto r = json::decode<Race>(text("{"));
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().startsWith(u"The document is not valid JSON ("_s)) << r.error().toStdString();
    EXPECT_TRUE(r.error().endsWith(u")."_s));
}

// ---------------------------------------------------------------------------------------------
// The reader's own index and simdjson's DOM

namespace {

// A member the index leaves to simdjson's DOM (an integer of 19 digits), so the same document
// with it is read the DOM's way.
QByteArray readByTheDom(const QByteArray &object)
{
    // Cuts off the last byte, which has to be the closing brace, and adds one more member after a
    // comma, so the object must not be empty: {"v":1} becomes
    // {"v":1,"domOnly":1000000000000000000}. The addition comes last and under another key, so
    // looking up "v" and any error about it stay the same.
    return object.left(object.size() - 1) + ",\"domOnly\":1000000000000000000}";
}

// The member "v" as the reader gives it: its value in text, or the error sentence.
QString readMember(const QByteArray &doc, const char *type)
{
    // Every kind of value is turned into text, so that a single comparison covers values and
    // errors alike. 17 significant digits are enough to tell any two doubles apart.
    const std::string_view kind(type);
    auto r = json::decodeWith(doc, [&](const json::Value &root) -> QString {
        const auto o = root.toObject();
        if (kind == "double")
            return QString::number(o.required<double>("v"), 'g', 17);
        if (kind == "int64")
            return QString::number(o.required<qint64>("v"));
        if (kind == "bool")
            return o.required<bool>("v") ? u"true"_s : u"false"_s;
        if (kind == "string")
            return o.required<QString>("v");
        if (kind == "uuid")
            return o.required<QUuid>("v").toString();
        // A bar follows each key, so the text shows the order of the keys and where one ends and
        // the next begins.
        if (kind == "keys") {
            QString keys;
            o.find("v")->toObject().forEach([&](std::string_view key, const json::Value &) {
                keys += QString::fromUtf8(key.data(), qsizetype(key.size())) + u'|';
            });
            return keys;
        }
        // Gives the size and the second item, as in 5/2.25. An array of one item makes at(1) fail,
        // which is how the error for a bad index gets compared.
        if (kind == "array")
            return QString::number(o.find("v")->toArray().size()) + u'/' + QString::number(o.find("v")->toArray().at(1).toDouble());
        // Any other kind, such as "ints", reads an array of ints and gives only its size, or the
        // error of the item that is not one.
        return QString::number(o.required<std::vector<int>>("v").size());
    });
    return r.ok() ? r.value() : u"error: "_s + r.error();
}

} // namespace

TEST(JsonReading, TheIndexAndTheDomGiveTheSameValuesAndErrors)
{
    // Numbers here have at most 18 digits, so that the document as it stands is not sent to the
    // DOM for an integer of 19; only the added member does that.
    const struct
    {
        const char *name;
        const char *doc;
        const char *type;
    } cases[] = {
        {"fraction", R"({"v":4.8100000000000005})", "double"},
        {"short fraction", R"({"v":-12.35})", "double"},
        {"integer as double", R"({"v":2000})", "double"},
        {"exponent", R"({"v":1.5e-7})", "double"},
        {"upper-case exponent", R"({"v":-2E+30})", "double"},
        {"18 digits", R"({"v":0.123456789012345678})", "double"},
        {"negative zero fraction", R"({"v":-0.0})", "double"},
        {"zero", R"({"v":0})", "double"},
        {"whole int64", R"({"v":-922337203685477580})", "int64"},
        {"whole written with a fraction", R"({"v":2000.0})", "int64"},
        {"fraction as int64", R"({"v":2.5})", "int64"},
        {"string as number", R"({"v":"1"})", "double"},
        {"null is missing", R"({"v":null})", "double"},
        {"missing", R"({"w":1})", "double"},
        {"first of two", R"({"v":1,"v":2})", "double"},
        {"true", R"({"v":true})", "bool"},
        {"number as bool", R"({"v":1})", "bool"},
        {"escapes", R"({"v":"a\"b\\c\/d\b\f\n\r\t\u00e9\u20ac"})", "string"},
        {"raw UTF-8", "{\"v\":\"\xC3\x85sa \xF0\x9F\x9A\xA3\"}", "string"},
        {"empty string", R"({"v":""})", "string"},
        {"escaped key", R"({"\u0076":"found"})", "string"},
        {"uuid", R"({"v":"6ba7b810-9dad-11d1-80b4-00c04fd430c8"})", "uuid"},
        {"bad uuid", R"({"v":"6ba7b810"})", "uuid"},
        {"keys in order with escapes", R"({"v":{"b":1,"a\n":[],"c":{"x":null}}})", "keys"},
        {"array size and element", R"({"v":[1, 2.25 ,{"x":[]},[],"s"]})", "array"},
        {"element out of range", R"({"v":[1]})", "array"},
        {"whitespace everywhere", "{ \"v\" :\t[ 1 ,\r\n 2 ] \n}", "ints"},
        {"failing element", R"({"v":[1,2,"x"]})", "ints"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray doc(c.doc);
        // The two readings are compared with each other and not with a written-out value, so a
        // mistake that both shared would not show here.
        EXPECT_EQ(readMember(doc, c.type), readMember(readByTheDom(doc), c.type));
    }
}

TEST(JsonReading, FractionsReadAsTheExactParserReadsThem)
{
    // Shortest texts, 17 significant digits, and sums of hundredths as the session clock writes
    // them: each read through the whole reader equals std::from_chars of the same text.
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> anyScale(-6, 6);
    std::vector<std::string> texts;
    char buffer[64];
    for (int i = 0; i < 20000; ++i) {
        // Ten to a random power from -6 to 6, so sizes from a millionth to a million, with the
        // sign changing from one value to the next.
        const double v = std::pow(10.0, anyScale(random)) * (i % 2 ? 1 : -1);
        texts.emplace_back(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
        // Prints 17 significant digits even where fewer would do, so the reader meets texts that
        // are longer than the shortest one for the same double.
        std::snprintf(buffer, sizeof buffer, "%.17g", v);
        texts.emplace_back(buffer);
        // The part below one with sixteen decimals: a zero, the point and digits that often start
        // with further zeros.
        std::snprintf(buffer, sizeof buffer, "%.16f", std::fmod(std::abs(v), 1.0));
        texts.emplace_back(buffer);
        // The hundredths are counted first and then multiplied by 0.01, which is not exact in
        // binary. The product can miss the double nearest to the decimal, and its shortest text
        // then has up to 17 digits, like 4.8100000000000005.
        const double hundredths = std::round(double(i) * 0.96 / 0.01) * 0.01;
        texts.emplace_back(buffer, std::to_chars(buffer, buffer + sizeof buffer, hundredths).ptr);
    }
    QByteArray doc = "[";
    for (const auto &t : texts)
        doc += QByteArray::fromStdString(t) + ',';
    // Every text was followed by a comma, and the last comma is turned into the closing bracket.
    doc[doc.size() - 1] = ']';
    const auto read = json::decode<std::vector<double>>(doc);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    ASSERT_EQ(read.value().size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        double exact = 0;
        std::from_chars(texts[i].data(), texts[i].data() + texts[i].size(), exact);
        // Comparing the bits is stricter than ==: a zero with the wrong sign would show as well.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(read.value()[i]), std::bit_cast<std::uint64_t>(exact)) << texts[i];
    }

    // One text with a 19th digit sends the whole array above to the DOM: each text alone too,
    // with room after it for the eight-byte reads, where the index keeps it.
    std::size_t indexed = 0;
    for (const auto &t : texts) {
        const QByteArray alone = '[' + QByteArray::fromStdString(t) + QByteArray(8, ' ') + ']';
        QString error;
        const auto parsed = json::detail::parse(alone, json::kDefaultMaxBytes, error);
        ASSERT_TRUE(parsed) << error.toStdString();
        // A text that went to the DOM says nothing about the index, so it is left out of this
        // second pass; the array above has already covered it.
        if (!json::detail::readByIndex(*parsed))
            continue;
        ++indexed;
        double exact = 0;
        std::from_chars(t.data(), t.data() + t.size(), exact);
        const double read = json::detail::root(*parsed).toArray().at(0).toDouble();
        ASSERT_EQ(std::bit_cast<std::uint64_t>(read), std::bit_cast<std::uint64_t>(exact)) << t;
    }
    // Keeps the loop from passing without testing anything: more than half of the texts must
    // really have been read by the index.
    EXPECT_GT(indexed, texts.size() / 2);
}

TEST(JsonReading, LongFractionsReadAsTheExactParserReadsThem)
{
    // Ten to eighteen digits with the point anywhere inside, the neighbours of points exactly
    // halfway between two doubles (whole numbers past 2^53 written with a fraction), and the
    // halfway points themselves, where ties go to the even double.
    constexpr std::uint64_t kTenTo[] = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000,
                                        1'000'000'000, 10'000'000'000, 100'000'000'000, 1'000'000'000'000,
                                        10'000'000'000'000, 100'000'000'000'000, 1'000'000'000'000'000,
                                        10'000'000'000'000'000, 100'000'000'000'000'000,
                                        1'000'000'000'000'000'000};
    std::mt19937_64 random(20250301);
    std::vector<std::string> texts;
    // Puts the point in front of the last digits. 1234567890 with three decimals becomes
    // 1234567.890. When all digits are decimals, zeros go in front first so that one stands before
    // the point: with ten decimals the same number becomes 0.1234567890.
    const auto add = [&](std::uint64_t digits, int decimals, bool negative) {
        std::string t = std::to_string(digits);
        if (int(t.size()) <= decimals)
            t.insert(0, std::size_t(decimals + 1) - t.size(), '0');
        t.insert(t.size() - std::size_t(decimals), ".");
        texts.push_back((negative ? "-" : "") + t);
    };
    for (int i = 0; i < 200'000; ++i) {
        const int length = 10 + i % 9;
        const std::uint64_t low = kTenTo[length - 1];
        // low is the smallest number with that many digits, and the random part stays below the
        // next power of ten: length 10 gives 1000000000 to 9999999999. For length 18 the upper
        // bound is 10^18, the last entry of the table.
        const std::uint64_t digits = low + random() % (kTenTo[length] - low);
        // "0." and eighteen digits would be nineteen digits: the DOM's
        const int decimals = 1 + int(random() % std::uint64_t(length < 18 ? length : length - 1));
        add(digits, decimals, i % 3 == 0);
    }
    for (int i = 0; i < 20'000; ++i) {
        // A double between 2^53 and 2^56 and the point halfway to the next one up, in tenths:
        // eighteen digits at most.
        const int unitBits = 1 + i % 3;
        // Doubles from 2^(52 + unitBits) up to twice that lie 2^unitBits apart. The random part is
        // shifted by unitBits, so value falls exactly on one of them. Half a step is 2^(unitBits -
        // 1), and the factor ten turns the number into tenths; even below 2^56 that is under
        // 7.3e17 and so has at most 18 digits.
        const std::uint64_t value = ((std::uint64_t(1) << (52 + unitBits)) + (random() % (std::uint64_t(1) << 52) << unitBits));
        const std::uint64_t halfway = (value + (std::uint64_t(1) << (unitBits - 1))) * 10;
        // The neighbours lie a tenth below and above the halfway point and must round down and up;
        // the point itself goes to the double whose last bit is zero. 9007199254740993.0 is
        // halfway between 9007199254740992 and 9007199254740994 and has to read as the first.
        for (const std::uint64_t digits : {halfway - 1, halfway, halfway + 1})
            add(digits, 1, i % 2 == 0);
    }
    QByteArray doc = "[";
    for (const auto &t : texts)
        doc += QByteArray::fromStdString(t) + ',';
    doc[doc.size() - 1] = ']';
    QString error;
    const auto parsed = json::detail::parse(doc, json::kDefaultMaxBytes, error);
    ASSERT_TRUE(parsed) << error.toStdString();
    ASSERT_TRUE(json::detail::readByIndex(*parsed)); // not handed to the DOM, which is exact anyway
    // Reads from the document that was just checked, so the values compared below are the index's
    // and not the DOM's.
    const auto read = json::detail::root(*parsed).as<std::vector<double>>();
    ASSERT_EQ(read.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        double exact = 0;
        std::from_chars(texts[i].data(), texts[i].data() + texts[i].size(), exact);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(read[i]), std::bit_cast<std::uint64_t>(exact)) << texts[i];
    }
}

TEST(JsonReading, MalformedValuesAnywhereRefuseTheDocumentWithTheParsersSentence)
{
    // Members no reader asks for are checked as strictly as the rest.
    const struct
    {
        const char *name;
        // A byte array and not a C string, because of the case that ends in a NUL: its length of
        // 24 is the 23 characters of the object and the NUL, which would otherwise be lost.
        QByteArray doc;
    } cases[] = {
        {"unclosed array under an unknown key", text(R"({"title":"T","rows":[],"extra":[1,2,})")},
        {"misspelt literal", text(R"({"title":"T","rows":[],"extra":tru})")},
        {"literal run on", text(R"({"title":"T","rows":[],"extra":truer})")},
        {"bad escape", text(R"({"title":"T","rows":[],"extra":"\x"})")},
        {"short unicode escape", text(R"({"title":"T","rows":[],"extra":"\u12"})")},
        {"leading zero", text(R"({"title":"T","rows":[],"extra":01})")},
        {"fraction without digits", text(R"({"title":"T","rows":[],"extra":1.})")},
        {"exponent without digits", text(R"({"title":"T","rows":[],"extra":1e})")},
        {"bare minus", text(R"({"title":"T","rows":[],"extra":-})")},
        {"plus sign", text(R"({"title":"T","rows":[],"extra":+1})")},
        {"number beyond double", text(R"({"title":"T","rows":[],"extra":1e400})")},
        {"integer beyond uint64", text(R"({"title":"T","rows":[],"extra":123456789012345678901234})")},
        {"raw tab in a string", text("{\"title\":\"T\",\"rows\":[],\"extra\":\"a\tb\"}")},
        {"lone surrogate escape", text(R"({"title":"T","rows":[],"extra":"\udc00"})")},
        {"invalid UTF-8", QByteArray("{\"title\":\"T\",\"rows\":[],\"extra\":\"\xC3\x28\"}")},
        {"missing colon", text(R"({"title":"T","rows":[],"extra" 1})")},
        {"missing comma", text(R"({"title":"T","rows":[] "extra":1})")},
        {"key not a string", text(R"({"title":"T","rows":[],1:1})")},
        {"mismatched bracket", text(R"({"title":"T","rows":[],"extra":[1}})")},
        {"trailing garbage", text(R"({"title":"T","rows":[]}x)")},
        {"trailing NUL", QByteArray("{\"title\":\"T\",\"rows\":[]}\0", 24)},
        {"second root", text(R"({"title":"T","rows":[]} {})")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Race has no member "extra", so a fault under that key can only be found by checking the
        // whole document, not by asking for the value. The sentence must be the one for invalid
        // JSON and not one that names a member.
        const auto r = json::decode<Race>(c.doc);
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.error().startsWith(u"The document is not valid JSON ("_s)) << r.error().toStdString();
    }
    // The counterpart: valid values under the same unknown key, among them -0 and the very small
    // 1e-300, must not keep the document from being read.
    const auto valid = json::decode<Race>(text(R"({"title":"T","rows":[],"extra":[1,{"a":null},"\u00e9",-0,1e-300]})"));
    EXPECT_TRUE(valid.ok()) << valid.error().toStdString();
}

TEST(JsonReading, TheReaderGivesWhatTheDomAloneGivesForEveryDocument)
{
    // The whole tree (kinds, keys, string bytes, number bits, lookups) or the error sentence:
    // documents the index keeps must read as the DOM reads them, and documents it hands over must
    // lose nothing on the way.
    const auto nested = [](int depth, const char *open, const char *inner, const char *close) {
        // Works like the helper in the earlier test, with something placed in the middle: 512
        // levels around "1" are arrays within arrays that hold one number. An empty closing text
        // leaves all the levels open.
        QByteArray doc;
        for (int i = 0; i < depth; ++i)
            doc += open;
        doc += inner;
        for (int i = 0; i < depth; ++i)
            doc += close;
        return doc;
    };
    const struct
    {
        const char *name;
        // Valid and broken documents stand side by side, with no expected result written down.
        // Several come in pairs around an edge, such as 18446744073709551615 and one more, or
        // nesting 1024 and 1025 deep, so that a change of behaviour between the two would have to
        // be the same on both sides.
        QByteArray doc;
    } cases[] = {
        // numbers the index keeps, and the first ones past its edges
        {"small integers", text("[0,1,-1,7,-42]")},
        {"18-digit integers", text("[123456789012345678,-123456789012345678,999999999999999999]")},
        {"19-digit integers", text("[1234567890123456789,-1234567890123456789]")},
        {"int64 and uint64 ends", text("[9223372036854775807,-9223372036854775808,9223372036854775808,18446744073709551615]")},
        {"past uint64", text("[18446744073709551616]")},
        {"negative zeros", text("[-0,-0.0,-0e5,-0.0e-5,0e0]")},
        {"fractions past 2^53", text("[9007199254740993.5,1234567890.12345678,0.999999999999999999]")},
        {"19 significant digits in a fraction", text("[0.1234567890123456789,1.000000000000000001]")},
        {"exponents at the index's edge", text("[1e280,1e-280,9.99e280,1e281,1e-281,123456789012345678e280]")},
        {"exponents near the double range", text("[1e308,1.7976931348623157e308,2.2250738585072014e-308,5e-324,1e-400]")},
        {"exponent beyond double", text("[1e309]")},
        {"long exponents", text("[1e0001,1e+002,1E-003,1e00000000000000000001]")},
        {"exponent signs and cases", text("[1e2,1E2,1e+2,1E-2,-2.5e-3]")},
        {"halfway fractions", text("[0.30000000000000004,4.8100000000000005,2.0000000000000002220446049250313080847263336181640625]")},
        {"integers at the ends of one entry", text("[2147483647,-2147483647,2147483648,-2147483648,4294967295,4294967296]")},
        {"fractions at the ends of one entry", text("[42949672.95,-4.294967295,42949672.96,-0.4294967296,0.000000000000000001,-0.000000001]")},
        {"whole fractions in one entry", text("[2000.0,-7.000,0.0,-0.00,4294967295.0]")},
        // numbers with eight bytes or more after them, read at once
        {"short numbers read eight bytes at once", text("[0,-0.5,7,-42,0.0,-0.0,1.5e3,2E-2,12.5e1,1234.5,123456,1234567,123456.7,12345.67,1.234567,0.05,     1]")},
        {"negative zero read eight bytes at once", text("[-0,1,2,3,4,5,6]")},
        {"leading zero read eight bytes at once", text("[01.5,1,2,3,4,5]")},
        {"point without digits read eight bytes at once", text("[12.,1,2,3,4,5]")},
        {"second point read eight bytes at once", text("[1.2.3,1,2,3,4]")},
        {"malformed numbers", text("[01]")},
        {"number without fraction digits", text("[1.]")},
        {"number without exponent digits", text("[1e+]")},
        {"number run into a letter", text("[1x]")},
        // strings
        {"every short escape", text(R"(["\"\\\/\b\f\n\r\t"])")},
        {"unicode escapes in both cases", text(R"(["\u00e9\u00E9\u20ac\uFFFF\u0041\u007f"])")},
        {"surrogate pair", text(R"(["\ud83d\ude80"])")},
        {"lone surrogates", text(R"(["\ud800","\udfff"])")},
        {"low surrogate first", text(R"(["\udc00\ud800"])")},
        {"NUL escape", text(R"(["a\u0000b"])")},
        {"escaped control characters", text(R"(["\u0001\u001f"])")},
        {"unknown escape", text(R"(["\x41"])")},
        {"short unicode escape at the end", text(R"(["\u12"])")},
        {"escape before the closing quote", QByteArray("[\"\\\"]")},
        {"raw multi-byte characters", QByteArray("[\"\xC3\x85sa \xE2\x82\xAC \xF0\x9F\x9A\xA3\"]")},
        {"escaped backslash before a multi-byte character", QByteArray("[\"\\\\\xC3\xA9\"]")},
        {"escape of a multi-byte character", QByteArray("[\"\\\xC3\xA9\"]")},
        {"overlong encoding", QByteArray("[\"\xC0\x80\"]")},
        {"raw surrogate", QByteArray("[\"\xED\xA0\x80\"]")},
        {"truncated character before the quote", QByteArray("[\"ab\xE2\x82\"]")},
        {"byte past UTF-8", QByteArray("[\"\xF8\x88\x80\x80\x80\"]")},
        {"raw DEL", QByteArray("[\"a\x7F\"]")},
        {"raw control character", QByteArray("[\"a\x1F\"]")},
        {"unterminated string", text(R"(["abc)")},
        {"long string with an escape late", QByteArray("[\"" + QByteArray(100, 'a') + "\\n" + QByteArray(7, 'b') + "\"]")},
        // keys and objects
        {"escaped keys", text(R"({"k\u0041":1,"k\n":2,"":3})")},
        {"duplicate keys", text(R"({"a":1,"a":2,"b":null,"b":3})")},
        {"key not a string", text(R"({1:1})")},
        {"trailing comma in an object", text(R"({"a":1,})")},
        {"trailing comma in an array", text("[1,]")},
        {"empty containers", text(R"({"a":{},"b":[],"c":[{}],"d":[[]]})")},
        // whole documents
        {"scalar roots", text("\"root\"")},
        {"number root", text(" -12.5e-3 ")},
        {"literal roots", text("true")},
        {"literal run on", text("nulll")},
        {"empty document", QByteArray()},
        {"whitespace only", text(" \t\r\n")},
        {"whitespace of every kind", text(" {\t\"a\"\r:\n[ 1 ,\t2 ] } ")},
        {"form feed as whitespace", text("[1,\f2]")},
        {"byte-order mark", QByteArray("\xEF\xBB\xBF[1]")},
        {"NUL after the root", QByteArray("[1]\0", 4)},
        {"second root", text("[1] [2]")},
        {"arrays 512 deep", nested(512, "[", "1", "]")},
        {"arrays 513 deep", nested(513, "[", "1", "]")},
        {"arrays 1024 deep", nested(1024, "[", "", "]")},
        {"arrays 1025 deep", nested(1025, "[", "", "]")},
        {"objects 600 deep", nested(600, "{\"a\":", "{}", "}")},
        {"unclosed nesting", nested(20, "[", "", "")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each call gives either the tree or the error in a form that can be compared, so one line
        // serves documents that read and documents that are refused.
        EXPECT_EQ(jsontree::read(c.doc), jsontree::readByDomOnly(c.doc));
    }
}

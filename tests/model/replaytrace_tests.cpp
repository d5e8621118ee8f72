/*
 * Checks how a rowed trace is rounded, packed into text and read back. Building a ReplayTrace from
 * points drops those that are not finite and rounds the rest to hundredths; the result is held as
 * packed text, from which points() and unpacked() recover the values. Text comes in by two routes:
 * fromPacked refuses a fault at once, while JSON decoding checks only what the characters show and
 * leaves the rest to unpacked(). A SharedSource that is alive during decoding lets traces keep
 * their text inside the document instead of copying it.
 */
#include "model/replaytrace.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

using namespace Qt::StringLiterals;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A rower's trace as the session clock takes it: a point a second (now and then a tick late),
// distance surging with each stroke.
QList<ReplayPoint> rowedTrace(int points)
{
    // The trace is computed without randomness, so two calls with the same count give equal traces
    // and a longer one begins with the same points.
    QList<ReplayPoint> trace;
    double elapsed = 0;
    double metres = 0;
    for (int i = 0; i < points; ++i) {
        trace.append({elapsed, metres});
        // Time is summed from tenths on purpose: 0.1 has no exact binary form, so the sums drift
        // slightly off the grid and rounding has real work to do. Points 4, 13, 22 and so on are
        // followed by 11 ticks, a gap of 1.1 s instead of 1 s.
        for (int tick = 0; tick < (i % 9 == 4 ? 11 : 10); ++tick)
            elapsed += 0.1;
        metres += 4.4 + 0.9 * std::sin(i * 2.8) + 0.001 * (i % 13);
    }
    return trace;
}

// Copies the packed text into a std::string so that a failing expectation can print it.
std::string textOf(const ReplayTrace &trace)
{
    return trace.packed().toByteArray().toStdString();
}

} // namespace

TEST(ReplayTraceRounding, KeepsEveryPointAtHundredthsOfASecondAndCentimetres)
{
    struct Case { const char *name; ReplayPoint given; ReplayPoint kept; };
    // Values are counted in hundredths: 12.344999 is 1234.4999 units and rounds to 1234, while
    // 0.125 is exactly 12.5 units and goes to 13, or to -13 when negative. Numbers too large to
    // count are held at kLargestUnits instead of overflowing the integer.
    const Case kCases[] = {
        {"the start", {0, 0}, {0, 0}},
        {"hundredths stay as they are", {402.37, 2000}, {402.37, 2000}},
        {"a sum of tenths that is not a tenth", {0.1 + 0.2, 4.1 + 4.2}, {0.3, 8.3}},
        {"finer than a hundredth rounds to the nearest", {12.344999, 61.23501}, {12.34, 61.24}},
        {"half a hundredth rounds away from zero", {0.125, -0.125}, {0.13, -0.13}},
        {"negative zero", {-0.0, -0.0}, {0, 0}},
        {"before the start", {-3.5, -1}, {-3.5, -1}},
        {"twenty repetitions of a day", {1'728'000.25, 100'000}, {1'728'000.25, 100'000}},
        {"beyond the range, held at its edge", {1e300, -1e300},
         {double(ReplayTrace::kLargestUnits) / 100, -double(ReplayTrace::kLargestUnits) / 100}},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        // The case sits between two plain points so that an error in it would show in its
        // neighbour: the text stores steps, and a step taken from the unrounded value would shift
        // the point after.
        const ReplayTrace trace({{1, 1}, c.given, {2, 2}});
        ASSERT_EQ(trace.size(), 3);
        const QList<ReplayPoint> back = trace.points();
        ASSERT_EQ(back.size(), 3);
        EXPECT_EQ(back.at(0), (ReplayPoint{1, 1}));
        EXPECT_EQ(back.at(1), c.kept);
        // Needed besides the comparison above, since -0.0 == 0 is true and only the sign bit tells
        // them apart.
        EXPECT_FALSE(std::signbit(back.at(1).seconds) && back.at(1).seconds == 0);
        EXPECT_EQ(back.at(2), (ReplayPoint{2, 2})) << "the point after keeps its own value";
    }
}

TEST(ReplayTraceRounding, ATraceAsRowedComesBackWithinHalfAHundredth)
{
    const QList<ReplayPoint> rowed = rowedTrace(1200);
    const ReplayTrace trace(rowed);
    EXPECT_EQ(trace.size(), rowed.size());
    const QList<ReplayPoint> back = trace.points();
    ASSERT_EQ(back.size(), rowed.size());
    for (qsizetype i = 0; i < rowed.size(); ++i) {
        SCOPED_TRACE(i);
        // Rounding to the nearest hundredth moves a value by at most 0.005; the extra 1e-9 allows
        // for floating-point error in the comparison itself.
        EXPECT_NEAR(back.at(i).seconds, rowed.at(i).seconds, 0.005 + 1e-9);
        EXPECT_NEAR(back.at(i).metres, rowed.at(i).metres, 0.005 + 1e-9);
    }
    // Packing what was unpacked changes nothing: the values are on the grid already.
    EXPECT_EQ(ReplayTrace(back), trace);
    EXPECT_EQ(ReplayTrace(back).points(), back);
}

TEST(ReplayTraceRounding, PointsThatAreNotFiniteAreLeftOut)
{
    // One bad coordinate drops the whole point, so {1, kInf} and {kNaN, 3} both go and three of
    // six remain. The size counts what was kept, not what was given.
    const ReplayTrace trace({{0, 0}, {1, kInf}, {kNaN, 3}, {2, 8}, {-kInf, kNaN}, {3, 12.5}});
    EXPECT_EQ(trace.size(), 3);
    EXPECT_EQ(trace.points(), (QList<ReplayPoint>{{0, 0}, {2, 8}, {3, 12.5}}));
}

TEST(ReplayTracePacking, ATraceTakenOnceASecondTakesAFewCharactersAPoint)
{
    // The reason the history keeps traces packed: as points in JSON a trace takes about 35
    // bytes a point, and a club's history millions of points.
    const ReplayTrace trace(rowedTrace(1200));
    // A point is two numbers, so this allows fewer than five characters for the pair on average.
    EXPECT_LT(trace.packed().size(), 5 * 1200) << textOf(trace).substr(0, 200);
}

TEST(ReplayTracePacking, EmptyAndSharedTraces)
{
    const ReplayTrace none;
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.size(), 0);
    EXPECT_TRUE(none.points().isEmpty());
    EXPECT_EQ(ReplayTrace(QList<ReplayPoint>{}), none);

    const ReplayTrace trace(rowedTrace(30));
    const ReplayTrace copy = trace; // shares the packed text: a copied history copies no points
    // Comparing addresses, not contents, is what proves that the copy shares the text.
    EXPECT_EQ(copy.packed().data(), trace.packed().data());
    EXPECT_EQ(copy, trace);
    EXPECT_NE(ReplayTrace(rowedTrace(31)), trace);
    // 5 and 5.01 are one unit apart, the smallest difference a trace can hold, and it must still
    // count.
    EXPECT_NE(ReplayTrace({{0, 0}, {1, 5}}), ReplayTrace({{0, 0}, {1, 5.01}}));
}

TEST(ReplayTracePacking, TheTextReadsBackAsTheSameTrace)
{
    // The range limits positions, not single steps: going from one edge to the other is a step of
    // twice kLargestUnits, and it has to survive packing.
    const QList<QList<ReplayPoint>> traces = {
        {},
        {{0, 0}},
        rowedTrace(2),
        rowedTrace(1200),
        {{0, 0}, {1e300, -1e300}, {-1e300, 1e300}, {0, 0}}, // the largest steps either way
        {{5, 5}, {4, 6}, {3, 2}, {3, 2}},                    // time running back, a rower standing still
    };
    for (const QList<ReplayPoint> &points : traces) {
        SCOPED_TRACE(points.size());
        const ReplayTrace trace(points);
        const auto text = trace.packed().toByteArray().toStdString();
        const auto back = ReplayTrace::fromPacked(text);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, trace);
        EXPECT_EQ(back->size(), trace.size());
        EXPECT_EQ(back->points(), trace.points());
        // Letters, digits, '-' and '_' stand in a JSON string as they are, which lets a trace be
        // used straight from the document's bytes. The cast is needed because isalnum is undefined
        // for negative char values.
        for (const char c : text)
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << "nothing to escape";
    }
}

TEST(ReplayTracePacking, RefusesTextsItDoesNotWrite)
{
    // "A" is 0, "B" 1 (a number's last character); "g" is 0 with more to come.
    struct Case { const char *name; std::string text; };
    // In "AgA" the g says more follows and the last A adds zero, so it spells the same number as
    // "A". Refusing it leaves one spelling for each number. "AAA" holds three numbers, a pair and
    // a time alone, and "AAAg" stops while more is promised.
    const Case kCases[] = {
        {"a byte outside the alphabet", "AA+A"},
        {"padding", "AA=="},
        {"a quote", "A\"A"},
        {"a time without its distance", "AAA"},
        {"a number cut off", "AAAg"},
        {"a needless last group of zero", "AgA"},
        {"a number of 14 groups", "A" + std::string(13, 'g') + "B"},
        {"a number one bit past 64", "A" + std::string(12, '_') + "Q"},
        {"a time beyond the range", std::string(12, '_') + "PA"},
        {"steps that add up beyond the range", [] {
             // A step as large as the range, taken twice.
             const ReplayTrace edge({{0, 0}, {1e300, 0}});
             // substr(2) skips the first point, which is "AA", so the large step is appended once
             // more and the sum leaves the range although each step alone is valid.
             const std::string packed = edge.packed().toByteArray().toStdString();
             return packed + packed.substr(2);
         }()},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ReplayTrace::fromPacked(c.text));
    }
    EXPECT_TRUE(ReplayTrace::fromPacked(""));
    // Two zeros are one complete point at the start.
    EXPECT_TRUE(ReplayTrace::fromPacked("AA"));
}

TEST(ReplayTraceJson, IsWrittenAsItsPackedText)
{
    const ReplayTrace trace({{0, 0}, {10.5, 41.2}});
    auto bytes = json::encode(trace);
    ASSERT_TRUE(bytes) << bytes.error().toStdString();
    // The JSON form is just the packed text in quotes, without any escaping.
    EXPECT_EQ(bytes.value(), '"' + trace.packed().toByteArray() + '"');
    auto back = json::decode<ReplayTrace>(bytes.value());
    ASSERT_TRUE(back) << back.error().toStdString();
    EXPECT_EQ(back.value(), trace);

    EXPECT_FALSE(json::decode<ReplayTrace>(R"("AA+A")"));
    EXPECT_FALSE(json::decode<ReplayTrace>("[]"));
    EXPECT_FALSE(json::decode<ReplayTrace>("12"));
}

TEST(ReplayTraceJson, TracesReadFromASharedDocumentKeepTheirTextInIt)
{
    const ReplayTrace first(rowedTrace(40));
    const ReplayTrace second(rowedTrace(50));
    // The second as a JSON text with an escape in it: no longer the document's bytes as they are.
    const QByteArray escaped = '"' + second.packed().toByteArray().replace(0, 1, "\\u0041") + '"';
    // The escape above stands for 'A', so it spells the same text only if that is the first
    // character; otherwise the later comparison would fail for the wrong reason.
    ASSERT_EQ(second.packed().at(0), 'A');
    QByteArray document = "[\"" + first.packed().toByteArray() + "\"," + escaped + "]";

    QList<ReplayTrace> read;
    {
        // Has to be alive while the document is decoded. The block ends it before the traces are
        // examined, which shows that they don't depend on it afterwards.
        const ReplayTrace::SharedSource shared(document);
        auto decoded = json::decode<QList<ReplayTrace>>(document);
        ASSERT_TRUE(decoded) << decoded.error().toStdString();
        read = decoded.take();
    }
    ASSERT_EQ(read.size(), 2);
    // The addresses are compared as integers because ordering pointers into unrelated buffers with
    // < has no specified result.
    const auto inside = [](const ReplayTrace &t, const QByteArray &bytes) {
        const auto at = reinterpret_cast<std::uintptr_t>(t.packed().data());
        const auto begin = reinterpret_cast<std::uintptr_t>(bytes.constData());
        return at >= begin && at < begin + std::uintptr_t(bytes.size());
    };
    EXPECT_TRUE(inside(read[0], document)) << "kept where the document holds it";
    EXPECT_FALSE(inside(read[1], document)) << "an escaped text is a copy";
    EXPECT_EQ(read[0], first);
    EXPECT_EQ(read[1], second);

    // The document's bytes live on with the trace that keeps them: the reader's buffer may go.
    document = QByteArray();
    // Gives up the test's own hold on the buffer first, so these points can be read only if the
    // trace keeps the bytes alive itself.
    EXPECT_EQ(read[0].points(), first.points());

    // Outside a shared source every trace is a copy; a malformed one inside fails as anywhere.
    const QByteArray again = "[\"" + first.packed().toByteArray() + "\"]";
    auto copied = json::decode<QList<ReplayTrace>>(again);
    ASSERT_TRUE(copied);
    EXPECT_FALSE(inside(copied.value()[0], again));
    const QByteArray broken = R"(["AA+A"])";
    const ReplayTrace::SharedSource shared(broken);
    EXPECT_FALSE(json::decode<QList<ReplayTrace>>(broken));
}

TEST(ReplayTraceJson, ATextDamagedPastWhatItsCharactersShowReadsAndFailsWhenUnpacked)
{
    // Characters of the alphabet, whole numbers in pairs: a state file reads them as they are and
    // the fault shows only when the trace is opened.
    struct Case { const char *name; std::string text; qsizetype size; };
    // The size comes from counting number endings in pairs, without working out values. In "AgAAA"
    // the g continues, leaving four numbers and so two points; the 14-group text has two endings,
    // hence one point.
    const Case kCases[] = {
        {"a needless last group of zero", "AgA" "AA", 2},
        {"a number of 14 groups", "A" + std::string(13, 'g') + "B", 1},
        {"a number one bit past 64", "A" + std::string(12, '_') + "Q", 1},
        {"a time beyond the range", std::string(12, '_') + "PA", 1},
        {"steps that add up beyond the range", [] {
             const ReplayTrace edge({{0, 0}, {1e300, 0}});
             const std::string packed = edge.packed().toByteArray().toStdString();
             return packed + packed.substr(2);
         }(), 3},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        const QByteArray document = '"' + QByteArray::fromStdString(c.text) + '"';
        auto read = json::decode<ReplayTrace>(document);
        ASSERT_TRUE(read) << read.error().toStdString();
        EXPECT_EQ(read.value().size(), c.size);
        // The full check happens here, and the failure is a message fit to show to a user instead
        // of a wrong set of points.
        const auto unpacked = read.value().unpacked();
        ASSERT_FALSE(unpacked);
        EXPECT_EQ(unpacked.error(), u"This result’s recorded trace is damaged, so it cannot be replayed."_s);
        auto written = json::encode(read.value());
        ASSERT_TRUE(written);
        // Saving again must not alter or lose a damaged trace, so one bad result doesn't stop the
        // rest of a history from being written.
        EXPECT_EQ(written.value(), document) << "kept as the file held it";
    }
    // What the characters alone show is refused as the file is read.
    for (const char *text : {"AA+A", "AA==", "AAA", "AAAg", "Ag"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(json::decode<ReplayTrace>('"' + QByteArray(text) + '"'));
    }
}

TEST(ReplayTraceJson, ATraceReadFromAFileUnpacksToEveryPointItWasWrittenWith)
{
    const QList<QList<ReplayPoint>> traces = {
        {},
        {{0, 0}},
        rowedTrace(1200),
        {{0, 0}, {1e300, -1e300}, {-1e300, 1e300}, {0, 0}},
        {{5, 5}, {4, 6}, {3, 2}, {3, 2}},
    };
    for (const QList<ReplayPoint> &points : traces) {
        SCOPED_TRACE(points.size());
        const ReplayTrace trace(points);
        const QByteArray document = json::encode(QList<ReplayTrace>{trace}).value();
        // Reading under a shared source means unpacked() works on text lying inside a larger
        // document, so it must stop at the trace's own end and not run on into the closing quote.
        const ReplayTrace::SharedSource shared(document);
        auto read = json::decode<QList<ReplayTrace>>(document);
        ASSERT_TRUE(read) << read.error().toStdString();
        const ReplayTrace &back = read.value().at(0);
        EXPECT_EQ(back, trace);
        EXPECT_EQ(back.size(), trace.size());
        const auto unpacked = back.unpacked();
        ASSERT_TRUE(unpacked) << unpacked.error().toStdString();
        EXPECT_EQ(unpacked.value(), trace.points());
    }
}

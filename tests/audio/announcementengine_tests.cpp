/*
 * Feeds scripted boat positions to AnnouncementEngine and checks which call, if any, each update
 * returns. The scenario tests share one path: a table of scenarios goes to run, which builds one
 * engine per scenario, turns the letters and metres of a step into boats, and compares the result
 * with the expected texts. That engine lives through the whole scenario, so the last call, the
 * recognised leader and a pending contender carry over from step to step, and the steps must stand
 * in time order. The last two tests drive the engine directly, for the stored spacing and for very
 * large distances.
 */
#include "audio/announcementengine.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Steps are offsets from this base. A double near 7e8 still resolves about 1e-7 s, so pairs such
// as 9.9 and 10 stay apart after the addition.
constexpr double t0 = 700'000'000.0;

// X and Y order one way as text and the other way under QUuid's variant-first operator<.
QUuid idOf(char boat)
{
    switch (boat) {
    case 'A':
        return QUuid(u"a0000000-0000-4000-8000-000000000001"_s);
    case 'B':
        return QUuid(u"b0000000-0000-4000-8000-000000000002"_s);
    case 'C':
        return QUuid(u"c0000000-0000-4000-8000-000000000003"_s);
    case 'X':
        return QUuid(u"ffffffff-0000-0000-0000-000000000000"_s);
    case 'Y':
        return QUuid(u"00000000-0000-0000-c000-000000000000"_s);
    }
    // Any other letter gives the null id, so two unlisted letters in one step would share an
    // identity. Add a case before using a new letter in a table.
    return {};
}

// The metre fields are text because the engine hands out ready-made strings, already rounded down.
// A solo call is expected with an empty boat2 and "0" for its metres and the gap.
struct Expect
{
    const char *event;
    const char *boat1;
    const char *boat1Metres;
    const char *boat2;
    const char *boat2Metres;
    // Taken from the unrounded distances: 300.5 against 299.6 shows 300 and 299, yet the gap is
    // "0", not "1".
    const char *gap;
};

struct Step
{
    double at; // seconds after t0
    std::vector<std::pair<char, double>> boats;
    // Empty means that this update must return no call.
    std::optional<Expect> call;
    // Passed on to update. When false the engine still follows the race but must hold back any
    // call.
    bool canAnnounce = true;
};

struct Scenario
{
    const char *name;
    std::vector<Step> steps;
    double spacing = 250;
};

// Keeps the order of the step, so a table can list boats out of race order, and uses the letter as
// the boat's name so that Expect can refer to it.
QList<AnnouncementBoat> boatsOf(const std::vector<std::pair<char, double>> &boats)
{
    QList<AnnouncementBoat> list;
    for (const auto &[boat, metres] : boats)
        list.append({idOf(boat), QString(QChar::fromLatin1(boat)), metres});
    return list;
}

// A failed ASSERT in here leaves this function, not the calling test, so the remaining steps of
// one scenario are dropped and the next scenario still runs.
void run(const Scenario &s)
{
    SCOPED_TRACE(s.name);
    AnnouncementEngine engine(s.spacing);
    for (std::size_t i = 0; i < s.steps.size(); ++i) {
        const Step &step = s.steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i << " at +" << step.at << " s");
        const auto got = engine.update(boatsOf(step.boats), u"Heat 1"_s, t0 + step.at, step.canAnnounce);
        // A step without an expected call has nothing more to compare, but the scenario goes on,
        // since later steps depend on the state this update left behind.
        if (!step.call) {
            EXPECT_FALSE(got) << "unexpected " << (got ? got->event.toStdString() : "");
            continue;
        }
        ASSERT_TRUE(got);
        const Expect &e = *step.call;
        EXPECT_EQ(got->event, QString::fromUtf8(e.event));
        // A lookup of a missing key gives an empty string, which would pass for the empty boat2
        // name of a solo call. Counting the seven keys checked below rules that out.
        EXPECT_EQ(got->values.size(), 7);
        EXPECT_EQ(got->values.value(u"boat1.name"_s), QString::fromUtf8(e.boat1));
        EXPECT_EQ(got->values.value(u"boat1.metres"_s), QString::fromUtf8(e.boat1Metres));
        EXPECT_EQ(got->values.value(u"boat2.name"_s), QString::fromUtf8(e.boat2));
        EXPECT_EQ(got->values.value(u"boat2.metres"_s), QString::fromUtf8(e.boat2Metres));
        EXPECT_EQ(got->values.value(u"gap.metres"_s), QString::fromUtf8(e.gap));
        // The race distance is that of the boat in front, so it shares the expected text of boat1.
        EXPECT_EQ(got->values.value(u"race.metres"_s), QString::fromUtf8(e.boat1Metres));
        EXPECT_EQ(got->values.value(u"race.name"_s), u"Heat 1"_s);
    }
}

} // namespace

// A routine call is due when the boat in front has gone 250 m beyond the front boat of the last
// call and ten seconds have passed. After a call at 300 m, 549.9 m stays silent and 550 m speaks.
// Before any call the distance counts from zero, so 249.9 m is silent and 250 m is due. The front
// boat may change between calls while the field is too close for a leader: A at 250 m, then B at
// 503 m.
TEST(AnnouncementEngine, LeaderAndRoutineCalls)
{
    const Scenario scenarios[] = {
        {"first call of a fresh engine",
         {{0, {{'A', 300}, {'B', 290}}, Expect{"progress", "A", "300", "B", "290", "10"}}}},
        {"metres are rounded down",
         {{0, {{'A', 300.99}, {'B', 290.5}}, Expect{"progress", "A", "300", "B", "290", "10"}}}},
        {"boats in any order",
         {{0, {{'C', 10}, {'B', 290}, {'A', 300}}, Expect{"progress", "A", "300", "B", "290", "10"}}}},
        {"one boat is a solo call",
         {{0, {{'A', 300}}, Expect{"solo_progress", "A", "300", "", "0", "0"}}}},
        {"below the first interval no call",
         {{0, {{'A', 249.9}, {'B', 200}}, std::nullopt}, {11, {{'A', 250}, {'B', 200}}, Expect{"progress", "A", "250", "B", "200", "50"}}}},
        {"close field still gets routine calls before a leader is adopted",
         {{0, {{'A', 250}, {'B', 248}}, Expect{"progress", "A", "250", "B", "248", "2"}},
          {20, {{'B', 503}, {'A', 500}}, Expect{"progress", "B", "503", "A", "500", "3"}}}},
        {"gap below one metre is a tie",
         {{0, {{'A', 300.5}, {'B', 299.6}}, Expect{"tied", "A", "300", "B", "299", "0"}}}},
        {"gap of exactly one metre is progress",
         {{0, {{'A', 301}, {'B', 300}}, Expect{"progress", "A", "301", "B", "300", "1"}}}},
        {"equal metres are ordered by the identity's text",
         {{0, {{'X', 300}, {'Y', 300}}, Expect{"tied", "Y", "300", "X", "300", "0"}}}},
        {"negative zero is zero",
         {{0, {{'A', 300}, {'B', -0.0}}, Expect{"progress", "A", "300", "B", "0", "300"}}}},
        {"NaN, infinite and negative distances are ignored",
         {{0, {{'A', 300}, {'B', kNaN}, {'C', kInf}, {'X', -1}}, Expect{"solo_progress", "A", "300", "", "0", "0"}}}},
        {"calls at least ten seconds apart",
         {{0, {{'A', 300}, {'B', 290}}, Expect{"progress", "A", "300", "B", "290", "10"}},
          {9.9, {{'A', 600}, {'B', 590}}, std::nullopt},
          {10, {{'A', 601}, {'B', 590}}, Expect{"progress", "A", "601", "B", "590", "11"}}}},
        {"interval measured on the first boat of the last call",
         {{0, {{'A', 300}, {'B', 290}}, Expect{"progress", "A", "300", "B", "290", "10"}},
          {30, {{'A', 549.9}, {'B', 540}}, std::nullopt},
          {31, {{'A', 550}, {'B', 540}}, Expect{"progress", "A", "550", "B", "540", "10"}}}},
    };
    for (const auto &s : scenarios)
        run(s);
}

// The interval is never taken below 250 m: with 100 the call after 300 m still waits for 550 m,
// although 400 m would satisfy the stored value. NaN falls back to 250 m too, as comparing
// distances with it could not give a usable limit.
TEST(AnnouncementEngine, Spacing)
{
    const Scenario scenarios[] = {
        {"every 1000 m",
         {{0, {{'A', 999}, {'B', 990}}, std::nullopt},
          {1, {{'A', 1000}, {'B', 990}}, Expect{"progress", "A", "1000", "B", "990", "10"}},
          {60, {{'A', 1999.9}, {'B', 1990}}, std::nullopt},
          {61, {{'A', 2000}, {'B', 1990}}, Expect{"progress", "A", "2000", "B", "1990", "10"}}},
         1000},
        {"100 m acts as 250 m",
         {{0, {{'A', 300}, {'B', 290}}, Expect{"progress", "A", "300", "B", "290", "10"}},
          {60, {{'A', 549.9}, {'B', 540}}, std::nullopt},
          {61, {{'A', 550}, {'B', 540}}, Expect{"progress", "A", "550", "B", "540", "10"}}},
         100},
        {"not a number acts as 250 m",
         {{0, {{'A', 300}, {'B', 290}}, Expect{"progress", "A", "300", "B", "290", "10"}},
          {61, {{'A', 550}, {'B', 540}}, Expect{"progress", "A", "550", "B", "540", "10"}}},
         kNaN},
    };
    for (const auto &s : scenarios)
        run(s);
}

// A boat must lead the recognised leader by at least five metres for three seconds to take over.
// In the first scenario B goes ahead at 20 s and is confirmed at 23 s; until then no routine call
// is made, as the front boat is not the recognised leader. The lead_change call also resets the
// distance: B was at 575 m, so 826 m is 251 m on and due. Confirmation and delivery are separate:
// a change confirmed at 4 s waits for the ten-second limit, and one confirmed while calls are
// barred is kept.
TEST(AnnouncementEngine, LeadChanges)
{
    const Scenario scenarios[] = {
        {"a contender confirmed after three seconds",
         {{0, {{'A', 300}, {'B', 290}}, Expect{"progress", "A", "300", "B", "290", "10"}},
          // B leads, but A is the recognised leader: no call though 260 m have passed.
          {20, {{'A', 552}, {'B', 560}}, std::nullopt},
          {21, {{'A', 555}, {'B', 565}}, std::nullopt},
          {22, {{'A', 560}, {'B', 570}}, std::nullopt},
          {22.9, {{'A', 563}, {'B', 573}}, std::nullopt},
          {23, {{'A', 566}, {'B', 575}}, Expect{"lead_change", "B", "575", "A", "566", "9"}},
          // B is the leader now: routine calls resume with B in front.
          {40, {{'A', 800}, {'B', 826}}, Expect{"progress", "B", "826", "A", "800", "26"}}}},
        {"a lead below five metres restarts the count",
         {{0, {{'A', 300}, {'B', 290}}, Expect{"progress", "A", "300", "B", "290", "10"}},
          {20, {{'A', 552}, {'B', 560}}, std::nullopt},
          {22, {{'A', 562}, {'B', 565}}, std::nullopt}, // 3 m: contender dropped
          {23, {{'A', 570}, {'B', 580}}, std::nullopt}, // counting from here
          {25.9, {{'A', 580}, {'B', 590}}, std::nullopt},
          {26, {{'A', 581}, {'B', 591}}, Expect{"lead_change", "B", "591", "A", "581", "10"}}}},
        {"a confirmed change waits for ten seconds since the last call",
         {{0, {{'A', 300}, {'B', 290}}, Expect{"progress", "A", "300", "B", "290", "10"}},
          {1, {{'A', 301}, {'B', 310}}, std::nullopt},
          {4, {{'A', 310}, {'B', 320}}, std::nullopt}, // confirmed, 4 s after the call
          {9.9, {{'A', 320}, {'B', 330}}, std::nullopt},
          {10, {{'A', 321}, {'B', 331}}, Expect{"lead_change", "B", "331", "A", "321", "10"}}}},
        {"a confirmed change is held while calls cannot be made",
         {{0, {{'A', 300}, {'B', 290}}, Expect{"progress", "A", "300", "B", "290", "10"}},
          {20, {{'A', 400}, {'B', 410}}, std::nullopt, false},
          {30, {{'A', 500}, {'B', 510}}, std::nullopt, false},
          {40, {{'A', 600}, {'B', 612}}, Expect{"lead_change", "B", "612", "A", "600", "12"}}}},
        {"the old leader back in front gets routine calls again",
         {{0, {{'A', 300}, {'B', 290}}, Expect{"progress", "A", "300", "B", "290", "10"}},
          {20, {{'A', 552}, {'B', 560}}, std::nullopt},
          {21, {{'A', 562}, {'B', 560}}, Expect{"progress", "A", "562", "B", "560", "2"}}}},
    };
    for (const auto &s : scenarios)
        run(s);
}

// A changed set of valid boats drops the recognised leader but keeps the last call. With C joining
// at 21 s, B gets a routine call at once, where against A as leader it would still be one second
// into its three. When B turns NaN, A alone is measured from its 300 m: 541 m is 241 m on and
// silent, 551 m is due.
TEST(AnnouncementEngine, FieldChanges)
{
    const Scenario scenarios[] = {
        {"a boat joining restarts leader recognition",
         {{0, {{'A', 300}, {'B', 290}}, Expect{"progress", "A", "300", "B", "290", "10"}},
          {20, {{'A', 541}, {'B', 561}}, std::nullopt},
          {21, {{'A', 541}, {'B', 561}, {'C', 0}}, Expect{"progress", "B", "561", "A", "541", "20"}}}},
        {"a boat turning invalid leaves the field",
         {{0, {{'A', 300}, {'B', 290}}, Expect{"progress", "A", "300", "B", "290", "10"}},
          {20, {{'A', 541}, {'B', 561}}, std::nullopt},
          {21, {{'A', 541}, {'B', kNaN}}, std::nullopt}, // only 241 m since the last call
          {22, {{'A', 551}, {'B', kNaN}}, Expect{"solo_progress", "A", "551", "", "0", "0"}}}},
        {"an empty field makes the next one new",
         {{0, {{'A', 300}, {'B', 290}}, Expect{"progress", "A", "300", "B", "290", "10"}},
          {20, {{'A', 541}, {'B', 561}}, std::nullopt},
          {21, {}, std::nullopt},
          {22, {{'A', kNaN}}, std::nullopt},
          {23, {{'A', 541}, {'B', 561}}, Expect{"progress", "B", "561", "A", "541", "20"}}}},
    };
    for (const auto &s : scenarios)
        run(s);
}

// A barred call must leave the last call untouched. Had the one at 900 m been recorded, the update
// 0.1 s and 1 m later would fail both limits; instead it is called with its own newer distances.
TEST(AnnouncementEngine, NoCallWhileItCannotBeDelivered)
{
    const Scenario scenarios[] = {
        {"nothing is recorded while calls cannot be made",
         {{0, {{'A', 300}, {'B', 290}}, Expect{"progress", "A", "300", "B", "290", "10"}},
          {100, {{'A', 900}, {'B', 880}}, std::nullopt, false},
          {100.1, {{'A', 901}, {'B', 880}}, Expect{"progress", "A", "901", "B", "880", "21"}}}},
        {"the first call can wait too",
         {{0, {{'A', 300}, {'B', 290}}, std::nullopt, false},
          {0.1, {{'A', 301}, {'B', 290}}, Expect{"progress", "A", "301", "B", "290", "11"}}}},
    };
    for (const auto &s : scenarios)
        run(s);
}

// The limit of 250 m applies when the interval is used, as the Spacing test shows, so the field
// keeps what was set and can be changed on a living engine.
TEST(AnnouncementEngine, SpacingIsStoredUnclamped)
{
    EXPECT_EQ(AnnouncementEngine().spacing, 250);
    EXPECT_EQ(AnnouncementEngine(100).spacing, 100);
    AnnouncementEngine engine;
    engine.spacing = 1000;
    EXPECT_EQ(engine.spacing, 1000);
}

// 1e20 is beyond a 64-bit integer, so a conversion through one would fail, and default number
// formatting would turn both distances into exponent form. 1e20 is exact as a double, which makes
// the expected digits exact as well.
TEST(AnnouncementEngine, HugeDistancesAreWrittenInPlainDigits)
{
    AnnouncementEngine engine;
    // The last argument is left out, so this also relies on calls being allowed by default.
    const auto call = engine.update(boatsOf({{'A', 1e20}, {'B', 12345678.9}}), {}, t0);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->values.value(u"boat1.metres"_s), u"100000000000000000000"_s);
    EXPECT_EQ(call->values.value(u"boat2.metres"_s), u"12345678"_s);
}

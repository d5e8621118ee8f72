/*
 * Pins the JSON form of live race packets by checking json::encode and json::decode against
 * hand-written text. The builders setupPacket and raceFrame each have a JSON twin, and the first
 * tests compare the two in both directions. Later tests change a copy of a value or of a text to
 * probe one rule at a time: absent optionals, empty containers, missing or mistyped members,
 * numbers JSON cannot hold. The helpers encoded and decoded record a failure and carry on with an
 * empty value, so tests that expect a refusal call json::encode or json::decode directly. The
 * closing tests cover ranges built from live statistics and the default version.
 */
#include "live/oarfestpacket.h"

#include "model/livestats.h"
#include "platform/json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// These ids are typed out again in the JSON texts below, so a change here must be made there too.
// They are reused across roles: kErg is both a boat and a team in the setup packet, and kPace is a
// team there but a boat in the race frame.
const QString kSource = u"0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9"_s;
const QString kRace = u"11111111-2222-4333-8444-555555555555"_s;
const QString kErg = u"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"_s;
const QString kPace = u"12345678-9ABC-4DEF-8123-456789ABCDEF"_s;
const QString kCrew = u"FEDCBA98-7654-4321-8FED-CBA987654321"_s;

// Comparing parsed objects instead of bytes ignores member order and number spelling, so 433.0 in
// a builder matches 433 in the text. After a parse error the expectation prints the text and the
// function returns an empty object.
QJsonObject parsed(const QByteArray &json)
{
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
    return doc.object();
}

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns one. A failed encode therefore lets the test run on with empty bytes, which
// parsed() then reports as a second failure.
template<class T>
QByteArray encoded(const T &value)
{
    auto bytes = json::encode(value);
    // The streamed message is evaluated only when the expectation fails, so error() is not called
    // on a successful result.
    EXPECT_TRUE(bytes.ok()) << bytes.error().toStdString();
    return bytes.ok() ? bytes.value() : QByteArray();
}

// T must be default constructible, because a failed decode is recorded and then answered with T{}.
template<class T>
T decoded(const QByteArray &json)
{
    auto result = json::decode<T>(json);
    EXPECT_TRUE(result.ok()) << result.error().toStdString();
    return result.ok() ? result.take() : T{};
}

// The three teams cover the three states of a lineup: two names, none given, and an empty list.
// The boat sets club and color but no longName, teamId, finishSeconds or scratched, and the JSON
// twin has no members for those. Designated initializers must follow the declaration order of the
// fields, so reordering the struct's fields stops this from compiling.
OarfestPacket setupPacket()
{
    return OarfestPacket{
        .version = 1,
        .sourceId = kSource,
        .raceId = u"setup"_s,
        .sequence = 41,
        .raceName = u"2,000 m race"_s,
        .phase = u"idle"_s,
        .demo = false,
        .elapsed = 0,
        .goal = 2000,
        .unit = u"metres"_s,
        .contributions = {},
        .boats = {BroadcastBoat{.id = kErg, .name = u"Erg 1"_s, .team = u""_s, .metres = 0, .split = 0, .spm = 0,
                                .paceBoat = false, .live = false, .rateRange = {}, .splitRange = {},
                                .club = u"NWKB"_s, .color = u"#1E90FF"_s}},
        .setup = BroadcastSetup{
            .configuration = std::nullopt,
            .teams = {BroadcastTeam{.id = kCrew, .name = u"Harbour Crew"_s, .lineup = QList<QString>{u"Ann"_s, u"Bob"_s}},
                      BroadcastTeam{.id = kErg, .name = u"Solo"_s, .lineup = std::nullopt},
                      BroadcastTeam{.id = kPace, .name = u"Empty"_s, .lineup = QList<QString>{}}},
            .displayMode = u"individual"_s,
            .amount = 2000,
            .repetitions = 1,
            .rest = 60,
            .specialMode = u"none"_s,
        },
        .startsAt = std::nullopt,
    };
}

// The spacing matters beyond parsing: RefusesAFractionalRest searches for the rest member exactly
// as spelled here, and a reformatted text would slip through its replace unchanged.
const QByteArray kSetupPacketJson = R"({
    "version": 1, "sourceId": "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9", "raceId": "setup", "sequence": 41,
    "raceName": "2,000 m race", "phase": "idle", "demo": false, "elapsed": 0, "goal": 2000, "unit": "metres",
    "contributions": [],
    "boats": [{"id": "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE", "name": "Erg 1", "team": "", "metres": 0, "split": 0,
               "spm": 0, "paceBoat": false, "live": false, "rateRange": {}, "splitRange": {}, "club": "NWKB",
               "color": "#1E90FF"}],
    "setup": {"teams": [{"id": "FEDCBA98-7654-4321-8FED-CBA987654321", "name": "Harbour Crew", "lineup": ["Ann", "Bob"]},
                        {"id": "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE", "name": "Solo"},
                        {"id": "12345678-9ABC-4DEF-8123-456789ABCDEF", "name": "Empty", "lineup": []}],
              "displayMode": "individual", "amount": 2000, "repetitions": 1, "rest": 60, "specialMode": "none"}
})";

// The counterpart of setupPacket: no setup, but a start time and filled contributions. An optional
// that is set is written even when it looks empty or false, such as the club "" of a contribution
// or scratched = false, while nullopt leaves the member out. The ranges come in three forms:
// complete, without an average, and empty.
OarfestPacket raceFrame()
{
    return OarfestPacket{
        .version = 1,
        .sourceId = kSource,
        .raceId = kRace,
        .sequence = 42,
        .raceName = u"2,000 m race"_s,
        .phase = u"rowing"_s,
        .demo = true,
        .elapsed = 95.4,
        .goal = 2000,
        .unit = u"metres"_s,
        .contributions = {OarfestContribution{.paceBoat = std::nullopt, .segmentId = u"SEG-1"_s, .rowerId = u"ab12"_s,
                                              .name = u"Ann"_s, .team = u"Harbour Crew"_s, .metres = 412.5,
                                              .club = u""_s, .teamId = kCrew},
                          OarfestContribution{.paceBoat = true, .segmentId = u"SEG-2"_s, .rowerId = u"cd34"_s,
                                              .name = u"Pace 1:50"_s, .team = u""_s, .metres = 433.0,
                                              .club = u""_s, .teamId = std::nullopt}},
        .boats = {BroadcastBoat{.longName = u"Ann \u00B7 Bob"_s, .id = kErg, .name = u"Harbour Crew"_s,
                                .team = u"Harbour Crew"_s, .metres = 412.5, .split = 115.25, .spm = 28,
                                .paceBoat = false, .live = true, .finishSeconds = std::nullopt,
                                .rateRange = BroadcastRange(24, 31, 27.5), .splitRange = BroadcastRange(110, 121.5, std::nullopt),
                                .club = std::nullopt, .teamId = kCrew, .color = std::nullopt, .scratched = false},
                  BroadcastBoat{.id = kPace, .name = u"Pace 1:50"_s, .team = u""_s, .metres = 2000, .split = 110,
                                .spm = 0, .paceBoat = true, .live = true, .finishSeconds = 440.0,
                                .rateRange = {}, .splitRange = BroadcastRange(110, 110, 110)}},
        .setup = std::nullopt,
        .startsAt = 1797400000000.0,
    };
}

const QByteArray kRaceFrameJson = R"({
    "version": 1, "sourceId": "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9", "raceId": "11111111-2222-4333-8444-555555555555",
    "sequence": 42, "raceName": "2,000 m race", "phase": "rowing", "demo": true, "elapsed": 95.4, "goal": 2000,
    "unit": "metres",
    "contributions": [
        {"segmentId": "SEG-1", "rowerId": "ab12", "name": "Ann", "team": "Harbour Crew", "metres": 412.5, "club": "",
         "teamId": "FEDCBA98-7654-4321-8FED-CBA987654321"},
        {"paceBoat": true, "segmentId": "SEG-2", "rowerId": "cd34", "name": "Pace 1:50", "team": "", "metres": 433,
         "club": ""}],
    "boats": [
        {"longName": "Ann \u00b7 Bob", "id": "AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE", "name": "Harbour Crew",
         "team": "Harbour Crew", "metres": 412.5, "split": 115.25, "spm": 28, "paceBoat": false, "live": true,
         "rateRange": {"minimum": 24, "maximum": 31, "average": 27.5}, "splitRange": {"minimum": 110, "maximum": 121.5},
         "teamId": "FEDCBA98-7654-4321-8FED-CBA987654321", "scratched": false},
        {"id": "12345678-9ABC-4DEF-8123-456789ABCDEF", "name": "Pace 1:50", "team": "", "metres": 2000, "split": 110,
         "spm": 0, "paceBoat": true, "live": true, "finishSeconds": 440, "rateRange": {},
         "splitRange": {"minimum": 110, "maximum": 110, "average": 110}}],
    "startsAt": 1797400000000
})";

} // namespace

// Each direction is checked against the fixed text, because a plain round trip would also pass if
// writer and reader agreed on the same wrong member name.
TEST(OarfestPacketCoding, WritesASetupPacketAsTheHandWrittenJson)
{
    const QByteArray written = encoded(setupPacket());
    EXPECT_EQ(parsed(written), parsed(kSetupPacketJson));
    // Compact: no whitespace between tokens.
    EXPECT_FALSE(written.contains('\n'));
    // Looks for a quote, a colon and a blank together, since values such as "2,000 m race" contain
    // blanks of their own.
    EXPECT_FALSE(written.contains("\": "));
    EXPECT_EQ(decoded<OarfestPacket>(kSetupPacketJson), setupPacket());
}

TEST(OarfestPacketCoding, WritesARaceFrameAsTheHandWrittenJson)
{
    EXPECT_EQ(parsed(encoded(raceFrame())), parsed(kRaceFrameJson));
    EXPECT_EQ(decoded<OarfestPacket>(kRaceFrameJson), raceFrame());
}

// raceFrame() already has no setup, so only startsAt needs a reset. contains() would be true for
// an explicit null as well, so the members must be missing from the text, not just null.
TEST(OarfestPacketCoding, LeavesOutAbsentSetupAndStartTime)
{
    OarfestPacket packet = raceFrame();
    packet.startsAt.reset();
    const QJsonObject object = parsed(encoded(packet));
    EXPECT_FALSE(object.contains(u"setup"_s));
    EXPECT_FALSE(object.contains(u"startsAt"_s));
    const auto back = decoded<OarfestPacket>(encoded(packet));
    EXPECT_FALSE(back.setup.has_value());
    EXPECT_FALSE(back.startsAt.has_value());
}

TEST(OarfestPacketCoding, WritesEmptyContributionsAsAnEmptyArray)
{
    const QJsonObject object = parsed(encoded(setupPacket()));
    ASSERT_TRUE(object.contains(u"contributions"_s));
    // toArray() also gives an empty array for null or any other type, so this check is what proves
    // that an array was written.
    EXPECT_TRUE(object.value(u"contributions"_s).isArray());
    EXPECT_TRUE(object.value(u"contributions"_s).toArray().isEmpty());
}

// No lineup and a lineup of nobody are different statements: nullopt drops the member, an empty
// list writes []. Reading must keep them apart too.
TEST(OarfestPacketCoding, KeepsAnAbsentLineupApartFromAnEmptyOne)
{
    const QByteArray none = encoded(BroadcastTeam{.id = kCrew, .name = u"Solo"_s, .lineup = std::nullopt});
    const QByteArray empty = encoded(BroadcastTeam{.id = kCrew, .name = u"Solo"_s, .lineup = QList<QString>{}});
    EXPECT_FALSE(parsed(none).contains(u"lineup"_s));
    EXPECT_TRUE(parsed(empty).value(u"lineup"_s).isArray());
    EXPECT_FALSE(decoded<BroadcastTeam>(none).lineup.has_value());
    // An optional equals a plain list only when it holds a value, so a lineup decoded as nullopt
    // would fail here.
    EXPECT_EQ(decoded<BroadcastTeam>(empty).lineup, QList<QString>{});
}

// The ten are the fields set below. Both empty ranges count among them because they are written as
// {}, whereas the unset optionals add nothing. The count matters for the rateRange check, since
// toObject() would give an empty object for a missing member too.
TEST(OarfestPacketCoding, WritesABoatWithoutOptionalsWithTenMembers)
{
    const BroadcastBoat boat{.id = kErg, .name = u"Erg 1"_s, .team = u""_s, .metres = 1, .split = 2, .spm = 3,
                             .paceBoat = false, .live = true, .rateRange = {}, .splitRange = {}};
    const QJsonObject object = parsed(encoded(boat));
    EXPECT_EQ(object.size(), 10);
    EXPECT_TRUE(object.value(u"rateRange"_s).toObject().isEmpty());
    EXPECT_EQ(decoded<BroadcastBoat>(encoded(boat)), boat);
}

TEST(OarfestPacketCoding, WritesAnEmptyRangeAsAnEmptyObject)
{
    EXPECT_EQ(encoded(BroadcastRange()), QByteArray("{}"));
    const auto back = decoded<BroadcastRange>("{}");
    // Tests presence, not value: a minimum of 0 would count as present and fail this.
    EXPECT_FALSE(back.minimum || back.maximum || back.average);
    // Null members read as absent.
    const auto nulls = decoded<BroadcastRange>(R"({"minimum":null,"maximum":2,"average":null})");
    EXPECT_EQ(nulls, BroadcastRange(std::nullopt, 2, std::nullopt));
}

// The complete text carries the unknown member "wind" and must decode first, so that each later
// refusal can only come from the one key that was changed. The loop runs through the ten required
// members, and for these null is refused just like absence, unlike the members of a range.
TEST(OarfestPacketCoding, RefusesABoatMissingARequiredMemberAndIgnoresUnknownOnes)
{
    const QByteArray complete = R"({"id":"X","name":"n","team":"","metres":1,"split":2,"spm":3,"paceBoat":false,)"
                                R"("live":true,"rateRange":{},"splitRange":{},"wind":"north"})";
    EXPECT_TRUE(json::decode<BroadcastBoat>(complete).ok());

    const QJsonObject base = parsed(complete);
    for (const char *key : {"id", "name", "team", "metres", "split", "spm", "paceBoat", "live", "rateRange", "splitRange"}) {
        SCOPED_TRACE(key);
        QJsonObject without = base;
        without.remove(QString::fromLatin1(key));
        EXPECT_FALSE(json::decode<BroadcastBoat>(QJsonDocument(without).toJson(QJsonDocument::Compact)).ok());
        QJsonObject nulled = base;
        nulled.insert(QString::fromLatin1(key), QJsonValue::Null);
        EXPECT_FALSE(json::decode<BroadcastBoat>(QJsonDocument(nulled).toJson(QJsonDocument::Compact)).ok());
    }
}

// The untouched text decodes in an earlier test, so each refusal is caused by the swapped piece
// alone. The pieces sit at different depths, down to a range inside a boat, to show that a nested
// error is not dropped or replaced by a default.
TEST(OarfestPacketCoding, FailsWholePacketsOnAnyUnreadablePart)
{
    struct Case { const char *name; const char *from; const char *to; };
    // Each piece must match only the spot it means. The value 412.5 is also the metres of a boat,
    // for example, and the club that follows it limits that case to the contribution.
    const Case cases[] = {
        {"boat without live", R"("paceBoat": true, "live": true, )", R"("paceBoat": true, )"},
        {"sequence with a fraction", R"("sequence": 42)", R"("sequence": 42.5)"},
        {"elapsed as text", R"("elapsed": 95.4)", R"("elapsed": "95.4")"},
        {"phase null", R"("phase": "rowing")", R"("phase": null)"},
        {"contribution without metres", R"("metres": 412.5, "club": "",)", R"("club": "",)"},
        {"range value as text", R"("average": 27.5)", R"("average": "27.5")"},
        {"scratched as a number", R"("scratched": false)", R"("scratched": 0)"},
        {"start time as text", R"("startsAt": 1797400000000)", R"("startsAt": "soon")"},
        {"boat name as a number", R"("name": "Harbour Crew",
         "team")", R"("name": 7,
         "team")"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray text = kRaceFrameJson;
        // Without a match, replace() would leave valid text and the refusal check would fail with
        // no hint why. A failed ASSERT ends the whole test, so the remaining cases do not run.
        ASSERT_TRUE(text.contains(c.from));
        text.replace(c.from, c.to);
        EXPECT_FALSE(json::decode<OarfestPacket>(text).ok());
    }
}

// The value decides, not the spelling: 60.5 is refused but 60.0 is accepted as a whole number. The
// second replace works on the text already changed by the first, which is why it searches for
// 60.5.
TEST(OarfestPacketCoding, RefusesAFractionalRest)
{
    QByteArray text = kSetupPacketJson;
    text.replace(R"("rest": 60)", R"("rest": 60.5)");
    EXPECT_FALSE(json::decode<OarfestPacket>(text).ok());
    text.replace(R"("rest": 60.5)", R"("rest": 60.0)");
    EXPECT_TRUE(json::decode<OarfestPacket>(text).ok());
}

// JSON has no form for NaN or infinity, so one such number must fail the whole encode. The four
// packets place it at the top level, in a boat, in a range inside a boat, and in a contribution.
TEST(OarfestPacketCoding, CannotWriteNonFiniteNumbers)
{
    OarfestPacket nanElapsed = raceFrame();
    nanElapsed.elapsed = std::nan("");
    EXPECT_FALSE(json::encode(nanElapsed).ok());

    OarfestPacket infiniteMetres = raceFrame();
    infiniteMetres.boats[0].metres = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(json::encode(infiniteMetres).ok());

    OarfestPacket nanAverage = raceFrame();
    nanAverage.boats[1].splitRange.average = std::nan("");
    EXPECT_FALSE(json::encode(nanAverage).ok());

    OarfestPacket nanContribution = raceFrame();
    // Negative infinity, despite the variable's name, so both signs are covered.
    nanContribution.contributions[0].metres = -std::numeric_limits<double>::infinity();
    EXPECT_FALSE(json::encode(nanContribution).ok());
}

TEST(OarfestPacketCoding, CarriesTheWholeRaceConfiguration)
{
    RaceConfiguration configuration;
    configuration.id = QUuid(u"{5A5A5A5A-0000-4000-8000-000000000001}"_s);
    configuration.name = u"Spring regatta"_s;
    configuration.sessionKind = SessionKind::event;

    OarfestPacket packet = setupPacket();
    // Needs a packet with a setup: raceFrame() has none, and reaching through its empty optional
    // would be undefined.
    packet.setup->configuration = configuration;
    const QByteArray written = encoded(packet);
    const QJsonObject setup = parsed(written).value(u"setup"_s).toObject();
    // The nested object must equal the configuration encoded on its own, so the packet adds, drops
    // and renames nothing.
    EXPECT_EQ(setup.value(u"configuration"_s).toObject(), parsed(encoded(configuration)));
    EXPECT_EQ(decoded<OarfestPacket>(written), packet);

    // A configuration that is present but unreadable makes the whole packet unreadable.
    QJsonObject broken = parsed(written);
    // QJsonObject::value() returns copies, so a change to the inner object has to be inserted back
    // level by level, from the inside out.
    QJsonObject brokenSetup = broken.value(u"setup"_s).toObject();
    QJsonObject brokenConfiguration = brokenSetup.value(u"configuration"_s).toObject();
    brokenConfiguration.insert(u"sessionKind"_s, u"regatta"_s);
    brokenSetup.insert(u"configuration"_s, brokenConfiguration);
    broken.insert(u"setup"_s, brokenSetup);
    EXPECT_FALSE(json::decode<OarfestPacket>(QJsonDocument(broken).toJson(QJsonDocument::Compact)).ok());
}

// The second argument of add() is the weight: (24 * 10 + 30 * 30) / 40 = 1140 / 40 = 28.5, where a
// plain mean of 24 and 30 would be 27. A range built from extremes alone has no weighted time, so
// its average stays absent instead of becoming a guess.
TEST(BroadcastRange, TakesExtremesAndTheTimeWeightedAverageOfALiveStatistic)
{
    LiveStatRange rate;
    rate.add(24, 10);
    rate.add(30, 30);
    const BroadcastRange range(rate);
    EXPECT_EQ(range.minimum, 24);
    EXPECT_EQ(range.maximum, 30);
    ASSERT_TRUE(range.average.has_value());
    EXPECT_DOUBLE_EQ(*range.average, 28.5);

    const BroadcastRange extremesOnly(LiveStatRange(20, 25));
    EXPECT_EQ(extremesOnly, BroadcastRange(20, 25, std::nullopt));

    // The braces are needed: with parentheses the compiler would read this line as the declaration
    // of a function.
    const BroadcastRange empty{LiveStatRange()};
    EXPECT_EQ(empty, BroadcastRange());
}

// The builders set version themselves, so they would not notice a changed default.
TEST(OarfestPacket, StartsAtVersionOne)
{
    EXPECT_EQ(OarfestPacket{}.version, 1);
}

#include "model/erg.h"
#include "platform/json.h"

#include <QUuid>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QUuid kErgId = QUuid::fromString(u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s);
const QUuid kTeamId = QUuid::fromString(u"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9"_s);

template<class T>
std::string encoded(const T &value)
{
    auto r = json::encode(value);
    EXPECT_TRUE(r.ok()) << r.error().toStdString();
    return r.ok() ? r.value().toStdString() : std::string();
}

} // namespace

TEST(ErgDisplayName, PrefersANonEmptyNicknameAndNeverTrims)
{
    struct Case { const char *name; Erg erg; QString shown; };
    const Case kCases[] = {
        {"no nickname", {.name = u"Erg 3"_s}, u"Erg 3"_s},
        {"empty nickname", {.name = u"Erg 3"_s, .nickname = u""_s}, u"Erg 3"_s},
        {"nickname", {.name = u"Erg 3"_s, .nickname = u"Sam"_s}, u"Sam"_s},
        {"both empty", {.name = u""_s, .nickname = u""_s}, u""_s},
        {"nickname of one space", {.name = u"Erg 3"_s, .nickname = u" "_s}, u" "_s},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.erg.displayName(), c.shown);
    }
}

TEST(CrewDisplayName, FollowsLineupLeaderOrTeamName)
{
    struct Case { const char *name; Crew crew; QString shown; };
    const Case kCases[] = {
        {"from lineup without leader", {.name = u"Otters"_s, .nameFromLineup = true}, u"Choose bow/cox"_s},
        {"from lineup with empty leader", {.name = u"Otters"_s, .nameFromLineup = true, .leaderName = u""_s}, u"Choose bow/cox"_s},
        {"from lineup with leader", {.name = u"Otters"_s, .nameFromLineup = true, .leaderName = u"Jo Ann Smith"_s}, u"J. Ann Smith"_s},
        {"leader of spaces only", {.name = u"Otters"_s, .nameFromLineup = true, .leaderName = u"   "_s}, u""_s},
        {"name", {.name = u"Otters"_s, .leaderName = u"Jo Ann Smith"_s}, u"Otters"_s},
        {"not from lineup, empty name", {.name = u""_s, .nameFromLineup = false}, u"Unnamed team"_s},
        {"absent flag, empty name", {.name = u""_s}, u"Unnamed team"_s},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.crew.displayName(), c.shown);
    }
}

TEST(CrewEntryDescription, UsesLongNameEvenEmptyElseTheLineup)
{
    struct Case { const char *name; Crew crew; QString shown; };
    const Case kCases[] = {
        {"empty long name wins over lineup", {.longName = u""_s, .lineup = QStringList{u"Ann"_s, u"Ben"_s}}, u""_s},
        {"long name", {.longName = u"Oxford Blue"_s, .lineup = QStringList{u"Ann"_s}}, u"Oxford Blue"_s},
        {"lineup", {.lineup = QStringList{u"Ann"_s, u"Ben"_s}}, u"Ann \u00B7 Ben"_s},
        {"neither", {}, u""_s},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.crew.entryDescription(), c.shown);
    }
}

TEST(LineupDisplayName, ShortensToFirstInitialAndRemainingWords)
{
    struct Case { const char *name; QString input; QString shown; };
    const Case kCases[] = {
        {"one word", u"Anna"_s, u"Anna"_s},
        {"three words", u"Anna Maria Berg"_s, u"A. Maria Berg"_s},
        {"extra spaces, case kept", u"  anna   berg  "_s, u"a. berg"_s},
        {"spaces only", u"   "_s, u""_s},
        {"empty", u""_s, u""_s},
        {"accented initial, double space", u"\u00C9mile  Zola"_s, u"\u00C9. Zola"_s},
        {"combining accent stays with its letter", u"E\u0301mile Zola"_s, u"E\u0301. Zola"_s},
        {"emoji initial is one character", u"\U0001F6A3\U0001F3FD Rower Pat"_s, u"\U0001F6A3\U0001F3FD. Rower Pat"_s},
        {"over two lines", u"Anna\nBerg"_s, u"A. Berg"_s},
        {"tabs and no-break space", u"Anna\t\u00A0Berg"_s, u"A. Berg"_s},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lineupDisplayName(c.input), c.shown);
    }
}

TEST(MovingRow, MovesFirstOccurrenceToTheTargetsIndex)
{
    using L = std::vector<char>;
    struct Case { const char *name; char moved; char target; L list; L expected; };
    const Case kCases[] = {
        {"down onto C", 'A', 'C', {'A', 'B', 'C', 'D'}, {'B', 'C', 'A', 'D'}},
        {"up onto B", 'D', 'B', {'A', 'B', 'C', 'D'}, {'A', 'D', 'B', 'C'}},
        {"down to the end", 'A', 'D', {'A', 'B', 'C', 'D'}, {'B', 'C', 'D', 'A'}},
        {"first of a duplicate", 'A', 'C', {'B', 'A', 'C', 'A'}, {'B', 'C', 'A', 'A'}},
        {"target missing", 'A', 'X', {'A', 'B', 'C'}, {'A', 'B', 'C'}},
        {"moved missing", 'X', 'A', {'A', 'B', 'C'}, {'A', 'B', 'C'}},
        {"onto itself", 'B', 'B', {'A', 'B', 'C'}, {'A', 'B', 'C'}},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(movingRow(c.moved, c.target, c.list), c.expected);
    }
}

TEST(MovingRow, WorksOnListsOfIds)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    EXPECT_EQ(movingRow(c, a, QList<QUuid>{a, b, c}), (QList<QUuid>{c, a, b}));
}

TEST(ErgJson, MinimalErgDecodesWithEverythingOptionalAbsentAndEncodesBackTheSameKeys)
{
    const QByteArray doc = R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"Erg 1","isDemo":false})";
    auto r = json::decode<Erg>(doc);
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    const Erg &e = r.value();
    EXPECT_EQ(e.id, kErgId);
    EXPECT_EQ(e.name, u"Erg 1"_s);
    EXPECT_FALSE(e.nickname || e.longName || e.teamId || e.club || e.isPlaceholder);
    EXPECT_EQ(encoded(e), doc.toStdString());
}

TEST(ErgJson, FullErgRoundTripsInFieldOrderWithUpperCaseIds)
{
    const Erg e{.id = kErgId, .name = u"PM5 430"_s, .nickname = u"Sam"_s, .longName = u"Sam \u201CThe Oar\u201D Lee"_s,
                .teamId = kTeamId, .isDemo = true, .club = u"KBC"_s, .isPlaceholder = false};
    const std::string text = encoded(e);
    EXPECT_EQ(text, "{\"id\":\"6F9619FF-8B86-D011-B42D-00C04FC964FF\",\"name\":\"PM5 430\",\"nickname\":\"Sam\","
                    "\"longName\":\"Sam \xE2\x80\x9CThe Oar\xE2\x80\x9D Lee\",\"teamID\":\"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9\","
                    "\"isDemo\":true,\"club\":\"KBC\",\"isPlaceholder\":false}");
    auto back = json::decode<Erg>(QByteArray::fromStdString(text));
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_EQ(back.value(), e);
}

TEST(ErgJson, NullOptionalsReadAsAbsentAndUnknownKeysAreIgnored)
{
    auto r = json::decode<Erg>(R"({"id":"6f9619ff-8b86-d011-b42d-00c04fc964ff","name":"A","isDemo":true,)"
                               R"("nickname":null,"teamID":null,"colour":"red"})");
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.value(), (Erg{.id = kErgId, .name = u"A"_s, .isDemo = true}));
}

TEST(ErgJson, RefusesHostileDocuments)
{
    struct Case { const char *name; const char *doc; };
    const Case kCases[] = {
        {"missing isDemo", R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"A"})"},
        {"null isDemo", R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"A","isDemo":null})"},
        {"missing id", R"({"name":"A","isDemo":false})"},
        {"id not a UUID", R"({"id":"erg-1","name":"A","isDemo":false})"},
        {"id in braces", R"({"id":"{6F9619FF-8B86-D011-B42D-00C04FC964FF}","name":"A","isDemo":false})"},
        {"name a number", R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":5,"isDemo":false})"},
        {"isDemo a string", R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"A","isDemo":"true"})"},
        {"optional of wrong type", R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"A","isDemo":false,"isPlaceholder":1})"},
        {"teamID not a UUID", R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"A","isDemo":false,"teamID":"x"})"},
        {"an array", R"([])"},
        {"truncated", R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":)"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        auto r = json::decode<Erg>(QByteArray(c.doc));
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.error().isEmpty());
    }
}

TEST(CrewJson, NewCrewHasAFreshIdColourZeroAndNothingElse)
{
    const Crew a{.name = u"Otters"_s};
    const Crew b{.name = u"Otters"_s};
    EXPECT_FALSE(a.id.isNull());
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.color, 0);
    EXPECT_FALSE(a.longName || a.nameFromLineup || a.leaderName || a.leaderRole || a.lineup || a.inRace || a.isDemo);
}

TEST(CrewJson, RoundTripsEveryFieldInOrder)
{
    const Crew c{.id = kTeamId, .name = u"Otters"_s, .longName = u"Otters RC"_s, .color = 7, .nameFromLineup = true,
                 .leaderName = u"Jo Ann"_s, .leaderRole = u"Cox"_s, .lineup = QStringList{u"Jo Ann"_s, u"Ben"_s},
                 .inRace = false, .isDemo = true};
    const std::string text = encoded(c);
    EXPECT_EQ(text, R"({"id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","name":"Otters","longName":"Otters RC","color":7,)"
                    R"("nameFromLineup":true,"leaderName":"Jo Ann","leaderRole":"Cox","lineup":["Jo Ann","Ben"],)"
                    R"("inRace":false,"isDemo":true})");
    auto back = json::decode<Crew>(QByteArray::fromStdString(text));
    ASSERT_TRUE(back.ok()) << back.error().toStdString();
    EXPECT_EQ(back.value(), c);
}

TEST(CrewJson, RefusesMissingColourAndWrongTypes)
{
    struct Case { const char *name; const char *doc; };
    const Case kCases[] = {
        {"missing color", R"({"id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","name":"T"})"},
        {"fractional color", R"({"id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","name":"T","color":1.5})"},
        {"color as text", R"({"id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","name":"T","color":"1"})"},
        {"lineup with a number", R"({"id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","name":"T","color":1,"lineup":["A",2]})"},
        {"lineup not a list", R"({"id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","name":"T","color":1,"lineup":"A"})"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(json::decode<Crew>(QByteArray(c.doc)).ok());
    }
}

TEST(CrewJson, AcceptsAWholeNumberWrittenWithAFraction)
{
    // Other writers may spell 3 as 3.0; only a true fraction is refused.
    auto r = json::decode<Crew>(R"({"id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","name":"T","color":3.0})");
    ASSERT_TRUE(r.ok()) << r.error().toStdString();
    EXPECT_EQ(r.value().color, 3);
}

/*
 * Checks how a ConnectedEvent is read from and written to JSON, and how it and SavedLiveEvent
 * compare for equality. The decoding tests feed in hand-written JSON to show which members are
 * needed and which values are refused. everyField() supplies one fully filled event to the round
 * trip and to the equality test, which changes copies of it. SavedLiveEvent is tested without
 * JSON, for the difference between its id() and its equality.
 */
#include "live/connectedevent.h"
#include "live/savedliveevent.h"

#include "platform/json.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Sets the optional members as well as the four required ones, so that a field lost in encoding
// shows up as a difference. The configuration id is fixed because the equality test compares two
// separate calls.
ConnectedEvent everyField()
{
    RaceConfiguration configuration;
    configuration.id = QUuid(u"{5A5A5A5A-0000-4000-8000-000000000002}"_s);
    configuration.name = u"Harbour sprints"_s;
    return ConnectedEvent{
        .sessionKind = SessionKind::groupWorkout,
        .closed = false,
        .certifiedAt = 1797400000123.0,
        .configurationRevision = 7,
        .operatorActive = true,
        .totalMetres = 123456.5,
        .donationUrl = u"https://give.keelwise.example/harbour"_s,
        .configuration = configuration,
        .visibility = u"unlisted"_s,
        .configurationNotice = u"Setup changed by the organiser."_s,
        .title = u"Harbour Sprints"_s,
        .mode = u"live"_s,
        .club = u"NWKB"_s,
        .goal = 1000000,
        .teamCount = 12,
        .raceDistance = 2000,
    };
}

} // namespace

TEST(ConnectedEventCoding, ReadsAReplyWithOnlyTheFourRequiredMembers)
{
    auto read = json::decode<ConnectedEvent>(R"({"title":"Harbour Sprints","mode":"demo","club":"NWKB","goal":5000})");
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    const ConnectedEvent expected{.title = u"Harbour Sprints"_s, .mode = u"demo"_s, .club = u"NWKB"_s, .goal = 5000};
    EXPECT_EQ(read.value(), expected);
    // An optional is true here when it holds something, whatever the value: a stored false in
    // operatorActive would fail this check too.
    EXPECT_FALSE(read.value().sessionKind || read.value().closed || read.value().certifiedAt
                 || read.value().configurationRevision || read.value().operatorActive || read.value().totalMetres
                 || read.value().donationUrl || read.value().configuration || read.value().visibility
                 || read.value().configurationNotice || read.value().teamCount || read.value().raceDistance);
}

TEST(ConnectedEventCoding, RefusesRepliesMissingARequiredMemberOrWithABadValue)
{
    struct Case { const char *name; QByteArray json; bool readable; };
    // A required member may not be absent or null, while null is accepted for the optional
    // sessionKind. Numbers are not rounded or converted: 2.5 is no revision and 1 is no bool.
    // Unknown members are skipped, and mode and goal are not checked for meaning, so "archive" and
    // -1 pass.
    const Case cases[] = {
        {"no club", R"({"title":"T","mode":"live","goal":5000})", false},
        {"no title", R"({"mode":"live","club":"C","goal":5000})", false},
        {"goal null", R"({"title":"T","mode":"live","club":"C","goal":null})", false},
        {"goal as text", R"({"title":"T","mode":"live","club":"C","goal":"5000"})", false},
        {"unknown session kind", R"({"title":"T","mode":"live","club":"C","goal":1,"sessionKind":"regatta"})", false},
        {"null session kind", R"({"title":"T","mode":"live","club":"C","goal":1,"sessionKind":null})", true},
        {"fractional revision", R"({"title":"T","mode":"live","club":"C","goal":1,"configurationRevision":2.5})", false},
        {"closed as a number", R"({"title":"T","mode":"live","club":"C","goal":1,"closed":1})", false},
        {"unreadable configuration", R"({"title":"T","mode":"live","club":"C","goal":1,"configuration":{"name":"x"}})", false},
        {"unknown member", R"({"title":"T","mode":"live","club":"C","goal":1,"sponsor":"Oars Inc"})", true},
        {"mode outside live and demo", R"({"title":"T","mode":"archive","club":"C","goal":-1})", true},
        {"not an object", R"(["T","live","C",1])", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(json::decode<ConnectedEvent>(c.json).ok(), c.readable);
    }
}

TEST(ConnectedEventCoding, RoundTripsEveryFieldUnderItsOwnKey)
{
    const ConnectedEvent event = everyField();
    const auto bytes = json::encode(event);
    ASSERT_TRUE(bytes.ok());
    // Reading the bytes without ConnectedEvent checks the key names themselves; a misspelt key
    // could still survive a round trip through the same coding. The one key that differs from its
    // member name is donationURL.
    const QJsonObject object = QJsonDocument::fromJson(bytes.value()).object();
    QStringList keys = object.keys();
    keys.sort();
    QStringList expected = {u"sessionKind"_s, u"closed"_s, u"certifiedAt"_s, u"configurationRevision"_s,
                            u"operatorActive"_s, u"totalMetres"_s, u"donationURL"_s, u"configuration"_s,
                            u"visibility"_s, u"configurationNotice"_s, u"title"_s, u"mode"_s, u"club"_s,
                            u"goal"_s, u"teamCount"_s, u"raceDistance"_s};
    expected.sort();
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(object.value(u"sessionKind"_s).toString(), u"groupWorkout"_s);
    // 1797400000123 needs more than 32 bits but lies well below 2^53, so a double holds it exactly
    // and plain equality works.
    EXPECT_EQ(object.value(u"certifiedAt"_s).toDouble(), 1797400000123.0);

    auto read = json::decode<ConnectedEvent>(bytes.value());
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(read.value(), event);
}

TEST(ConnectedEventEquality, ComparesEveryFieldWithAbsentApartFromPresent)
{
    const ConnectedEvent base = everyField();
    EXPECT_EQ(base, everyField());

    ConnectedEvent absentOperator = base;
    absentOperator.operatorActive.reset();
    ConnectedEvent falseOperator = base;
    falseOperator.operatorActive = false;
    // The two must differ from each other and not just from base, whose operatorActive is true: no
    // value is not the same as false.
    EXPECT_NE(absentOperator, falseOperator);

    ConnectedEvent otherSetup = base;
    otherSetup.configuration->name = u"Other"_s;
    EXPECT_NE(otherSetup, base);

    ConnectedEvent notANumber = base;
    notANumber.goal = std::nan("");
    // NaN is unequal to itself, so an event holding one does not even equal itself; equality takes
    // no shortcut for the same object.
    EXPECT_NE(notANumber, notANumber);
}

TEST(SavedLiveEvent, IsIdentifiedByServerAndEventId)
{
    const SavedLiveEvent open{.server = u"https://live.keelwise.example"_s, .eventId = u"E1"_s,
                              .title = u"Harbour"_s, .visibility = u"public"_s, .mode = u"live"_s};
    EXPECT_FALSE(open.closed);
    // The id is server, slash, event id. Title and closed stay out of it, so the changed copies
    // below keep the id and yet compare unequal.
    EXPECT_EQ(open.id(), u"https://live.keelwise.example/E1"_s);

    SavedLiveEvent closed = open;
    closed.closed = true;
    EXPECT_EQ(closed.id(), open.id());
    EXPECT_NE(closed, open);

    SavedLiveEvent renamed = open;
    renamed.title = u"Harbour Sprints"_s;
    EXPECT_EQ(renamed.id(), open.id());
    EXPECT_NE(renamed, open);
}

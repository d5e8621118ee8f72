#include "model/raceconfiguration.h"

#include "modelsamples.h"
#include "printers.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The eight required keys of a setup, in field order.
const std::pair<const char *, const char *> kRequired[] = {
    {"id", R"("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9")"},
    {"name", R"("Heat")"},
    {"workout", R"({"name":"2,000 m race","unit":"metres","amount":2000,"repetitions":1,"rest":60})"},
    {"ergs", "[]"},
    {"teams", "[]"},
    {"paceErgs", "[]"},
    {"selected", "[]"},
    {"demoMode", "false"},
};

// The required members, without `skip`, after `extra` members.
QByteArray setupText(const char *skip = nullptr, const QByteArray &extra = {})
{
    QByteArrayList members;
    if (!extra.isEmpty())
        members.append(extra);
    for (const auto &[key, value] : kRequired)
        if (!skip || qstrcmp(key, skip) != 0)
            members.append(QByteArray("\"") + key + QByteArray("\":") + value);
    return QByteArray("{") + members.join(',') + QByteArray("}");
}

const QByteArray kMinimal = setupText();

QByteArray withMember(const QByteArray &object, const QByteArray &member)
{
    QByteArray out = object;
    out.insert(1, member + ',');
    return out;
}

} // namespace

TEST(RaceConfigurationJson, RequiredKeysAloneDecodeAndEncodeBackUnchanged)
{
    auto c = json::decode<RaceConfiguration>(kMinimal);
    ASSERT_TRUE(c) << c.error().toStdString();
    const RaceConfiguration &setup = c.value();
    EXPECT_EQ(setup.workoutQueue, std::nullopt);
    EXPECT_EQ(setup.warmupWorkout, std::nullopt);
    EXPECT_EQ(setup.warmupTimeLimitSeconds, std::nullopt);
    EXPECT_EQ(setup.sessionKind, std::nullopt);
    EXPECT_EQ(setup.fundraising, std::nullopt);
    EXPECT_EQ(setup.donationUrl, std::nullopt);
    EXPECT_EQ(setup.name, u"Heat"_s);
    EXPECT_EQ(setup.workout, Workout());
    EXPECT_EQ(json::encode(setup).value(), kMinimal);
}

TEST(RaceConfigurationJson, EachRequiredKeyMissingOrNullFailsTheSetup)
{
    for (const char *key : {"id", "name", "workout", "ergs", "teams", "paceErgs", "selected", "demoMode"}) {
        SCOPED_TRACE(key);
        const QByteArray missing = setupText(key);
        auto r = json::decode<RaceConfiguration>(missing);
        EXPECT_FALSE(r);
        EXPECT_TRUE(r.error().startsWith(QString::fromLatin1(key))) << r.error().toStdString();
        EXPECT_FALSE(json::decode<RaceConfiguration>(withMember(missing, QByteArray("\"") + key + QByteArray("\":null"))));
    }
}

TEST(RaceConfigurationJson, NullOptionalsReadAsAbsent)
{
    QByteArray text = kMinimal;
    for (const char *key : {"workoutQueue", "warmupWorkout", "warmupTimeLimitSeconds", "sessionKind", "fundraising", "donationURL"})
        text = withMember(text, QByteArray("\"") + key + QByteArray("\":null"));
    auto c = json::decode<RaceConfiguration>(text);
    ASSERT_TRUE(c) << c.error().toStdString();
    EXPECT_EQ(json::encode(c.value()).value(), kMinimal);
}

TEST(RaceConfigurationJson, WrongValuesFailTheWholeSetup)
{
    struct Case { const char *name; QByteArray member; };
    const Case cases[] = {
        {"unknown session kind", R"("sessionKind":"race")"},
        {"session kind in other case", R"("sessionKind":"Event")"},
        {"warm-up limit with a fraction", R"("warmupTimeLimitSeconds":300.5)"},
        {"warm-up limit as text", R"("warmupTimeLimitSeconds":"300")"},
        {"queue not a list", R"("workoutQueue":{})"},
        {"queue with a broken workout", R"("workoutQueue":[{"name":"x"}])"},
        {"fundraising without currency", R"("fundraising":{"pledged":1,"goalMetres":0})"},
        {"donation link as number", R"("donationURL":5)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(json::decode<RaceConfiguration>(withMember(kMinimal, c.member)));
    }
    struct Replace { const char *name; const char *from; const char *to; };
    const Replace replaced[] = {
        {"demo mode as text", R"("demoMode":false)", R"("demoMode":"false")"},
        {"selected not a list", R"("selected":[])", R"("selected":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9")"},
        {"selected id malformed", R"("selected":[])", R"("selected":["{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}"])"},
        {"erg without isDemo", R"("ergs":[])", R"("ergs":[{"id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","name":"Erg"}])"},
        {"crew without color", R"("teams":[])", R"("teams":[{"id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","name":"Crew"}])"},
        {"pace boat without enabled", R"("paceErgs":[])", R"("paceErgs":[{"id":"0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9","name":"P","pace":100}])"},
        {"workout with unknown unit", R"("unit":"metres")", R"("unit":"miles")"},
        {"name as number", R"("name":"Heat")", R"("name":7)"},
    };
    for (const auto &c : replaced) {
        SCOPED_TRACE(c.name);
        QByteArray text = kMinimal;
        text.replace(c.from, c.to);
        ASSERT_NE(text, kMinimal);
        EXPECT_FALSE(json::decode<RaceConfiguration>(text));
    }
}

TEST(RaceConfigurationJson, FullSetupRoundTripsWithKeysInFieldOrder)
{
    const RaceConfiguration setup = samples::fullConfiguration();
    const auto bytes = json::encode(setup);
    ASSERT_TRUE(bytes) << bytes.error().toStdString();
    auto back = json::decode<RaceConfiguration>(bytes.value());
    ASSERT_TRUE(back) << back.error().toStdString();
    EXPECT_EQ(back.value(), setup);
    EXPECT_EQ(json::encode(back.value()).value(), bytes.value());

    const QByteArray text = bytes.value();
    EXPECT_EQ(samples::keysOf(text),
              (QStringList{u"workoutQueue"_s, u"warmupWorkout"_s, u"warmupTimeLimitSeconds"_s, u"sessionKind"_s,
                           u"fundraising"_s, u"donationURL"_s, u"id"_s, u"name"_s, u"workout"_s, u"ergs"_s,
                           u"teams"_s, u"paceErgs"_s, u"selected"_s, u"demoMode"_s}));
    // UUIDs are written upper-case wherever they appear.
    EXPECT_FALSE(text.contains("abcdef"));
    EXPECT_TRUE(text.contains(R"("selected":["ABCDEF01-BEEF-4CAD-9ABC-DEF012345601","ABCDEF03-BEEF-4CAD-9ABC-DEF012345603"])"));
}

TEST(RaceConfigurationJson, SelectedIsASet)
{
    QByteArray text = kMinimal;
    text.replace(R"("selected":[])",
                 R"("selected":["ABCDEF02-BEEF-4CAD-9ABC-DEF012345602","abcdef01-beef-4cad-9abc-def012345601","ABCDEF02-BEEF-4CAD-9ABC-DEF012345602"])");
    auto c = json::decode<RaceConfiguration>(text);
    ASSERT_TRUE(c) << c.error().toStdString();
    EXPECT_EQ(c.value().selected, (QSet<QUuid>{samples::id(1), samples::id(2)}));

    RaceConfiguration other = c.value();
    other.selected = {samples::id(2), samples::id(1)};
    EXPECT_EQ(other, c.value());
}

TEST(RaceConfigurationJson, RefusesToWriteNumbersThatAreNotFinite)
{
    RaceConfiguration setup = samples::fullConfiguration();
    setup.fundraising->pledged = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(json::encode(setup));
    setup = samples::fullConfiguration();
    setup.paceErgs[0].pace = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(json::encode(setup));
}

TEST(RaceConfigurationEquality, ComparesEveryField)
{
    const RaceConfiguration a = samples::fullConfiguration();
    struct Case { const char *name; void (*change)(RaceConfiguration &); };
    const Case cases[] = {
        {"queue absent", [](RaceConfiguration &c) { c.workoutQueue.reset(); }},
        {"queue empty", [](RaceConfiguration &c) { c.workoutQueue = QList<Workout>{}; }},
        {"warm-up limit", [](RaceConfiguration &c) { c.warmupTimeLimitSeconds = 301; }},
        {"kind", [](RaceConfiguration &c) { c.sessionKind = SessionKind::event; }},
        {"donation link", [](RaceConfiguration &c) { c.donationUrl.reset(); }},
        {"id", [](RaceConfiguration &c) { c.id = QUuid::createUuid(); }},
        {"erg order", [](RaceConfiguration &c) { std::swap(c.ergs[0], c.ergs[1]); }},
        {"selection", [](RaceConfiguration &c) { c.selected.insert(samples::id(2)); }},
        {"demo mode", [](RaceConfiguration &c) { c.demoMode = false; }},
        {"pace boat pace", [](RaceConfiguration &c) { c.paceErgs[1].pace = 111; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RaceConfiguration b = a;
        EXPECT_EQ(a, b);
        c.change(b);
        EXPECT_NE(a, b);
    }
}

TEST(RaceConfigurationDefaults, NewSetupsGetFreshIds)
{
    EXPECT_NE(RaceConfiguration().id, RaceConfiguration().id);
    EXPECT_FALSE(RaceConfiguration().id.isNull());
    EXPECT_NE(PaceErg().id, PaceErg().id);
    EXPECT_TRUE(PaceErg().enabled);
}

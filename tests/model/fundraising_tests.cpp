#include "model/fundraising.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

TEST(Fundraising, DefaultsToNothingPledgedInDollars)
{
    const Fundraising f;
    EXPECT_EQ(f.pledged, 0);
    EXPECT_EQ(f.currency, u"USD"_s);
    EXPECT_EQ(f.goalMetres, 0);
}

TEST(Fundraising, EarnsTheShareOfThePledgeUpToTheGoal)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { const char *name; Fundraising f; double metres, defaultGoal, earned; };
    const Case cases[] = {
        {"quarter of the default goal", {100, u"USD"_s, 0}, 2500, 10000, 25},
        {"never more than the pledge", {100, u"USD"_s, 0}, 20000, 10000, 100},
        {"nothing for a negative distance", {100, u"USD"_s, 0}, -10, 10000, 0},
        {"own goal wins over the default", {100, u"USD"_s, 5000}, 2500, 10000, 50},
        {"negative pledge", {-5, u"USD"_s, 0}, 2500, 10000, 0},
        {"NaN pledge", {nan, u"USD"_s, 0}, 2500, 10000, 0},
        {"infinite pledge", {inf, u"USD"_s, 0}, 2500, 10000, 0},
        {"no usable goal", {100, u"USD"_s, 0}, 2500, 0, 0},
        {"NaN default goal", {100, u"USD"_s, 0}, 2500, nan, 0},
        {"infinite default goal", {100, u"USD"_s, -1}, 2500, inf, 0},
        {"NaN metres", {100, u"USD"_s, 0}, nan, 10000, 0},
        {"infinite metres", {100, u"USD"_s, 0}, inf, 10000, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.f.earned(c.metres, c.defaultGoal), c.earned);
    }
}

TEST(Fundraising, FormatsMoneyInItsCurrencyTheWayTheLocaleWritesIt)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    struct Case { const char *name; QString currency; QLocale locale; double amount; QString text; };
    const Case cases[] = {
        {"dollars in the US", u"USD"_s, us, 1234.5, u"$1,234.50"_s},
        {"euros in the US", u"EUR"_s, us, 25, u"\u20AC25.00"_s},
        {"pounds in the US", u"GBP"_s, us, 25, u"\u00A325.00"_s},
        {"yen have no decimals", u"JPY"_s, us, 1234.4, u"\uFFE51,234"_s},
        {"euros in Germany", u"EUR"_s, de, 1234.5, u"1.234,50\u00A0\u20AC"_s},
        {"foreign dollars never pass for the locale's own", u"CAD"_s, us, 25, u"CAD25.00"_s},
        {"unknown code shown as itself", u"XYZ"_s, us, 25, u"XYZ25.00"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Fundraising f{.pledged = 0, .currency = c.currency};
        EXPECT_EQ(f.money(c.amount, c.locale), c.text);
    }
}

TEST(Fundraising, JsonNeedsAllThreeKeys)
{
    const auto ok = json::decode<Fundraising>(R"({"pledged":250.5,"currency":"EUR","goalMetres":42195})");
    ASSERT_TRUE(ok) << ok.error().toStdString();
    EXPECT_EQ(ok.value(), (Fundraising{250.5, u"EUR"_s, 42195}));

    for (const char *text : {R"({"pledged":1,"goalMetres":2})", R"({"pledged":1,"currency":"USD"})",
                             R"({"currency":"USD","goalMetres":2})", R"({"pledged":1,"currency":null,"goalMetres":2})",
                             R"({"pledged":"1","currency":"USD","goalMetres":2})", R"([1,"USD",2])"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(json::decode<Fundraising>(text));
    }
}

TEST(Fundraising, JsonWritesTheFieldsInOrder)
{
    const auto bytes = json::encode(Fundraising{100, u"USD"_s, 0});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes.value(), QByteArray(R"({"pledged":100,"currency":"USD","goalMetres":0})"));
    EXPECT_FALSE(json::encode(Fundraising{std::numeric_limits<double>::infinity(), u"USD"_s, 0}));
}

#include "model/pacetext.h"

#include "printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

TEST(PaceText, WritesWholeMinutesAndTwoDigitSecondsRoundedDown)
{
    struct Case { const char *name; double pace; QString text; };
    const Case cases[] = {
        {"fraction dropped, not rounded up", 105.9, u"1:45"_s},
        {"just under a minute", 59.99, u"0:59"_s},
        {"minutes not carried into hours", 3600, u"60:00"_s},
        {"two minutes", 120, u"2:00"_s},
        {"single-digit seconds padded", 61, u"1:01"_s},
        {"tiny pace", 0.5, u"0:00"_s},
        // Texts are kept by whole second: a later fraction of a second already written reads the same.
        {"another fraction of a second written before", 105.1, u"1:45"_s},
        {"the next second", 106.0, u"1:46"_s},
        {"the last second of the first hour", 3599.99, u"59:59"_s},
        {"past the first hour", 3600.7, u"60:00"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split(c.pace), c.text);
    }
}

TEST(PaceText, ShowsDashForPacesItCannotShow)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (double pace : {0.0, -0.0, -3.0, std::nan(""), inf, -inf}) {
        SCOPED_TRACE(pace);
        EXPECT_EQ(split(pace), u"\u2014"_s);
    }
}

TEST(PaceText, GivesATextForPacesBeyondTheIntegerRange)
{
    for (double pace : {9.3e18, 1e19, 1e300, std::numeric_limits<double>::max()}) {
        SCOPED_TRACE(pace);
        const QString text = split(pace);
        EXPECT_FALSE(text.startsWith(u'-'));
        EXPECT_EQ(text.indexOf(u':'), text.size() - 3);
    }
}

TEST(PaceText, WritesThePaceWithItsUnit)
{
    struct Case { const char *name; double pace; PaceUnit unit; QString text; };
    const Case cases[] = {
        {"spaced unit", 105.9, PaceUnit::spaced, u"1:45 /500 m"_s},
        {"closed-up unit", 125, PaceUnit::closed, u"2:05 /500m"_s},
        {"a pace it cannot show keeps its unit", 0, PaceUnit::spaced, u"\u2014 /500 m"_s},
        {"closed up, a pace it cannot show", std::nan(""), PaceUnit::closed, u"\u2014 /500m"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paceText(c.pace, c.unit), c.text);
    }
    EXPECT_EQ(paceText(120), u"2:00 /500 m"_s);
    EXPECT_EQ(paceUnit(), u"/500 m"_s);
}

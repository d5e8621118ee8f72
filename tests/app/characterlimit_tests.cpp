#include "theme/characterlimit.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A field's edit past the limit keeps the characters that were there and as much of what was
// put in as fits; characters are counted as a reader counts them.
TEST(CharacterLimit, CutsAnEditToTheLimitAtTheCursor)
{
    const QString accent = u"e\u0301"_s;                                   // two units, one character
    const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s; // eight units, one character
    struct Case
    {
        const char *name;
        int limit;
        QString input;
        int pos;
        QString kept;
        int keptPos;
    };
    const Case cases[] = {
        {"no limit", 0, u"abcdef"_s, 6, u"abcdef"_s, 6},
        {"within the limit", 3, u"abc"_s, 3, u"abc"_s, 3},
        {"one letter too many at the end", 3, u"abcd"_s, 4, u"abc"_s, 3},
        {"one letter too many in the middle", 3, u"abXc"_s, 3, u"abc"_s, 2},
        {"a paste that fits in part", 3, u"abxyz"_s, 5, u"abx"_s, 3},
        {"a paste at the start", 3, u"xyzab"_s, 3, u"xab"_s, 1},
        {"characters of several units count once", 3, family + accent + family, 3, family + accent + family, 3},
        {"an accent typed past the limit goes with its letter", 2, u"ab"_s + accent, 4, u"ab"_s, 2},
        {"an emoji past the limit goes whole", 2, u"ab"_s + family, 10, u"ab"_s, 2},
        {"a text set whole keeps its start", 3, u"abcdef"_s, 0, u"abc"_s, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CharacterLimitValidator validator;
        validator.setLimit(c.limit);
        QString input = c.input;
        int pos = c.pos;
        EXPECT_EQ(validator.validate(input, pos), QValidator::Acceptable);
        EXPECT_EQ(input, c.kept);
        EXPECT_EQ(pos, c.keptPos);
        // A text area's edit, which takes no validator, is cut the same way.
        const QVariantMap fitted = validator.fitted(c.input, c.pos);
        EXPECT_EQ(fitted.value(u"text"_s).toString(), c.kept);
        EXPECT_EQ(fitted.value(u"cursor"_s).toInt(), c.keptPos);
    }
}

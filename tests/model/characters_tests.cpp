#include "model/characters.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Characters, CountAndCutWhatAReaderSeesAsOneCharacter)
{
    // "é" as e + combining acute, a family emoji joined with zero-width joiners, a flag.
    const QString accent = u"e\u0301"_s;
    const QString family = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s;
    const QString flag = u"\U0001F1F3\U0001F1FF"_s;
    struct Case { const char *name; QString text; qsizetype count; qsizetype cut; QString prefix; };
    const Case cases[] = {
        {"empty", {}, 0, 3, {}},
        {"plain, shorter than the cut", u"Sam"_s, 3, 5, u"Sam"_s},
        {"plain, cut", u"Harbor"_s, 6, 3, u"Har"_s},
        {"accent stays with its letter", u"Ren"_s + accent + u"e"_s, 5, 4, u"Ren"_s + accent},
        {"emoji family is one character", family + u"ab"_s, 3, 1, family},
        {"flag is one character", flag + flag, 2, 1, flag},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(characterCount(c.text), c.count);
        EXPECT_EQ(prefixCharacters(c.text, c.cut), c.prefix);
    }
}

TEST(Characters, CountingStopsJustPastTheLimit)
{
    const QString huge(100'000, u'x');
    EXPECT_EQ(characterCount(huge, 10), 11);
}

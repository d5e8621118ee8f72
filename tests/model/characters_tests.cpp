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

// Code-point order differs from QString's UTF-16 order only where a character beyond the Basic
// Multilingual Plane meets one from U+E000 to U+FFFF.
TEST(Characters, CodePointOrderPutsCharactersBeyondTheBasicPlaneLast)
{
    const QString rower = u"\U0001F6A3"_s;     // U+1F6A3, two UTF-16 units from 0xD83D
    const QString fullWidthA = u"\uFF21"_s;    // U+FF21
    const QString privateUse = u"\uE000"_s;    // U+E000
    const QString gothic = u"\U00010330"_s;    // U+10330, the first astral character of the cases
    struct Case
    {
        const char *name;
        QString a;
        QString b;
        bool less;
    };
    const Case cases[] = {
        {"equal", u"Erg"_s, u"Erg"_s, false},
        {"upper case before lower case", u"Bow"_s, u"bow"_s, true},
        {"a text before a longer one it begins", u"Erg"_s, u"Erg 2"_s, true},
        {"the longer one after", u"Erg 2"_s, u"Erg"_s, false},
        {"a full-width letter before an emoji", fullWidthA, rower, true},
        {"an emoji after a full-width letter", rower, fullWidthA, false},
        {"private use before an astral letter", privateUse, gothic, true},
        {"two astral characters by their code points", gothic, rower, true},
        {"an astral character after the basic plane's last letter", u"Erg \uFFFD"_s, u"Erg "_s + rower, true},
        {"a letter before a surrogate pair", u"z"_s, gothic, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codePointLess(c.a, c.b), c.less);
    }
}

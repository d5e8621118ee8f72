/*
 * Checks how speech voices are labelled, filtered, ranked and finally picked for a call. The
 * functions form a chain: offered reduces the installed voices to those worth showing and sorts
 * them by label, preferred names the best of these as the automatic voice, and forSpeech settles
 * which installed voice speaks, given the user's choice and the automatic voice. The tests take
 * each link alone, and the Linux test runs the chain from end to end. No state is shared between
 * them, since all functions work on the lists passed in.
 */
#include "audio/announcervoice.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The name comes last here but second in the struct, so that ranking cases can leave it out and
// differ in id, language and quality alone.
AnnouncerVoice voice(const QString &id, const QString &language, int quality, const QString &name = u"Voice"_s)
{
    return {id, name, language, quality};
}

} // namespace

// Quality 2 adds "Enhanced" and 3 or more adds "Premium"; 1 and below add nothing. Values outside
// the known range thus still get a sensible label: 0 reads like 1, and 4 like 3.
TEST(AnnouncerVoice, LabelNamesLanguageAndQuality)
{
    struct Case
    {
        const char *name;
        int quality;
        QString label;
    };
    const Case cases[] = {
        {"default", 1, u"Samantha \u00B7 en-US"_s},
        {"unknown low value", 0, u"Samantha \u00B7 en-US"_s},
        {"enhanced", 2, u"Samantha \u00B7 en-US \u00B7 Enhanced"_s},
        {"premium", 3, u"Samantha \u00B7 en-US \u00B7 Premium"_s},
        {"above premium", 4, u"Samantha \u00B7 en-US \u00B7 Premium"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(voice(u"id"_s, u"en-US"_s, c.quality, u"Samantha"_s).label(), c.label);
    }
}

// Ranking goes by quality, then by the language being exactly "en-US", then by the smallest id.
// Each step only decides ties of the one before: a premium en-GB voice beats an enhanced en-US
// one. Comparison is by character value, so "B" (0x42) comes before "b" (0x62), and "en-us" does
// not count as en-US, which lets "b" win over the smaller id "a".
TEST(AnnouncerVoice, PreferredVoice)
{
    struct Case
    {
        const char *name;
        QList<AnnouncerVoice> voices;
        std::optional<QString> id;
    };
    const Case cases[] = {
        {"no voices", {}, std::nullopt},
        {"higher quality first", {voice(u"a"_s, u"en-US"_s, 1), voice(u"b"_s, u"en-GB"_s, 3), voice(u"c"_s, u"en-US"_s, 2)}, u"b"_s},
        {"en-US on equal quality", {voice(u"a"_s, u"en-GB"_s, 2), voice(u"z"_s, u"en-US"_s, 2)}, u"z"_s},
        {"smallest identifier last", {voice(u"m"_s, u"en-AU"_s, 2), voice(u"b"_s, u"en-GB"_s, 2), voice(u"k"_s, u"en-IE"_s, 2)}, u"b"_s},
        {"identifier by character value", {voice(u"b"_s, u"en-US"_s, 1), voice(u"B"_s, u"en-US"_s, 1)}, u"B"_s},
        {"en-US exactly", {voice(u"a"_s, u"en-us"_s, 1), voice(u"b"_s, u"en-US"_s, 1)}, u"b"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto best = AnnouncerVoice::preferred(c.voices);
        // Reduced to the id, with no voice kept apart from a voice whose id is empty.
        EXPECT_EQ(best ? std::optional<QString>(best->id) : std::nullopt, c.id);
    }
}

// Quality 2 or better is enough for an English voice. At quality 1 Samantha and the two voices
// named Alex stay, while Eddy goes.
TEST(AnnouncerVoice, OffersGoodEnglishVoicesSortedByLabel)
{
    const QList<SpeechVoice> installed = {
        {u"com.apple.voice.compact.en-US.Samantha"_s, u"Samantha"_s, u"en-US"_s, 1},
        {u"com.apple.speech.synthesis.voice.Alex"_s, u"Alex"_s, u"en-US"_s, 1},
        {u"com.apple.eloquence.en-US.Eddy"_s, u"Eddy"_s, u"en-US"_s, 1},       // basic: left out
        {u"com.apple.voice.enhanced.de-DE.Anna"_s, u"Anna"_s, u"de-DE"_s, 2},  // not English
        {u"com.apple.voice.premium.en-GB.Serena"_s, u"Serena"_s, u"en-GB"_s, 3},
        {u"other.en-AU.Karen"_s, u"Karen"_s, u"en-AU"_s, 2},
        {u"other.en-US.Alex2"_s, u"Alex"_s, u"en-GB"_s, 1}, // named Alex: kept, same label as none
    };
    const auto offered = AnnouncerVoice::offered(installed);
    QStringList ids;
    for (const auto &v : offered)
        ids.append(v.id);
    // Order follows the whole label, so the language decides between the two Alex voices: "Alex ·
    // en-GB" comes before "Alex · en-US", although it was installed last.
    EXPECT_EQ(ids, (QStringList{u"other.en-US.Alex2"_s, u"com.apple.speech.synthesis.voice.Alex"_s,
                                u"other.en-AU.Karen"_s, u"com.apple.voice.compact.en-US.Samantha"_s,
                                u"com.apple.voice.premium.en-GB.Serena"_s}));
    EXPECT_EQ(offered.back(), (AnnouncerVoice{u"com.apple.voice.premium.en-GB.Serena"_s, u"Serena"_s, u"en-GB"_s, 3}));
}

// Sorting must be stable. Both labels are "Alex · en-US", and falling back to the id would put
// "first" in front.
TEST(AnnouncerVoice, EqualLabelsKeepThePlatformOrder)
{
    const QList<SpeechVoice> installed = {
        {u"second"_s, u"Alex"_s, u"en-US"_s, 1},
        {u"first"_s, u"Alex"_s, u"en-US"_s, 1},
    };
    const auto offered = AnnouncerVoice::offered(installed);
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[0].id, u"second"_s);
    EXPECT_EQ(offered[1].id, u"first"_s);
}

TEST(AnnouncerVoice, LinuxVoicesAreNotOfferedAndSpeechFallsBackToEnglish)
{
    // The Qt engines on Linux report neither a system identifier nor a quality above default.
    const QList<SpeechVoice> flite = {
        {u"flite:en-US:kal16"_s, u"kal16"_s, u"en-US"_s, 1},
        {u"flite:en-US:slt"_s, u"slt"_s, u"en-US"_s, 1},
    };
    // Neither voice passes the filter, so there is no automatic voice either. A call must still be
    // spoken, which is why forSpeech gets the full installed list and takes its first en-US entry.
    const auto offered = AnnouncerVoice::offered(flite);
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_FALSE(AnnouncerVoice::preferred(offered));
    EXPECT_EQ(AnnouncerVoice::forSpeech(flite, {}, std::nullopt), u"flite:en-US:kal16"_s);
}

// The order is: chosen voice, automatic voice, first en-US voice, first English voice, and last an
// empty string for the platform default. The first two count only while installed. Without an
// automatic voice the list order decides, not quality: "us" with quality 1 is taken before "best"
// with 3. A chosen German voice is respected even though offered would leave it out.
TEST(AnnouncerVoice, VoiceThatSpeaksACall)
{
    const QList<SpeechVoice> installed = {
        {u"de"_s, u"Anna"_s, u"de-DE"_s, 2},
        {u"gb"_s, u"Daniel"_s, u"en-GB"_s, 1},
        {u"us"_s, u"Fred"_s, u"en-US"_s, 1},
        {u"best"_s, u"Ava"_s, u"en-US"_s, 3},
    };
    // Passed separately from the installed list, so a case can pair it with a list that no longer
    // holds it.
    const auto automatic = AnnouncerVoice{u"best"_s, u"Ava"_s, u"en-US"_s, 3};
    struct Case
    {
        const char *name;
        QList<SpeechVoice> installed;
        QString chosen;
        std::optional<AnnouncerVoice> automatic;
        QString speaks;
    };
    // Each mid call cuts voices off the end: three leaves out "best", two also drops "us", and one
    // leaves just the German voice, which pushes the choice one fallback further down each time.
    const Case cases[] = {
        {"the chosen voice", installed, u"gb"_s, automatic, u"gb"_s},
        {"chosen voice not offered but installed", installed, u"de"_s, automatic, u"de"_s},
        {"automatic when nothing is chosen", installed, {}, automatic, u"best"_s},
        {"automatic when the chosen one is gone", installed, u"removed"_s, automatic, u"best"_s},
        {"first en-US voice without an automatic one", installed, u"removed"_s, std::nullopt, u"us"_s},
        {"automatic voice no longer installed", installed.mid(0, 3), {}, automatic, u"us"_s},
        {"first English voice without en-US", installed.mid(0, 2), {}, std::nullopt, u"gb"_s},
        {"platform default without English", installed.mid(0, 1), {}, std::nullopt, QString()},
        {"platform default without voices", {}, u"gb"_s, automatic, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnnouncerVoice::forSpeech(c.installed, c.chosen, c.automatic), c.speaks);
    }
}

/*
 * Checks a CSV reader for announcement phrases from raw text to finished sentence. Parsing yields
 * either a list of event and text pairs or one exact error message, and rendering then replaces
 * bracketed variables in such a text with values from a hash. Most parser tests put the rows under
 * test between the header and a fixed set of rows that already covers each event, so that a result
 * depends on those extra rows alone. The last test sends the bundled CSV through both steps.
 */
#include "audio/announcementcsv.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The parser compares the header exactly: another letter case, added spaces or a fourth column is
// refused in the tests below.
const QString kHeader = u"event,enabled,text"_s;
// One enabled row for each event, which is the least the parser accepts. The message cases pick
// rows by index, and validTemplates() repeats the events and texts in the same order, so change
// them together.
const QStringList kValidRows = {
    u"progress,true,[boat1.name] leads."_s,
    u"solo_progress,true,[boat1.name] rows on."_s,
    u"tied,true,Level!"_s,
    u"lead_change,true,New leader [boat1.name]."_s,
};

// Puts the line end between lines only, so the last record finishes at the end of the text unless
// a test appends one.
QString csv(const QStringList &lines, const QString &end = u"\n"_s)
{
    return lines.join(end);
}

// The valid rows with extra lines in front of them (after the header).
QString withRows(const QStringList &rows)
{
    // The header is record 1, so the first extra row is record 2 in error messages and, when
    // enabled, index 0 in the parsed list.
    return csv(QStringList{kHeader} + rows + kValidRows);
}

// The parsed form of kValidRows. A template holds only the event and the text, as the enabled flag
// merely decides whether a row gets into the list.
QList<AnnouncementTemplate> validTemplates()
{
    return {{u"progress"_s, u"[boat1.name] leads."_s},
            {u"solo_progress"_s, u"[boat1.name] rows on."_s},
            {u"tied"_s, u"Level!"_s},
            {u"lead_change"_s, u"New leader [boat1.name]."_s}};
}

// Returns a marker instead of an error when parsing succeeds, so a case that wrongly parses fails
// with a readable comparison.
QString failure(const QString &text)
{
    const auto parsed = AnnouncementCSV::parse(text);
    return parsed ? u"(parsed)"_s : parsed.error();
}

// Starts with a space because the cases put "Record N" in front of it.
const QString kColumns = u" needs three columns. Put text containing commas in double quotes."_s;
// The events are listed in a fixed order here, while events() returns an unordered set. A new
// event would have to be added to this text, to kValidRows and to the set expected below.
const QString kCoverage = u"Keep at least one enabled phrase for each event: progress, solo_progress, tied, lead_change."_s;
// The escape is an en dash, so a message with a plain hyphen would not match.
const QString kLength = u"Each phrase must contain 1\u2013500 characters."_s;

} // namespace

TEST(AnnouncementCSV, KnowsItsEventsAndVariables)
{
    EXPECT_EQ(AnnouncementCSV::events(),
              (QSet<QString>{u"progress"_s, u"solo_progress"_s, u"tied"_s, u"lead_change"_s}));
    EXPECT_EQ(AnnouncementCSV::tokens(), (QSet<QString>{u"boat1.name"_s, u"boat2.name"_s, u"boat1.metres"_s,
                                                        u"boat2.metres"_s, u"gap.metres"_s, u"race.metres"_s,
                                                        u"race.name"_s}));
}

TEST(AnnouncementCSV, ParsesEnabledPhrasesInFileOrder)
{
    // The disabled rows must vanish while the others keep their order. The second row shows that
    // spaces and tabs around each field are trimmed and that the flag ignores letter case; the
    // last two show 1 and 0 as flags.
    const auto parsed = AnnouncementCSV::parse(withRows({u"progress,false,Never [boat2.name]."_s,
                                                         u"  progress\t, TRUE , \t Spaces go. \t"_s,
                                                         u"tied,1,Even."_s, u"tied,0,Not used."_s}));
    // Stops the test here on failure, since value() below needs a successful parse. The streamed
    // error is evaluated only when the assertion fails.
    ASSERT_TRUE(parsed) << parsed.error().toStdString();
    EXPECT_EQ(parsed.value(), (QList<AnnouncementTemplate>{{u"progress"_s, u"Spaces go."_s}, {u"tied"_s, u"Even."_s}}
                               + validTemplates()));
}

TEST(AnnouncementCSV, LineEndsAndByteOrderMarkDoNotMatter)
{
    const QStringList lines = QStringList{kHeader} + kValidRows;
    for (const QString &end : {u"\n"_s, u"\r\n"_s, u"\r"_s}) {
        for (const QString &bom : {QString(), QString(QChar(0xFEFF))}) {
            // Line ends are invisible in test output, so they are traced as hex: CR LF appears as
            // 0d0a.
            SCOPED_TRACE(end.toUtf8().toHex().toStdString() + (bom.isEmpty() ? "" : " with mark"));
            // The mark comes directly before the header, which must match exactly, so parsing
            // succeeds only if the mark is removed first. The extra line end must not add a
            // record.
            const auto parsed = AnnouncementCSV::parse(bom + csv(lines, end) + end);
            ASSERT_TRUE(parsed) << parsed.error().toStdString();
            EXPECT_EQ(parsed.value(), validTemplates());
        }
    }
}

TEST(AnnouncementCSV, SizeLimitCountsUtf8BytesOfTheTextAsGiven)
{
    const QString valid = csv(QStringList{kHeader} + kValidRows) + u'\n';
    // Fills the text up to an exact UTF-8 size. The number of pad characters equals the number of
    // missing bytes only for a one-byte pad such as a line feed.
    const auto padded = [&](const QString &base, qsizetype bytes, QChar pad) -> QString {
        return base + QString(bytes - base.toUtf8().size(), pad);
    };
    // Trailing blank lines are ignored, so only the size differs between these two checks: 65,536
    // bytes is accepted and 65,537 is not.
    EXPECT_TRUE(AnnouncementCSV::parse(padded(valid, 65536, u'\n')));
    EXPECT_EQ(failure(padded(valid, 65537, u'\n')), u"Use a CSV smaller than 64 KB."_s);
    // CR LF pairs count as two bytes and the mark as three, although both are dropped later.
    EXPECT_EQ(failure(QString(QChar(0xFEFF)) + padded(valid, 65534, u'\n')), u"Use a CSV smaller than 64 KB."_s);
    QString crlf = csv(QStringList{kHeader} + kValidRows, u"\r\n"_s);
    // Adding 1 before halving rounds up, so the total passes the limit for either parity: an odd
    // starting size ends at 65,537 bytes and an even one at 65,538. With bare line feeds the same
    // text would fit, so the count must come before line ends are converted.
    crlf += QString(u"\r\n"_s).repeated((65537 - crlf.toUtf8().size() + 1) / 2);
    ASSERT_GT(crlf.toUtf8().size(), 65536);
    EXPECT_EQ(failure(crlf), u"Use a CSV smaller than 64 KB."_s);
    // Multi-byte characters count by their encoding: 21,846 × 3 bytes.
    EXPECT_EQ(failure(QString(21846, QChar(0x20AC))), u"Use a CSV smaller than 64 KB."_s);
}

TEST(AnnouncementCSV, Messages)
{
    struct Case
    {
        const char *name;
        QString text;
        QString message;
    };
    const QString header = u"The header must be event,enabled,text."_s;
    // Many cases hold several faults, and the expected message fixes which is reported first. Rows
    // are checked before coverage: a text missing three events still reports its bad record. A
    // line of only commas counts as blank and gets no record number, but a line of spaces is a
    // record with one field. Disabled rows have their variables checked too. A variable runs from
    // the first opening bracket to the next closing one, so "[[boat1.name]" is reported with both
    // opening brackets. An unclosed quote swallows the following rows and is reported instead of
    // missing events.
    const Case cases[] = {
        {"empty text", u""_s, header},
        {"blank lines only", u"\n\n,,\n\r\n"_s, header},
        {"capital in the header", csv(QStringList{u"Event,enabled,text"_s} + kValidRows), header},
        {"spaces in the header", csv(QStringList{u"event, enabled, text"_s} + kValidRows), header},
        {"header with a fourth column", csv(QStringList{u"event,enabled,text,notes"_s} + kValidRows), header},
        {"rows before the header", csv(kValidRows), header},
        {"only the header", kHeader, kCoverage},
        {"only the header and blank lines", kHeader + u"\n\n\n"_s, kCoverage},
        {"an event with disabled phrases only",
         csv({kHeader, kValidRows[0], kValidRows[1], kValidRows[2], u"lead_change,false,New leader."_s}), kCoverage},
        {"two fields after a blank line", csv({kHeader, u""_s, u"progress,true"_s}), u"Record 2"_s + kColumns},
        {"four fields", withRows({u"progress,true,a,b"_s}), u"Record 2"_s + kColumns},
        {"a line of spaces is a record", withRows({u"   "_s}), u"Record 2"_s + kColumns},
        {"blank lines are not counted", csv({kHeader, u""_s, kValidRows[0], u",,"_s, u"tied,true"_s}),
         u"Record 3"_s + kColumns},
        {"flag yes", withRows({u"progress,yes,Go."_s}), u"Invalid event or enabled value in record 2."_s},
        {"event with a capital", withRows({u"Progress,true,Go."_s}), u"Invalid event or enabled value in record 2."_s},
        {"unknown event", csv({kHeader, kValidRows[0], u"finish,true,Done."_s}),
         u"Invalid event or enabled value in record 3."_s},
        {"empty phrase", withRows({u"progress,true,"_s}), kLength},
        {"phrase of spaces", withRows({u"progress,true,   \t "_s}), kLength},
        {"phrase of 501 characters", withRows({u"progress,true,"_s + QString(501, u'a')}), kLength},
        {"partner in a solo phrase", withRows({u"solo_progress,true,[boat1.name] beats [boat2.name]."_s}),
         u"Unsupported variable [boat2.name] for solo_progress."_s},
        {"partner metres in a solo phrase", withRows({u"solo_progress,true,[boat2.metres]"_s}),
         u"Unsupported variable [boat2.metres] for solo_progress."_s},
        {"gap in a solo phrase", withRows({u"solo_progress,true,Gap [gap.metres]."_s}),
         u"Unsupported variable [gap.metres] for solo_progress."_s},
        {"unknown variable", withRows({u"progress,true,[winner] wins."_s}),
         u"Unsupported variable [winner] for progress."_s},
        {"variable in another letter case", withRows({u"tied,true,[Boat1.name]"_s}),
         u"Unsupported variable [Boat1.name] for tied."_s},
        {"two opening brackets", withRows({u"progress,true,[[boat1.name]"_s}),
         u"Unsupported variable [[boat1.name] for progress."_s},
        {"invalid variable in a disabled row", withRows({u"progress,false,[nobody]"_s}),
         u"Unsupported variable [nobody] for progress."_s},
        {"empty brackets", withRows({u"progress,true,Go []"_s}), u"Check variable brackets in record 2."_s},
        {"opening bracket alone", withRows({u"progress,true,[boat1.name leads"_s}),
         u"Check variable brackets in record 2."_s},
        {"closing bracket alone", csv({kHeader, kValidRows[0], u"progress,true,boat1.name] leads"_s}),
         u"Check variable brackets in record 3."_s},
        {"quoted text followed by more words", csv({kHeader, kValidRows[0], u"tied,true,\"Level\" at the front"_s}),
         u"Invalid CSV quoting near record 3."_s},
        {"space before the opening quote", withRows({u"progress,true, \"Go\""_s}), u"Invalid CSV quoting near record 2."_s},
        {"quote inside an unquoted field", withRows({u"progress,true,he said \"go\""_s}),
         u"Invalid CSV quoting near record 2."_s},
        {"quoting error after blank lines", csv({kHeader, u""_s, u""_s, u"tied,\"1\"x,Go"_s}),
         u"Invalid CSV quoting near record 2."_s},
        {"unclosed quote", withRows({}) + u"\nprogress,true,\"Go on"_s, u"The CSV has an unclosed quote."_s},
        {"unclosed quote over several lines", csv(QStringList{kHeader, u"progress,true,\"Go"_s} + kValidRows),
         u"The CSV has an unclosed quote."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A non-fatal check, so one wrong message does not hide the cases after it.
        EXPECT_EQ(failure(c.text), c.message);
    }
}

TEST(AnnouncementCSV, QuotedFieldsKeepCommasLineBreaksAndQuotes)
{
    // Inside quotes a doubled quote stands for one, and commas and line feeds are kept as text.
    // The CR LF after the closing quote ends the first record, and the second shows that the event
    // and flag may be quoted as well.
    const auto parsed = AnnouncementCSV::parse(
        withRows({u"progress,true,\"[boat1.name], then \"\"[boat2.name]\"\",\nat [race.metres]\"\r\n\"tied\",\"1\",\"\"\"Even\"\"\""_s}));
    ASSERT_TRUE(parsed) << parsed.error().toStdString();
    EXPECT_EQ(parsed.value()[0].text, u"[boat1.name], then \"[boat2.name]\",\nat [race.metres]"_s);
    EXPECT_EQ(parsed.value()[1], (AnnouncementTemplate{u"tied"_s, u"\"Even\""_s}));
}

// Length is counted in user-perceived characters after trimming, not in UTF-16 code units: 500
// flags take 2,000 units and still pass.
TEST(AnnouncementCSV, PhraseLengthCountsWhatTheReaderSees)
{
    struct Case
    {
        const char *name;
        QString phrase;
        bool valid;
    };
    const QString accented = u"e\u0301"_s;              // one character, two code units
    const QString flag = u"\U0001F1F3\U0001F1FF"_s;      // one flag, four code units
    const Case cases[] = {
        {"500 letters", QString(500, u'a'), true},
        {"501 letters", QString(501, u'a'), false},
        {"500 accented letters", accented.repeated(500), true},
        {"501 accented letters", accented.repeated(501), false},
        {"500 flags", flag.repeated(500), true},
        {"one letter", u"a"_s, true},
        {"surrounding spaces are not counted", u"  "_s + QString(500, u'a') + u"\t "_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The phrase is quoted, so the case with surrounding spaces also shows that trimming
        // applies inside quotes.
        const auto parsed = AnnouncementCSV::parse(withRows({u"progress,true,\""_s + c.phrase + u'"'}));
        EXPECT_EQ(bool(parsed), c.valid) << parsed.error().toStdString();
        if (!c.valid) {
            EXPECT_EQ(parsed.error(), kLength);
        }
    }
}

TEST(AnnouncementCSV, QuoteWithACombiningMarkIsAnOrdinaryCharacter)
{
    // A quote carrying a combining mark is one user-perceived character, not a quote.
    const auto parsed = AnnouncementCSV::parse(withRows({u"progress,true,say \"\u0301hi"_s}));
    ASSERT_TRUE(parsed) << parsed.error().toStdString();
    // The field is unquoted, where a plain quote would be a quoting error. The quote and its mark
    // must both survive in the text.
    EXPECT_EQ(parsed.value()[0].text, u"say \"\u0301hi"_s);
}

TEST(AnnouncementCSV, RendersTheValuesItHas)
{
    // The race name contains a variable on purpose: if rendering scanned inserted values again, it
    // would turn into "Heat Harbor".
    const QHash<QString, QString> values{
        {u"boat1.name"_s, u"Harbor"_s}, {u"boat1.metres"_s, u"512"_s}, {u"boat2.name"_s, u"Tide"_s},
        {u"boat2.metres"_s, u"500"_s},  {u"gap.metres"_s, u"12"_s},    {u"race.metres"_s, u"512"_s},
        {u"race.name"_s, u"Heat [boat1.name]"_s},
    };
    struct Case
    {
        const char *name;
        QString phrase;
        QString text;
    };
    // Unknown names stay in the text with their brackets instead of becoming empty or failing.
    // Adjacent variables join without a separator, so 512 and 12 give "51212".
    const Case cases[] = {
        {"the worked example", u"[boat1.name] has pulled [gap.metres] meters ahead of [boat2.name]."_s,
         u"Harbor has pulled 12 meters ahead of Tide."_s},
        {"a missing variable stays", u"[boat1.name] and [boat3.name]"_s, u"Harbor and [boat3.name]"_s},
        {"a misspelt variable stays", u"[boat1.nme] leads"_s, u"[boat1.nme] leads"_s},
        {"values are not scanned again", u"In [race.name]"_s, u"In Heat [boat1.name]"_s},
        {"a variable twice", u"[boat1.name], [boat1.name]!"_s, u"Harbor, Harbor!"_s},
        {"no variables", u"Go!"_s, u"Go!"_s},
        {"adjacent variables", u"[boat1.metres][gap.metres]"_s, u"51212"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AnnouncementCSV::render(c.phrase, values), c.text);
    }
}

TEST(AnnouncementCSV, ShippedPhrasesAreValidAndVaried)
{
    const QString text = AnnouncementCSV::bundled();
    ASSERT_FALSE(text.isEmpty());
    // The header must end in a bare line feed here, although the parser itself accepts other line
    // ends.
    EXPECT_TRUE(text.startsWith(u"event,enabled,text\n"_s));
    const auto parsed = AnnouncementCSV::parse(text);
    ASSERT_TRUE(parsed) << parsed.error().toStdString();
    QHash<QString, int> perEvent;
    // Holds a value for each variable in tokens(), none containing brackets. Rendering leaves
    // unknown variables in place, so a bracket found in the result below means one was not
    // replaced.
    const QHash<QString, QString> values{
        {u"boat1.name"_s, u"Harbor"_s}, {u"boat1.metres"_s, u"512"_s}, {u"boat2.name"_s, u"Tide"_s},
        {u"boat2.metres"_s, u"500"_s},  {u"gap.metres"_s, u"12"_s},    {u"race.metres"_s, u"512"_s},
        {u"race.name"_s, u"Heat 1"_s},
    };
    // The parser returns enabled phrases only, so disabled rows in the bundled text count neither
    // here nor towards the minimum below.
    for (const auto &t : parsed.value()) {
        SCOPED_TRACE(t.text.toStdString());
        ++perEvent[t.event];
        EXPECT_TRUE(t.text.contains(u"[boat1.name]"_s)) << "every call names the boat in front";
        const QString rendered = AnnouncementCSV::render(t.text, values);
        EXPECT_FALSE(rendered.contains(u'[') || rendered.contains(u']'));
    }
    // Goes through the known events rather than the counted ones, so an event with no phrase gives
    // 0 and fails instead of being skipped.
    for (const auto &event : AnnouncementCSV::events()) {
        SCOPED_TRACE(event.toStdString());
        EXPECT_GE(perEvent.value(event), 3);
    }
}

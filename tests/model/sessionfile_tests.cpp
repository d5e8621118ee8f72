/*
 * Checks the session file, a RaceConfiguration wrapped with a format name and a version, from its
 * exact layout to the reasons for refusing one. Reading is expected to go in stages: size first,
 * then format and version, then the setup itself, and the tests tell the stages apart by the error
 * code that comes back. Most bad files are made by encoding a good setup and editing either the
 * setup or its text, so they depend on the sample and on the printed spelling of the keys.
 */
#include "model/sessionfile.h"

#include "modelsamples.h"
#include "printers.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// The defaults give a file that is accepted; other formats and versions are passed in to be
// refused. A failed encode is recorded and gives empty bytes.
QByteArray fileText(const RaceConfiguration &setup, const QString &format = u"keelwise-session"_s, std::int64_t version = 1)
{
    auto bytes = SessionFile{.format = format, .version = version, .configuration = setup}.encoded();
    EXPECT_TRUE(bytes) << bytes.error().toStdString();
    return bytes ? bytes.value() : QByteArray();
}

// A small valid file, then padded with white space to exactly `size` bytes.
QByteArray paddedFile(qsizetype size)
{
    // White space after the closing brace is valid JSON, so padding changes the size and nothing
    // else. The size asked for must be at least that of the text, as padding cannot shorten it.
    QByteArray text = fileText(samples::fullConfiguration());
    text.append(QByteArray(size - text.size(), ' '));
    return text;
}

} // namespace

// The sentences are fixed word for word here; later tests only compare an error with description()
// of its code.
TEST(SessionFileErrors, DescribeThemselvesToTheOperator)
{
    EXPECT_EQ(description(SessionFileError::invalid),
              u"This session file contains an invalid setup. Your current session has not changed."_s);
    EXPECT_EQ(description(SessionFileError::version), u"This session file format is not supported by this version of the app."_s);
    EXPECT_EQ(description(SessionFileError::active), u"Finish the current workout or warm-up before opening another session."_s);
}

TEST(SessionFileRoundTrip, ReadingTheEncodedBytesGivesTheSameSetup)
{
    const RaceConfiguration setup = samples::fullConfiguration();
    auto file = SessionFile::read(fileText(setup));
    ASSERT_TRUE(file) << file.error().toStdString();
    EXPECT_EQ(file.value().configuration, setup);
    EXPECT_EQ(file.value().format, u"keelwise-session"_s);
    EXPECT_EQ(file.value().version, 1);
    // A file that was read has neither code nor error text. The missing code alone does not mean
    // success, since bytes that cannot be decoded give none either.
    EXPECT_EQ(file.code(), std::nullopt);
    EXPECT_TRUE(file.error().isEmpty());
}

// The sample has another kind, so this shows that reading neither resets nor converts what the
// file says.
TEST(SessionFileRoundTrip, KeepsTheSessionKindAsTheFileHasIt)
{
    RaceConfiguration setup = samples::fullConfiguration();
    setup.sessionKind = SessionKind::event;
    auto file = SessionFile::read(fileText(setup));
    ASSERT_TRUE(file);
    EXPECT_EQ(file.value().configuration.sessionKind, SessionKind::event);
}

TEST(SessionFileFormat, IsPrettyPrintedWithKeysSortedAtEveryLevel)
{
    const QByteArray text = fileText(samples::fullConfiguration());
    EXPECT_EQ(samples::keysOf(text), (QStringList{u"configuration"_s, u"format"_s, u"version"_s}));
    QStringList configKeys = samples::keysOf(text, u"configuration"_s);
    // The exact count catches a key that is dropped, which the check for sorting would let pass.
    EXPECT_EQ(configKeys.size(), 14);
    QStringList sorted = configKeys;
    // QString compares by character code, so upper case sorts before lower case, and a key that
    // begins another comes first, as workout before workoutQueue.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(configKeys, sorted);
    EXPECT_LT(configKeys.indexOf(u"demoMode"_s), configKeys.indexOf(u"ergs"_s));
    EXPECT_LT(configKeys.indexOf(u"workout"_s), configKeys.indexOf(u"workoutQueue"_s));
    // Nested objects too: a pace boat's "enabled" before its "id", a workout's "amount" before "name".
    EXPECT_LT(text.indexOf("\"enabled\""), text.indexOf("\"id\" : \"ABCDEFC9"));
    // Fixes the indent of two spaces and the space on both sides of the colon. Other tests replace
    // pieces of the text spelled this way.
    EXPECT_TRUE(text.startsWith("{\n  \"configuration\" : {\n"));
    EXPECT_TRUE(text.contains("\n  \"format\" : \"keelwise-session\",\n  \"version\" : 1\n}"));
}

TEST(SessionFileFormat, EncodingFailsForNumbersThatAreNotFinite)
{
    RaceConfiguration setup = samples::fullConfiguration();
    setup.paceErgs[0].pace = std::numeric_limits<double>::quiet_NaN();
    // Format and version keep their defaults, so the pace is the only thing that can make the
    // encode fail.
    auto bytes = SessionFile{.configuration = setup}.encoded();
    EXPECT_FALSE(bytes);
    EXPECT_FALSE(bytes.error().isEmpty());
}

TEST(SessionFileRead, RefusesFilesLargerThanTwentyMillionBytesBeforeParsing)
{
    // The limit itself is allowed: 20,000,000 bytes are read, one more is refused.
    auto atLimit = SessionFile::read(paddedFile(20'000'000));
    EXPECT_TRUE(atLimit) << atLimit.error().toStdString();

    auto overLimit = SessionFile::read(paddedFile(20'000'001));
    EXPECT_FALSE(overLimit);
    // Too large a file counts as invalid and has a code, unlike one whose bytes cannot be decoded.
    EXPECT_EQ(overLimit.code(), SessionFileError::invalid);
    EXPECT_EQ(overLimit.error(), description(SessionFileError::invalid));

    // Not even JSON: the size alone decides.
    auto garbage = SessionFile::read(QByteArray(25 * 1024 * 1024, 'x'));
    // Had these bytes been parsed, the result would have no code. Getting one shows that the size
    // was checked first.
    EXPECT_EQ(garbage.code(), SessionFileError::invalid);
}

// Covers what fails before a setup can be judged. The caller gets one general sentence, and no
// detail from the JSON reader leaks into it.
TEST(SessionFileRead, BytesThatDoNotDecodeGiveOneSentenceWithoutTheReadersWords)
{
    const QByteArray good = fileText(samples::fullConfiguration());
    struct Case { const char *name; QByteArray bytes; };
    // Many cases replace a piece of the good text and so depend on its exact spacing. A missing
    // format, or a missing version beside the right format, counts as unreadable and not as
    // unsupported.
    const Case cases[] = {
        {"empty file", QByteArray()},
        {"plain text", "hello"},
        {"truncated", good.left(good.size() / 2)},
        {"top-level list", "[]"},
        {"no format", R"({"version":1,"configuration":{}})"},
        {"no version", QByteArray(good).replace("\"version\" : 1", "\"other\" : 1")},
        {"no configuration", R"({"format":"keelwise-session","version":1})"},
        {"version as text", QByteArray(good).replace("\"version\" : 1", "\"version\" : \"1\"")},
        {"fractional version", QByteArray(good).replace("\"version\" : 1", "\"version\" : 1.5")},
        {"format as number", QByteArray(good).replace("\"format\" : \"keelwise-session\"", "\"format\" : 1")},
        {"unknown session kind", QByteArray(good).replace("\"localEvent\"", "\"race\"")},
        {"NaN literal", QByteArray(good).replace("\"pace\" : 110", "\"pace\" : NaN")},
        {"erg without isDemo", QByteArray(good).replace("\"isDemo\" : false,", "")},
        {"white space only", "  \n\t "},
        {"an open string", "{\"format\": \"keelwise-"},
        {"a string at the top", "\"keelwise-session\""},
        {"null format", QByteArray(good).replace("\"keelwise-session\"", "null")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // QByteArray::replace leaves the text alone when it finds no match. This stops the test if
        // a change to the sample or the layout has turned a case back into the good file.
        ASSERT_TRUE(c.bytes != good);
        auto r = SessionFile::read(c.bytes);
        EXPECT_FALSE(r);
        // No code is given here; that is how a caller can tell unreadable bytes from an invalid
        // setup or an unsupported version.
        EXPECT_EQ(r.code(), std::nullopt);
        EXPECT_EQ(r.error(), u"The data couldn\u2019t be read because it isn\u2019t in the correct format."_s);
        EXPECT_EQ(r.error(), unreadableDescription());
    }
}

TEST(SessionFileRead, OtherFormatsAndVersionsAreNotSupported)
{
    RaceConfiguration invalidSetup = samples::fullConfiguration();
    // One more than the 20 repetitions allowed. The file is refused for its format all the same,
    // which shows that the format is looked at before the setup.
    invalidSetup.workout.repetitions = 21;
    struct Case { const char *name; QByteArray bytes; };
    // The format name must match exactly, so a different case or a trailing space is refused, and
    // of the versions only 1 is accepted. A foreign format is reported even when the version is
    // missing, and a later version even when its setup is absent or unreadable.
    const Case cases[] = {
        {"version 2", fileText(samples::fullConfiguration(), u"keelwise-session"_s, 2)},
        {"version 0", fileText(samples::fullConfiguration(), u"keelwise-session"_s, 0)},
        {"other format", fileText(samples::fullConfiguration(), u"other-app"_s, 1)},
        {"format in other case", fileText(samples::fullConfiguration(), u"Keelwise-Session"_s, 1)},
        {"format with a space", fileText(samples::fullConfiguration(), u"keelwise-session "_s, 1)},
        {"format checked before the setup", fileText(invalidSetup, u"other-app"_s, 1)},
        // A later version may lay its setup out in another way: its version is what is told.
        {"later version without a configuration", R"({"format":"keelwise-session","version":2})"},
        {"later version with another layout",
         R"({"format":"keelwise-session","version":3,"configuration":{"setups":[{"name":"Heats"}]}})"},
        {"later version with a setup this one cannot read",
         fileText(samples::fullConfiguration(), u"keelwise-session"_s, 2).replace("\"localEvent\"", "\"race\"")},
        {"another format whose setup this one cannot read",
         fileText(samples::fullConfiguration(), u"other-app"_s, 1).replace("\"localEvent\"", "\"race\"")},
        {"another format without a version", R"({"format":"other-app"})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto r = SessionFile::read(c.bytes);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.code(), SessionFileError::version);
        EXPECT_EQ(r.error(), description(SessionFileError::version));
    }
}

TEST(SessionFileRead, RefusesUnsoundSetups)
{
    using samples::id;
    struct Case { const char *name; void (*change)(RaceConfiguration &); };
    // Several values lie just outside their range: 21 repetitions against 20, a rest of 3,601 s
    // against 3,600, a pace of 0.9 or 86,400.1 against 1 to 86,400. The changes index into the
    // sample, which must have at least three ergs, a crew, a queue, a warm-up and two pace boats.
    // Clearing the ergs leaves a selection that names ergs which are gone.
    const Case cases[] = {
        {"race with 21 repetitions", [](RaceConfiguration &c) { c.workout.repetitions = 21; }},
        {"race with a time limit of 0", [](RaceConfiguration &c) { c.workout.timeLimitSeconds = 0; }},
        {"queue with a rest of 3,601 s", [](RaceConfiguration &c) { (*c.workoutQueue)[0].rest = 3601; }},
        {"warm-up of no length", [](RaceConfiguration &c) { c.warmupWorkout->amount = 0; }},
        {"two ergs with one id", [](RaceConfiguration &c) { c.ergs[2].id = c.ergs[0].id; }},
        {"two crews with one id", [](RaceConfiguration &c) { c.teams.append(samples::crew(1)); }},
        {"selection naming a crew", [](RaceConfiguration &c) { c.selected.insert(c.teams[0].id); }},
        {"selection naming a pace boat", [](RaceConfiguration &c) { c.selected.insert(c.paceErgs[0].id); }},
        {"selection with no ergs", [](RaceConfiguration &c) { c.ergs.clear(); }},
        // A fixed pace near zero sends a boat to infinite metres.
        {"fixed pace of 1e-306 s", [](RaceConfiguration &c) { c.paceErgs[1].pace = 1e-306; }},
        {"fixed pace just under a second", [](RaceConfiguration &c) { c.paceErgs[1].pace = 0.9; }},
        {"fixed pace just over a day", [](RaceConfiguration &c) { c.paceErgs[1].pace = 86'400.1; }},
        {"negative fixed pace", [](RaceConfiguration &c) { c.paceErgs[1].pace = -110; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RaceConfiguration setup = samples::fullConfiguration();
        c.change(setup);
        // The changed setup goes through the encoder first, so its numbers have to be finite;
        // otherwise the encode would fail and the reader would not be tested.
        auto r = SessionFile::read(fileText(setup));
        EXPECT_FALSE(r);
        EXPECT_EQ(r.code(), SessionFileError::invalid);
        EXPECT_EQ(r.error(), description(SessionFileError::invalid));
    }
}

TEST(SessionFileRead, AcceptsWhatNoRuleCovers)
{
    struct Case { const char *name; void (*change)(RaceConfiguration &); };
    // The counterpart of the refusals above, with values on the bounds themselves. Boat 0 replays
    // a recording and boat 1 has a fixed pace. For the fixed one, 0 is allowed as standing still,
    // although anything between 0 and 1 is not.
    const Case cases[] = {
        {"two pace boats with one id", [](RaceConfiguration &c) { c.paceErgs[1].id = c.paceErgs[0].id; }},
        {"empty selection", [](RaceConfiguration &c) { c.selected.clear(); }},
        {"no queue", [](RaceConfiguration &c) { c.workoutQueue.reset(); }},
        {"empty queue", [](RaceConfiguration &c) { c.workoutQueue = QList<Workout>{}; }},
        {"no warm-up", [](RaceConfiguration &c) { c.warmupWorkout.reset(); }},
        {"erg of an unknown crew", [](RaceConfiguration &c) { c.ergs[0].teamId = samples::id(999); }},
        {"negative pledge", [](RaceConfiguration &c) { c.fundraising->pledged = -5; }},
        {"replay boat of pace 0", [](RaceConfiguration &c) { c.paceErgs[0].pace = 0; }},
        {"fixed pace of 0, standing still", [](RaceConfiguration &c) { c.paceErgs[1].pace = 0; }},
        {"fixed pace of a second", [](RaceConfiguration &c) { c.paceErgs[1].pace = 1; }},
        {"fixed pace of 0:30", [](RaceConfiguration &c) { c.paceErgs[1].pace = 30; }},
        {"fixed pace of 35:00", [](RaceConfiguration &c) { c.paceErgs[1].pace = 2100; }},
        {"fixed pace of a day", [](RaceConfiguration &c) { c.paceErgs[1].pace = 86'400; }},
        {"workout at its bounds", [](RaceConfiguration &c) { c.workout.amount = 100'000; c.workout.repetitions = 20; c.workout.rest = 3600; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RaceConfiguration setup = samples::fullConfiguration();
        c.change(setup);
        auto r = SessionFile::read(fileText(setup));
        ASSERT_TRUE(r) << r.error().toStdString();
        // The setup comes back unchanged, so an unusual value is accepted as it is and not moved
        // into some range.
        EXPECT_EQ(r.value().configuration, setup);
    }
}

TEST(SessionFileRead, ReadsCompactFilesWithUnknownKeysAndLowerCaseIds)
{
    // Layout is not significant, unknown keys are ignored and ids read in either case.
    QByteArray compact = json::encode(SessionFile{.configuration = samples::fullConfiguration()}).value();
    // Position 1 is just after the opening brace. The trailing comma keeps the JSON valid, because
    // other keys follow.
    compact.insert(1, R"("writtenBy":"a later version",)");
    // Replaces every occurrence, so the places that refer to this id change along with it.
    compact.replace("ABCDEF01-BEEF-4CAD-9ABC-DEF012345601", "abcdef01-beef-4cad-9abc-def012345601");
    auto read = SessionFile::read(compact);
    ASSERT_TRUE(read) << read.error().toStdString();
    // Ids are compared as values and not as text, so the lower-case spelling leaves no trace in
    // the setup.
    EXPECT_EQ(read.value().configuration, samples::fullConfiguration());
}

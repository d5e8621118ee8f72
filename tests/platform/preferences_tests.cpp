/*
 * Checks two Preferences implementations, one in memory and one kept in a JSON file, against
 * shared rules and then against rules of their own. The parameterized fixture builds a fresh store
 * for each test, and its reopening step rebuilds the file-backed one from disk, so a test can
 * compare values before and after a restart. Tables pair a stored value with the results expected
 * from the getters, and one helper compares all six, so a value that leaks into a wrong type fails
 * as well. Later tests read or write the file directly, to cover its format, damaged content and
 * places that refuse writes.
 */
#include "platform/preferences.h"
#include "platform/settingspreferences.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What each getter returns for one stored value; absent members read as absent.
struct Expected
{
    std::optional<bool> boolean = std::nullopt;
    // A whole number is expected through both number and integer: 2.0 reads as 2.0 and as 2, while
    // 0.75 has only a number.
    std::optional<double> number = std::nullopt;
    std::optional<qint64> integer = std::nullopt;
    std::optional<QString> string = std::nullopt;
    // An empty list here is not the same as nullopt: a stored empty list must read back as
    // present.
    std::optional<QStringList> strings = std::nullopt;
    std::optional<QByteArray> data = std::nullopt;
};

struct Case
{
    const char *name;
    std::function<Result<void>(Preferences &, const QString &)> store;
    Expected expected;
};

// 9'007'199'254'740'993 is 2^53 + 1, which a double cannot hold: the expected number rounds to
// 9007199254740992, while intValue must return the exact integer, also after the trip through the
// file. The byte arrays that contain a zero byte pass their length, because otherwise the array
// would end at that byte. Qt's == treats null and empty strings alike, so the empty cases accept
// either form as long as the value is present.
const Case kCases[] = {
    {"true", [](Preferences &p, const QString &k) { return p.setBool(k, true); }, {.boolean = true}},
    {"false", [](Preferences &p, const QString &k) { return p.setBool(k, false); }, {.boolean = false}},
    {"fractional double", [](Preferences &p, const QString &k) { return p.setDouble(k, 0.75); }, {.number = 0.75}},
    {"whole double", [](Preferences &p, const QString &k) { return p.setDouble(k, 2.0); }, {.number = 2.0, .integer = 2}},
    {"negative double", [](Preferences &p, const QString &k) { return p.setDouble(k, -12.5); }, {.number = -12.5}},
    {"huge double", [](Preferences &p, const QString &k) { return p.setDouble(k, 1e300); }, {.number = 1e300}},
    {"integer", [](Preferences &p, const QString &k) { return p.setInt(k, 25); }, {.number = 25.0, .integer = 25}},
    {"zero", [](Preferences &p, const QString &k) { return p.setInt(k, 0); }, {.number = 0.0, .integer = 0}},
    {"large integer", [](Preferences &p, const QString &k) { return p.setInt(k, 9'007'199'254'740'993LL); },
     {.number = 9'007'199'254'740'993.0, .integer = 9'007'199'254'740'993LL}},
    {"string", [](Preferences &p, const QString &k) { return p.setString(k, u"Åsa 🚣"_s); }, {.string = u"Åsa 🚣"_s}},
    {"empty string", [](Preferences &p, const QString &k) { return p.setString(k, QString()); }, {.string = QString()}},
    {"string that looks like a bool", [](Preferences &p, const QString &k) { return p.setString(k, u"true"_s); },
     {.string = u"true"_s}},
    {"string that looks like a number", [](Preferences &p, const QString &k) { return p.setString(k, u"42"_s); },
     {.string = u"42"_s}},
    {"one-item list", [](Preferences &p, const QString &k) { return p.setStringList(k, {u"only"_s}); },
     {.strings = QStringList{u"only"_s}}},
    {"empty list", [](Preferences &p, const QString &k) { return p.setStringList(k, {}); }, {.strings = QStringList{}}},
    {"list", [](Preferences &p, const QString &k) { return p.setStringList(k, {u"a"_s, u""_s, u"c, d"_s}); },
     {.strings = QStringList{u"a"_s, u""_s, u"c, d"_s}}},
    {"data", [](Preferences &p, const QString &k) { return p.setData(k, QByteArray("\x00\xFF\x10zz", 5)); },
     {.data = QByteArray("\x00\xFF\x10zz", 5)}},
    {"empty data", [](Preferences &p, const QString &k) { return p.setData(k, QByteArray()); }, {.data = QByteArray()}},
    {"data that reads as text", [](Preferences &p, const QString &k) { return p.setData(k, QByteArray("text")); },
     {.data = QByteArray("text")}},
};

// The checks are non-fatal, so one wrong getter does not hide the results of the others. A default
// Expected, written {}, demands that all six getters report no value.
void expectReads(const Preferences &p, const QString &key, const Expected &e)
{
    EXPECT_EQ(p.boolValue(key), e.boolean);
    EXPECT_EQ(p.doubleValue(key), e.number);
    EXPECT_EQ(p.intValue(key), e.integer);
    EXPECT_EQ(p.stringValue(key), e.string);
    EXPECT_EQ(p.stringListValue(key), e.strings);
    EXPECT_EQ(p.dataValue(key), e.data);
}

// Runs the same rules against both implementations; the settings one also after reopening
// its file, so every type survives the trip through JSON.
class PreferencesRules : public ::testing::TestWithParam<const char *>
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so prefs() is not called while
    // m_prefs is still null.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        if (isSettings())
            m_prefs = std::make_unique<SettingsPreferences>(path());
        else
            m_prefs = std::make_unique<MemoryPreferences>();
    }
    // The parameter is a const char pointer, and == on it would compare addresses; the string_view
    // compares the characters. Any parameter other than "settings" gets the memory store.
    bool isSettings() const { return std::string_view(GetParam()) == "settings"; }
    QString path() const { return m_dir.filePath(u"prefs.json"_s); }
    Preferences &prefs() { return *m_prefs; }
    // The store as the next start of the application sees it.
    Preferences &reopened()
    {
        // The reset destroys the old store before the new one is built. Assigning alone would
        // construct the new one first, leaving two stores on the same file for a moment.
        // References taken from prefs() earlier dangle after this, so callers go on with the
        // returned one.
        if (isSettings()) {
            m_prefs.reset();
            m_prefs = std::make_unique<SettingsPreferences>(path());
        }
        // The memory store has no file to load from, so the same object comes back and the later
        // checks simply run on it again.
        return *m_prefs;
    }

    // Declared before m_prefs because members are destroyed in reverse order: the store is gone
    // before its folder is deleted.
    QTemporaryDir m_dir;
    std::unique_ptr<Preferences> m_prefs;
};

} // namespace

TEST_P(PreferencesRules, ValuesKeepTheirTypes)
{
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case has its own key, so all values sit in the store together when the second loop
        // reads them.
        const QString key = u"group.%1"_s.arg(QString::fromUtf8(c.name));
        EXPECT_TRUE(c.store(prefs(), key));
        expectReads(prefs(), key, c.expected);
    }
    // Reading again after all the writes also catches a write that disturbs another key's value.
    Preferences &again = reopened();
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        expectReads(again, u"group.%1"_s.arg(QString::fromUtf8(c.name)), c.expected);
    }
}

TEST_P(PreferencesRules, MissingAndRemovedKeysReadAsAbsent)
{
    expectReads(prefs(), u"raceSounds.volume"_s, {});
    EXPECT_TRUE(prefs().setDouble(u"raceSounds.volume"_s, 0.5));
    // A second key stays in place to show that the removal takes only the key it names, also after
    // reopening.
    EXPECT_TRUE(prefs().setInt(u"liveRowsPerPage"_s, 8));
    EXPECT_TRUE(prefs().remove(u"raceSounds.volume"_s));
    expectReads(prefs(), u"raceSounds.volume"_s, {});
    Preferences &again = reopened();
    expectReads(again, u"raceSounds.volume"_s, {});
    EXPECT_EQ(again.intValue(u"liveRowsPerPage"_s), 8);
}

TEST_P(PreferencesRules, ALaterValueReplacesTheTypeToo)
{
    EXPECT_TRUE(prefs().setString(u"announcer.voice"_s, u"Kate"_s));
    EXPECT_TRUE(prefs().setBool(u"announcer.voice"_s, false));
    // A string left over from the first write would show up beside the boolean and fail the
    // comparison.
    expectReads(reopened(), u"announcer.voice"_s, {.boolean = false});
}

TEST_P(PreferencesRules, KeysAreCaseSensitiveAndDotted)
{
    EXPECT_TRUE(prefs().setInt(u"a.b"_s, 1));
    EXPECT_TRUE(prefs().setInt(u"A.b"_s, 2));
    // With "a" and "a.b" both set, a store that nested keys at the dot would need "a" to be a
    // number and an object at once.
    EXPECT_TRUE(prefs().setInt(u"a"_s, 3));
    Preferences &again = reopened();
    EXPECT_EQ(again.intValue(u"a.b"_s), 1);
    EXPECT_EQ(again.intValue(u"A.b"_s), 2);
    EXPECT_EQ(again.intValue(u"a"_s), 3);
}

// The lambda turns the parameter into the test name's suffix, such as
// ValuesKeepTheirTypes/settings. GoogleTest accepts only letters, digits and underscores there, so
// a new parameter has to keep to them.
INSTANTIATE_TEST_SUITE_P(Implementations, PreferencesRules, ::testing::Values("memory", "settings"),
                         [](const auto &info) { return std::string(info.param); });

TEST(MemoryPreferences, ValuesOfOtherTypesReadAsAbsent)
{
    MemoryPreferences p;
    // The raw values include ones the typed setters do not offer. qint64 ends near 9.22e18, so
    // 1e19 and the largest qulonglong read only as doubles, the latter rounded to 2^64. A list
    // with a single item that is not a string is refused whole, and so are NaN and infinity.
    const struct
    {
        const char *name;
        QVariant raw;
        Expected expected;
    } cases[] = {
        {"date", QDate(2024, 5, 1), {}},
        {"list of numbers", QVariantList{1, 2}, {}},
        {"mixed list", QVariantList{u"a"_s, 2}, {}},
        {"list of strings", QVariantList{u"a"_s}, {.strings = QStringList{u"a"_s}}},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), {}},
        {"infinity", std::numeric_limits<double>::infinity(), {}},
        {"float", QVariant(1.5f), {.number = 1.5}},
        {"int", QVariant(int(-3)), {.number = -3.0, .integer = -3}},
        {"unsigned beyond qint64", QVariant(std::numeric_limits<qulonglong>::max()), {.number = 18446744073709551615.0}},
        {"double beyond qint64", QVariant(1e19), {.number = 1e19}},
        {"invalid", QVariant(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The same key is reused, so each case must also replace the previous one: the invalid
        // variant has to read as absent although 1e19 was stored just before.
        p.setRaw(u"key"_s, c.raw);
        expectReads(p, u"key"_s, c.expected);
    }
}

TEST(SettingsPreferences, WritesJsonWithNativeTypes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"prefs.json"_s);
    {
        SettingsPreferences p(path);
        EXPECT_TRUE(p.setBool(u"raceSounds.enabled"_s, true));
        EXPECT_TRUE(p.setDouble(u"raceSounds.volume"_s, 0.8));
        EXPECT_TRUE(p.setInt(u"liveRowsPerPage"_s, 6));
        EXPECT_TRUE(p.setString(u"announcer.voice"_s, u"Kate"_s));
        EXPECT_TRUE(p.setStringList(u"recent"_s, {u"one"_s}));
        EXPECT_TRUE(p.setData(u"window"_s, QByteArray("\x01\x02", 2)));
        EXPECT_TRUE(p.sync());
        EXPECT_EQ(p.filePath(), path);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Parsing with QJsonDocument, not with a second store, exposes a mistake that writing and
    // reading would otherwise cancel out.
    const QJsonObject o = QJsonDocument::fromJson(file.readAll()).object();
    // The dotted key is looked up as one top-level member; nothing is nested at the dot.
    EXPECT_EQ(o.value(u"raceSounds.enabled"_s), QJsonValue(true));
    EXPECT_EQ(o.value(u"raceSounds.volume"_s), QJsonValue(0.8));
    EXPECT_EQ(o.value(u"liveRowsPerPage"_s), QJsonValue(6));
    EXPECT_EQ(o.value(u"announcer.voice"_s), QJsonValue(u"Kate"_s));
    EXPECT_EQ(o.value(u"recent"_s).toArray(), QJsonArray{u"one"_s});
    // JSON has no type for bytes, so data is an object with one base64 member: the bytes 01 02
    // become AQI=. The extra parentheses keep the macro from splitting its arguments at the comma
    // inside the braces.
    EXPECT_EQ(o.value(u"window"_s).toObject(), (QJsonObject{{u"base64"_s, u"AQI="_s}}));
}

TEST(SettingsPreferences, ReadsAHandWrittenFileByJsonTypes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"prefs.json"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"flag": "true", "count": 2.5, "whole": 3.0, "list": ["a", 1], "blob": {"base64": "not base64!"},
                  "nothing": null, "nested": {"x": 1}, "ok": {"base64": "AQI="}})");
    // Closing flushes the buffered text, so the store built next finds the complete file.
    file.close();
    SettingsPreferences p(path);
    // The quotes decide, not the content: "true" stays a string and gives no boolean.
    expectReads(p, u"flag"_s, {.string = u"true"_s});
    expectReads(p, u"count"_s, {.number = 2.5});
    // JSON has a single number type, so 3.0 counts as an integer as well, while 2.5 above does
    // not.
    expectReads(p, u"whole"_s, {.number = 3.0, .integer = 3});
    expectReads(p, u"list"_s, {});
    // Text that is not valid base64 makes the whole value absent; no partly decoded bytes come
    // back. A nested object without the base64 member is no data either.
    expectReads(p, u"blob"_s, {});
    expectReads(p, u"nothing"_s, {});
    expectReads(p, u"nested"_s, {});
    expectReads(p, u"ok"_s, {.data = QByteArray("\x01\x02", 2)});
}

TEST(SettingsPreferences, ACorruptFileReadsAsEmptyWithoutACrash)
{
    // The contents are broken syntax, valid JSON whose top level is an array and not an object,
    // and bytes that are not UTF-8. The last one passes its length because it ends in a zero byte.
    for (const QByteArray &content : {QByteArray("{not json"), QByteArray("[1,2]"), QByteArray("\xFF\xFE\x00", 3)}) {
        SCOPED_TRACE(content.toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath(u"prefs.json"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        SettingsPreferences p(path);
        expectReads(p, u"flag"_s, {});
        // The getters only report absent values, so the result of sync() is what tells a caller
        // that the file was bad.
        EXPECT_FALSE(p.sync());
    }
}

TEST(SettingsPreferences, AnEmptyFileIsANewStore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"prefs.json"_s);
    QFile file(path);
    // Opening for writing creates the file with zero bytes, which must count as a fresh store and
    // not as damaged JSON.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SettingsPreferences p(path);
    EXPECT_TRUE(p.setInt(u"n"_s, 1));
    EXPECT_TRUE(p.sync());
    // The second store is built while p still exists, so the value can only have come from the
    // file.
    EXPECT_EQ(SettingsPreferences(path).intValue(u"n"_s), 1);
}

// Keeps the application's own store away from the user's real config folder.
class QtTestMode
{
public:
    // Test mode is a process-wide switch, so the destructor turns it off again for the tests that
    // follow.
    QtTestMode() { QStandardPaths::setTestModeEnabled(true); }
    ~QtTestMode() { QStandardPaths::setTestModeEnabled(false); }
};

TEST(SettingsPreferences, ApplicationFileLivesInTheTidewingConfigFolder)
{
    // Must come before the store, whose default constructor chooses its path, and stay alive while
    // writableLocation is asked below, so that both see the same test folder.
    QtTestMode testMode;
    const SettingsPreferences p;
    EXPECT_TRUE(p.filePath().endsWith(u"/Tidewing/Keelwise Catchboard.json"_s)) << p.filePath().toStdString();
    EXPECT_TRUE(p.filePath().startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
}

namespace {

// A missing file, a folder in its place and unparsable content all give an empty object, so
// callers can compare states without treating these apart.
QJsonObject fileObject(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Every kind of write, each under its own key: a write that fails must fail whatever its type.
const struct
{
    const char *name;
    std::function<Result<void>(Preferences &)> write;
    // The key repeats the one inside the lambda, so that a test can look up what the write would
    // have touched. Two entries share "kept": one tries to set it to 2, the other to remove it.
    QString key;
} kWrites[] = {
    {"bool", [](Preferences &p) { return p.setBool(u"flag"_s, true); }, u"flag"_s},
    {"double", [](Preferences &p) { return p.setDouble(u"volume"_s, 0.5); }, u"volume"_s},
    {"int", [](Preferences &p) { return p.setInt(u"kept"_s, 2); }, u"kept"_s},
    {"string", [](Preferences &p) { return p.setString(u"voice"_s, u"Kate"_s); }, u"voice"_s},
    {"string list", [](Preferences &p) { return p.setStringList(u"hidden"_s, {u"a"_s}); }, u"hidden"_s},
    {"data", [](Preferences &p) { return p.setData(u"localWorkoutPlans"_s, "[]"); }, u"localWorkoutPlans"_s},
    {"removal", [](Preferences &p) { return p.remove(u"kept"_s); }, u"kept"_s},
};

} // namespace

// Where the settings file cannot be written, every write says so with the file's name and
// leaves the key as it was, in memory and on disk. Once the place can be written again, the next
// write is kept, and none that failed comes back behind the owner's back.
TEST(SettingsPreferences, AWriteThatDoesNotReachTheFileSaysSoAndChangesNothing)
{
    struct Place
    {
        const char *name;
        bool permissions; // only permissions stand in the way, and they do not bind the superuser
        // Runs before the store is built; unblock must undo it completely, since a write is
        // expected to succeed afterwards.
        std::function<QString(const QDir &)> block; // returns the settings file's path
        std::function<void(const QDir &)> unblock;
    } const places[] = {
        {"a file where its folder should be", false,
         [](const QDir &dir) {
             // A plain file takes the name the folder would need, so the folder cannot be created
             // until unblock removes it.
             QFile blocker(dir.filePath(u"folder"_s));
             (void)blocker.open(QIODevice::WriteOnly);
             return dir.filePath(u"folder/prefs.json"_s);
         },
         [](const QDir &dir) { QFile::remove(dir.filePath(u"folder"_s)); }},
        {"a folder where the file should be", false,
         [](const QDir &dir) {
             (void)dir.mkpath(u"prefs.json"_s);
             return dir.filePath(u"prefs.json"_s);
         },
         [](const QDir &dir) { (void)dir.rmdir(u"prefs.json"_s); }},
        {"a read-only folder", true,
         [](const QDir &dir) {
             (void)dir.mkpath(u"locked"_s);
             QFile out(dir.filePath(u"locked/prefs.json"_s));
             (void)out.open(QIODevice::WriteOnly);
             out.write(R"({"kept": 1})");
             out.close();
             // Execute permission lets the folder be entered, so the file can still be read. The
             // file itself stays writable; what the folder refuses is creating, renaming or
             // deleting entries in it.
             QFile::setPermissions(dir.filePath(u"locked"_s), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
             return dir.filePath(u"locked/prefs.json"_s);
         },
         [](const QDir &dir) {
             // Write permission is also needed for the temporary directory to delete the file
             // inside when it goes out of scope.
             QFile::setPermissions(dir.filePath(u"locked"_s),
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
         }},
        {"a read-only file", true,
         [](const QDir &dir) {
             QFile out(dir.filePath(u"prefs.json"_s));
             (void)out.open(QIODevice::WriteOnly);
             out.write(R"({"kept": 1})");
             out.close();
             // The folder stays writable, so replacing the file by a rename would be possible
             // here. The test still expects a refusal, which means the store has to respect the
             // file's own permissions.
             QFile::setPermissions(dir.filePath(u"prefs.json"_s), QFileDevice::ReadOwner);
             return dir.filePath(u"prefs.json"_s);
         },
         [](const QDir &dir) {
             QFile::setPermissions(dir.filePath(u"prefs.json"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
         }},
    };
    for (const Place &place : places) {
        SCOPED_TRACE(place.name);
        // As root those writes would go through and the expectations fail, so only the permission
        // places are skipped.
        if (place.permissions && geteuid() == 0)
            continue;
        QTemporaryDir temporary;
        const QDir dir(temporary.path());
        const QString path = place.block(dir);
        const QJsonObject before = fileObject(path);
        {
            SettingsPreferences p(path);
            // Holds 1 where block wrote a file and nothing in the first two places, which decides
            // below whether the removal has to fail.
            const std::optional<qint64> kept = p.intValue(u"kept"_s);
            for (const auto &write : kWrites) {
                SCOPED_TRACE(write.name);
                const auto written = write.write(p);
                // Removing what is not there writes nothing, and may pass where the file can be
                // read; every other write must fail.
                if (QString::fromLatin1(write.name) != u"removal"_s || kept) {
                    EXPECT_FALSE(written);
                }
                if (!written) {
                    EXPECT_EQ(written.error(), u"The settings file \u201C"_s + path + u"\u201D could not be written."_s);
                }
                // The refused writes aim at 2 and at removal, so a change made in memory before
                // the failure would show here.
                if (write.key == u"kept"_s) {
                    EXPECT_EQ(p.intValue(u"kept"_s), kept);
                } else {
                    // An optional that holds something converts to true whatever the value, so
                    // even a stored false would be caught.
                    EXPECT_FALSE(p.stringValue(write.key) || p.boolValue(write.key) || p.doubleValue(write.key)
                                 || p.stringListValue(write.key) || p.dataValue(write.key))
                        << "a value that is not in the file reads as if it were";
                }
            }
            EXPECT_EQ(fileObject(path), before);

            place.unblock(dir);
            // The same store is used on purpose: it must recover from its earlier failures without
            // being reopened.
            const auto later = p.setString(u"voice"_s, u"Daniel"_s);
            EXPECT_TRUE(later) << later.error().toStdString();
            EXPECT_EQ(p.stringValue(u"voice"_s), u"Daniel"_s);
        }
        // Read only after p is destroyed, so anything written late, even by its destructor, is
        // seen too.
        const QJsonObject after = fileObject(path);
        EXPECT_EQ(after.value(u"voice"_s), QJsonValue(u"Daniel"_s));
        // Where the file had no "kept", both lookups give an undefined QJsonValue, and those
        // compare equal.
        EXPECT_EQ(after.value(u"kept"_s), before.value(u"kept"_s));
        // "voice" is left out because the successful write above used that key.
        for (const char *failed : {"flag", "volume", "hidden", "localWorkoutPlans"})
            EXPECT_FALSE(after.contains(QString::fromLatin1(failed))) << failed << " was written after all";
    }
}

// A file that could not be read at launch is replaced by the first write, and that write says it
// was kept: it was.
TEST(SettingsPreferences, AWriteOverAnUnreadableFileReportsWhatHappened)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"prefs.json"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{not json");
    file.close();
    SettingsPreferences p(path);
    const auto written = p.setInt(u"n"_s, 1);
    EXPECT_TRUE(written) << written.error().toStdString();
    // There is no sync() before this and p is still alive, so the setter itself must have reached
    // the file.
    EXPECT_EQ(fileObject(path).value(u"n"_s), QJsonValue(1));
}

// The tests' preferences fail on request as an unwritable file does: every write fails with the
// sentence given, and nothing changes.
TEST(MemoryPreferences, RefusesEveryWriteWhileToldTo)
{
    MemoryPreferences p;
    EXPECT_TRUE(p.setInt(u"kept"_s, 1));
    const QString sentence = u"The disk is full."_s;
    p.setWriteFailure(sentence);
    // The writes to "kept" try to change it to 2 and to remove it; the 1 stored before the failure
    // was switched on has to survive both.
    for (const auto &write : kWrites) {
        SCOPED_TRACE(write.name);
        const auto written = write.write(p);
        EXPECT_FALSE(written);
        EXPECT_EQ(written.error(), sentence);
    }
    EXPECT_EQ(p.intValue(u"kept"_s), 1);
    EXPECT_FALSE(p.boolValue(u"flag"_s).has_value());
    EXPECT_FALSE(p.stringValue(u"voice"_s).has_value());
    // Passing nullopt ends the failure, and the same store must accept writes again.
    p.setWriteFailure(std::nullopt);
    EXPECT_TRUE(p.setBool(u"flag"_s, true));
    EXPECT_EQ(p.boolValue(u"flag"_s), true);
}

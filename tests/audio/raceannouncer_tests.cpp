/*
 * Runs RaceAnnouncer against in-memory preferences, a hand-driven clock and a fake synthesizer,
 * and checks settings, phrases, captions, speech and voices. The Announcer fixture holds these
 * parts and builds the announcer from them; its race helper moves the clock and feeds positions
 * for the same instant. From there a due call picks the next phrase of its event, fills it in,
 * sets the caption and, with sound on, goes to the synthesizer. Preferences must be filled before
 * create, because settings are read at construction, and a second create on the same preferences
 * plays the part of an app restart. Speech ends only when a test clears the speaking flag or the
 * announcer stops it.
 */
#include "audio/raceannouncer.h"
#include "platform/preferences.h"
#include "support/fakespeechsynthesizer.h"
#include "support/manualclock.h"
#include "qtprinters.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fixed identities keep the field the same from update to update; a new id would count as another
// boat and restart leader recognition.
const QUuid kA(u"a0000000-0000-4000-8000-000000000001"_s);
const QUuid kB(u"b0000000-0000-4000-8000-000000000002"_s);

// Phrases that say which phrase was taken.
const QString kPhrases = u"event,enabled,text\n"
                         "progress,true,P1 [boat1.name] [gap.metres]\n"
                         "progress,true,P2 [boat1.name]\n"
                         "progress,true,P3 [boat1.name]\n"
                         "solo_progress,true,S1 [boat1.name]\n"
                         "tied,true,T1 [boat1.name] [boat2.name]\n"
                         "lead_change,true,L1 [boat1.name] passes [boat2.name]\n"_s;

// Single spaces between the pieces make the caption's word count equal to count.
QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(u"word"_s);
    return list.join(u' ');
}

// The announcer is declared after the preferences, the clock and the speech state it works with,
// so it is destroyed before them. Keep that order when adding members.
struct Announcer
{
    MemoryPreferences preferences;
    ManualClock clock;
    // The announcer owns the synthesizer, so this shared state is the test's way to see what was
    // spoken and to end an utterance. It also outlives a rebuilt announcer.
    std::shared_ptr<FakeSpeechSynthesizer::State> speech = std::make_shared<FakeSpeechSynthesizer::State>();
    std::unique_ptr<RaceAnnouncer> announcer;
    // Needs the clock declared above it, since members are initialised in declaration order.
    double start = clock.now();
    QStringList delivered; // every caption shown, in order

    // Leaves the announcer null, so that a test can first fill the preferences or voices and then
    // call create.
    Announcer() = default;
    explicit Announcer(const QString &phrases)
    {
        // Stored before create, because the constructor is what reads the phrases.
        EXPECT_TRUE(preferences.setString(u"announcer.csv"_s, phrases));
        create();
    }
    // Each call replaces the announcer with a new one built from the same preferences. Spies
    // attached to the old one do not follow.
    void create()
    {
        announcer = std::make_unique<RaceAnnouncer>(preferences, clock, std::make_unique<FakeSpeechSynthesizer>(speech));
        // With the announcer as context the connection ends with it, so a second create does not
        // record captions twice. The lambda holds this, so the fixture has to stay where it is.
        // The signal also comes when a caption is removed, hence the check.
        QObject::connect(announcer.get(), &RaceAnnouncer::captionChanged, announcer.get(), [this] {
            if (announcer->caption())
                delivered.append(*announcer->caption());
        });
    }
    // Splits the two levels in the tests: a-> reaches the announcer and a. the fixture. Not usable
    // before create.
    RaceAnnouncer *operator->() { return announcer.get(); }

    // Boats at t seconds after the start; time moves with them.
    void race(double t, double a, double b)
    {
        // The clock goes first, so that the announcer's own view of the time matches the timestamp
        // it is given.
        clock.advanceTo(start + t);
        announcer->update({{kA, u"A"_s, a}, {kB, u"B"_s, b}}, u"Heat"_s, start + t);
    }
    void solo(double t, double a)
    {
        clock.advanceTo(start + t);
        announcer->update({{kA, u"A"_s, a}}, u"Heat"_s, start + t);
    }
    // The k-th routine call: 20 s and 300 m apart, A 10 m ahead.
    void routine(int k) { race(20.0 * k, 300.0 * (k + 1), 300.0 * (k + 1) - 10); }

    // The placeholder keeps a missing caption apart from an empty one and shows up plainly in a
    // failed comparison.
    [[nodiscard]] QString caption() const { return announcer->caption().value_or(u"(none)"_s); }
    [[nodiscard]] QStringList spokenTexts() const
    {
        QStringList texts;
        for (const auto &u : speech->spoken)
            texts.append(u.text);
        return texts;
    }
};

} // namespace

// Of the stored spacings tried here, 500 and 1000 are taken, while 750, 0 and the text "500" read
// as 250. Flags need a real boolean: 1.0 and the text "true" both read as off.
TEST(RaceAnnouncerSettings, ReadsStoredSettings)
{
    struct Case
    {
        const char *name;
        std::vector<std::pair<QString, QVariant>> stored;
        QString voice;
        bool sound;
        bool captions;
        double spacing;
    };
    const Case cases[] = {
        {"nothing stored", {}, {}, false, false, 250},
        {"all stored",
         {{u"announcer.voice"_s, u"v1"_s}, {u"announcer.sound"_s, true}, {u"announcer.captions"_s, true}, {u"announcer.spacing"_s, 1000.0}},
         u"v1"_s, true, true, 1000},
        {"spacing 500", {{u"announcer.spacing"_s, 500.0}}, {}, false, false, 500},
        {"spacing 750", {{u"announcer.spacing"_s, 750.0}}, {}, false, false, 250},
        {"spacing 0", {{u"announcer.spacing"_s, 0.0}}, {}, false, false, 250},
        {"spacing as text", {{u"announcer.spacing"_s, u"500"_s}}, {}, false, false, 250},
        {"flags of another type", {{u"announcer.sound"_s, 1.0}, {u"announcer.captions"_s, u"true"_s}}, {}, false, false, 250},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Announcer a;
        // Raw values skip the typed setters, which is how a value of the wrong type gets into the
        // store.
        for (const auto &[key, value] : c.stored)
            a.preferences.setRaw(key, value);
        a.create();
        EXPECT_EQ(a->voiceIdentifier(), c.voice);
        EXPECT_EQ(a->soundEnabled(), c.sound);
        EXPECT_EQ(a->captionsEnabled(), c.captions);
        EXPECT_EQ(a->spacing(), c.spacing);
        EXPECT_FALSE(a->caption());
        EXPECT_FALSE(a->error());
    }
}

// Falling back to 250 must not overwrite the stored 750, and defaults in use must not be written
// as if the user had chosen them.
TEST(RaceAnnouncerSettings, ReadingWritesNothingBack)
{
    Announcer a;
    EXPECT_TRUE(a.preferences.setDouble(u"announcer.spacing"_s, 750));
    a.create();
    EXPECT_EQ(a.preferences.doubleValue(u"announcer.spacing"_s), 750);
    EXPECT_FALSE(a.preferences.stringValue(u"announcer.voice"_s));
    EXPECT_FALSE(a.preferences.boolValue(u"announcer.sound"_s));
    EXPECT_FALSE(a.preferences.stringValue(u"announcer.csv"_s));
}

TEST(RaceAnnouncerSettings, SettersStoreAtOnceAndSignalOnlyChanges)
{
    Announcer a;
    a.create();
    // The spies bind to this one announcer, so they come after create and their counts are read
    // before the next create replaces it.
    QSignalSpy voiceSpy(a.announcer.get(), &RaceAnnouncer::voiceIdentifierChanged);
    QSignalSpy soundSpy(a.announcer.get(), &RaceAnnouncer::soundEnabledChanged);
    QSignalSpy captionsSpy(a.announcer.get(), &RaceAnnouncer::captionsEnabledChanged);
    QSignalSpy spacingSpy(a.announcer.get(), &RaceAnnouncer::spacingChanged);
    // The second round sets the same values again and must add no signal, which leaves each count
    // at 1.
    for (int i = 0; i < 2; ++i) {
        a->setVoiceIdentifier(u"v2"_s);
        a->setSoundEnabled(true);
        a->setCaptionsEnabled(true);
        a->setSpacing(1000);
    }
    EXPECT_EQ(voiceSpy.count(), 1);
    EXPECT_EQ(soundSpy.count(), 1);
    EXPECT_EQ(captionsSpy.count(), 1);
    EXPECT_EQ(spacingSpy.count(), 1);
    EXPECT_EQ(a.preferences.stringValue(u"announcer.voice"_s), u"v2"_s);
    EXPECT_EQ(a.preferences.boolValue(u"announcer.sound"_s), true);
    EXPECT_EQ(a.preferences.boolValue(u"announcer.captions"_s), true);
    EXPECT_EQ(a.preferences.doubleValue(u"announcer.spacing"_s), 1000);

    a->setSpacing(100); // stored and published as set
    EXPECT_EQ(a->spacing(), 100);
    EXPECT_EQ(a.preferences.doubleValue(u"announcer.spacing"_s), 100);
    // A setter takes 100 as it is, but reading accepts it no more than 750 above, so the rebuilt
    // announcer starts with 250.
    a.create();
    EXPECT_EQ(a->voiceIdentifier(), u"v2"_s);
    EXPECT_TRUE(a->soundEnabled());
    EXPECT_TRUE(a->captionsEnabled());
    EXPECT_EQ(a->spacing(), 250);
}

// The getter would report 100 here, but the engine keeps its own lower limit of 250 m: after the
// call at 300 m, 549 m is silent and 550 m is due.
TEST(RaceAnnouncerSettings, SpacingBelowTheFloorActsAsTheFloor)
{
    Announcer a(kPhrases);
    a->setCaptionsEnabled(true);
    a->setSpacing(100);
    a.race(0, 300, 290);
    a.race(20, 549, 539); // 249 m since the last call
    EXPECT_EQ(a.delivered, QStringList{u"P1 A 10"_s});
    a.race(21, 550, 540);
    EXPECT_EQ(a.delivered, (QStringList{u"P1 A 10"_s, u"P2 A"_s}));

    // 1000 takes effect on the running engine at once.
    a->setSpacing(1000);
    // The change keeps the last call, made at 550 m, as the starting point. 1549 m is 999 m on and
    // silent; 1550 m completes the 1000 m.
    a.race(60, 1549, 1539);
    EXPECT_EQ(a.delivered.size(), 2);
    a.race(61, 1550, 1540);
    EXPECT_EQ(a.delivered, (QStringList{u"P1 A 10"_s, u"P2 A"_s, u"P3 A"_s}));
}

TEST(RaceAnnouncerPhrases, StoredPhrasesThatParseAreUsed)
{
    Announcer a(kPhrases);
    EXPECT_EQ(a->csv(), kPhrases);
    // Three progress phrases and one for each of the other three events.
    EXPECT_EQ(a->templates().size(), 6);
    EXPECT_FALSE(a->error());
}

// One usable phrase is not enough, as each of the four events needs one. The defaults step in
// without an error, and the stored text is left alone.
TEST(RaceAnnouncerPhrases, StoredPhrasesThatFailGiveWayToTheDefaults)
{
    Announcer a(u"event,enabled,text\nprogress,true,Only one event\n"_s);
    EXPECT_EQ(a->csv(), AnnouncementCSV::bundled());
    EXPECT_FALSE(a->templates().isEmpty());
    EXPECT_FALSE(a->error());
    EXPECT_EQ(a.preferences.stringValue(u"announcer.csv"_s), u"event,enabled,text\nprogress,true,Only one event\n"_s);
}

TEST(RaceAnnouncerPhrases, DefaultPhrasesWithoutStoredOnes)
{
    Announcer a;
    a.create();
    EXPECT_EQ(a->csv(), AnnouncementCSV::bundled());
    EXPECT_EQ(a->templates(), AnnouncementCSV::parse(AnnouncementCSV::bundled()).value());
}

// Phrases are checked before anything is replaced, so a refused import leaves text, templates,
// store and signals as they were. The reason comes back in the result, and the announcer's own
// error keeps its earlier message; importCSVFile is the one that publishes it.
TEST(RaceAnnouncerPhrases, FailedImportChangesNothing)
{
    Announcer a(kPhrases);
    a->setError(u"Earlier message."_s);
    QSignalSpy csvSpy(a.announcer.get(), &RaceAnnouncer::csvChanged);
    const auto imported = a->importCSV(u"event,enabled,text\n"_s);
    ASSERT_FALSE(imported.ok());
    EXPECT_EQ(imported.error(), u"Keep at least one enabled phrase for each event: progress, solo_progress, tied, lead_change."_s);
    EXPECT_EQ(a->csv(), kPhrases);
    EXPECT_EQ(a->templates().size(), 6);
    EXPECT_EQ(a.preferences.stringValue(u"announcer.csv"_s), kPhrases);
    EXPECT_EQ(a->error(), u"Earlier message."_s);
    EXPECT_EQ(csvSpy.count(), 0);
}

// Two calls have used P1 and P2, so without a restart the next would be P3. After the import it is
// P1 and then Q2, which shows both the restart and the new text. A successful import also clears
// the earlier error.
TEST(RaceAnnouncerPhrases, ImportPutsPhrasesIntoForceAndRestartsRotation)
{
    Announcer a(kPhrases);
    a->setCaptionsEnabled(true);
    a.routine(0);
    a.routine(1);
    EXPECT_EQ(a.caption(), u"P2 A"_s);
    a->setError(u"Earlier message."_s);

    QString replacement = kPhrases;
    replacement.replace(u"P2"_s, u"Q2"_s);
    QSignalSpy csvSpy(a.announcer.get(), &RaceAnnouncer::csvChanged);
    EXPECT_TRUE(a->importCSV(replacement).ok());
    EXPECT_EQ(a->csv(), replacement);
    EXPECT_EQ(a.preferences.stringValue(u"announcer.csv"_s), replacement);
    EXPECT_FALSE(a->error());
    EXPECT_EQ(csvSpy.count(), 1);
    a.routine(2);
    EXPECT_EQ(a.caption(), u"P1 A 10"_s);
    a.routine(3);
    EXPECT_EQ(a.caption(), u"Q2 A"_s);
}

TEST(RaceAnnouncerPhraseFiles, ImportsAChosenFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"phrases.csv"_s);
    struct Case
    {
        const char *name;
        QByteArray contents;
        std::optional<QString> error;
    };
    QByteArray valid = kPhrases.toUtf8();
    // The changed phrase tells an accepted file from the phrases the announcer already had.
    valid.replace("P1", "R1");
    // The size limit is inclusive: 65536 bytes pass and 65537 do not. Padding with line breaks
    // reaches either size without adding phrases, since blank lines are skipped. A leading byte
    // order mark is dropped, as it would otherwise become part of the header's first column name.
    // The bytes FF and FE cannot occur in UTF-8.
    const Case cases[] = {
        {"valid phrases", valid, std::nullopt},
        {"with a byte order mark", "\xEF\xBB\xBF" + valid, std::nullopt},
        {"exactly 64 KB", valid + QByteArray(65536 - valid.size(), '\n'), std::nullopt},
        {"one byte more", valid + QByteArray(65537 - valid.size(), '\n'), u"Use a CSV smaller than 64 KB."_s},
        {"not UTF-8", "event,enabled,text\nprogress,true,\xFF\xFE\n", u"Use a UTF-8 CSV file."_s},
        {"invalid phrases", "event,enabled,text\n", u"Keep at least one enabled phrase for each event: progress, solo_progress, tied, lead_change."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Announcer a(kPhrases);
        a->setError(u"Earlier message."_s);
        QFile file(path);
        // All cases reuse one path, so truncating keeps the tail of a longer file from surviving
        // into the next case.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.contents);
        // Closed before the import, so that buffered bytes are on disk when the announcer reads
        // the file.
        file.close();
        a->importCSVFile(QUrl::fromLocalFile(path));
        // Success must clear the earlier message and failure must replace it, so either way it is
        // gone.
        EXPECT_EQ(a->error(), c.error);
        if (c.error) {
            EXPECT_EQ(a->csv(), kPhrases);
        } else {
            EXPECT_TRUE(a->csv().contains(u"R1"_s));
            EXPECT_EQ(a->templates().front().text, u"R1 [boat1.name] [gap.metres]"_s);
        }
    }
}

TEST(RaceAnnouncerPhraseFiles, MissingFileIsReported)
{
    Announcer a(kPhrases);
    a->importCSVFile(QUrl::fromLocalFile(u"/nonexistent/phrases.csv"_s));
    ASSERT_TRUE(a->error());
    // Only the opening is compared, because the rest is a reason that differs between systems.
    EXPECT_TRUE(a->error()->startsWith(u"Could not read the phrase file: "_s));
    EXPECT_EQ(a->csv(), kPhrases);
}

// The file must hold the imported text byte for byte, not one rebuilt from the templates. The en
// dash takes more than one byte in UTF-8, so a wrong encoding would show.
TEST(RaceAnnouncerPhraseFiles, ExportWritesThePhrasesInForceExactly)
{
    QTemporaryDir dir;
    Announcer a(kPhrases);
    QString imported = kPhrases;
    imported.replace(u"T1"_s, u"Dead heat \u2013"_s);
    ASSERT_TRUE(a->importCSV(imported).ok());
    const QString path = dir.filePath(u"announcements.csv"_s);
    a->exportCSVFile(QUrl::fromLocalFile(path));
    EXPECT_FALSE(a->error());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), imported.toUtf8());

    // Export does not create missing folders; it reports the failure instead.
    a->exportCSVFile(QUrl::fromLocalFile(dir.filePath(u"missing/folder/announcements.csv"_s)));
    ASSERT_TRUE(a->error());
    EXPECT_TRUE(a->error()->startsWith(u"Could not save the phrase file: "_s));
}

TEST(RaceAnnouncerDelivery, NothingIsDeliveredWithBothOutputsOffButTrackingGoesOn)
{
    Announcer a(kPhrases);
    a.race(0, 300, 290); // due, but neither output is on
    // A became the recognised leader at 0 s. B leads by 8 m here and by 9 m three seconds later,
    // which confirms the change while no output can carry it.
    a.race(20, 552, 560);
    a.race(23, 566, 575);
    EXPECT_FALSE(a->caption());
    EXPECT_TRUE(a.speech->spoken.isEmpty());
    // The engine followed the lead change: with captions on the next due call is it.
    a->setCaptionsEnabled(true);
    a.race(24, 570, 580);
    EXPECT_EQ(a.caption(), u"L1 B passes A"_s);
    EXPECT_TRUE(a.speech->spoken.isEmpty());
}

TEST(RaceAnnouncerDelivery, CaptionsOnlyNeverTouchSpeech)
{
    Announcer a(kPhrases);
    a->setCaptionsEnabled(true);
    QSignalSpy captionSpy(a.announcer.get(), &RaceAnnouncer::captionChanged);
    a.routine(0);
    EXPECT_EQ(a.caption(), u"P1 A 10"_s);
    EXPECT_TRUE(a->hasCaption());
    EXPECT_EQ(a->captionText(), u"P1 A 10"_s);
    EXPECT_EQ(captionSpy.count(), 1);
    // With a synthesizer in use, stop, reset and switching sound off each silence it, as later
    // tests count. Here all three must find nothing to stop.
    a->stop();
    a->reset();
    a->setSoundEnabled(false);
    EXPECT_TRUE(a.speech->spoken.isEmpty());
    EXPECT_EQ(a.speech->stops, 0); // no synthesizer was ever needed
}

TEST(RaceAnnouncerDelivery, SpokenCallsAlsoSetTheCaption)
{
    Announcer a(kPhrases);
    a->setSoundEnabled(true);
    a.routine(0);
    ASSERT_EQ(a.speech->spoken.size(), 1);
    // The empty voice stands for the platform default, as the fake lists no voices here.
    EXPECT_EQ(a.speech->spoken.front(),
              (FakeSpeechSynthesizer::Utterance{u"P1 A 10"_s, QString(), SpeechSynthesizer::kDefaultRate}));
    EXPECT_EQ(a.caption(), u"P1 A 10"_s); // captions off: set anyway, the display decides
}

// B goes ahead at 20 s and is confirmed at 23 s. By 30 s the ten-second limit has long passed, so
// the running speech alone holds the call back. Once it ends, the next update delivers the lead
// change with its current state.
TEST(RaceAnnouncerDelivery, NoCallWhileSpeakingThenTheHeldLeadChange)
{
    Announcer a(kPhrases);
    a->setSoundEnabled(true);
    a.race(0, 300, 290);
    ASSERT_EQ(a.speech->spoken.size(), 1);
    // Still speaking: the engine runs but makes no call; B's confirmed lead is held.
    a.race(20, 552, 560);
    a.race(23, 566, 575);
    a.race(30, 600, 610);
    EXPECT_EQ(a.speech->spoken.size(), 1);
    // The fake does not finish by itself; this is the end of the utterance.
    a.speech->speaking = false;
    a.race(31, 603, 613);
    EXPECT_EQ(a.spokenTexts(), (QStringList{u"P1 A 10"_s, u"L1 B passes A"_s}));
}

TEST(RaceAnnouncerDelivery, EachEventCyclesThroughItsOwnPhrases)
{
    Announcer a(kPhrases);
    a->setCaptionsEnabled(true);
    QStringList captions;
    a.routine(0);
    captions.append(a.caption());
    a.routine(1);
    captions.append(a.caption());
    // 900.5 m against 900 m is less than a metre apart, so this is a tie, and at 300.5 m beyond
    // the last call it is due.
    a.race(40, 900.5, 900); // tied
    captions.append(a.caption());
    a.routine(3);
    captions.append(a.caption());
    a.routine(4);
    captions.append(a.caption());
    // The tie takes T1 without moving the progress rotation, which goes on with P3 and then wraps
    // to P1.
    EXPECT_EQ(captions, (QStringList{u"P1 A 10"_s, u"P2 A"_s, u"T1 A B"_s, u"P3 A"_s, u"P1 A 10"_s}));

    // A reset starts every event at its first phrase again.
    a->reset();
    // Without the reset this fifth progress call would get P2.
    a.routine(5);
    EXPECT_EQ(a.caption(), u"P1 A 10"_s);
}

TEST(RaceAnnouncerDelivery, ResetForgetsTheRaceAndStops)
{
    Announcer a(kPhrases);
    a->setSoundEnabled(true);
    a.routine(0);
    QSignalSpy captionSpy(a.announcer.get(), &RaceAnnouncer::captionChanged);
    a->reset();
    EXPECT_FALSE(a->caption());
    EXPECT_EQ(captionSpy.count(), 1);
    EXPECT_FALSE(a.speech->speaking);
    // One stop and a cleared flag show that reset cut the speech off; otherwise the fake would
    // still be speaking and the next call would be held back.
    EXPECT_EQ(a.speech->stops, 1);
    // A fresh engine: the same distances are due again at once.
    a.race(1, 300, 290);
    // One second later and at the same 300 m, the old engine would have refused on both time and
    // distance. The repeated P1 shows that the rotation started over as well.
    EXPECT_EQ(a.spokenTexts(), (QStringList{u"P1 A 10"_s, u"P1 A 10"_s}));
}

// A caption stays half a second per word, but at least 8 s and at most 30 s. Three words would
// give 1.5 s and are raised to 8, forty give 20, and a hundred would give 50 and are cut to 30.
TEST(RaceAnnouncerCaptions, CaptionTimeFollowsTheWords)
{
    struct Case
    {
        const char *name;
        int words;
        double seconds;
    };
    const Case cases[] = {
        {"three words", 3, 8},
        {"forty words", 40, 20},
        {"hundred words", 100, 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString phrase = words(c.words);
        // Phrases are refused unless each event has one, hence the short entries for the other
        // three.
        Announcer a(u"event,enabled,text\n"
                    "progress,true,"_s + phrase + u"\nsolo_progress,true,s\ntied,true,t\nlead_change,true,l\n"_s);
        a->setCaptionsEnabled(true);
        a.routine(0);
        EXPECT_EQ(a.caption(), phrase);
        // Looking 1 ms before the end and again at the end pins the duration from both sides.
        a.clock.advance(c.seconds - 0.001);
        EXPECT_TRUE(a->caption());
        a.clock.advance(0.001);
        EXPECT_FALSE(a->caption());
        // The timer that removed the caption must not leave another one running.
        EXPECT_EQ(a.clock.activeTimerCount(), 0);
    }
}

// Only plain spaces divide words and empty pieces do not count, so q, r and s form one word.
// Splitting at all white space would give 19 words and 9.5 s, and counting the empty piece 18
// words and 9 s.
TEST(RaceAnnouncerCaptions, WordsArePiecesBetweenPlainSpaces)
{
    // Seventeen words with doubled spaces, a tab and a line break in them: 17 × 0.5 = 8.5 s.
    const QString phrase = u"a  b c d e f g h i j k l m n o p q\tr\ns"_s;
    // The phrase holds a line break, so it has to be quoted to stay one CSV field.
    Announcer a(u"event,enabled,text\nprogress,true,\""_s + phrase + u"\"\nsolo_progress,true,s\ntied,true,t\nlead_change,true,l\n"_s);
    a->setCaptionsEnabled(true);
    a.routine(0);
    a.clock.advance(8.499);
    EXPECT_TRUE(a->caption());
    a.clock.advance(0.001);
    EXPECT_FALSE(a->caption());
}

// The caption time of 8 s ends during the speech, and from then on the announcer looks again each
// second, at 9, 10, 11 and 12 s. Speech ends at 11.5 s, so the caption is still there at 11.9 s
// and goes at the 12 s look.
TEST(RaceAnnouncerCaptions, CaptionStaysWhileTheCallIsStillSpoken)
{
    Announcer a(kPhrases);
    a->setSoundEnabled(true);
    a.routine(0);
    a.clock.advance(8);
    EXPECT_TRUE(a->caption()); // still speaking: checked again every second
    a.clock.advance(3.5);
    EXPECT_TRUE(a->caption());
    a.speech->speaking = false;
    a.clock.advance(0.4);
    EXPECT_TRUE(a->caption());
    a.clock.advance(0.1);
    EXPECT_FALSE(a->caption());
}

// The first caption would end at 8 s. The preview at 6 s starts a new 8 s, so its text must still
// stand at 13.9 s and go at 14 s; a leftover timer of the first call would remove it early.
TEST(RaceAnnouncerCaptions, NewerCallRestartsTheCaptionTime)
{
    Announcer a(kPhrases);
    a->setCaptionsEnabled(true);
    a.routine(0);
    a.clock.advance(6);
    a->previewVoice(); // speaks and captions the sample sentence, 12 words: 8 s
    EXPECT_EQ(a.caption(), RaceAnnouncer::kPreviewText);
    // Otherwise the caption would wait for the speech to end and hide the time under test.
    a.speech->speaking = false;
    a.clock.advance(7.9);
    EXPECT_EQ(a.caption(), RaceAnnouncer::kPreviewText);
    a.clock.advance(0.1);
    EXPECT_FALSE(a->caption());
}

TEST(RaceAnnouncerCaptions, StopRemovesTheCaptionAndSilencesSpeech)
{
    Announcer a(kPhrases);
    a->setSoundEnabled(true);
    a.routine(0);
    QSignalSpy captionSpy(a.announcer.get(), &RaceAnnouncer::captionChanged);
    a->stop();
    EXPECT_FALSE(a->caption());
    EXPECT_FALSE(a.speech->speaking);
    // The pending removal is cancelled too, so it cannot cut short a later caption.
    EXPECT_EQ(a.clock.activeTimerCount(), 0);
    a->stop(); // safe to repeat
    // The second stop finds no caption and must not signal again.
    EXPECT_EQ(captionSpy.count(), 1);
}

// Sound and caption end separately. The caption keeps its normal 8 s, and as nothing is being
// spoken by then it goes on time, without further waiting.
TEST(RaceAnnouncerCaptions, SoundOffStopsSpeechButKeepsTheCaption)
{
    Announcer a(kPhrases);
    a->setSoundEnabled(true);
    a.routine(0);
    a->setSoundEnabled(false);
    EXPECT_FALSE(a.speech->speaking);
    EXPECT_EQ(a.speech->stops, 1);
    EXPECT_EQ(a.caption(), u"P1 A 10"_s);
    a.clock.advance(8);
    EXPECT_FALSE(a->caption());
}

TEST(RaceAnnouncerCaptions, PendingCaptionEndsQuietlyWhenTheAnnouncerIsGone)
{
    Announcer a(kPhrases);
    a->setCaptionsEnabled(true);
    a.routine(0);
    // Destroyed with its caption timer pending. Advancing past the end must neither reach into the
    // dead announcer nor leave the timer behind.
    a.announcer.reset();
    a.clock.advance(60);
    EXPECT_EQ(a.clock.activeTimerCount(), 0);
}

// Choosing a voice needs a sample before sound is switched on, so preview ignores that setting.
// The voice follows the same order as a race call: chosen, automatic, first en-US, platform
// default.
TEST(RaceAnnouncerVoices, PreviewSpeaksWithTheVoiceChoiceEvenWithSoundOff)
{
    struct Case
    {
        const char *name;
        QList<SpeechVoice> installed;
        QString chosen;
        QString speaks;
    };
    const SpeechVoice premium{u"com.apple.voice.premium.en-US.Ava"_s, u"Ava"_s, u"en-US"_s, 3};
    const SpeechVoice enhanced{u"com.apple.voice.enhanced.en-GB.Daniel"_s, u"Daniel"_s, u"en-GB"_s, 2};
    // Has default quality and no system identifier, so it is not offered and cannot become the
    // automatic voice. It is reached only through the en-US fallback.
    const SpeechVoice basic{u"flite:en-US:kal16"_s, u"kal16"_s, u"en-US"_s, 1};
    const Case cases[] = {
        {"chosen voice", {premium, enhanced, basic}, enhanced.identifier, enhanced.identifier},
        {"automatic: the best offered voice", {basic, enhanced, premium}, {}, premium.identifier},
        {"chosen voice gone: automatic", {basic, enhanced}, u"com.apple.voice.gone"_s, enhanced.identifier},
        {"nothing offered: first en-US voice", {basic}, {}, basic.identifier},
        {"no voices: platform default", {}, u"com.apple.voice.gone"_s, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Announcer a;
        // Set before create, so the announcer finds these voices whenever it first asks for them.
        a.speech->voices = c.installed;
        a.create();
        a->setVoiceIdentifier(c.chosen);
        a->previewVoice();
        ASSERT_EQ(a.speech->spoken.size(), 1);
        // The sentence is written out here and compared through the constant below, so a changed
        // sample text fails this test.
        EXPECT_EQ(a.speech->spoken.front(),
                  (FakeSpeechSynthesizer::Utterance{u"Harbor has pulled twelve meters ahead of Tide. A change at the front!"_s,
                                                    c.speaks, SpeechSynthesizer::kDefaultRate}));
        EXPECT_EQ(a.caption(), RaceAnnouncer::kPreviewText);
    }
}

// A race call waits while something is spoken, but a preview answers the user at once: it stops
// the running utterance and then speaks.
TEST(RaceAnnouncerVoices, PreviewInterruptsSpeechInProgress)
{
    Announcer a(kPhrases);
    a->setSoundEnabled(true);
    a.routine(0);
    a->previewVoice();
    EXPECT_EQ(a.speech->stops, 1);
    EXPECT_EQ(a.spokenTexts(), (QStringList{u"P1 A 10"_s, RaceAnnouncer::kPreviewText}));
}

TEST(RaceAnnouncerVoices, TheSpeechEngineIsAskedForVoicesOnlyWhenTheyAreFirstWanted)
{
    // Listing the voices loads the speech engine with every voice it has; an announcer that is
    // made and runs a silent race never needs them.
    Announcer a(kPhrases);
    a.speech->voices = {{u"x.Alex"_s, u"Alex"_s, u"en-US"_s, 1}};
    // Runs with both outputs off, so a due call needs no voice.
    a.routine(0);
    EXPECT_EQ(a.speech->voiceListings, 0);

    QSignalSpy voicesSpy(a.announcer.get(), &RaceAnnouncer::voicesChanged);
    ASSERT_EQ(a->voices().size(), 1);
    EXPECT_EQ(a->automaticVoice()->id, u"x.Alex"_s);
    // voices made the one listing and automaticVoice reused it.
    EXPECT_EQ(a.speech->voiceListings, 1);
    // Filling the list on first use is not a change, so a reader that reacts to the signal is not
    // sent round again.
    EXPECT_EQ(voicesSpy.count(), 0);
}

TEST(RaceAnnouncerVoices, RefreshListsOfferedVoicesAndSignalsChanges)
{
    Announcer a;
    a.speech->voices = {{u"flite:en-US:kal16"_s, u"kal16"_s, u"en-US"_s, 1}};
    a.create();
    // Asking now fills the list, so voices added later appear only after a refresh.
    EXPECT_TRUE(a->voices().isEmpty());
    EXPECT_FALSE(a->automaticVoice());

    QSignalSpy voicesSpy(a.announcer.get(), &RaceAnnouncer::voicesChanged);
    a.speech->voices.append({u"com.apple.voice.enhanced.en-GB.Daniel"_s, u"Daniel"_s, u"en-GB"_s, 2});
    a.speech->voices.append({u"x.Alex"_s, u"Alex"_s, u"en-US"_s, 1});
    a->setVoiceIdentifier(u"not installed"_s); // not compared with the list
    a->refreshVoices();
    a->refreshVoices();
    // The second refresh finds the same voices and stays silent.
    EXPECT_EQ(voicesSpy.count(), 1);
    ASSERT_EQ(a->voices().size(), 2);
    EXPECT_EQ(a->voices()[0].label(), u"Alex \u00B7 en-US"_s);
    EXPECT_EQ(a->voices()[1].label(), u"Daniel \u00B7 en-GB \u00B7 Enhanced"_s);
    // The list is sorted by label, which puts Alex first, while the automatic voice goes by
    // quality, which picks Daniel with 2 over 1.
    EXPECT_EQ(a->automaticVoice()->id, u"com.apple.voice.enhanced.en-GB.Daniel"_s);
    EXPECT_EQ(a->voiceIdentifier(), u"not installed"_s);
}

// An announcer setting or imported phrases the user defaults do not take still apply now; the
// error says they will not be kept, and a setting kept later takes the sentence back.
TEST(RaceAnnouncer, ASettingThatIsNotKeptSaysSo)
{
    const QString reason = u"The disk is full."_s;
    // Each case pairs a change with the check that it is in force, so one loop can test setters
    // and the phrase import alike. Phrases have their own opening sentence; the settings share
    // one.
    struct Case
    {
        const char *name;
        std::function<void(RaceAnnouncer &)> change;
        std::function<bool(const RaceAnnouncer &)> applied;
        QString opening;
    } const cases[] = {
        {"voice", [](RaceAnnouncer &a) { a.setVoiceIdentifier(u"kate"_s); },
         [](const RaceAnnouncer &a) { return a.voiceIdentifier() == u"kate"_s; }, kSettingNotKept},
        {"speech", [](RaceAnnouncer &a) { a.setSoundEnabled(true); }, [](const RaceAnnouncer &a) { return a.soundEnabled(); },
         kSettingNotKept},
        {"captions", [](RaceAnnouncer &a) { a.setCaptionsEnabled(true); },
         [](const RaceAnnouncer &a) { return a.captionsEnabled(); }, kSettingNotKept},
        {"spacing", [](RaceAnnouncer &a) { a.setSpacing(500); }, [](const RaceAnnouncer &a) { return a.spacing() == 500; },
         kSettingNotKept},
        {"phrases", [](RaceAnnouncer &a) { EXPECT_TRUE(a.importCSV(kPhrases)); },
         [](const RaceAnnouncer &a) { return a.csv() == kPhrases; }, u"These phrases will be lost when the app quits. "_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Announcer a;
        a.create();
        a.preferences.setWriteFailure(reason);
        c.change(*a.announcer);
        // A refused write must not undo the change for the running app.
        EXPECT_TRUE(c.applied(*a.announcer));
        EXPECT_EQ(a->errorText(), c.opening + reason);
        a.preferences.setWriteFailure(std::nullopt);
        // A new announcer reads the same preferences and finds nothing there, which proves that
        // the value was held in memory alone.
        a.create();
        EXPECT_FALSE(c.applied(*a.announcer)) << "the next launch has it";
        a.preferences.setWriteFailure(reason);
        c.change(*a.announcer);
        a.preferences.setWriteFailure(std::nullopt);
        // The value is already in force from the failed attempt. A setter that returned early on
        // an equal value would leave the old error standing, so an unchanged value must get past
        // that point as well.
        c.change(*a.announcer);
        EXPECT_EQ(a->errorText(), QString());
    }
}

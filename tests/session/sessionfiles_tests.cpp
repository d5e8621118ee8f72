/*
 * Writes a store's setup to a session file and opens it in a second store with its own state file,
 * as another window would. Opening replaces the receiving setup, keeps the earlier one for
 * restoring, and leaves behind what belongs to the sender's live event. The refusal tests check
 * that a busy session, a damaged file or a failed write leaves the existing state as it was.
 * Export goes through data() or save(), which share the size limit, and import through open(),
 * which takes the bytes and an optional URL to remember.
 */
#include "sessionstates.h"

#include "model/sessionfile.h"
#include "session/savedsetups.h"
#include "session/sessionfiles.h"
#include "session/sessionroster.h"
#include "session/setupsandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Fills the optional parts of a setup, such as teams, pace ergs, queue and warm-up, so that a part
// lost between saving and opening shows up as a difference.
class SessionFilesTest : public SessionTest
{
protected:
    void SetUp() override
    {
        store = make();
        Workout queued;
        queued.name = u"Final"_s;
        queued.amount = 500;
        Workout warmup;
        warmup.name = u"Warm-up"_s;
        editState(*store, [&](SavedState &s) {
            s.sessionKind = SessionKind::localEvent;
            // Two ergs point at the crew and the third at none. The crew is put in teams in the
            // same edit, so the references resolve.
            s.ergs = {demoErg(1, crew.id), demoErg(2, crew.id), demoErg(3)};
            s.teams = {crew};
            s.paceErgs = {PaceErg{}};
            s.workoutQueue = QList<Workout>{queued};
            s.warmupWorkout = warmup;
            s.warmupTimeLimitSeconds = 240;
        });
        store->roster()->setMode(RosterMode::demo);
        Workout piece;
        piece.name = u"Heats"_s;
        piece.amount = 1000;
        store->setWorkout(piece);
        // Leaves the second erg out, so a selection that wrongly became the whole roster would be
        // noticed. The ergs are already in the roster, as a file's selection must be.
        store->setSelected({demoErg(1).id, demoErg(3).id});
    }

    // Builds a URL inside the test's own folder and creates nothing there.
    [[nodiscard]] QUrl fileUrl(const QString &name = u"heats.row"_s) const
    {
        return QUrl::fromLocalFile(paths.file(name));
    }

    // Encodes a configuration directly, bypassing the store's export, so tests can build files
    // with a broken setup or another version. Calling value() assumes the encoding succeeds; a bad
    // setup is left for open() to reject.
    [[nodiscard]] QByteArray fileWith(const RaceConfiguration &configuration, std::int64_t version = 1) const
    {
        SessionFile file;
        file.version = version;
        file.configuration = configuration;
        return file.encoded().value();
    }

    Crew crew{.name = u"Blue"_s};
    std::unique_ptr<SessionStore> store;
};

TEST_F(SessionFilesTest, FileIsPrettyPrintedWithSortedKeysAndAnEventOpensAsALocalEvent)
{
    // Set away from the fixture's local event; otherwise the kind read back below would prove no
    // conversion.
    editState(*store, [](SavedState &s) { s.sessionKind = SessionKind::event; });
    const auto bytes = store->files().data();
    ASSERT_TRUE(bytes.ok()) << bytes.error().toStdString();
    const QByteArray &data = bytes.value();
    // The newline and two spaces before the key show the indentation, and the index comparisons
    // show the alphabetical order: configuration, format, version.
    EXPECT_TRUE(data.contains("\n  \"configuration\""));
    EXPECT_LT(data.indexOf("\"configuration\""), data.indexOf("\"format\""));
    EXPECT_LT(data.indexOf("\"format\""), data.indexOf("\"version\""));
    const auto read = SessionFile::read(data);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().configuration.sessionKind, SessionKind::localEvent);
    EXPECT_EQ(read.value().configuration.name, u"Heats"_s);
    EXPECT_EQ(read.value().configuration.fundraising, Fundraising{});
    EXPECT_EQ(read.value().configuration.donationUrl, QString());
    EXPECT_EQ(read.value().format, u"keelwise-session"_s);
    EXPECT_EQ(read.value().version, 1);
}

TEST_F(SessionFilesTest, SavedFileOpensInAnotherWindowWithTheSameSetup)
{
    // Both values must stay behind: the receiving store is expected to have no live binding and to
    // be a local event.
    editState(*store, [](SavedState &s) {
        s.liveBinding = u"https://live.example.org/evt-42"_s;
        s.sessionKind = SessionKind::event;
    });
    const auto saved = store->files().save(fileUrl());
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    // The location is remembered twice, as a URL on the files object and as a plain path in the
    // saved state.
    EXPECT_EQ(store->files().url(), fileUrl());
    EXPECT_EQ(store->saved().sessionFilePath, paths.file(u"heats.row"_s));

    auto other = make(paths.file(u"window-2.json"_s));
    Workout theirs;
    theirs.name = u"Their piece"_s;
    other->setWorkout(theirs);
    // Puts the receiver at a completed event, so the ready phase and pre-event stage expected
    // below can come only from opening the file.
    enterState(*other, clock, room, SessionState::results);
    ASSERT_EQ(other->eventStage(), EventStage::completed);
    // Saved under a name different from its workout, which lets the later check tell which of the
    // two names the kept setup takes.
    other->setups()->saveConfiguration(u"Theirs"_s, SaveTarget::activeSetup);
    const QByteArray bytes = readFile(paths.file(u"heats.row"_s));
    const auto opened = other->files().open(bytes, fileUrl());
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();

    EXPECT_EQ(other->workout(), store->workout());
    EXPECT_EQ(other->saved().ergs, store->saved().ergs);
    EXPECT_EQ(other->saved().teams, store->saved().teams);
    EXPECT_EQ(other->saved().paceErgs, store->saved().paceErgs);
    EXPECT_EQ(other->selected(), store->selected());
    EXPECT_EQ(other->demoMode(), store->demoMode());
    EXPECT_EQ(other->saved().workoutQueue, store->saved().workoutQueue);
    EXPECT_EQ(other->saved().warmupWorkout, store->saved().warmupWorkout);
    EXPECT_EQ(other->saved().warmupTimeLimitSeconds, 240);
    // Checked against a constant rather than the sender, which is still an event session.
    EXPECT_EQ(other->sessionKind(), SessionKind::localEvent);
    EXPECT_FALSE(other->saved().liveBinding);
    EXPECT_FALSE(other->saved().activeConfigurationId);
    EXPECT_EQ(other->saved().fundraising, Fundraising{});
    EXPECT_EQ(other->phase(), Phase::ready);
    EXPECT_EQ(other->preparationStage(), EventStage::preEvent);
    EXPECT_EQ(other->saved().resumeSession, true);
    EXPECT_EQ(other->files().url(), fileUrl());
    EXPECT_EQ(other->saved().previousConfiguration->name, u"Their piece"_s); // named after the workout
    // The opened setup is not added to the saved ones: the count stays at one, that entry is not
    // the file's, and no configuration is active.
    const auto fileId = SessionFile::read(bytes).value().configuration.id;
    EXPECT_EQ(other->saved().configurations.size(), 1);
    EXPECT_NE(other->saved().configurations[0].id, fileId);
    // Nothing here calls save on the second store, so the new contents show that opening writes
    // the state itself.
    const SavedState written = readState(paths.file(u"window-2.json"_s));
    EXPECT_EQ(written.resumeSession, true);
    EXPECT_EQ(written.selectedWorkout.name, u"Heats"_s);
}

TEST_F(SessionFilesTest, OpeningRefusesWhileBusyOrEditingAndChangesNothing)
{
    // A valid file from an idle store, so the refusals below can come only from the receiver's
    // state.
    const QByteArray bytes = store->files().data().value();
    // An empty busy value means no state is entered, as in the last case, where the open sandbox
    // alone must cause the refusal.
    struct Case { const char *name; std::optional<SessionState> busy; bool editing; };
    const Case cases[] = {
        {"piece paused", SessionState::paused, false},
        {"warm-up running", SessionState::warmupRunning, false},
        {"warm-up paused", SessionState::warmupPaused, false},
        {"rowing", SessionState::rowing, false},
        {"setup sheet open", std::nullopt, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass needs an unused state file; otherwise the new store could start from what the
        // previous pass left. The earlier store is already destroyed, as it lived inside the loop
        // body.
        QFile::remove(paths.file(u"window-2.json"_s));
        auto other = make(paths.file(u"window-2.json"_s));
        if (c.busy)
            enterState(*other, clock, room, *c.busy);
        const QList<Erg> ergs = other->saved().ergs; // a demo piece rows the demo roster
        if (c.editing)
            other->sandbox()->begin();
        const auto opened = other->files().open(bytes, fileUrl());
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.code(), SessionFileError::active);
        EXPECT_EQ(opened.error(), u"Finish the current workout or warm-up before opening another session."_s);
        EXPECT_EQ(other->saved().ergs, ergs);
        EXPECT_FALSE(other->files().url());
        // Closes the sandbox before the store goes out of scope at the end of the pass.
        if (c.editing)
            other->sandbox()->cancel();
    }
}

TEST_F(SessionFilesTest, RefusedFilesChangeNothing)
{
    // Each bad file starts from a valid snapshot and is spoiled in one way, so the expected error
    // has a single cause.
    RaceConfiguration duplicate = store->setups()->configurationSnapshot(u"Dup"_s);
    duplicate.ergs.append(duplicate.ergs.first());
    RaceConfiguration stray = store->setups()->configurationSnapshot(u"Stray"_s);
    // A freshly generated id matches no erg in the roster.
    stray.selected.insert(QUuid::createUuid());
    QByteArray huge = fileWith(store->setups()->configurationSnapshot(u"Huge"_s));
    // Adds 25 × 1024 × 1024 = 26,214,400 spaces near the closing brace. JSON ignores whitespace
    // there, so the setup stays well formed and size alone is the reason for refusing it.
    huge.insert(huge.size() - 2, QByteArray(25 * 1024 * 1024, ' '));
    const QString invalid = u"This session file contains an invalid setup. Your current session has not changed."_s;
    const QString version = u"This session file format is not supported by this version of the app."_s;

    // Without an error code the case expects a plain failure, and its text is only required not to
    // be empty.
    struct Case { const char *name; QByteArray bytes; std::optional<SessionFileError> error; QString text; };
    const Case cases[] = {
        {"newer version", fileWith(store->setups()->configurationSnapshot(u"New"_s), 2), SessionFileError::version, version},
        {"duplicate erg ids", fileWith(duplicate), SessionFileError::invalid, invalid},
        {"selection outside the roster", fileWith(stray), SessionFileError::invalid, invalid},
        {"25 MB file", huge, SessionFileError::invalid, invalid},
        {"not JSON", "{\"format\": ", std::nullopt, {}},
    };
    // Shared by all cases and never given a setup, so any trace of a refused file would show as a
    // roster, a previous configuration or a URL.
    auto other = make(paths.file(u"window-2.json"_s));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto opened = other->files().open(c.bytes, fileUrl());
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.code(), c.error);
        if (c.error) {
            EXPECT_EQ(opened.error(), c.text);
        } else {
            EXPECT_FALSE(opened.error().isEmpty()); // the JSON reader's own sentence
        }
        EXPECT_TRUE(other->saved().ergs.isEmpty());
        EXPECT_FALSE(other->saved().previousConfiguration);
        EXPECT_FALSE(other->files().url());
    }
}

TEST_F(SessionFilesTest, RestoringAfterOpeningBringsBackTheEarlierSetup)
{
    auto other = make(paths.file(u"window-2.json"_s));
    editState(*other, [](SavedState &s) {
        s.sessionKind = SessionKind::localEvent;
        s.ergs = {demoErg(7)};
    });
    Workout mine;
    mine.name = u"Mine"_s;
    other->setWorkout(mine);
    other->setSelected({demoErg(7).id});

    // Opened without a URL, so there is no file to remember, yet the setup is replaced and the
    // earlier one kept just the same.
    const auto opened = other->files().open(store->files().data().value(), std::nullopt);
    ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
    EXPECT_FALSE(other->files().url());
    EXPECT_EQ(other->saved().previousConfiguration->name, u"Mine"_s);
    EXPECT_EQ(other->workout().name, u"Heats"_s);

    // Has to bring back workout, roster and selection together; the selected erg 7 is not in the
    // opened roster.
    other->setups()->restorePreviousConfiguration();
    EXPECT_EQ(other->workout().name, u"Mine"_s);
    EXPECT_EQ(other->saved().ergs, QList<Erg>{demoErg(7)});
    EXPECT_EQ(other->selected(), ErgIds{demoErg(7).id});
}

TEST_F(SessionFilesTest, FailedWriteKeepsTheRememberedFile)
{
    const auto saved = store->files().save(fileUrl());
    ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    // Read after the successful save, so these bytes already include the remembered path that the
    // failed save must not disturb.
    const QByteArray state = readFile(stateFile());
    // The folders do not exist and save does not create them, which makes the write fail.
    const auto failed = store->files().save(QUrl::fromLocalFile(paths.file(u"missing/folder/x.row"_s)));
    ASSERT_FALSE(failed.ok());
    EXPECT_FALSE(failed.error().isEmpty());
    EXPECT_EQ(store->files().url(), fileUrl());
    EXPECT_EQ(readFile(stateFile()), state);
}

TEST_F(SessionFilesTest, TheLargestSetupAFileHoldsIsSavedAndOpensAgain)
{
    // A replaying boat's free-text source takes the setup to the size a file may hold, to the
    // byte, and then one byte past it.
    const auto withSource = [&](qsizetype length) {
        // Replaces the whole list, so length is the total size of the source text, not an addition
        // to the last call.
        editState(*store, [&](SavedState &s) {
            s.paceErgs = {PaceErg{.name = u"Replay"_s, .pace = 110, .recording = QList<ReplayPoint>{{0, 0}, {60, 250.5}},
                                  .source = QString(length, u'x')}};
        });
    };
    withSource(0);
    const auto small = store->files().data();
    ASSERT_TRUE(small.ok());
    // Each x takes one byte in the file, so the room left is the limit minus the size with an
    // empty source. If that were 3,000 bytes, kMaxBytes - 3,000 letters would fill the file
    // exactly. This needs the empty source to be written as a key too.
    const qsizetype atTheBound = qsizetype(SessionFile::kMaxBytes) - small.value().size();

    struct Case { const char *name; qsizetype source; bool saves; };
    const Case kCases[] = {
        {"exactly as large as a file may be", atTheBound, true},
        {"a byte larger", atTheBound + 1, false},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        withSource(c.source);
        // The case name doubles as the file name, so the cases cannot find each other's file.
        const QUrl url = fileUrl(QString::fromLatin1(c.name) + u".row"_s);
        const auto saved = store->files().save(url);
        EXPECT_EQ(saved.ok(), c.saves) << saved.error().toStdString();
        if (!c.saves) {
            EXPECT_EQ(saved.error(), u"This setup is too large to save as a session file: a session file may hold at most 20 MB."_s);
            // data() must fail with the same words as save(), so a caller can learn of the limit
            // without having a URL.
            EXPECT_EQ(store->files().data().error(), saved.error()) << "told before a place is chosen";
            EXPECT_FALSE(QFileInfo::exists(url.toLocalFile())) << "nothing written";
            continue;
        }
        const QByteArray bytes = readFile(url.toLocalFile());
        EXPECT_EQ(std::size_t(bytes.size()), SessionFile::kMaxBytes);
        auto other = make(paths.file(u"window-2.json"_s));
        const auto opened = other->files().open(bytes, url);
        ASSERT_TRUE(opened.ok()) << opened.error().toStdString();
        // Compares the source text in full, so a file at the limit must come back without being
        // cut short.
        EXPECT_EQ(other->saved().paceErgs, store->saved().paceErgs);
    }
}

} // namespace

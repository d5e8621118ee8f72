/*
 * Drives a session window through its keys, buttons and panels to pin down when the open session
 * may be left for the chooser. The outcome is read from `eventWelcome()`: true means the session
 * was left, false that it is still open. A local session is left through the save question, and
 * the answer decides; a session bound to a live event is asked nothing and waits for its upload
 * instead. State and screen are checked side by side, because a name can be taken back while its
 * surface stays up, or the other way round. Rounds that share one window depend on how the round
 * before ended, while the others build a harness of their own.
 */
#include "sessionwindowtesting.h"

#include "model/sessionfile.h"
#include "session/sessionbinding.h"
#include "session/sessionfiles.h"
#include "session/sessionresults.h"
#include "session/sessionstates.h"

#include <functional>

using namespace Qt::StringLiterals;
using Endpoint = FakeLiveService::Endpoint;
using Fault = FakeLiveService::Fault;

namespace {

// These three texts are compared whole with the store's error text, so a change of wording in the
// application has to be made here too.
const QString kBusy = u"Finish the current workout or warm-up before opening another session."_s;
const QString kNotSynced = u"Session has not synced. Reconnect to Live before leaving this session."_s;
const QString kStillWaiting =
    u"Session is still waiting to sync. Your current session remains open. Try again when Live is connected."_s;

class Leaving : public SessionWindowTest
{
};

} // namespace

TEST_F(Leaving, NewSessionOnTheChooserDoesNothing)
{
    // No session is opened first, so the window is still on the chooser and there is nothing to
    // leave.
    SessionWindow &main = screen.mainWindow();
    screen.press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_FALSE(part<SessionLeaving>(main).questionOpen());
    EXPECT_FALSE(screen.isShown(u"saveSessionQuestion"_s));
    EXPECT_TRUE(main.state().eventWelcome());
}

// The save question is presented by name exactly while it is asked: with no question it is
// refused, and every way of putting it away without an answer keeps the session as it is.
TEST_F(Leaving, TheSaveQuestionIsPresentedByNameWhileItIsAsked)
{
    SessionWindow &main = openSession();
    RootViewState &state = main.state();
    state.present(SessionLeaving::kQuestion.toString());
    screen.settle();
    EXPECT_FALSE(state.presents(SessionLeaving::kQuestion.toString())) << "a question nobody asked";
    EXPECT_FALSE(screen.isShown(u"saveSessionQuestion"_s));

    struct Case
    {
        const char *name;
        // The actions capture the test's locals by reference, so they may run only inside this
        // test.
        std::function<void()> dismiss;
    } const cases[] = {
        {"Cancel", [&] { screen.click(u"cancelLeavingButton"_s); }},
        {"Escape", [&] { screen.press(Qt::Key_Escape); }},
        {"dismissed by name", [&] { state.dismiss(SessionLeaving::kQuestion.toString()); }},
    };
    // The rounds share one window: each needs the session the round before kept, since Ctrl+N on
    // the chooser asks nothing.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        screen.press(Qt::Key_N, Qt::ControlModifier);
        screen.settle();
        // These two stop the test rather than go on, because with no question up each check after
        // the dismissal would pass without proving anything.
        ASSERT_TRUE(state.presents(SessionLeaving::kQuestion.toString()));
        ASSERT_TRUE(screen.isShown(u"saveSessionQuestion"_s));
        c.dismiss();
        screen.settle();
        EXPECT_FALSE(part<SessionLeaving>(main).questionOpen()) << "put away, but still asked";
        EXPECT_FALSE(state.presents(SessionLeaving::kQuestion.toString()));
        EXPECT_FALSE(screen.isShown(u"saveSessionQuestion"_s));
        EXPECT_FALSE(state.eventWelcome()) << "the session was left";
    }

    // An answer puts the question away with the session.
    screen.press(Qt::Key_N, Qt::ControlModifier);
    screen.settle();
    screen.click(u"leaveWithoutSavingButton"_s);
    EXPECT_FALSE(state.presents(SessionLeaving::kQuestion.toString()));
    EXPECT_TRUE(state.eventWelcome());
}

TEST_F(Leaving, TheSaveQuestionNamesTheWorkoutAndWhyItAsks)
{
    struct Case
    {
        const char *name;
        // Zero means no key: that row calls `closeSession()` directly instead of pressing a
        // shortcut.
        int key;
        QString title;
    } const cases[] = {
        {"new session", Qt::Key_N, u"Save this session before opening a new one?"_s},
        {"close session", 0, u"Save this session before closing it?"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SessionWindow &main = openSession();
        // The name has to be set before the question is asked, as the question's detail is
        // expected to be exactly this name.
        nameWorkout(main.store(), u"Head of the River"_s);
        if (c.key)
            screen.press(c.key, Qt::ControlModifier);
        else
            part<SessionFileActions>(main).closeSession();
        screen.settle();
        ASSERT_TRUE(screen.isShown(u"saveSessionQuestion"_s));
        EXPECT_EQ(screen.find(u"saveSessionQuestion"_s)->property("title").toString(), c.title);
        EXPECT_EQ(screen.find(u"saveSessionQuestion"_s)->property("detail").toString(), u"Head of the River"_s);
        // The row's name becomes the picture's name, with "new session" giving "new-session", so
        // the two rounds do not share one.
        screen.screenshot(QString::fromLatin1(c.name).replace(u' ', u'-'));
        screen.click(u"cancelLeavingButton"_s);
        EXPECT_FALSE(screen.isShown(u"saveSessionQuestion"_s));
        EXPECT_FALSE(main.state().eventWelcome());
        // The next round opens the chooser's session anew.
        main.state().setEventWelcome(true);
        screen.settle();
    }
}

TEST_F(Leaving, EachAnswerOfTheSaveQuestionLeavesOrKeepsTheSession)
{
    enum class Answer { dontSave, cancel, escape, saveToRememberedFile, saveThroughPanel, cancelThePanel };
    struct Case
    {
        const char *name;
        Answer answer;
        bool left;
        // Kept apart from `left` because "don't save" leaves without a file; in the other rows the
        // two agree.
        bool fileWritten;
    } const cases[] = {
        {"don't save", Answer::dontSave, true, false},
        {"cancel", Answer::cancel, false, false},
        {"escape", Answer::escape, false, false},
        {"save to the remembered file", Answer::saveToRememberedFile, true, true},
        {"save through the panel", Answer::saveThroughPanel, true, true},
        {"cancel the save panel", Answer::cancelThePanel, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each answer gets a new harness instead of the fixture's `screen`, so that a file
        // remembered or a session left in one round cannot decide the next.
        ScreenHarness harness;
        SessionWindow &main = harness.mainWindow();
        harness.openLocalSession();
        // The folder is shared by all rounds, so each has its own file: "cancel the save panel"
        // gives "cancel-the-save-panel.row". A common name would let one round's file satisfy or
        // spoil the existence check of another.
        const QString path = file(QString::fromLatin1(c.name).replace(u' ', u'-') + u".row"_s);
        if (c.answer == Answer::saveToRememberedFile) {
            // Saving once makes the store remember this path, which is what lets the later save go
            // ahead without a panel.
            ASSERT_TRUE(main.store().files().save(QUrl::fromLocalFile(path)).ok());
        }
        // Named after that first save on purpose: the remembered file does not hold "Eights" yet,
        // so finding it at the end proves that leaving wrote the file again.
        nameWorkout(main.store(), u"Eights"_s);

        harness.press(Qt::Key_N, Qt::ControlModifier);
        ASSERT_TRUE(harness.isShown(u"saveSessionQuestion"_s));
        switch (c.answer) {
        case Answer::dontSave:
            harness.click(u"leaveWithoutSavingButton"_s);
            break;
        case Answer::cancel:
            harness.click(u"cancelLeavingButton"_s);
            break;
        case Answer::escape:
            harness.press(Qt::Key_Escape);
            break;
        case Answer::saveToRememberedFile:
            harness.press(Qt::Key_Return); // "Save…" is the default answer
            EXPECT_FALSE(harness.isShown(u"saveSessionPanel"_s)) << "asked again";
            break;
        case Answer::saveThroughPanel:
        case Answer::cancelThePanel: {
            harness.click(u"saveBeforeLeavingButton"_s);
            QObject *panel = harness.find(u"saveSessionPanel"_s);
            ASSERT_TRUE(panel->property("visible").toBool());
            EXPECT_FALSE(main.state().eventWelcome()) << "left before the panel wrote the file";
            if (c.answer == Answer::saveThroughPanel) {
                // Folder and file are set before `accept()`, which only reports the panel as
                // accepted and closes it, without choosing anything itself.
                panel->setProperty("currentFolder", QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
                panel->setProperty("selectedFile", QUrl::fromLocalFile(path));
                accept(panel);
            } else {
                // Cancelling the panel cancels the leaving as a whole: the session stays, and the
                // checks below expect the save question not to come back.
                QMetaObject::invokeMethod(panel, "reject");
            }
            harness.settle();
            break;
        }
        }
        EXPECT_FALSE(harness.isShown(u"saveSessionQuestion"_s));
        EXPECT_EQ(main.state().eventWelcome(), c.left);
        EXPECT_EQ(harness.isShown(u"sessionChooser"_s), c.left);
        EXPECT_FALSE(main.store().error().has_value()) << main.store().errorText().toStdString();
        // For the remembered file this holds from the first save on, so there the proof is the
        // name read back below. For the rows that save nothing it shows that no file was made.
        EXPECT_EQ(QFile::exists(path), c.fileWritten);
        if (c.fileWritten) {
            QFile written(path);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            const auto read = SessionFile::read(written.readAll());
            ASSERT_TRUE(read.ok());
            EXPECT_EQ(read.value().configuration.workout.name, u"Eights"_s) << "the file holds the session as left";
        }
    }
}

TEST_F(Leaving, AFailedWriteOfTheRememberedFileKeepsTheSessionAndSaysWhy)
{
    SessionWindow &main = openSession();
    const QString path = file(u"kept.row"_s);
    ASSERT_TRUE(main.store().files().save(QUrl::fromLocalFile(path)).ok());
    // The remembered file's place is now a folder: nothing can be written there.
    ASSERT_TRUE(QFile::remove(path));
    // Making `x` creates `kept.row` as a folder with something in it, so writing a file at that
    // path fails whatever rights the user running the test has.
    ASSERT_TRUE(QDir().mkpath(path + u"/x"_s));

    screen.press(Qt::Key_N, Qt::ControlModifier);
    screen.click(u"saveBeforeLeavingButton"_s);
    EXPECT_FALSE(main.state().eventWelcome());
    EXPECT_TRUE(main.store().errorText().startsWith(u"Could not save session. "_s)) << main.store().errorText().toStdString();
    ASSERT_TRUE(screen.isShown(u"liveAlert"_s));
    screen.screenshot();
    screen.click(u"liveAlertOkButton"_s);
    // The alert follows the store's error: OK has to clear the error itself, not just hide the
    // alert.
    EXPECT_FALSE(main.store().error().has_value());
    EXPECT_FALSE(screen.isShown(u"liveAlert"_s));
}

TEST_F(Leaving, AReadOnlySessionClosesAtOnceWithoutAQuestion)
{
    SessionWindow &main = openSession();
    SavedState saved = main.store().saved();
    // The flag is set on a copy and handed back through `setSaved()`, before the close that has to
    // see it.
    saved.eventReadOnly = true;
    main.store().setSaved(saved);
    part<SessionFileActions>(main).closeSession();
    screen.settle();
    EXPECT_FALSE(screen.isShown(u"saveSessionQuestion"_s));
    EXPECT_TRUE(main.state().eventWelcome());
}

TEST_F(Leaving, ClosingTheSessionClosesTheResultsSheet)
{
    SessionWindow &main = openSession(u"demoTile"_s);
    enterState(main.store(), screen.clock, screen.room, SessionState::results);
    // The results sheet shows for as long as a summary result is held, so closing the session has
    // to clear the result, or the sheet would stay up over the chooser.
    main.state().setSummaryResult(main.store().results()->latest());
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"resultsSheet"_s));
    part<SessionLeaving>(main).closeCurrentSession();
    screen.settle();
    EXPECT_FALSE(main.state().summaryResult().has_value());
    EXPECT_FALSE(screen.isShown(u"resultsSheet"_s));
    EXPECT_TRUE(screen.isShown(u"sessionChooser"_s));
}

// A session bound to a live event is left only once Live has everything: the service answering
// at once, not at all, or failing; and a piece started during the wait keeps the session open.
TEST_F(Leaving, ALiveSessionLeavesOnlyOnceItHasSynced)
{
    enum class Service { answers, fails, stalls };
    struct Case
    {
        const char *name;
        Service service;
        bool pieceStartedDuringWait;
        bool left;
        QString error;
        // Seconds of the harness clock, not real time. The silent service gets 21 because there
        // the wait has to end by itself, with no answer to end it.
        double atMostSeconds;
    } const cases[] = {
        {"synced", Service::answers, false, true, {}, 2},
        {"upload fails", Service::fails, false, false, kNotSynced, 2},
        {"service silent", Service::stalls, false, false, kStillWaiting, 21},
        {"a piece started during the wait", Service::answers, true, false, kBusy, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenHarness harness;
        // A service for this round alone keeps its faults and its request count from the other
        // rounds. The fixture's `goLive()` and `runUntil()` work on the fixture's own service and
        // screen, so their steps are written out here.
        FakeLiveService live;
        live.addEvent(kEvent, kKey, FakeLiveService::settings(u"Spring Regatta"_s));
        SessionWindow &main = harness.mainWindow();
        harness.openDemoSession();
        // Bind through this case's service.
        ConnectionCode code;
        code.server = live.server();
        code.eventId = kEvent;
        code.key = kKey;
        code.eventName = u"Spring Regatta"_s;
        code.club = u"LRC"_s;
        TaskProbe<Result<void>> connected(main.store().binding()->connectEvent(encodeConnectionCode(code), std::nullopt, {}));
        ASSERT_TRUE(spinUntil([&] { return connected.done(); }, 10));
        ASSERT_TRUE(connected.result().ok()) << connected.result().error().toStdString();
        ASSERT_TRUE(main.store().binding()->liveDestination().has_value());
        nameWorkout(main.store(), u"Spring Regatta"_s); // a piece without a name is not published
        harness.settle();
        // Counted after the window has settled, so uploads caused by binding and naming are not
        // taken for the one that leaving must send.
        const auto uploadsBefore = live.requests(Endpoint::Ingest).size();

        // The fault is set only now, because the binding above needed a service that answers.
        if (c.service == Service::fails)
            live.setFault(Endpoint::Ingest, Fault::withStatus(503));
        else if (c.service == Service::stalls)
            live.setFault(Endpoint::Ingest, Fault::stall());

        harness.press(Qt::Key_N, Qt::ControlModifier);
        EXPECT_FALSE(harness.isShown(u"saveSessionQuestion"_s)) << "a live session asks nothing";
        // Checked before the clock moves. Without a wait under way the loop below would end at
        // once and test nothing.
        ASSERT_TRUE(main.state().syncingBeforeNew());
        EXPECT_TRUE(harness.isShown(u"syncingOverlay"_s));
        EXPECT_EQ(harness.text(u"syncingText"_s), u"Syncing session to Live…"_s);
        const auto &actions = part<SessionFileActions>(main);
        // While the wait runs, no second way out of the session may be started, but saving it
        // stays possible.
        EXPECT_FALSE(actions.newSessionEnabled());
        EXPECT_FALSE(actions.closeSessionEnabled());
        EXPECT_FALSE(actions.openEnabled());
        EXPECT_TRUE(actions.saveEnabled());
        if (c.pieceStartedDuringWait) {
            harness.screenshot(u"syncing"_s);
            // The service answers normally in this row, so the running piece alone is what keeps
            // the session open, and the error is `kBusy` rather than `kNotSynced`.
            enterState(main.store(), harness.clock, harness.room, SessionState::countdown);
        }

        const double start = harness.clock.now();
        const double end = start + c.atMostSeconds;
        // Each step moves the clock 0.1 s, so a limit of 2 allows about 20 steps and 21 about 210.
        // Requests the service holds on purpose do not block a step, so a stalled upload still
        // lets the clock reach the end of the wait.
        while (main.state().syncingBeforeNew() && harness.clock.now() < end) {
            if (!stepAnswered(harness, live))
                break;
        }
        harness.settle();
        EXPECT_FALSE(main.state().syncingBeforeNew()) << "still waiting after " << c.atMostSeconds << " s";
        EXPECT_FALSE(harness.isShown(u"syncingOverlay"_s));
        EXPECT_EQ(main.state().eventWelcome(), c.left);
        EXPECT_EQ(main.store().errorText(), c.error);
        EXPECT_EQ(harness.isShown(u"liveAlert"_s), !c.error.isEmpty());
        // Requests are counted, not successes, so this holds for the failing and the silent
        // service too.
        EXPECT_GT(live.requests(Endpoint::Ingest).size(), uploadsBefore) << "the session was not published again";
        if (c.left) {
            EXPECT_FALSE(main.store().broadcast().enabled()) << "still broadcasting after leaving";
            // Leaving stops the broadcast but does not unbind: the saved state keeps its live
            // binding.
            EXPECT_TRUE(main.store().saved().liveBinding.has_value());
        }
        if (c.pieceStartedDuringWait) {
            EXPECT_TRUE(main.store().busy()) << "the piece started during the wait was dropped";
        }
        if (!c.error.isEmpty())
            harness.screenshot(QString::fromLatin1(c.name).replace(u' ', u'-'));
    }
}

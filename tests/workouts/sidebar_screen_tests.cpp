/*
 * Drives the workout queue sidebar, the group workout setup sheet and the plan builder as real QML
 * screens, with clicks, keys and drags, then compares what they show with what the SessionStore
 * holds. A test first shapes the saved state, then loads a QML root with the window's context, so
 * the state is in place before the screen reads it. The sidebar loads directly, while the sheets
 * are popups and need a small holder item written to disk first. Controls are found by object
 * name, and a number at the end of a name is a place counted from 0. Place 0 belongs to the
 * current piece, so the queued pieces start at 1. ScreenHarness::settle() runs between an action
 * and the checks that depend on its effect.
 */
#include "../session/sessionstates.h"
#include "../session/sessiontesting.h"
#include "pointerdrag.h"
#include "session/sessionqueue.h"
#include "session/sessionroster.h"
#include "session/setupsandbox.h"
#include "shell/rootviewstate.h"
#include "support/drive.h"
#include "support/screenharness.h"
#include "workouts/localplans.h"
#include "workouts/workoutplanbuildermodel.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

// Titles read in a failure's message.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Reads the order through ordered(), which puts the current piece first and the queued ones after
// it: three queued pieces give four titles. The reorder tests use titles to tell pieces apart, so
// a move shows up only between pieces whose titles differ.
QList<QString> titles(const SessionStore &store)
{
    QList<QString> out;
    for (const Workout &w : store.queue()->ordered())
        out.append(w.displayWorkoutTitle());
    return out;
}

// Three queued pieces whose titles are their own, whatever their places.
QList<Workout> namedPieces()
{
    // The unit is left at its default, so the amounts count metres. The three amounts differ as
    // well as the titles, which lets a test recognise a piece by its amount alone.
    QList<Workout> pieces;
    for (const auto &[title, metres] : {std::pair{u"Tempo"_s, 3000}, std::pair{u"Sprint"_s, 500}, std::pair{u"Long"_s, 8000}})
        pieces.append(Workout{.workoutTitle = title, .name = title, .amount = metres});
    return pieces;
}

// The queue as wide as a window gives it, in a window wide enough for the sheets it opens: they
// come up in the middle of the window, and a click on one must land in the window.
QQuickItem *showSidebar(ScreenHarness &screen, SessionWindow &window)
{
    // The context goes in as an initial property because the sidebar reads its store through it
    // from the moment it is created.
    QQuickItem *sidebar = screen.show(u"qrc:/Catchboard/Workouts/WorkoutQueueSidebar.qml"_s, QSize(1200, 900),
                                      {{u"context"_s, QVariant::fromValue(&window.context())}});
    if (sidebar) {
        // Narrowing the item after it is shown leaves the window at 1200 wide. The settle that
        // follows lets the layout catch up, so later clicks are aimed at where the controls ended
        // up.
        sidebar->setWidth(300);
        screen.settle();
    }
    // Null when the screen did not load; a caller that goes on to click should check it.
    return sidebar;
}

// Adds one piece through the editor, filled by a preset: 0 is 2,000 m, 1 is 10 minutes, 2 is 4 ×
// 500 m. The ASSERT leaves this helper but not the calling test, so a caller that needs the piece
// has to check the queue's length itself.
void addWorkout(ScreenHarness &screen, int quickAdd)
{
    screen.click(u"addWorkoutButton"_s);
    ASSERT_TRUE(screen.isShown(u"queueEditorApply"_s));
    EXPECT_EQ(screen.text(u"queueEditorTitle"_s), u"Add Workout"_s);
    screen.click(u"quickAdd%1"_s.arg(quickAdd));
    screen.click(u"queueEditorApply"_s);
    screen.settle();
    // Apply must close the editor as well as file the piece, or the next click in the sidebar
    // would meet the open sheet.
    EXPECT_FALSE(screen.isShown(u"queueEditorApply"_s));
}

} // namespace

// Follows one session from planning to rowing. The length of ordered() traces the path: 1 piece at
// the start, 3 after two additions, 3 saved in the plan, 1 after two removals, and 4 once the
// plan's three are added behind the current one.
TEST(WorkoutQueueScreens, ACoachPlansSavesReusesAndRunsAGroupWorkout)
{
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    SessionStore &store = window.store();
    // The mode is set before available() is read below, so that the selection is made from the
    // demo roster's ergs.
    store.roster()->setMode(RosterMode::demo);
    editState(store, [](SavedState &s) { s.sessionKind = SessionKind::groupWorkout; });
    ErgIds all;
    for (const Erg &erg : store.roster()->available())
        all.insert(erg.id);
    store.setSelected(all);
    showSidebar(screen, window);

    // Three pieces: the current 2,000 m and two added through the editor.
    addWorkout(screen, 1); // 10 min
    addWorkout(screen, 2); // 4 × 500 m
    // Stops here on a wrong count, since the cards addressed below by number would otherwise not
    // exist.
    ASSERT_EQ(store.queue()->ordered().size(), 3);
    // Object names count places from 0 and the printed label counts from 1, so cardTitle2 reads
    // #3.
    EXPECT_EQ(screen.text(u"cardTitle0"_s), u"CURRENT · #1"_s);
    EXPECT_EQ(screen.text(u"cardTitle2"_s), u"QUEUED · #3"_s);

    // A warm-up of five minutes' time.
    screen.click(u"editWarmupButton"_s);
    screen.click(u"justRowToggle"_s);
    screen.click(u"warmupApply"_s);
    screen.settle();
    // The warm-up is optional in the saved state, so its presence is checked before its
    // description is.
    ASSERT_TRUE(store.saved().warmupWorkout.has_value());
    EXPECT_TRUE(screen.text(u"warmupDescription"_s).contains(u"5:00"_s));
    screen.screenshot(u"planned"_s);

    // Saved as a plan on this computer.
    screen.click(u"myLibraryButton"_s);
    screen.settle();
    EXPECT_EQ(screen.text(u"builderHeading"_s), u"My Workout Library"_s);
    // The click gives the field the focus; the typed keys go to whatever item holds it.
    screen.click(u"planNameField"_s);
    screen.type(u"Tuesday intervals"_s);
    screen.click(u"saveOnThisMac"_s);
    // The noun comes from the model's own constant, so the expected sentence follows the wording
    // the sheet uses for the computer.
    EXPECT_EQ(screen.text(u"builderMessage"_s), u"Saved on this "_s + WorkoutPlanBuilderModel::kComputerNoun);
    // Reads the plans back from the preferences rather than from the screen, which shows that the
    // save reached the store behind the sheet.
    const auto plans = localplans::read(screen.preferences);
    ASSERT_EQ(plans.size(), 1);
    // The plan takes in the current piece too: one current and two queued.
    EXPECT_EQ(plans[0].workouts.size(), 3);
    screen.screenshot(u"library"_s);
    screen.click(u"builderCancel"_s);
    screen.settle();

    // Deleted from the session, then rebuilt from the plan.
    for (int i = 0; i < 2; ++i) {
        // The same place is removed twice: once card 1 is gone, the card that was at 2 moves up to
        // 1. Card 0, the current piece, is left alone.
        screen.click(u"cardMenuButton1"_s);
        screen.click(u"menuRemove1"_s);
        screen.settle();
    }
    // The current piece remains, and that counts as an empty queue for the sidebar's text.
    ASSERT_EQ(store.queue()->ordered().size(), 1);
    EXPECT_EQ(screen.text(u"queueEmptyText"_s), u"No workouts queued after this"_s);
    screen.click(u"myLibraryButton"_s);
    screen.settle();
    // Adding a plan appends its pieces and keeps what is there: 1 + 3 = 4. The builder's "use"
    // control, by contrast, replaces the drafts.
    screen.click(u"localAddPlan0"_s);
    screen.settle();
    EXPECT_EQ(store.queue()->ordered().size(), 4);

    // Run the current piece and reorder what is still to come while it rows.
    enterState(store, screen.clock, screen.room, SessionState::rowing);
    screen.settle();
    EXPECT_EQ(screen.text(u"cardTitle0"_s), u"IN PROGRESS · #1"_s);
    // Taken after the plan was added and before the move, so that the expected order can be
    // written as places in this list.
    const auto before = titles(store);
    screen.click(u"cardMenuButton1"_s);
    screen.click(u"menuMoveDown1"_s);
    screen.settle();
    // Moving card 1 down swaps it with card 2; the rowing piece at 0 and the last piece keep their
    // places.
    EXPECT_EQ(titles(store), (QList<QString>{before[0], before[2], before[1], before[3]}));
    // The piece being rowed cannot be edited, while the queued one below it still can.
    EXPECT_FALSE(screen.item(u"editCard0"_s)->isEnabled());
    screen.screenshot(u"mid-session"_s);

    // The queued piece's editor still works while the current one rows.
    screen.click(u"editCard1"_s);
    EXPECT_EQ(screen.text(u"queueEditorTitle"_s), u"Edit Workout"_s);
    screen.click(u"quickAdd0"_s);
    screen.click(u"queueEditorApply"_s);
    screen.settle();
    // Preset 0 sets 2,000 m. If the plan kept its order, the move has put the 600 s piece at place
    // 1, so an edit that failed to arrive would still read 600 here.
    EXPECT_EQ(store.queue()->ordered()[1].amount, 2000);
}

namespace {

// A popup sheet of the view window, held by a plain item of the window's size as the main window
// holds it.
void showSheet(ScreenHarness &screen, const QByteArray &type)
{
    // The holder is a QML file made for this one test under the harness's own paths. The type's
    // name is spliced into its text, so it must be a type from the imported modules that accepts
    // both a context and a portal.
    const QString holder = screen.paths.file(u"SheetHolder.qml"_s);
    QFile file(holder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick\nimport Catchboard.Session\nimport Catchboard.Shell\nimport Catchboard.Web\nimport Catchboard.Workouts\n"
               "Item { id: root; required property WindowContext context; required property PortalBrowser portal\n  "
               + type + " { objectName: \"sheet\"; context: root.context; portal: root.portal } }\n");
    // The write is buffered, so the file has to be closed before the QML engine reads it;
    // otherwise it could load a file that is still empty.
    file.close();
    // The holder declares context and portal as required properties, so both must be handed over
    // when it is created, not set afterwards.
    ASSERT_NE(screen.show(QUrl::fromLocalFile(holder).toString(), QSize(1100, 720),
                          {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())}, {u"portal"_s, QVariant::fromValue(&screen.portal)}}),
              nullptr);
    // Loading the holder does not open the popup inside it. The open method is called by name
    // because the sheet is a QML type with no C++ class to call here.
    QMetaObject::invokeMethod(screen.find(u"sheet"_s), "open");
    screen.settle();
}

// The group workout's setup in a sheet presented as the window presents it.
void showSetupSheet(ScreenHarness &screen)
{
    // The window presents it as "raceSetup", which the sheets over it need.
    screen.viewWindow().context().state()->setRaceSetup(true);
    // The sheet's name in this QML has to match the state flag set above. The inner view gets its
    // context and portal through the properties object, since ViewSheet loads it by address.
    const QString holder = screen.paths.file(u"SetupHolder.qml"_s);
    QFile file(holder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick\nimport Catchboard.Session\nimport Catchboard.Shell\nimport Catchboard.Web\n"
               "Item { id: root; required property WindowContext context; required property PortalBrowser portal\n"
               "  ViewSheet { objectName: \"sheet\"; name: \"raceSetup\"; viewState: root.context.state\n"
               "    view: \"qrc:/Catchboard/Workouts/GroupWorkoutSetupSheet.qml\"\n"
               "    properties: ({context: root.context, portal: root.portal}) } }\n");
    // Closed before the load for the same reason as in showSheet: the engine reads the file from
    // disk.
    file.close();
    ASSERT_NE(screen.show(QUrl::fromLocalFile(holder).toString(), QSize(1100, 720),
                          {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())}, {u"portal"_s, QVariant::fromValue(&screen.portal)}}),
              nullptr);
    // No open call is made here, unlike in showSheet: the sheet is presented from the view state
    // it was given.
    screen.settle();
}

} // namespace

// The sheet's changes go into the live store at once, under an open sandbox edit, and Cancel has
// to put the earlier state back. The selection is the witness: empty before, every available erg
// during, empty again after.
TEST(WorkoutQueueScreens, TheSetupSheetActivatesErgsAndCancelRollsBack)
{
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    SessionStore &store = window.store();
    store.roster()->setMode(RosterMode::demo);
    // One queued piece beside the current one makes a plan of two, which gives the plan line an
    // arrow to draw between them.
    editState(store, [](SavedState &s) {
        s.sessionKind = SessionKind::groupWorkout;
        s.workoutQueue = QList<Workout>{Workout{.unit = WorkUnit::seconds, .amount = 600}};
    });
    // The empty selection serves twice: it is why sending starts disabled, and it is the state
    // that Cancel must bring back.
    store.setSelected({});
    showSetupSheet(screen);
    // Showing the sheet must have opened the edit already; without it there would be nothing for
    // Cancel to roll back.
    ASSERT_TRUE(store.sandbox()->editing());
    EXPECT_TRUE(screen.text(u"planLine"_s).contains(u" → "_s));
    EXPECT_EQ(screen.text(u"warmupLine"_s), u"Warm-up: Just Row"_s);
    EXPECT_FALSE(screen.item(u"sendAllButton"_s)->isEnabled());
    screen.click(u"activateAllButton"_s);
    // The store shows the new selection while the edit is still open, so the rollback below has
    // something real to undo.
    EXPECT_EQ(store.selected().size(), store.roster()->available().size());
    EXPECT_TRUE(screen.item(u"sendAllButton"_s)->isEnabled());
    EXPECT_EQ(screen.text(u"warmupButton"_s), u"Workout Warm-up"_s);
    screen.screenshot(u"setup"_s);

    // "Live.Keelwise" shows the broadcast settings over the sheet; "Done" returns to it.
    screen.click(u"liveKeelwiseButton"_s);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"broadcastDoneButton"_s));
    screen.screenshot(u"live"_s);
    screen.click(u"broadcastDoneButton"_s);
    screen.settle();
    // Both checks matter: closing the broadcast settings must take away that sheet alone and leave
    // the setup sheet up.
    EXPECT_FALSE(screen.isShown(u"broadcastDoneButton"_s));
    EXPECT_TRUE(screen.isShown(u"setupCancel"_s));

    screen.click(u"setupCancel"_s);
    screen.settle();
    // The edit has to end as well as the selection return, or later changes would still belong to
    // a cancelled edit.
    EXPECT_FALSE(store.sandbox()->editing());
    EXPECT_TRUE(store.selected().isEmpty());
}

// A session name is filed when its edit is committed, not at each keystroke, and a commit leaves
// exactly one more saved workout. The two cases end the edit in different ways and must give the
// same result.
TEST(WorkoutQueueScreens, TheSetupSheetFilesTheSessionNameOnceWhenItsEditEnds)
{
    struct Case
    {
        const char *name;
        const char *ending; // the control whose click ends the edit; null: Return
    } const cases[] = {
        {"Return", nullptr},
        {"Done", "setupDone"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case keeps the first case's saved workout out of the second one's
        // count.
        ScreenHarness screen;
        SessionStore &store = screen.viewWindow().store();
        store.roster()->setMode(RosterMode::demo);
        editState(store, [](SavedState &s) { s.sessionKind = SessionKind::groupWorkout; });
        showSetupSheet(screen);
        // Both values are read after the sheet is up, so anything filed by showing it is already
        // counted and the difference below belongs to the name alone.
        const QString before = store.workout().name;
        const qsizetype saved = store.saved().workouts.size();

        screen.click(u"sessionNameField"_s);
        // Selects the old name so that typing replaces it instead of adding to it.
        screen.press(Qt::Key_A, Qt::ControlModifier);
        screen.type(u"Tuesday Rowers"_s);
        EXPECT_EQ(store.workout().name, before) << "nothing is filed while the name is typed";
        EXPECT_EQ(store.saved().workouts.size(), saved);

        if (c.ending)
            screen.click(QString::fromLatin1(c.ending));
        else
            screen.press(Qt::Key_Return);
        screen.settle();
        EXPECT_EQ(store.workout().name, u"Tuesday Rowers"_s);
        // If the field and the button both filed the name, the count would be saved + 2 here,
        // though the name itself would still look right.
        EXPECT_EQ(store.saved().workouts.size(), saved + 1) << "one saved workout for one committed name";
        EXPECT_EQ(store.saved().workouts.last().name, u"Tuesday Rowers"_s);
    }
}

// Walks through the builder's two lists, the session's drafts and the stored plans. Using a stored
// plan replaces the drafts, and Apply makes the drafts the session's queue.
TEST(WorkoutQueueScreens, TheBuilderDraftsAndTheLibraryListsPlans)
{
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    SessionStore &store = window.store();
    editState(store, [](SavedState &s) {
        s.sessionKind = SessionKind::groupWorkout;
        s.workoutQueue = QList<Workout>{Workout{.unit = WorkUnit::seconds, .amount = 600}};
    });
    (void)localplans::insert(screen.preferences, WorkoutPlan{.id = QUuid::createUuid(), .name = u"Hill day"_s,
                                                             .workouts = {Workout{}, Workout{.amount = 500, .repetitions = 4}}});
    // The sheet is a popup: a plain item of the window's size holds it, as the setup sheet does.
    const QString holder = screen.paths.file(u"BuilderHolder.qml"_s);
    {
        // The inner block is there for the file's destructor, which flushes and closes it before
        // the QML is loaded below.
        QFile file(holder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nimport Catchboard.Shell\nimport Catchboard.Workouts\n"
                   "Item { id: root; required property WindowContext context\n"
                   "  WorkoutPlanBuilder { objectName: \"builderSheet\"; context: root.context } }\n");
    }
    ASSERT_NE(screen.show(QUrl::fromLocalFile(holder).toString(), QSize(900, 720),
                          {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())}}),
              nullptr);
    QMetaObject::invokeMethod(screen.find(u"builderSheet"_s), "open");
    screen.settle();
    EXPECT_EQ(screen.text(u"builderHeading"_s), u"Session Workouts"_s);
    // Draft 0 is the current piece and draft 1 the queued 600 s one, which has no title of its own
    // and so shows the default for a timed piece.
    EXPECT_EQ(screen.text(u"draftTitle1"_s), u"Time"_s);
    // This extra draft is there to be thrown away: the plan used below must replace it too.
    screen.click(u"builderAddWorkout"_s);
    screen.screenshot(u"drafts"_s);

    screen.click(u"builderMyLibrary"_s);
    screen.settle();
    EXPECT_EQ(screen.text(u"builderHeading"_s), u"My Workout Library"_s);
    screen.screenshot(u"library"_s);
    screen.click(u"localUsePlan0"_s);
    screen.settle();
    // Draft 1 is now the plan's 4 × 500 m, whose default title comes from its rounds.
    EXPECT_EQ(screen.text(u"draftTitle1"_s), u"Intervals"_s);
    screen.click(u"builderApply"_s);
    screen.settle();
    // Two is the plan's own length. Had the plan been added to the earlier drafts, the queue would
    // be longer.
    EXPECT_EQ(store.queue()->ordered().size(), 2);
    EXPECT_EQ(store.queue()->ordered()[1].repetitions, 4);
}

// "Save on This Computer" over a settings file that takes nothing: the sheet says the plan was
// not saved and why, and the typed name stays.
TEST(WorkoutQueueScreens, TheLibrarySaysWhenAPlanIsNotSaved)
{
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    editState(window.store(), [](SavedState &s) { s.sessionKind = SessionKind::groupWorkout; });
    const QString holder = screen.paths.file(u"BuilderHolder.qml"_s);
    {
        QFile file(holder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nimport Catchboard.Shell\nimport Catchboard.Workouts\n"
                   "Item { id: root; required property WindowContext context\n"
                   "  WorkoutPlanBuilder { objectName: \"builderSheet\"; context: root.context } }\n");
    }
    ASSERT_NE(screen.show(QUrl::fromLocalFile(holder).toString(), QSize(900, 720),
                          {{u"context"_s, QVariant::fromValue(&window.context())}}),
              nullptr);
    QMetaObject::invokeMethod(screen.find(u"builderSheet"_s), "open");
    screen.settle();
    screen.click(u"builderMyLibrary"_s);
    // Signed out, the profile's library cannot load: its sentence is in before the save's.
    ASSERT_TRUE(spinUntil([&] {
        // Settling inside the condition lets pending work run before each look at the message. If
        // the test went on too early, the profile's sentence could arrive later and replace the
        // one about the save.
        screen.settle();
        return screen.text(u"builderMessage"_s) == WorkoutPlanBuilderModel::kProfileUnavailable;
    }));

    // The path is sample text for the message; no such file has to exist, because the failure is
    // set on the preferences directly.
    const QString reason = u"The settings file \u201C/home/coach/.config/Tidewing/Keelwise Catchboard.json\u201D "
                           u"could not be written."_s;
    screen.preferences.setWriteFailure(reason);
    screen.click(u"planNameField"_s);
    screen.type(u"Tuesday intervals"_s);
    screen.click(u"saveOnThisMac"_s);
    screen.settle();
    // The whole sentence is compared: what happened, on which computer, and the reason passed
    // through word for word.
    EXPECT_EQ(screen.text(u"builderMessage"_s),
              u"Not saved on this "_s + WorkoutPlanBuilderModel::kComputerNoun + u". "_s + reason);
    EXPECT_TRUE(screen.isShown(u"builderMessage"_s));
    // The kept name is what lets the second save below succeed without typing it again.
    EXPECT_EQ(screen.text(u"planNameField"_s), u"Tuesday intervals"_s);
    // The store and the list must agree: nothing stored, and no plan row offered.
    EXPECT_TRUE(localplans::read(screen.preferences).isEmpty());
    EXPECT_FALSE(screen.isShown(u"localUsePlan0"_s)) << "a plan listed that is not stored";
    screen.screenshot(u"not-saved"_s);

    // Clearing the failure and clicking again shows that a refused save leaves the sheet usable,
    // and that the retry stores one plan, not two.
    screen.preferences.setWriteFailure(std::nullopt);
    screen.click(u"saveOnThisMac"_s);
    screen.settle();
    EXPECT_EQ(screen.text(u"builderMessage"_s), u"Saved on this "_s + WorkoutPlanBuilderModel::kComputerNoun);
    EXPECT_EQ(localplans::read(screen.preferences).size(), 1);
}

// A dragged card takes the place of the card it is dropped on, and those between shift by one.
// Handles are numbered by place, not by piece, so after a drag the same number can mean another
// piece.
TEST(WorkoutQueueScreens, QueuedCardsReorderByDraggingTheirHandles)
{
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    SessionStore &store = window.store();
    store.roster()->setMode(RosterMode::demo);
    editState(store, [&](SavedState &s) {
        s.sessionKind = SessionKind::groupWorkout;
        s.workoutQueue = namedPieces();
    });
    ErgIds all;
    for (const Erg &erg : store.roster()->available())
        all.insert(erg.id);
    store.setSelected(all);
    // Loaded at the sidebar's own width, without the wide window of showSidebar, since no sheet is
    // opened here.
    screen.show(u"qrc:/Catchboard/Workouts/WorkoutQueueSidebar.qml"_s, QSize(300, 900),
                {{u"context"_s, QVariant::fromValue(&window.context())}});
    const auto before = titles(store);
    // The current piece and the three named ones; the places used below rely on there being four.
    ASSERT_EQ(before.size(), 4);

    // The last card dragged by its handle onto the second takes its place.
    pointerDrag(screen, u"dragHandle3"_s, u"queueCard1"_s);
    // Place 3 moves to 1, and the pieces at 1 and 2 each slide down one.
    EXPECT_EQ(titles(store), (QList<QString>{before[0], before[3], before[1], before[2]}));
    // And dragged back down onto the last.
    pointerDrag(screen, u"dragHandle1"_s, u"queueCard3"_s);
    // The moved piece now sits at 1, hence the handle's number. Dropped on 3, it restores the
    // starting order.
    EXPECT_EQ(titles(store), before);

    // While the current piece rows it stays first: a card dropped on it lands just after it.
    enterState(store, screen.clock, screen.room, SessionState::rowing);
    screen.settle();
    pointerDrag(screen, u"dragHandle2"_s, u"queueCard0"_s);
    // The target is place 0, but the rowing piece holds it, so the card goes to 1 and the piece
    // that was there moves to 2.
    EXPECT_EQ(titles(store), (QList<QString>{before[0], before[2], before[1], before[3]}));
    pointerDrag(screen, u"dragHandle0"_s, u"queueCard3"_s);
    // The rowing piece cannot be dragged away either, so the order is the same as before this
    // drag.
    EXPECT_EQ(titles(store), (QList<QString>{before[0], before[2], before[1], before[3]}));
    screen.screenshot(u"dragged"_s);
}

// The same drag rule as in the sidebar, but applied to drafts: the order changes on the sheet
// first and reaches the store through Apply.
TEST(WorkoutQueueScreens, BuilderCardsReorderByDraggingTheirHandles)
{
    ScreenHarness screen;
    SessionStore &store = screen.viewWindow().store();
    editState(store, [](SavedState &s) {
        s.sessionKind = SessionKind::groupWorkout;
        s.workoutQueue = namedPieces();
    });
    showSheet(screen, "WorkoutPlanBuilder");
    // Reads the rows from the screen, because until Apply the new order exists in the builder and
    // not in the store. The four rows are the current piece and the three named ones.
    const auto draftTitles = [&] {
        QList<QString> out;
        for (int row = 0; row < 4; ++row)
            out.append(screen.text(u"draftTitle%1"_s.arg(row)));
        return out;
    };
    const auto before = draftTitles();

    // The first of four dragged onto the third: 2, 3, 1, 4. The fourth onto the second: 2, 4, 3, 1.
    pointerDrag(screen, u"draftHandle0"_s, u"draftCard2"_s);
    EXPECT_EQ(draftTitles(), (QList<QString>{before[1], before[2], before[0], before[3]}));
    pointerDrag(screen, u"draftHandle3"_s, u"draftCard1"_s);
    // The second drag starts from the order the first one left, so these places are the result of
    // both.
    const QList<QString> dragged{before[1], before[3], before[2], before[0]};
    EXPECT_EQ(draftTitles(), dragged);
    // A card dropped where it stands stays.
    pointerDrag(screen, u"draftHandle2"_s, u"draftCard2"_s);
    EXPECT_EQ(draftTitles(), dragged);
    screen.screenshot(u"builder-dragged"_s);

    // Nothing reaches the session before "Apply".
    EXPECT_EQ(store.queue()->ordered()[1].amount, 3000);
    screen.click(u"builderApply"_s);
    screen.settle();
    ASSERT_EQ(store.queue()->ordered().size(), 4);
    // before[3] is the 8,000 m piece. It stands second after the drags, where the store had the
    // 3,000 m piece until Apply.
    EXPECT_EQ(store.queue()->ordered()[1].amount, 8000);
}

namespace {

// The shown "workoutNameField" inside `within` (a sheet holds several forms).
QQuickItem *nameField(QQuickItem *within)
{
    // The search by name also finds fields in forms that are not on show, so the first visible one
    // is taken. Visibility here includes that of the parents, which rules out a field inside a
    // hidden form.
    for (QQuickItem *field : within->findChildren<QQuickItem *>(u"workoutNameField"_s)) {
        if (field->isVisible())
            return field;
    }
    // Null when no form is open; typeAName checks for it before using the field.
    return nullptr;
}

// A name worked as an operator works it: a click in the field, everything typed over, a word
// put in the middle, a word pasted at the end. Each step keeps what was typed, blanks included.
void typeAName(ScreenHarness &screen, QQuickItem *field)
{
    ASSERT_NE(field, nullptr);
    // The mouse event needs window coordinates, while the field's own are relative to itself, so
    // its centre is mapped first.
    const QPointF centre = field->mapToScene(QPointF(field->width() / 2, field->height() / 2));
    QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    screen.settle();
    // Without the focus the keys below would go to another item, and the text checks would fail
    // for the wrong reason.
    ASSERT_TRUE(field->hasActiveFocus());
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type(u"Sprint Intervals"_s);
    EXPECT_EQ(field->property("text").toString(), u"Sprint Intervals"_s);
    // Six steps from the start put the cursor just after "Sprint", before the blank. Inserting "
    // fast" there gives "Sprint fast Intervals", with a single blank on either side of the new
    // word.
    screen.press(Qt::Key_Home);
    for (int i = 0; i < 6; ++i)
        screen.press(Qt::Key_Right);
    screen.type(u" fast"_s);
    EXPECT_EQ(field->property("text").toString(), u"Sprint fast Intervals"_s);
    screen.press(Qt::Key_End);
    // The pasted text begins with a blank, so this covers blanks that arrive through the clipboard
    // as well as typed ones.
    QGuiApplication::clipboard()->setText(u" x 2"_s);
    screen.press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->property("text").toString(), u"Sprint fast Intervals x 2"_s);
}

// Gives an item's rectangle in scene coordinates, so that items with different parents can be
// compared. The item must not be null.
QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

// Takes one name through adding, storing, reopening and editing, with the blanks checked in the
// field and again in the store.
TEST(WorkoutQueueScreens, AWorkoutNameKeepsEveryTypedSpace)
{
    // The text that typeAName leaves behind; the two have to be changed together.
    const QString typed = u"Sprint fast Intervals x 2"_s;
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    SessionStore &store = window.store();
    editState(store, [](SavedState &s) { s.sessionKind = SessionKind::groupWorkout; });
    ASSERT_NE(showSidebar(screen, window), nullptr);

    // "Add Workout".
    screen.click(u"addWorkoutButton"_s);
    ASSERT_TRUE(screen.isShown(u"queueEditorApply"_s));
    typeAName(screen, nameField(screen.window()->contentItem()));
    screen.screenshot(u"add"_s);
    screen.click(u"queueEditorApply"_s);
    // Guards the access to place 1 just below.
    ASSERT_EQ(store.queue()->ordered().size(), 2);
    EXPECT_EQ(store.queue()->ordered()[1].workoutTitle, typed);

    // "Edit Workout": the name comes back as it was typed, and takes a word at its start.
    screen.click(u"editCard1"_s);
    ASSERT_EQ(screen.text(u"queueEditorTitle"_s), u"Edit Workout"_s);
    // Looked up again because the editor has been closed and reopened since the last field was
    // found.
    QQuickItem *field = nameField(screen.window()->contentItem());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->property("text").toString(), typed);
    // This replaces the name with the same text, so the word typed at the start below is the one
    // difference from the first round.
    typeAName(screen, field);
    screen.press(Qt::Key_Home);
    screen.type(u"Long "_s);
    EXPECT_EQ(field->property("text").toString(), u"Long "_s + typed);
    screen.click(u"queueEditorApply"_s);
    EXPECT_EQ(store.queue()->ordered()[1].workoutTitle, u"Long "_s + typed);
}

// Checks the same typing in the form inside a builder card, where the card's title follows the
// field before Apply and the store gets the name after it.
TEST(WorkoutQueueScreens, ABuilderDraftsNameKeepsEveryTypedSpace)
{
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    SessionStore &store = window.store();
    editState(store, [](SavedState &s) {
        s.sessionKind = SessionKind::groupWorkout;
        s.workoutQueue = QList<Workout>{Workout{.unit = WorkUnit::seconds, .amount = 600}};
    });
    const QString holder = screen.paths.file(u"BuilderHolder.qml"_s);
    {
        QFile file(holder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nimport Catchboard.Shell\nimport Catchboard.Workouts\n"
                   "Item { id: root; required property WindowContext context\n"
                   "  WorkoutPlanBuilder { objectName: \"builderSheet\"; context: root.context } }\n");
    }
    ASSERT_NE(screen.show(QUrl::fromLocalFile(holder).toString(), QSize(900, 720),
                          {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())}}),
              nullptr);
    QMetaObject::invokeMethod(screen.find(u"builderSheet"_s), "open");
    screen.settle();
    screen.click(u"draftEdit1"_s);
    // The search is limited to this card, so a form in another card cannot be picked up by
    // mistake.
    typeAName(screen, nameField(screen.item(u"draftCard1"_s)));
    EXPECT_EQ(screen.text(u"draftTitle1"_s), u"Sprint fast Intervals x 2"_s);
    screen.screenshot(u"draft"_s);
    screen.click(u"builderApply"_s);
    ASSERT_EQ(store.queue()->ordered().size(), 2);
    EXPECT_EQ(store.queue()->ordered()[1].workoutTitle, u"Sprint fast Intervals x 2"_s);
}

TEST(WorkoutQueueScreens, ALongWorkoutNameLeavesTheBuilderCardsControlsOnTheCard)
{
    // 120 characters, the longest name a workout keeps.
    const QString longName = u"Saturday Pyramid: 250 m, 500 m, 750 m, 1,000 m, 750 m, 500 m, 250 m at rate 24 "
                             u"with a 2:00 float between, then cool down"_s;
    // Guards the sample itself: if the text were shortened, the layout checks below would no
    // longer test the longest name.
    ASSERT_EQ(longName.size(), 120);
    ScreenHarness screen;
    SessionStore &store = screen.viewWindow().store();
    editState(store, [&](SavedState &s) {
        s.sessionKind = SessionKind::groupWorkout;
        s.workoutQueue = QList<Workout>{Workout{.workoutTitle = longName, .name = longName, .amount = 2000}};
    });
    showSheet(screen, "WorkoutPlanBuilder");
    // The builder lists a new plan's first workout, then the queued one.
    ASSERT_EQ(screen.text(u"draftTitle1"_s), longName);
    screen.click(u"draftEdit1"_s);
    // The button's changed label confirms that the form is open, so the stepper and name field
    // looked up below are in use.
    ASSERT_EQ(screen.text(u"draftEdit1"_s), u"Done"_s);

    QQuickItem *card = screen.item(u"draftCard1"_s);
    ASSERT_NE(card, nullptr);
    // Measured with the form open, so the rectangle covers the card as extended by its form.
    const QRectF onCard = sceneRect(card);
    QQuickItem *stepper = card->findChild<QQuickItem *>(u"roundsStepper"_s);
    ASSERT_NE(stepper, nullptr);
    // This local variable hides the helper function of the same name for the rest of the test.
    QQuickItem *nameField = card->findChild<QQuickItem *>(u"workoutNameField"_s);
    ASSERT_NE(nameField, nullptr);
    EXPECT_EQ(nameField->property("text").toString(), longName);
    for (QQuickItem *control : {screen.item(u"draftEdit1"_s), screen.item(u"draftMenu1"_s), stepper, nameField}) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(control->isVisible());
        // The whole rectangle of each control must lie inside the card, so one that is pushed
        // partly over the edge fails too.
        EXPECT_TRUE(onCard.contains(sceneRect(control))) << "drawn off its card";
    }
    QQuickItem *title = screen.item(u"draftTitle1"_s);
    EXPECT_EQ(title->property("text").toString(), longName);
    // The property keeps the full name while the drawing is cut short, which is why both are
    // checked.
    EXPECT_TRUE(title->property("truncated").toBool());
    // Text can be painted wider than its item, so the larger of the two widths gives the real
    // right edge. With a width of 300 and a content width of 500, the title would reach 500 from
    // its left side.
    EXPECT_LE(sceneRect(title).left() + std::max(title->width(), title->property("contentWidth").toDouble()),
              sceneRect(screen.item(u"draftEdit1"_s)).left());
    screen.screenshot();
}

// Text that is no number is refused on Return, and the field must go back to the amount the
// workout still has.
TEST(WorkoutQueueScreens, AWorkoutsNumberFieldShowsWhatTheFormKeptAfterARefusal)
{
    ScreenHarness screen;
    SessionStore &store = screen.viewWindow().store();
    editState(store, [](SavedState &s) {
        s.sessionKind = SessionKind::groupWorkout;
        s.workoutQueue = QList<Workout>{Workout{.amount = 2000}};
    });
    showSheet(screen, "WorkoutPlanBuilder");
    screen.click(u"draftEdit1"_s);
    QQuickItem *card = screen.item(u"draftCard1"_s);
    ASSERT_NE(card, nullptr);
    QQuickItem *metres = card->findChild<QQuickItem *>(u"metresField"_s);
    ASSERT_NE(metres, nullptr);
    // Read from the field rather than written out, since the way the number is grouped depends on
    // the locale.
    const QString kept = metres->property("text").toString();
    ASSERT_FALSE(kept.isEmpty());
    // One is plain letters; the other is the start of a negative number, which a field may let
    // through while typing but which has no value.
    for (const QString &typed : {u"far"_s, u"-"_s}) {
        SCOPED_TRACE(typed.toStdString());
        metres->forceActiveFocus();
        screen.press(Qt::Key_A, Qt::ControlModifier);
        screen.type(typed);
        // Return commits the text, and this is the point at which the form refuses it.
        screen.press(Qt::Key_Return);
        EXPECT_EQ(metres->property("text").toString(), kept) << "the refused text is not left on show";
    }
}

// However long a card's status reads, its title gives way: the pencil and the "…" menu stay
// whole on the card, and the menu opens where the operator clicks it.
TEST(WorkoutQueueScreens, ACardsTitleLeavesItsEditAndMenuButtonsOnTheCard)
{
    struct Case
    {
        const char *name;
        // Brings the session into the state whose status the current card should print; the first
        // case needs no change.
        std::function<void(SessionStore &, ScreenHarness &)> arrange;
        QString firstTitle; // the current card's status, the longest title of the list
    } const cases[] = {
        {"current", [](SessionStore &, ScreenHarness &) {}, u"CURRENT · #1"_s},
        {"in progress",
         [](SessionStore &store, ScreenHarness &screen) { enterState(store, screen.clock, screen.room, SessionState::rowing); },
         u"IN PROGRESS · #1"_s},
        {"sending to ergs",
         [](SessionStore &store, ScreenHarness &screen) { enterState(store, screen.clock, screen.room, SessionState::programming); },
         u"SENDING TO ERGS · #1"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenHarness screen;
        SessionStore &store = screen.viewWindow().store();
        editState(store, [](SavedState &s) {
            s.sessionKind = SessionKind::groupWorkout;
            s.workoutQueue = namedPieces();
        });
        // Runs before the sidebar is loaded, so the cards are laid out with the long status from
        // the start.
        c.arrange(store, screen);
        // As wide as the window gives the queue.
        screen.show(u"qrc:/Catchboard/Workouts/WorkoutQueueSidebar.qml"_s, QSize(240, 800),
                    {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())}});
        // Confirms that the intended status is on show; with a shorter one the layout checks would
        // prove little.
        ASSERT_EQ(screen.text(u"cardTitle0"_s), c.firstTitle);
        // Of the four cards, these are the current one and the first two queued.
        for (int card = 0; card < 3; ++card) {
            SCOPED_TRACE(card);
            const QString n = QString::number(card);
            const QRectF onCard = sceneRect(screen.item(u"queueCard"_s + n));
            QQuickItem *title = screen.item(u"cardTitle"_s + n);
            for (const QString &button : QStringList{u"editCard"_s + n, u"cardMenuButton"_s + n}) {
                SCOPED_TRACE(button.toStdString());
                QQuickItem *control = screen.item(button);
                ASSERT_NE(control, nullptr);
                EXPECT_TRUE(onCard.contains(sceneRect(control))) << "pushed off its card";
                // The title's right edge is held against both buttons, so it must end before
                // whichever comes first.
                EXPECT_LE(sceneRect(title).right(), sceneRect(control).left()) << "the title runs under it";
            }
        }
        // The case's name becomes the picture's name, with hyphens for its blanks.
        screen.screenshot(QString::fromLatin1(c.name).replace(u' ', u'-'));
        screen.click(u"cardMenuButton0"_s);
        EXPECT_TRUE(screen.isShown(u"menuDuplicate0"_s)) << "the card's menu did not open";
        // Closes the menu, so that the next click reaches the card and not the popup above it.
        screen.press(Qt::Key_Escape);
        // The pencil may be disabled in some session states, so it is tried where it can be
        // clicked.
        if (screen.item(u"editCard2"_s)->isEnabled()) {
            screen.click(u"editCard2"_s);
            EXPECT_TRUE(screen.isShown(u"queueEditorApply"_s)) << "the pencil opened no editor";
        }
    }
}

// The rounds stepper is the count beside two buttons: nothing in it looks like a field that
// would take typed digits and then ignore them.
TEST(WorkoutQueueScreens, TheRoundsStepperIsTwoButtonsBesideTheCount)
{
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    editState(window.store(), [](SavedState &s) { s.sessionKind = SessionKind::groupWorkout; });
    ASSERT_NE(showSidebar(screen, window), nullptr);
    screen.click(u"addWorkoutButton"_s);
    QQuickItem *stepper = screen.item(u"roundsStepper"_s);
    ASSERT_NE(stepper, nullptr);
    // Walks the visual tree and counts text inputs at any depth. Classes are matched by name,
    // which also catches types derived from them, such as a styled text field. It is a
    // std::function because a plain lambda cannot call itself by its variable's name.
    const std::function<int(QQuickItem *)> fields = [&](QQuickItem *item) {
        int count = item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit") ? 1 : 0;
        for (QQuickItem *child : item->childItems())
            count += fields(child);
        return count;
    };
    EXPECT_EQ(fields(stepper), 0) << "the stepper holds a text field";

    // The text uses the plural even for one round, as the form's own test also expects. One is the
    // lowest count, so the button for fewer is disabled.
    EXPECT_EQ(screen.text(u"roundsText"_s), u"1 rounds"_s);
    EXPECT_FALSE(screen.item(u"fewerRoundsButton"_s)->isEnabled());
    screen.click(u"moreRoundsButton"_s);
    screen.click(u"moreRoundsButton"_s);
    // Two presses from 1 give 3, and one press back gives 2.
    EXPECT_EQ(screen.text(u"roundsText"_s), u"3 rounds"_s);
    screen.click(u"fewerRoundsButton"_s);
    EXPECT_EQ(screen.text(u"roundsText"_s), u"2 rounds"_s);
    screen.screenshot();
}

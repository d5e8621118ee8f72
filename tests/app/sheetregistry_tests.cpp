#include "sessionwindowtesting.h"

#include "app/sessionfilepanels.h"
#include "control/racecontrolpanelmodel.h"
#include "workouts/groupworkoutcontrolsmodel.h"
#include "model/results.h"
#include "setup/announcersettingsmodel.h"
#include "setup/racesetupwizardmodel.h"
#include "setup/registrationmodel.h"
#include "session/sessionroster.h"
#include "session/sessionstates.h"

#include <QQuickItem>
#include <QSet>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryFile>
#include <QTest>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

using namespace Qt::StringLiterals;

namespace {

class SheetRegistry : public SessionWindowTest
{
};

// Every popup the window's views have made so far, found from the window's objects and from the
// items on its overlay (a popup made inside a repeated item hangs from no object of the window).
QList<QObject *> popupsOf(QQuickWindow *window)
{
    QList<QObject *> popups;
    QSet<QObject *> seen;
    const auto add = [&](QObject *object) {
        if (object && object->inherits("QQuickPopup") && !seen.contains(object)) {
            seen.insert(object);
            popups.append(object);
        }
    };
    for (QObject *object : window->findChildren<QObject *>())
        add(object);
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        // A web page holds no popup of ours, and the browser engine's own items under it hang
        // from objects that are not QObjects of this window.
        if (item->inherits("QQuickWebEngineView"))
            return;
        for (QObject *object : item->findChildren<QObject *>())
            add(object);
        add(item->parent());
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(window->contentItem());
    return popups;
}

// Asks the replace question about a file that is there: the save panel is shown (which makes the
// window's file panels and the question) and cancelled, and the file chosen as if it had not been.
void askToReplace(SessionWindow &window, ScreenHarness &screen)
{
    static QTemporaryFile existing(QDir::tempPath() + u"/replaceXXXXXX.row"_s);
    ASSERT_TRUE(existing.open());
    auto *panels = window.window()->findChild<SessionFilePanels *>();
    ASSERT_NE(panels, nullptr);
    panels->save({});
    screen.settle();
    QObject *savePanel = screen.find(u"saveSessionPanel"_s);
    ASSERT_NE(savePanel, nullptr);
    QMetaObject::invokeMethod(savePanel, "reject");
    screen.settle();
    panels->saveChosen(QUrl::fromLocalFile(existing.fileName()));
}

// Opens the announcer settings over the setup sheet and returns their model (null if either did
// not come up).
AnnouncerSettingsModel *openAnnouncerSettings(SessionWindow &window, ScreenHarness &screen)
{
    window.state().setRaceSetup(true);
    screen.settle();
    QObject *wizardView = screen.find(u"raceSetupWizard"_s);
    if (!wizardView)
        return nullptr;
    auto *wizard = qobject_cast<RaceSetupWizardModel *>(wizardView->property("model").value<QObject *>());
    if (!wizard)
        return nullptr;
    wizard->setAnnouncerOptions(true);
    screen.settle();
    QObject *loader = screen.find(u"announcerPopoverContent"_s);
    QObject *panel = loader ? loader->property("item").value<QObject *>() : nullptr;
    return panel ? qobject_cast<AnnouncerSettingsModel *>(panel->property("model").value<QObject *>()) : nullptr;
}

// Exports the announcer's phrases over a file that is there, which asks before replacing it.
void askToReplacePhrases(SessionWindow &window, ScreenHarness &screen)
{
    static QTemporaryFile existing(QDir::tempPath() + u"/phrasesXXXXXX.csv"_s);
    ASSERT_TRUE(existing.open());
    AnnouncerSettingsModel *settings = openAnnouncerSettings(window, screen);
    ASSERT_NE(settings, nullptr);
    settings->exportTo(QUrl::fromLocalFile(existing.fileName()));
}

// Puts away what a surface was shown over: the setup sheet, the chooser, the Workouts sheet, the
// results, the save panel that Cancel on the replace question brings back.
void putAwayWhatItWasOver(RootViewState &state, ScreenHarness &screen)
{
    state.setRaceSetup(false);
    state.setEventWelcome(false);
    state.setCustomWorkout(false);
    state.setSummaryResult(std::nullopt);
    if (QObject *savePanel = screen.find(u"saveSessionPanel"_s); savePanel && savePanel->property("visible").toBool())
        QMetaObject::invokeMethod(savePanel, "reject");
    screen.settle();
}

// Each name the window presents, the object name of the surface it shows, and what the window
// holds first for a surface that shows an item. The view state also keeps "manage",
// "announcerSettings", "soundSettings" and "replace", which nothing in the window shows.
struct Registered
{
    const char *name;
    const char *surface;
    std::function<void(SessionWindow &, ScreenHarness &)> hold; // empty: nothing to hold
};

const Registered kRegistered[] = {
    {"eventWelcome", "sessionChooser", {}},
    {"raceSetup", "raceSetupSheet", {}},
    {"setupBroadcast", "setupBroadcastSheet", [](SessionWindow &w, ScreenHarness &) { w.state().setRaceSetup(true); }},
    {"addPaceBoat", "addPaceBoatSheet", [](SessionWindow &w, ScreenHarness &) { w.state().setRaceSetup(true); }},
    {"chooserResults", "chooserResultsSheet", [](SessionWindow &w, ScreenHarness &) { w.state().setEventWelcome(true); }},
    // The chooser's account menu's sheets, before the header's sheets of the same object names are made.
    {"chooserAccountPages", "portalSheet", [](SessionWindow &w, ScreenHarness &) { w.state().setEventWelcome(true); }},
    {"chooserAccountResults", "accountResultsSheet", [](SessionWindow &w, ScreenHarness &) { w.state().setEventWelcome(true); }},
    {"accountPages", "portalSheet", {}},
    {"accountResults", "accountResultsSheet", {}},
    {"readinessSheet", "readinessSheet", {}},
    {"broadcastSettings", "broadcastSettingsSheet", {}},
    {"paceEditor", "paceEditorSheet", [](SessionWindow &w, ScreenHarness &) { w.state().setEditingPace(PaceErg{}); }},
    {"ergNameEditor", "ergNameEditorSheet", [](SessionWindow &w, ScreenHarness &) { w.state().setEditingErg(Erg{}); }},
    {"crewNameEditor", "crewNameEditorSheet", [](SessionWindow &w, ScreenHarness &) { w.state().setEditingCrew(Crew{}); }},
    {"customWorkout", "workoutsSheet", {}},
    {"workoutEditor", "workoutEditorSheet", [](SessionWindow &w, ScreenHarness &) { w.state().setCustomWorkout(true); }},
    {"results", "resultsSheet", [](SessionWindow &w, ScreenHarness &) { w.state().setSummaryResult(SessionResult{}); }},
    {"confirmCertification", "certifyResultsDialog", [](SessionWindow &w, ScreenHarness &) { w.state().setSummaryResult(SessionResult{}); }},
    {"startFromCurrent", "startFromCurrentDialog", {}},
    {"joining", "joinPieceDialog", [](SessionWindow &w, ScreenHarness &) { w.state().setJoining(Erg{}); }},
    {"liveAlert", "liveAlert", [](SessionWindow &w, ScreenHarness &) { w.store().setError(u"The live service refused the connection code."_s); }},
    {"leaveQuestion", "saveSessionQuestion",
     [](SessionWindow &w, ScreenHarness &) { w.window()->findChild<SessionLeaving *>()->requestLeavingSession(LeaveFor::newSession); }},
    {"syncingBeforeNew", "syncingOverlay", {}},
    {"restarting", "returnConfirmation", {}},
    {"finishing", "finishConfirmation", {}},
    {"viewSettings", "displaySettingsPopover", {}},
    {"replaceFile", "replaceQuestion", askToReplace},
    {"announcerReplace", "announcerReplaceQuestion", askToReplacePhrases},
    // Last: the piece it needs runs on.
    {"closeQuestion", "closeWindowDialog",
     [](SessionWindow &w, ScreenHarness &screen) { enterState(w.store(), screen.clock, screen.room, SessionState::rowing); }},
};

// Popups that are no sheet or dialog of the window, by the type Qt Quick gives them: a menu
// belongs to its menu bar or button, a tool tip to the control it explains, and Qt's own file
// panel stands in for the desktop's save and open panels, which the file panels show when asked.
constexpr const char *kNotSheetTypes[] = {"QQuickMenu", "QQuickToolTip", "QQuickFileDialogImpl"};

// Popovers: each hangs from the control that opened it and goes with a click outside, so it is
// no sheet of the window; the display settings popover is still shown by its view-state name.
const QStringList kPopovers = {u"displaySettingsPopover"_s, u"accountPopover"_s, u"announcerPopover"_s,
                               u"raceSoundsPopover"_s};

// Sheets that the view holding them still opens and closes itself, not presented by the window's
// view state: none now. Any surface without a name fails here.
const QStringList kOpenedByTheirOwnView = {};

// The names a group-workout window presents besides those of every window.
const Registered kRegisteredInGroupWorkouts[] = {
    {"queueWorkoutEditor", "queueWorkoutEditorSheet", {}},
    {"queueWarmupEditor", "queueWarmupEditorSheet", {}},
    {"queueLibrary", "queueLibrarySheet", {}},
    {"setupBuilder", "setupBuilderSheet", [](SessionWindow &w, ScreenHarness &) { w.state().setRaceSetup(true); }},
    {"setupLive", "setupLiveSheet", [](SessionWindow &w, ScreenHarness &) { w.state().setRaceSetup(true); }},
    {"restartWorkout", "restartConfirmation",
     [](SessionWindow &w, ScreenHarness &screen) { enterState(w.store(), screen.clock, screen.room, SessionState::rowing); }},
};

QStringList allNames()
{
    QStringList names;
    for (const Registered &r : kRegistered)
        names.append(QString::fromLatin1(r.name));
    for (const Registered &r : kRegisteredInGroupWorkouts)
        names.append(QString::fromLatin1(r.name));
    return names;
}

// Presents each name of `table`, checks its surface shows, and dismisses it again.
template<std::size_t N>
void expectEachShowsItsSurface(SessionWindow &main, ScreenHarness &screen, const Registered (&table)[N])
{
    RootViewState &state = main.state();
    for (const Registered &r : table) {
        SCOPED_TRACE(r.name);
        const QString name = QString::fromLatin1(r.name);
        const QString surface = QString::fromLatin1(r.surface);
        if (r.hold)
            r.hold(main, screen);
        state.present(name);
        screen.settle();
        ASSERT_TRUE(state.presents(name)) << "the name was refused";
        ASSERT_TRUE(screen.find(surface)) << "nothing named " << r.surface;
        EXPECT_TRUE(screen.isShown(surface));
        state.dismiss(name);
        screen.settle();
        EXPECT_FALSE(screen.isShown(surface));
        EXPECT_FALSE(state.presents(name));
        // The surface it was shown over goes too.
        putAwayWhatItWasOver(state, screen);
    }
}

// Every popup the window has made now is a menu, a tool tip or a popover, or is presented by one
// of the window's names on its view state.
void expectEveryPopupNamed(ScreenHarness &screen, const RootViewState &state)
{
    const QStringList names = allNames();
    const QList<QObject *> popups = popupsOf(screen.window());
    ASSERT_FALSE(popups.isEmpty());
    for (QObject *popup : popups) {
        SCOPED_TRACE(popup->objectName().toStdString() + " (" + popup->metaObject()->className() + ")");
        if (std::any_of(std::begin(kNotSheetTypes), std::end(kNotSheetTypes), [&](const char *type) { return popup->inherits(type); })
            || kPopovers.contains(popup->objectName()) || kOpenedByTheirOwnView.contains(popup->objectName()))
            continue;
        const QString name = popup->property("name").toString();
        ASSERT_FALSE(name.isEmpty()) << "a sheet or dialog with no name to present it by";
        EXPECT_TRUE(names.contains(name)) << "its name " << name.toStdString() << " is not one the window presents";
        EXPECT_EQ(popup->property("viewState").value<QObject *>(), &state) << "presented by another view state";
    }
}

} // namespace

// Presenting each name shows its surface; dismissing the name hides it again.
TEST_F(SheetRegistry, EachPresentedNameShowsItsSurfaceUntilDismissed)
{
    expectEachShowsItsSurface(openSession(u"demoTile"_s), screen, kRegistered);
}

TEST_F(SheetRegistry, EachNameOfAGroupWorkoutShowsItsSurfaceUntilDismissed)
{
    expectEachShowsItsSurface(openSession(u"newGroupWorkoutTile"_s), screen, kRegisteredInGroupWorkouts);
}

// Every sheet and dialog the window has made is presented by a name of the view state: a new
// surface with a flag of its own, or with no name, fails here.
TEST_F(SheetRegistry, EverySheetAndDialogOfTheWindowHasAPresentedName)
{
    SessionWindow &main = openSession(u"demoTile"_s);
    RootViewState &state = main.state();
    // Everything made on first show is made once presented.
    for (const Registered &r : kRegistered) {
        const QString name = QString::fromLatin1(r.name);
        if (r.hold)
            r.hold(main, screen);
        state.present(name);
        screen.settle();
        state.dismiss(name);
        putAwayWhatItWasOver(state, screen);
    }
    // What the setup sheet makes lives only while it is up.
    state.setRaceSetup(true);
    screen.settle();
    {
        SCOPED_TRACE("the setup sheet up");
        expectEveryPopupNamed(screen, state);
    }
    state.setRaceSetup(false);
    state.setEventWelcome(true); // the chooser is made while presented
    screen.settle();
    {
        SCOPED_TRACE("the chooser up");
        expectEveryPopupNamed(screen, state);
    }
    state.setEventWelcome(false);
    state.setCustomWorkout(true); // what the Workouts sheet makes lives only while it is up
    screen.settle();
    {
        SCOPED_TRACE("the Workouts sheet up");
        expectEveryPopupNamed(screen, state);
    }
}

// A group workout's window has its own panels, with their own questions and sheets.
TEST_F(SheetRegistry, EverySheetAndDialogOfAGroupWorkoutsWindowHasAPresentedName)
{
    SessionWindow &main = openSession(u"newGroupWorkoutTile"_s);
    RootViewState &state = main.state();
    // What the workout setup sheet makes lives only while it is up.
    state.setRaceSetup(true);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"workoutSetupSheet"_s));
    {
        SCOPED_TRACE("the workout setup sheet up");
        expectEveryPopupNamed(screen, state);
    }
    state.setRaceSetup(false);
    enterState(main.store(), screen.clock, screen.room, SessionState::rowing);
    screen.click(u"restartButton"_s);
    screen.settle();
    state.dismiss(u"restartWorkout"_s);
    screen.settle();
    {
        SCOPED_TRACE("the queue");
        expectEveryPopupNamed(screen, state);
    }
}

// The race control panel's `restarting` and `finishing` are the names the window presents: a
// question up keeps the header expanded, and putting it away by any means answers nothing.
TEST_F(SheetRegistry, TheRaceControlPanelsQuestionsAreNamesTheWindowPresents)
{
    SessionWindow &main = openSession(u"demoTile"_s);
    RootViewState &state = main.state();
    enterState(main.store(), screen.clock, screen.room, SessionState::rowing);
    // The header keeps the panel while the pointer is over it.
    state.setToolbarHover(true);
    screen.settle();
    ASSERT_NE(screen.find(u"raceControlsSlot"_s), nullptr);
    auto *model = screen.find(u"raceControlsSlot"_s)->property("model").value<RaceControlPanelModel *>();
    ASSERT_NE(model, nullptr);
    RaceControlPanelModel &panel = *model;
    struct Case
    {
        const char *name;
        const char *surface;
        bool (RaceControlPanelModel::*asked)() const;
        std::function<void()> putAway;
    } const cases[] = {
        {"restarting", "returnConfirmation", &RaceControlPanelModel::restarting, [&] { screen.press(Qt::Key_Escape); }},
        {"restarting", "returnConfirmation", &RaceControlPanelModel::restarting, [&] { screen.click(u"cancelReturnButton"_s); }},
        {"finishing", "finishConfirmation", &RaceControlPanelModel::finishing, [&] { screen.press(Qt::Key_Escape); }},
        {"finishing", "finishConfirmation", &RaceControlPanelModel::finishing, [&] { state.dismiss(u"finishing"_s); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(&c - cases));
        const QString name = QString::fromLatin1(c.name);
        QSignalSpy told(&panel, &RaceControlPanelModel::confirmationChanged);
        state.present(name);
        screen.settle();
        EXPECT_TRUE((panel.*c.asked)()) << "presented, but the panel does not know";
        EXPECT_EQ(told.count(), 1);
        EXPECT_TRUE(state.competitionConfirmation()) << "the header may collapse under the question";
        ASSERT_TRUE(screen.isShown(QString::fromLatin1(c.surface)));
        c.putAway();
        screen.settle();
        EXPECT_FALSE((panel.*c.asked)());
        EXPECT_FALSE(state.presents(name));
        EXPECT_FALSE(state.competitionConfirmation());
        EXPECT_FALSE(screen.isShown(QString::fromLatin1(c.surface)));
        EXPECT_EQ(main.store().phase(), Phase::rowing) << "putting the question away answered it";
    }
}

// The group workout's restart question is presented as "restartWorkout": putting it away by any
// means restarts nothing, and only its Reset answer restarts the workout.
TEST_F(SheetRegistry, TheGroupWorkoutsRestartQuestionIsANameTheWindowPresents)
{
    SessionWindow &main = openSession(u"newGroupWorkoutTile"_s);
    RootViewState &state = main.state();
    enterState(main.store(), screen.clock, screen.room, SessionState::rowing);
    screen.settle();
    // The panel's model, from the panel that holds the restart button.
    GroupWorkoutControlsModel *model = nullptr;
    for (QQuickItem *item = screen.item(u"restartButton"_s); item && !model; item = item->parentItem())
        model = item->property("model").value<GroupWorkoutControlsModel *>();
    ASSERT_NE(model, nullptr);
    struct Case
    {
        const char *name;
        std::function<void()> ask;
        std::function<void()> putAway;
    } const cases[] = {
        {"Escape", [&] { screen.click(u"restartButton"_s); }, [&] { screen.press(Qt::Key_Escape); }},
        {"Cancel", [&] { screen.click(u"restartButton"_s); }, [&] { screen.click(u"cancelRestartButton"_s); }},
        {"the name dismissed", [&] { state.present(u"restartWorkout"_s); }, [&] { state.dismiss(u"restartWorkout"_s); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy told(model, &GroupWorkoutControlsModel::restartAskedChanged);
        c.ask();
        screen.settle();
        EXPECT_TRUE(state.presents(u"restartWorkout"_s)) << "asked, but not presented by its name";
        EXPECT_TRUE(model->restartAsked());
        EXPECT_EQ(told.count(), 1);
        ASSERT_TRUE(screen.isShown(u"restartConfirmation"_s));
        c.putAway();
        screen.settle();
        EXPECT_FALSE(model->restartAsked());
        EXPECT_FALSE(state.presents(u"restartWorkout"_s));
        EXPECT_FALSE(screen.isShown(u"restartConfirmation"_s));
        EXPECT_EQ(main.store().phase(), Phase::rowing) << "putting the question away restarted the workout";
    }
    screen.click(u"restartButton"_s);
    screen.settle();
    screen.click(u"confirmRestartButton"_s);
    screen.settle();
    EXPECT_FALSE(state.presents(u"restartWorkout"_s));
    EXPECT_FALSE(screen.isShown(u"restartConfirmation"_s));
    EXPECT_NE(main.store().phase(), Phase::rowing) << "Reset did not restart the workout";
}

namespace {

using Step = std::function<void(SessionWindow &, ScreenHarness &)>;

Step clickOn(const char *objectName)
{
    return [objectName](SessionWindow &, ScreenHarness &screen) { screen.click(QString::fromLatin1(objectName)); };
}

Step presentName(const char *name)
{
    return [name](SessionWindow &w, ScreenHarness &) { w.state().present(QString::fromLatin1(name)); };
}

Step dismissName(const char *name)
{
    return [name](SessionWindow &w, ScreenHarness &) { w.state().dismiss(QString::fromLatin1(name)); };
}

const Step kEscape = [](SessionWindow &, ScreenHarness &screen) { screen.press(Qt::Key_Escape); };

// The setup wizard's model, from the setup sheet on show.
QObject *wizardModel(ScreenHarness &screen)
{
    QQuickItem *wizard = screen.item(u"raceSetupWizard"_s);
    return wizard ? wizard->property("model").value<QObject *>() : nullptr;
}

// A surface presented by name, one way of asking for it and one of putting it away. A surface
// over another sheet shows only over it: the name is refused with that sheet down, and putting
// that sheet away takes the name too.
struct AskAndPutAway
{
    const char *name;
    const char *surface;
    const char *over; // the sheet it shows over, or null
    const char *how; // how it is put away
    Step ask;
    Step putAway;
    bool overStays = true; // the sheet under it is still up after
    Step check = {}; // more to check once it is put away
    const char *screenshot = nullptr; // taken while it is up
};

// The wizard's `addingPace` reads and writes "addPaceBoat"; the chooser's results sheet is
// "chooserResults"; the Workouts sheet's `editor` is "workoutEditor", which "Create workout"
// presents.
const AskAndPutAway kAskedInARace[] = {
    {"addPaceBoat", "addPaceBoatSheet", "raceSetup", "Escape",
     [](SessionWindow &, ScreenHarness &screen) {
         QObject *model = wizardModel(screen);
         ASSERT_NE(model, nullptr);
         model->setProperty("addingPace", true);
     },
     kEscape, true,
     [](SessionWindow &, ScreenHarness &screen) {
         QObject *model = wizardModel(screen);
         ASSERT_NE(model, nullptr);
         EXPECT_FALSE(model->property("addingPace").toBool());
     }},
    {"addPaceBoat", "addPaceBoatSheet", "raceSetup", "the setup sheet closed",
     [](SessionWindow &, ScreenHarness &screen) {
         QObject *model = wizardModel(screen);
         ASSERT_NE(model, nullptr);
         model->setProperty("addingPace", true);
     },
     dismissName("raceSetup"), false},
    {"chooserResults", "chooserResultsSheet", "eventWelcome", "Escape", presentName("chooserResults"), kEscape},
    {"chooserResults", "chooserResultsSheet", "eventWelcome", "the chooser put away", presentName("chooserResults"),
     dismissName("eventWelcome"), false},
    {"workoutEditor", "workoutEditorSheet", "customWorkout", "Escape", clickOn("createWorkoutButton"), kEscape},
    {"workoutEditor", "workoutEditorSheet", "customWorkout", "Cancel", clickOn("createWorkoutButton"),
     clickOn("editorCancel")},
    {"workoutEditor", "workoutEditorSheet", "customWorkout", "the Workouts sheet put away",
     clickOn("createWorkoutButton"), dismissName("customWorkout"), false},
    // Presented by name, the editor shows over the list as "Create workout" shows it.
    {"workoutEditor", "workoutEditorSheet", "customWorkout", "the name dismissed", presentName("workoutEditor"),
     dismissName("workoutEditor"), true, {}, "workout-editor"},
};

// The queue's editors and library, presented from their buttons; the workout setup sheet's plan
// builder and Live settings, over the setup sheet.
const AskAndPutAway kAskedInAGroupWorkout[] = {
    {"queueWorkoutEditor", "queueWorkoutEditorSheet", nullptr, "Escape", clickOn("addWorkoutButton"), kEscape},
    {"queueWorkoutEditor", "queueWorkoutEditorSheet", nullptr, "Cancel", clickOn("addWorkoutButton"),
     clickOn("queueEditorCancel")},
    {"queueWarmupEditor", "queueWarmupEditorSheet", nullptr, "Escape", clickOn("editWarmupButton"), kEscape},
    {"queueWarmupEditor", "queueWarmupEditorSheet", nullptr, "Cancel", clickOn("editWarmupButton"),
     clickOn("warmupCancel")},
    {"queueLibrary", "queueLibrarySheet", nullptr, "Escape", clickOn("myLibraryButton"), kEscape},
    {"queueLibrary", "queueLibrarySheet", nullptr, "Cancel", clickOn("myLibraryButton"), clickOn("builderCancel")},
    {"setupBuilder", "setupBuilderSheet", "raceSetup", "Escape", clickOn("editWorkoutsButton"), kEscape, true, {},
     "setupBuilder"},
    {"setupBuilder", "setupBuilderSheet", "raceSetup", "the setup sheet closed", clickOn("editWorkoutsButton"),
     dismissName("raceSetup"), false},
    {"setupLive", "setupLiveSheet", "raceSetup", "Escape", clickOn("liveKeelwiseButton"), kEscape, true, {},
     "setupLive"},
    {"setupLive", "setupLiveSheet", "raceSetup", "the setup sheet closed", clickOn("liveKeelwiseButton"),
     dismissName("raceSetup"), false},
};

// For each row: refused with the sheet it shows over down; asked, presented and shown; put away,
// the name taken back and the surface gone, and the sheet under it up exactly when it should be.
template<std::size_t N>
void expectEachAskedAndPutAway(SessionWindow &main, ScreenHarness &screen, const AskAndPutAway (&table)[N])
{
    RootViewState &state = main.state();
    for (const AskAndPutAway &r : table) {
        SCOPED_TRACE(std::string(r.name) + ", " + r.how);
        const QString name = QString::fromLatin1(r.name);
        const QString surface = QString::fromLatin1(r.surface);
        if (r.over) {
            const QString over = QString::fromLatin1(r.over);
            state.dismiss(over);
            screen.settle();
            state.present(name);
            EXPECT_FALSE(state.presents(name)) << "shown with no " << r.over << " under it";
            state.present(over);
            screen.settle();
        }
        r.ask(main, screen);
        screen.settle();
        EXPECT_TRUE(state.presents(name)) << "asked, but not presented by its name";
        ASSERT_TRUE(screen.isShown(surface));
        if (r.screenshot)
            screen.screenshot(QString::fromLatin1(r.screenshot));
        r.putAway(main, screen);
        screen.settle();
        EXPECT_FALSE(state.presents(name)) << "put away, but the name is kept";
        EXPECT_FALSE(screen.isShown(surface));
        if (r.check)
            r.check(main, screen);
        if (r.over) {
            EXPECT_EQ(state.presents(QString::fromLatin1(r.over)), r.overStays)
                << (r.overStays ? "putting it away closed the sheet under it" : "it outlived the sheet under it");
            state.dismiss(QString::fromLatin1(r.over));
            screen.settle();
        }
    }
}

} // namespace

// Each surface asked for by its button or its model is presented by its name; Escape, Cancel,
// dismissing the name and putting away the sheet it shows over each take the name back.
TEST_F(SheetRegistry, EachSurfaceAskedForIsPutAwayByEachOfItsWays)
{
    expectEachAskedAndPutAway(openSession(u"demoTile"_s), screen, kAskedInARace);
}

TEST_F(SheetRegistry, EachSurfaceOfAGroupWorkoutAskedForIsPutAwayByEachOfItsWays)
{
    expectEachAskedAndPutAway(openSession(u"newGroupWorkoutTile"_s), screen, kAskedInAGroupWorkout);
    ASSERT_TRUE(screen.find(u"queueWorkoutEditorSheet"_s));
    screen.screenshot(u"queue-sheets-closed"_s);
}

// The announcer settings' question before an export replaces a file is presented as
// "announcerReplace" exactly while it is asked: each way of putting it away leaves the file as it
// was, and the question goes with the settings and the setup sheet they are over.
TEST_F(SheetRegistry, TheAnnouncersReplaceQuestionIsANameWhileItIsAsked)
{
    SessionWindow &main = openSession(u"demoTile"_s);
    RootViewState &state = main.state();
    const QString file = screen.paths.file(u"phrases.csv"_s);
    const auto readFile = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    ASSERT_NE(openAnnouncerSettings(main, screen), nullptr);
    state.present(u"announcerReplace"_s);
    EXPECT_FALSE(state.presents(u"announcerReplace"_s)) << "presented with nothing asked";
    state.setRaceSetup(false);
    screen.settle();

    struct Case
    {
        const char *name;
        std::function<void()> putAway;
        QByteArray left; // what the file holds after
    } const cases[] = {
        {"Escape", [&] { screen.press(Qt::Key_Escape); }, "keep me"},
        {"Cancel", [&] { screen.click(u"cancelReplaceButton"_s); }, "keep me"},
        {"the name dismissed", [&] { state.dismiss(u"announcerReplace"_s); }, "keep me"},
        {"the setup sheet put away", [&] { state.setRaceSetup(false); }, "keep me"},
        {"Replace", [&] { screen.click(u"confirmReplaceButton"_s); }, main.store().announcer().csv().toUtf8()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("keep me");
        }
        AnnouncerSettingsModel *settings = openAnnouncerSettings(main, screen);
        ASSERT_NE(settings, nullptr);
        settings->exportTo(QUrl::fromLocalFile(file));
        screen.settle();
        EXPECT_TRUE(state.presents(u"announcerReplace"_s));
        ASSERT_TRUE(screen.isShown(u"announcerReplaceQuestion"_s));
        if (std::string(c.name) == "Escape") {
            screen.screenshot(u"announcer-replace"_s);
            // One Cancel: the question's own, not a second one of the dialog's standard buttons.
            auto *footer = screen.find(u"announcerReplaceQuestion"_s)->property("footer").value<QQuickItem *>();
            ASSERT_NE(footer, nullptr);
            int cancels = 0;
            std::function<void(QQuickItem *)> count = [&](QQuickItem *item) {
                if (item->inherits("QQuickAbstractButton") && item->isVisible() && item->property("text").toString() == u"Cancel"_s)
                    ++cancels;
                for (QQuickItem *child : item->childItems())
                    count(child);
            };
            count(footer);
            EXPECT_EQ(cancels, 1);
        }
        c.putAway();
        screen.settle();
        EXPECT_FALSE(state.presents(u"announcerReplace"_s));
        EXPECT_FALSE(screen.isShown(u"announcerReplaceQuestion"_s));
        EXPECT_EQ(readFile(), c.left);
        state.setRaceSetup(false);
        screen.settle();
    }
}

// The announcer's replace question asks as the window's other replace question does: its
// sentence once as the title, the folder in its explanation, Replace as the default answer.
TEST_F(SheetRegistry, TheAnnouncersReplaceQuestionAsksAsTheSaveReplaceQuestionDoes)
{
    SessionWindow &main = openSession(u"demoTile"_s);
    const QString file = screen.paths.file(u"phrases.csv"_s);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    AnnouncerSettingsModel *settings = openAnnouncerSettings(main, screen);
    ASSERT_NE(settings, nullptr);
    settings->exportTo(QUrl::fromLocalFile(file));
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"announcerReplaceQuestion"_s));
    QObject *question = screen.find(u"announcerReplaceQuestion"_s);

    const QString title = u"\u201Cphrases.csv\u201D already exists. Do you want to replace it?"_s;
    const QString detail = u"A file with the same name already exists in \u201C"_s + QFileInfo(file).absoluteDir().dirName()
        + u"\u201D. Replacing it will overwrite its current contents."_s;
    EXPECT_EQ(settings->replaceTitle(), title);
    EXPECT_EQ(settings->replaceDetail(), detail);
    EXPECT_EQ(SessionFilePanelRules::replaceQuestion(file), title) << "the two replace questions ask differently";
    EXPECT_EQ(SessionFilePanelRules::replaceDetail(file), detail);
    EXPECT_EQ(question->property("title").toString(), title);
    EXPECT_EQ(screen.textsShowing(title), 1) << "the question's sentence is shown more than once";
    EXPECT_EQ(screen.textsShowing(detail), 1);
    EXPECT_TRUE(screen.item(u"confirmReplaceButton"_s)->property("highlighted").toBool()) << "Replace is not the default";
    screen.screenshot(u"announcer-replace-question"_s);

    screen.press(Qt::Key_Return);
    screen.settle();
    EXPECT_FALSE(screen.isShown(u"announcerReplaceQuestion"_s));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toStdString(), main.store().announcer().csv().toStdString())
        << "Return did not replace the file";
}

// Before the announcer settings are made there is no question to show: "announcerReplace" is
// refused and leaves the presented names as they were; once the settings ask, it is presented.
TEST_F(SheetRegistry, TheAnnouncersReplaceQuestionIsRefusedBeforeItsSettingsAreMade)
{
    SessionWindow &main = openSession(u"demoTile"_s);
    RootViewState &state = main.state();
    ASSERT_EQ(screen.find(u"announcerPopoverContent"_s), nullptr) << "the announcer settings were made already";
    state.setRaceSetup(true);
    screen.settle();
    const QStringList before = state.presentedSheets();
    state.present(u"announcerReplace"_s);
    screen.settle();
    EXPECT_EQ(state.presentedSheets(), before)
        << "taken with no question to show: " << state.presentedSheets().join(u", "_s).toStdString();

    askToReplacePhrases(main, screen);
    screen.settle();
    EXPECT_TRUE(state.presents(u"announcerReplace"_s));
    EXPECT_TRUE(screen.isShown(u"announcerReplaceQuestion"_s));
}

// The announcer settings over the setup sheet make their own question: it has a name too.
TEST_F(SheetRegistry, EverySheetAndDialogOfTheAudioSettingsHasAPresentedName)
{
    SessionWindow &main = openSession(u"demoTile"_s);
    ASSERT_NE(openAnnouncerSettings(main, screen), nullptr);
    ASSERT_NE(screen.find(u"announcerReplaceQuestion"_s), nullptr);
    expectEveryPopupNamed(screen, main.state());
}

namespace {

// The names of the surfaces of views the window shows on their own (the names and teams sheet),
// each with the object name of its surface.
struct NamedInAView
{
    const char *name;
    const char *surface;
};

const NamedInAView kRegisteredInRegistration[] = {
    {"registrationScreenName", "screenNameEditor"},
    {"registrationTeam", "teamEditor"},
};

// Every popup `screen` has made is a menu, a tool tip or a popover, or is presented by one of
// `table`'s names on `state`.
template<std::size_t N>
void expectEveryPopupNamedIn(ScreenHarness &screen, const RootViewState &state, const NamedInAView (&table)[N])
{
    const QList<QObject *> popups = popupsOf(screen.window());
    ASSERT_FALSE(popups.isEmpty());
    for (QObject *popup : popups) {
        SCOPED_TRACE(popup->objectName().toStdString() + " (" + popup->metaObject()->className() + ")");
        if (std::any_of(std::begin(kNotSheetTypes), std::end(kNotSheetTypes), [&](const char *type) { return popup->inherits(type); })
            || kPopovers.contains(popup->objectName()))
            continue;
        const QString name = popup->property("name").toString();
        ASSERT_FALSE(name.isEmpty()) << "a sheet or dialog with no name to present it by";
        EXPECT_TRUE(std::any_of(std::begin(table), std::end(table), [&](const NamedInAView &r) { return name == QLatin1String(r.name); }))
            << "its name " << name.toStdString() << " is not one the view presents";
        EXPECT_EQ(popup->property("viewState").value<QObject *>(), &state) << "presented by another view state";
    }
}

// The names and teams sheet with one erg, "Ann", shown on its own in `screen`.
QQuickItem *showRegistration(ScreenHarness &screen)
{
    SessionStore &store = screen.viewWindow().store();
    store.newLocalEvent();
    if (store.demoMode())
        store.roster()->setMode(RosterMode::live);
    store.roster()->registerErg(QUuid::createUuid(), u"PM5 430000301"_s, u"Ann"_s);
    return screen.show(u"qrc:/Catchboard/Setup/RegistrationView.qml"_s, QSize(1100, 650),
                       {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())},
                        {u"displaySettings"_s, QVariant::fromValue(screen.viewWindow().context().displaySettings())}});
}

} // namespace

// The names and teams sheet's two inner editors are presented by name exactly while open: each way
// of putting one away is its "Cancel" and keeps nothing typed, and the editors go with the sheet.
TEST(ViewSheetNames, TheRegistrationEditorsAreNamesWhileOpen)
{
    ScreenHarness screen;
    QQuickItem *view = showRegistration(screen);
    ASSERT_NE(view, nullptr);
    SessionStore &store = screen.viewWindow().store();
    RootViewState &state = screen.viewWindow().state();
    auto *model = view->findChild<RegistrationModel *>();
    ASSERT_NE(model, nullptr);

    struct Editor
    {
        const char *name;
        const char *surface;
        const char *opener;
        const char *field;
        const char *cancel;
    } const editors[] = {
        {"registrationScreenName", "screenNameEditor", "screenName:Ann", "screenNameField", "screenNameCancel"},
        {"registrationTeam", "teamEditor", "newTeam", "teamNameField", "teamCancel"},
    };
    struct Way
    {
        const char *name;
        std::function<void(const Editor &)> putAway;
    } const ways[] = {
        {"Escape", [&](const Editor &) { screen.press(Qt::Key_Escape); }},
        {"Cancel", [&](const Editor &e) { screen.click(QString::fromLatin1(e.cancel)); }},
        {"the name dismissed", [&](const Editor &e) { state.dismiss(QString::fromLatin1(e.name)); }},
    };
    for (const Editor &e : editors) {
        const QString name = QString::fromLatin1(e.name);
        const QString surface = QString::fromLatin1(e.surface);
        state.present(name);
        EXPECT_FALSE(state.presents(name)) << e.name << " presented with no editor open";
        for (const Way &way : ways) {
            SCOPED_TRACE(std::string(e.name) + ", " + way.name);
            screen.click(QString::fromLatin1(e.opener));
            EXPECT_TRUE(state.presents(name));
            ASSERT_TRUE(screen.isShown(surface));
            screen.click(QString::fromLatin1(e.field));
            screen.type(u"Zed"_s);
            way.putAway(e);
            screen.settle();
            EXPECT_FALSE(state.presents(name));
            EXPECT_FALSE(screen.isShown(surface));
            EXPECT_FALSE(model->editingName());
            EXPECT_FALSE(model->showingTeam());
        }
    }
    EXPECT_TRUE(store.saved().teams.isEmpty()) << "a team was kept";
    EXPECT_TRUE(screen.isShown(u"ergCard:Ann"_s)) << "a screen name was kept";

    // Open editors go with the sheet.
    screen.click(u"newTeam"_s);
    ASSERT_TRUE(state.presents(u"registrationTeam"_s));
    delete view;
    EXPECT_FALSE(state.presents(u"registrationTeam"_s));
}

// The names and teams sheet's surfaces each have a name it presents them by.
TEST(ViewSheetNames, EverySheetAndDialogOfTheRegistrationSheetHasAPresentedName)
{
    ScreenHarness screen;
    ASSERT_NE(showRegistration(screen), nullptr);
    screen.click(u"newTeam"_s);
    screen.press(Qt::Key_Escape);
    screen.click(u"screenName:Ann"_s);
    screen.press(Qt::Key_Escape);
    expectEveryPopupNamedIn(screen, screen.viewWindow().state(), kRegisteredInRegistration);
    for (const NamedInAView &r : kRegisteredInRegistration)
        EXPECT_NE(screen.find(QString::fromLatin1(r.surface)), nullptr) << r.name;
}

// Each account menu presents its two sheets by names of its own: the header's and the chooser's
// sheets never open together, Escape and "Done" take the name back, and the chooser's go with it.
TEST_F(SheetRegistry, EachAccountMenusSheetsAreNamesOfThatMenu)
{
    SessionWindow &main = openSession(u"demoTile"_s);
    RootViewState &state = main.state();
    // The header's menu, or the chooser's with the chooser up.
    struct Menu
    {
        const char *name;
        QString menu;
        QString pages;
        QString results;
        bool overTheChooser;
    } const menus[] = {
        {"the header's", u"accountMenuSlot"_s, u"accountPages"_s, u"accountResults"_s, false},
        {"the chooser's", u"chooserAccountMenu"_s, u"chooserAccountPages"_s, u"chooserAccountResults"_s, true},
    };
    // The menu's sheet by its object name, told from the other menu's by the name it is presented by.
    const auto sheetOf = [&](const Menu &m, const QString &sheet) -> QObject * {
        const QString name = sheet == u"portalSheet"_s ? m.pages : m.results;
        for (QObject *popup : popupsOf(screen.window())) {
            if (popup->objectName() == sheet && popup->property("name").toString() == name)
                return popup;
        }
        return nullptr;
    };
    const auto shown = [&](const Menu &m, const QString &sheet) {
        QObject *popup = sheetOf(m, sheet);
        return popup && popup->property("visible").toBool();
    };
    // A real click on an item the window has more than one of by that name.
    const auto clickOn = [&](QQuickItem *item) {
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isVisible() && item->isEnabled());
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        screen.settle();
    };
    // An item inside a popup, which its view made through a repeater and so hangs from no object.
    std::function<QQuickItem *(QQuickItem *, const QString &)> itemIn = [&](QQuickItem *item, const QString &name) -> QQuickItem * {
        if (!item || item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = itemIn(child, name))
                return found;
        }
        return nullptr;
    };
    const auto popupItem = [&](QObject *popup, const QString &name) {
        return popup ? itemIn(popup->property("contentItem").value<QQuickItem *>(), name) : nullptr;
    };
    const auto openFromTile = [&](const Menu &m, const QString &tile) {
        QObject *menu = screen.find(m.menu);
        ASSERT_NE(menu, nullptr);
        clickOn(menu->findChild<QQuickItem *>(u"accountButton"_s));
        QObject *popover = menu->findChild<QObject *>(u"accountPopover"_s);
        ASSERT_NE(popover, nullptr);
        clickOn(popupItem(popover, tile));
    };
    for (const Menu &m : menus) {
        SCOPED_TRACE(m.name);
        state.setEventWelcome(m.overTheChooser);
        screen.settle();

        // A tile presents its sheet's name, and that menu's sheet only.
        openFromTile(m, u"resultsTile"_s);
        EXPECT_TRUE(state.presents(m.results));
        EXPECT_TRUE(shown(m, u"accountResultsSheet"_s));
        for (const Menu &other : menus) {
            if (&other != &m) {
                EXPECT_FALSE(state.presents(other.results));
                EXPECT_FALSE(shown(other, u"accountResultsSheet"_s));
            }
        }
        screen.screenshot(QString::fromLatin1(m.overTheChooser ? "chooser-results" : "header-results"));
        {
            SCOPED_TRACE("the Results sheet up");
            expectEveryPopupNamed(screen, state);
        }
        screen.press(Qt::Key_Escape);
        screen.settle();
        EXPECT_FALSE(state.presents(m.results)) << "Escape kept the name";
        EXPECT_FALSE(shown(m, u"accountResultsSheet"_s));

        openFromTile(m, u"accountTile"_s);
        EXPECT_TRUE(state.presents(m.pages));
        EXPECT_TRUE(shown(m, u"portalSheet"_s));
        {
            SCOPED_TRACE("the pages sheet up");
            expectEveryPopupNamed(screen, state);
        }
        screen.screenshot(QString::fromLatin1(m.overTheChooser ? "chooser-pages" : "header-pages"));
        QObject *pages = sheetOf(m, u"portalSheet"_s);
        ASSERT_NE(pages, nullptr);
        clickOn(popupItem(pages, u"portalDoneButton"_s));
        EXPECT_FALSE(state.presents(m.pages)) << "Done kept the name";
        EXPECT_FALSE(shown(m, u"portalSheet"_s));

        // Taking the name back closes the sheet, as its own way out does.
        for (const QString &name : {m.pages, m.results}) {
            SCOPED_TRACE(name.toStdString());
            state.present(name);
            screen.settle();
            EXPECT_TRUE(shown(m, name == m.pages ? u"portalSheet"_s : u"accountResultsSheet"_s));
            state.dismiss(name);
            screen.settle();
            EXPECT_FALSE(shown(m, name == m.pages ? u"portalSheet"_s : u"accountResultsSheet"_s));
        }
    }

    // The chooser's sheets show only over the chooser, and go with it.
    state.setEventWelcome(false);
    screen.settle();
    for (const QString &name : {u"chooserAccountPages"_s, u"chooserAccountResults"_s}) {
        SCOPED_TRACE(name.toStdString());
        state.present(name);
        EXPECT_FALSE(state.presents(name)) << "shown with no chooser under it";
        state.setEventWelcome(true);
        screen.settle();
        state.present(name);
        screen.settle();
        ASSERT_TRUE(state.presents(name));
        state.setEventWelcome(false);
        screen.settle();
        EXPECT_FALSE(state.presents(name)) << "outlived the chooser";
    }
}

/*
 * These tests click and type their way through the race setup screens: the wizard, the ready
 * check, and the editors for names, pace boats and team lineups. ScreenHarness owns the window,
 * the clock and a room of simulated monitors; items are addressed by name, and results are read
 * both from the screen and from the session store. The wizard edits inside the store's sandbox,
 * which starting the warm-up keeps and cancelling throws away. Answers from monitors and screen
 * updates both take time, so steps that depend on them settle the room and the screen or run the
 * clock first.
 */
#include "pm5/bluetoothstore.h"
#include "shell/rootviewstate.h"
#include "app/sessionwindows.h"
#include "session/sessionmonitors.h"
#include "session/sessionreadiness.h"
#include "session/sessionroster.h"
#include "session/sessionstore.h"
#include "session/setupsandbox.h"
#include "session/uuidtext.h"
#include "support/drive.h"
#include "support/screenharness.h"

#include <QFile>
#include <QLocale>
#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kWizard = u"qrc:/Catchboard/Setup/RaceSetupWizard.qml"_s;
const QString kReadyCheck = u"qrc:/Catchboard/Setup/RaceReadyCheckSheet.qml"_s;
const QString kNameEditor = u"qrc:/Catchboard/Setup/EntityNameEditor.qml"_s;
const QString kPaceEditor = u"qrc:/Catchboard/Setup/PaceErgEditor.qml"_s;
// A bold tag and an image that points to a local file. Shown as plain text it appears just as
// written; shown as rich text the tags would be interpreted and the image looked up.
const QString kMarkup = u"<b>x</b><img src=\"file:///etc/hostname\">"_s;

class SetupScreens : public ::testing::Test
{
protected:
    ScreenHarness screen;

    // Asked from the window each time, as the harness owns the store and the fixture keeps no
    // pointer of its own.
    SessionStore &store() { return screen.viewWindow().store(); }

    // The one property each of these views needs to reach the store. Views that edit an existing
    // item get their view state in addition.
    [[nodiscard]] QVariantMap withContext() { return {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())}}; }

    // The saved state as it is on disk, for comparing before and after. A file that cannot be
    // opened gives an empty array.
    [[nodiscard]] QByteArray stateBytes()
    {
        QFile file(store().storageFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Types into the field after a click, replacing what it held, and ends the edit with Return.
    void enter(const QString &field, const QString &text)
    {
        screen.click(field);
        // Selecting all and deleting also makes an empty text meaningful: the field is then really
        // emptied before Return.
        screen.press(Qt::Key_A, Qt::ControlModifier);
        screen.press(Qt::Key_Backspace);
        screen.type(text);
        screen.press(Qt::Key_Return);
    }

    // One field serves for all entries: Return adds the typed name, and enter clears whatever is
    // left before the next one.
    void addEntries(const QStringList &names)
    {
        for (const QString &name : names)
            enter(u"entryNameField"_s, name);
    }

    // Runs the session clock and the room until `done` holds.
    bool runUntil(const std::function<bool()> &done, double limit = 60)
    {
        // The condition is tested before each step of 0.05 seconds, so one that already holds
        // costs no time. The default limit of 60 gives about 1200 steps.
        for (double t = 0; t < limit; t += 0.05) {
            if (done())
                return true;
            screen.advance(0.05);
            // Advancing the clock makes things due; settling the room then lets the monitors'
            // messages arrive before the next test of the condition.
            screen.room.settle();
        }
        // The last step of the loop may have been the one that did it, so the condition gets a
        // final look.
        return done();
    }
};

} // namespace

TEST_F(SetupScreens, ARaceOfCrewsAndSinglesIsSetUpCheckedAndStartedByClicks)
{
    // The room: eight monitors, one refusing every workout and one that never answers.
    QList<SimulatedPM5 *> monitors;
    // The digit is appended to the pattern, which gives the names PM5 430000101 to PM5 430000108.
    for (int i = 1; i <= 8; ++i) {
        SimulatedPM5 &monitor = screen.room.addMonitor(u"PM5 43000010%1"_s.arg(i));
        monitor.workoutState = 0;
        monitors.append(&monitor);
    }
    // Index 2 is the monitor named 430000103 and index 7 is 430000108. The first ends up in a
    // crew, the second with Hal, and both come back at the ready check.
    monitors.at(2)->answer = SimulatedPM5::Answer::Reject;
    monitors.at(7)->answer = SimulatedPM5::Answer::Silent;
    store().newLocalEvent();
    store().roster()->setMode(RosterMode::live);

    QQuickItem *wizard = screen.show(kWizard, QSize(1000, 2200), withContext());
    ASSERT_NE(wizard, nullptr);
    // The signal is declared in QML and unknown to the C++ compiler, so it is connected by its
    // text form.
    QSignalSpy dismissed(wizard, SIGNAL(dismissed()));
    // Showing the wizard is enough to open the sandbox. Everything up to the start of the warm-up
    // happens inside it.
    ASSERT_TRUE(store().sandbox()->editing());

    // 1. Race: its name, committed once.
    enter(u"sessionNameField"_s, u"Spring Head"_s);
    EXPECT_EQ(store().workout().name, u"Spring Head"_s);
    screen.screenshot(u"1-race"_s);

    // 2. Entries: two crews of three by combining, then two singles.
    screen.click(u"wizardNextButton"_s);
    EXPECT_TRUE(screen.isShown(u"noEntriesNotice"_s));
    addEntries({u"Ann Lee"_s, u"Bo Kim"_s, u"Cy Day"_s});
    // Entries start out as singles. Selecting three and combining turns them into one crew, and
    // the selection is then free for the next three.
    for (const QString &name : {u"Ann Lee"_s, u"Bo Kim"_s, u"Cy Day"_s})
        screen.click(u"entrySelect:"_s + name);
    screen.click(u"combineButton"_s);
    addEntries({u"Di Fox"_s, u"Ed Gray"_s, u"Flo Hart"_s});
    for (const QString &name : {u"Di Fox"_s, u"Ed Gray"_s, u"Flo Hart"_s})
        screen.click(u"entrySelect:"_s + name);
    screen.click(u"combineButton"_s);
    addEntries({u"Gus"_s, u"Hal"_s});
    ASSERT_EQ(store().roster()->raceTeams().size(), 2);
    // The combined crew was given no name, so it shows one taken from its first member, Ann Lee.
    EXPECT_EQ(store().roster()->raceTeams().at(0).displayName(), u"A. Lee"_s);
    screen.screenshot(u"2-entries"_s);

    // 3. Assignments: a search, three monitors a crew, one a single.
    screen.click(u"wizardNextButton"_s);
    // The search has to be running before the monitors advertise, as in a real room where they are
    // heard only while someone listens.
    screen.click(u"findErgsButton"_s);
    screen.room.advertiseAll();
    screen.room.settle();
    screen.settle();
    EXPECT_FALSE(screen.isShown(u"noErgsNotice"_s));
    // Crew ids are drawn when the entries are combined, so the test has to read them from the
    // store to build the names of the switches.
    const QString first = uuidText(store().roster()->raceTeams().at(0).id);
    const QString second = uuidText(store().roster()->raceTeams().at(1).id);
    // Monitors 101 to 103 go to the first crew and 104 to 106 to the second, each through a switch
    // named by crew id and monitor name. The singles use a menu instead and take 107 and 108.
    for (int i = 0; i < 3; ++i)
        screen.click(u"assignSwitch:"_s + first + u':' + u"PM5 43000010%1"_s.arg(i + 1));
    for (int i = 3; i < 6; ++i)
        screen.click(u"assignSwitch:"_s + second + u':' + u"PM5 43000010%1"_s.arg(i + 1));
    screen.click(u"assignMenu:Gus"_s);
    screen.click(u"assignItem:Gus:PM5 430000107"_s);
    screen.click(u"assignMenu:Hal"_s);
    screen.click(u"assignItem:Hal:PM5 430000108"_s);
    screen.room.settle();
    screen.settle();
    // Assigning an erg is enough to select it for the race and to connect its monitor; the test
    // asks for neither.
    EXPECT_EQ(store().selected().size(), 8);
    for (SimulatedPM5 *monitor : monitors)
        EXPECT_TRUE(store().bluetooth().isConnected(monitor->id)) << monitor->id.toString().toStdString();
    screen.screenshot(u"3-assignments"_s);

    // 4. Review, then the warm-up.
    screen.click(u"wizardNextButton"_s);
    EXPECT_TRUE(screen.isShown(u"reviewReady"_s));
    EXPECT_EQ(screen.text(u"reviewDetail0"_s), u"3 people · 3 ergs"_s);
    EXPECT_EQ(screen.text(u"reviewBroadcast"_s), u"Local session"_s);
    screen.screenshot(u"4-review"_s);
    // This ends the wizard for good: the sheet is dismissed once, the sandbox closes with its
    // changes kept, and the session moves on to the warm-up.
    screen.click(u"startWarmUpButton"_s);
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_FALSE(store().sandbox()->editing());
    EXPECT_EQ(store().preparationStage(), EventStage::warmUp);

    // The ready check: every monitor streams; one refuses the workout, one stays silent.
    for (SimulatedPM5 *monitor : monitors)
        monitor->startStreaming(0.5);
    QQuickItem *sheet = screen.show(kReadyCheck, QSize(760, 1500), withContext());
    ASSERT_NE(sheet, nullptr);
    QSignalSpy closed(sheet, SIGNAL(dismissed()));
    EXPECT_EQ(screen.text(u"readyCount"_s), u"0 of 8 ergs ready"_s);
    screen.click(u"loadWorkoutButton"_s);
    EXPECT_EQ(screen.text(u"loadWorkoutButton"_s), u"Loading workouts…"_s);
    // Waits until all eight monitors are being programmed, so that the picture shows the check
    // half way. The outcome is not asserted, as the test does not depend on it.
    runUntil([&] { return store().monitors()->programming().size() >= 8; }, 10);
    screen.screenshot(u"5-ready-check-mid"_s);
    // The silent monitor sends no answer that could end its check, so the store has to give up on
    // it. This wait is therefore much longer than the others.
    ASSERT_TRUE(runUntil([&] { return store().phase() == Phase::ready; }, 120));
    screen.settle();
    // Eight monitors less the refusing and the silent one leave six, and two missing ergs are
    // enough to keep the start disabled.
    EXPECT_EQ(screen.text(u"readyCount"_s), u"6 of 8 ergs ready"_s);
    EXPECT_FALSE(screen.item(u"startRaceButton"_s)->isEnabled());

    // The two stuck monitors are overridden; their metres count from the start.
    screen.click(u"ergOverride:PM5 430000103"_s);
    screen.click(u"ergOverride:Hal"_s);
    EXPECT_TRUE(screen.isShown(u"overrideNotice"_s));
    EXPECT_EQ(screen.text(u"readyCount"_s), u"8 of 8 ergs ready"_s);
    screen.screenshot(u"6-ready-check-done"_s);
    screen.click(u"startRaceButton"_s);
    EXPECT_TRUE(store().isActive());
    EXPECT_EQ(closed.count(), 1);
    for (SimulatedPM5 *monitor : monitors)
        monitor->stopStreaming();
}

// Between the card's half-second refreshes a monitor's metres can turn stale: the store then
// refuses the override, and the switch clicked on shows the value the store kept at once.
TEST_F(SetupScreens, AnOverrideTheStoreRefusesLeavesTheSwitchOff)
{
    SimulatedPM5 &monitor = screen.room.addMonitor(u"PM5 430000071"_s);
    monitor.workoutState = 0;
    // The workout is refused while the metres keep coming, which is the state in which an override
    // is offered.
    monitor.answer = SimulatedPM5::Answer::Reject;
    store().newLocalEvent();
    store().roster()->setMode(RosterMode::live);
    store().roster()->registerErg(monitor.id, u"PM5 430000071"_s);
    screen.room.settle();
    ASSERT_TRUE(store().bluetooth().isConnected(monitor.id));
    monitor.startStreaming(0.5);
    ASSERT_NE(screen.show(kReadyCheck, QSize(760, 900), withContext()), nullptr);
    screen.click(u"loadWorkoutButton"_s);
    ASSERT_TRUE(runUntil([&] { return store().phase() == Phase::ready; }, 60));
    screen.settle();
    const QString name = u"ergOverride:PM5 430000071"_s;
    ASSERT_TRUE(screen.isShown(name));
    // The switch can be used once live metres are in, so the check being over is not enough by
    // itself.
    ASSERT_TRUE(runUntil([&] { return screen.item(name)->isEnabled(); }, 5)) << "the metres come in";

    // The metres stop and turn stale, with no refresh of the cards since.
    monitor.stopStreaming();
    const double last = store().bluetooth().metreReadings().value(monitor.id).receivedAt;
    // The clock is set instead of advanced, so the time jumps without the cards being refreshed on
    // the way. A last reading at 20.0 puts the clock at 23.1, just past the 3 seconds a reading
    // lasts.
    screen.clock.set(last + 3.1);
    ASSERT_TRUE(screen.item(name)->isEnabled()) << "the cards have not looked again yet";
    screen.click(name);
    EXPECT_TRUE(store().monitors()->readinessOverrides().isEmpty()) << "the store refused";
    // The click has to leave no trace on the switch: what it shows comes from the store, not from
    // having been clicked.
    EXPECT_FALSE(screen.item(name)->property("checked").toBool());
    EXPECT_FALSE(screen.isShown(u"overrideNotice"_s));
    screen.screenshot(u"refused"_s);

    // An override the store takes turns the switch on, and a second click off again.
    monitor.startStreaming(0.5);
    // Waits for a reading newer than the moment the clock was set to, so that it stems from the
    // restarted stream, and for the cards to have noticed it.
    ASSERT_TRUE(runUntil(
        [&] {
            return store().bluetooth().metreReadings().value(monitor.id).receivedAt > last + 3.1
                && screen.item(name)->isEnabled();
        },
        5));
    screen.click(name);
    EXPECT_EQ(store().monitors()->readinessOverrides().size(), 1);
    EXPECT_TRUE(screen.item(name)->property("checked").toBool());
    screen.click(name);
    EXPECT_TRUE(store().monitors()->readinessOverrides().isEmpty());
    EXPECT_FALSE(screen.item(name)->property("checked").toBool());
    monitor.stopStreaming();
}

TEST_F(SetupScreens, TheDemoRoadReachesTheStartByClicks)
{
    store().newLocalEvent();
    store().roster()->setMode(RosterMode::demo);
    QQuickItem *wizard = screen.show(kWizard, QSize(1000, 2200), withContext());
    ASSERT_NE(wizard, nullptr);
    enter(u"sessionNameField"_s, u"Demo Regatta"_s);
    // Step buttons count from 0: race, entries, assignments, review. The test jumps ahead instead
    // of going through Next, which the demo roster allows because its entries and ergs are already
    // in place.
    screen.click(u"stepButton2"_s);
    // A demo has no monitors to look for, so the search button is left out.
    EXPECT_FALSE(screen.isShown(u"findErgsButton"_s));
    screen.screenshot(u"assignments"_s);
    screen.click(u"stepButton3"_s);
    EXPECT_TRUE(screen.isShown(u"reviewReady"_s));
    screen.screenshot(u"review"_s);
    screen.click(u"startWarmUpButton"_s);
    ASSERT_EQ(store().preparationStage(), EventStage::warmUp);

    screen.show(kReadyCheck, QSize(760, 1500), withContext());
    screen.click(u"loadWorkoutButton"_s);
    // The phase says that the check is over and raceReady that its outcome allows a start; the
    // click below needs both.
    ASSERT_TRUE(runUntil([&] { return store().phase() == Phase::ready && store().readiness()->raceReady(); }, 30));
    screen.settle();
    screen.screenshot(u"ready"_s);
    screen.click(u"startRaceButton"_s);
    EXPECT_TRUE(store().isActive());
}

TEST_F(SetupScreens, CancelAtEveryStepLeavesTheSavedStateAsItWas)
{
    store().newLocalEvent();
    store().roster()->setMode(RosterMode::demo);
    // Writes the state to disk, so that the first comparison starts from a file that matches the
    // store.
    store().save();
    struct Case
    {
        const char *name;
        int step;
        // A change made on the step named above it, run after the wizard has moved there. The
        // review has nothing to edit, so its case goes back to the race step, switches the mode
        // and returns.
        std::function<void()> edit;
    } const cases[] = {
        {"race", 0, [&] { enter(u"sessionNameField"_s, u"Changed"_s); }},
        {"entries", 1, [&] { addEntries({u"Extra"_s}); }},
        {"assignments", 2, [&] {
             // Looks for an erg that already belongs to the first crew and clicks its switch,
             // which changes an existing assignment. One is enough, so the loop stops there.
             const Crew team = store().roster()->raceTeams().at(0);
             for (const Erg &erg : store().roster()->available()) {
                 if (erg.teamId == team.id) {
                     screen.click(u"assignSwitch:"_s + uuidText(team.id) + u':' + erg.name);
                     break;
                 }
             }
         }},
        {"review", 3, [&] { screen.click(u"stepButton0"_s); screen.click(u"raceMode1"_s); screen.click(u"stepButton3"_s); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken afresh for each case, right before the wizard opens.
        const QByteArray before = stateBytes();
        // A copy, so it keeps the old values whatever the wizard does to the store. File and
        // memory are compared separately, since a change could reach one without the other.
        const Workout workout = store().workout();
        QQuickItem *wizard = screen.show(kWizard, QSize(1000, 2200), withContext());
        ASSERT_NE(wizard, nullptr);
        screen.click(u"stepButton%1"_s.arg(c.step));
        c.edit();
        screen.click(u"wizardCancelButton"_s);
        EXPECT_EQ(stateBytes(), before);
        EXPECT_EQ(store().workout(), workout);
        EXPECT_FALSE(store().sandbox()->editing());
    }
}

TEST_F(SetupScreens, TheNameEditorSavesWhatWasTypedAsPlainText)
{
    struct Case
    {
        const char *name;
        QString typed;
        // What has to be stored: nothing at all for an empty text, and the very text typed for the
        // others, including all 200 characters of the long one.
        std::optional<QString> nickname;
    } const cases[] = {
        {"valid", u"Ann"_s, u"Ann"_s},
        {"empty", QString(), std::nullopt},
        {"too long", QString(200, u'n'), QString(200, u'n')},
        {"hostile", kMarkup, kMarkup},
    };
    store().newLocalEvent();
    store().roster()->setMode(RosterMode::demo);
    RootViewState &state = screen.viewWindow().state();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The erg is read again for each case because the case before has changed its nickname.
        const Erg erg = store().roster()->available().at(0);
        // The view state tells the editor what to edit, and it is emptied when the editor is done.
        // This is how the test sees that Return closed it.
        state.setEditingErg(erg);
        screen.show(kNameEditor, QSize(420, 320),
                    {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())}, {u"viewState"_s, QVariant::fromValue(&state)}});
        EXPECT_EQ(screen.text(u"nameEditorTitle"_s), u"Screen name"_s);
        enter(u"nameField"_s, c.typed);
        EXPECT_EQ(store().roster()->available().at(0).nickname, c.nickname);
        EXPECT_FALSE(state.editingErg()) << "Return saved and closed";
        screen.screenshot(QString::fromLatin1(c.name));
    }
    // The editor of the last case, the one with markup, is still loaded here. Its text format is
    // checked directly, as the stored nickname says nothing about how a name is drawn.
    QQuickItem *title = screen.item(u"nameEditorErgName"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("textFormat").toInt(), int(Qt::PlainText));

    // A crew: a blank name cannot be saved with the button.
    state.setEditingCrew(store().saved().teams.at(0));
    screen.show(kNameEditor, QSize(420, 320),
                {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())}, {u"viewState"_s, QVariant::fromValue(&state)}});
    EXPECT_EQ(screen.text(u"nameEditorTitle"_s), u"Edit team"_s);
    screen.click(u"nameField"_s);
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.press(Qt::Key_Backspace);
    EXPECT_FALSE(screen.item(u"nameSaveButton"_s)->isEnabled());
    screen.type(u"Blue Boat"_s);
    screen.click(u"nameSaveButton"_s);
    EXPECT_EQ(store().saved().teams.at(0).displayName(), u"Blue Boat"_s);
}

TEST_F(SetupScreens, ThePaceBoatEditorAddsBoatsWithTheirTenthsAndEditsThemInWholeSeconds)
{
    struct Case
    {
        const char *name;
        QString boatName;
        QString target;
        // Stands for two things that have to agree: the save button is enabled, and the number of
        // boats has gone up by one.
        bool saved;
        // Empty for the valid case, where no refusal is shown. In "2:60" the seconds run past 59,
        // so it is refused and not read as three minutes.
        QString refusal;
    } const cases[] = {
        {"valid", u"Steady"_s, u"1:45.7"_s, true, {}},
        {"empty name", QString(), u"2:00"_s, false, u"Enter a name for the boat."_s},
        {"too long a pace", u"Slow"_s, u"2:60"_s, false,
         u"Enter a pace per 500 m as minutes and seconds (2:05 or 1:58.5) or as seconds (125), from 1 second to 24 hours."_s},
        {"hostile", kMarkup, kMarkup, false,
         u"Enter a pace per 500 m as minutes and seconds (2:05 or 1:58.5) or as seconds (125), from 1 second to 24 hours."_s},
    };
    store().newLocalEvent();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Counted anew for each case, because the boat added by the first one stays: it starts at
        // 0 and is 1 from the second case on.
        const qsizetype boats = store().saved().paceErgs.size();
        QQuickItem *editor = screen.show(kPaceEditor, QSize(420, 560), withContext());
        ASSERT_NE(editor, nullptr);
        enter(u"boatNameField"_s, c.boatName);
        EXPECT_EQ(screen.text(u"targetUnit"_s), u"/500 m"_s);
        enter(u"targetField"_s, c.target); // Return adds the boat when the form is valid
        EXPECT_EQ(screen.item(u"paceSaveButton"_s)->isEnabled(), c.saved);
        // A form that cannot be saved says why, in the sheet.
        EXPECT_EQ(screen.isShown(u"paceRefusal"_s), !c.saved);
        EXPECT_EQ(screen.text(u"paceRefusal"_s), c.refusal);
        EXPECT_EQ(store().saved().paceErgs.size(), boats + (c.saved ? 1 : 0));
        screen.screenshot(QString::fromLatin1(c.name));
    }
    ASSERT_EQ(store().saved().paceErgs.size(), 1);
    // 1:45.7 is 60 + 45.7 seconds, so the tenth typed on adding a boat is kept.
    EXPECT_DOUBLE_EQ(store().saved().paceErgs.at(0).pace, 105.7);

    RootViewState &state = screen.viewWindow().state();
    state.setEditingPace(store().saved().paceErgs.at(0));
    // With a view state the sheet edits the boat held there; the cases above passed the context
    // alone and so added boats.
    const QVariantMap editing{{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())}, {u"viewState"_s, QVariant::fromValue(&state)}};
    screen.show(kPaceEditor, QSize(420, 560), editing);
    EXPECT_EQ(screen.text(u"targetField"_s), u"1:45"_s) << "whole seconds, as every pace is shown";
    EXPECT_EQ(screen.text(u"paceSaveButton"_s), u"Save"_s);
    // Nothing is typed before this click. The field shows 1:45, so saving it untouched turns the
    // stored 105.7 into 105.
    screen.click(u"paceSaveButton"_s);
    EXPECT_DOUBLE_EQ(store().saved().paceErgs.at(0).pace, 105) << "saved as the field shows it";
    EXPECT_FALSE(state.editingPace());

    // The save before has cleared the view state, so the boat is put there again, now with its new
    // pace.
    state.setEditingPace(store().saved().paceErgs.at(0));
    screen.show(kPaceEditor, QSize(420, 560), editing);
    // The preset fills the target with 2:15, which is 2 × 60 + 15 = 135 seconds.
    screen.click(u"preset:2:15"_s);
    screen.click(u"paceSaveButton"_s);
    EXPECT_DOUBLE_EQ(store().saved().paceErgs.at(0).pace, 135);
    EXPECT_FALSE(state.editingPace());
}

// A segmented choice keeps its choice when the chosen segment is clicked again: the race mode,
// the pace boat's pace source and the team name's source alike.
TEST_F(SetupScreens, AChosenSegmentStaysChosenWhenClickedAgain)
{
    store().newLocalEvent();
    store().roster()->addRaceTeam(u"Harbour"_s);
    // The lineup editor takes the team as a text property, so the id is passed without braces.
    const QString teamId = store().roster()->raceTeams().at(0).id.toString(QUuid::WithoutBraces);
    struct Case
    {
        const char *name;
        QString view;
        QVariantMap properties;
        // Buttons that exclude each other; after any click exactly the clicked one of the list has
        // to be checked.
        QStringList segments;
    } const cases[] = {
        {"race mode", kWizard, withContext(), {u"raceMode0"_s, u"raceMode1"_s, u"raceMode2"_s}},
        {"pace source", kPaceEditor, withContext(), {u"targetPaceSegment"_s, u"recordedSegment"_s}},
        {"team name", u"qrc:/Catchboard/Setup/TeamLineupEditor.qml"_s,
         {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())}, {u"teamId"_s, teamId}},
         {u"customNameSegment"_s, u"lineupNameSegment"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(screen.show(c.view, QSize(960, 720), c.properties), nullptr);
        for (const QString &segment : c.segments) {
            SCOPED_TRACE(segment.toStdString());
            // The first click chooses the segment. The second hits one that is already chosen, and
            // must not switch it off as it would an ordinary toggle.
            for (int click = 0; click < 2; ++click) {
                screen.click(segment);
                for (const QString &other : c.segments)
                    EXPECT_EQ(screen.item(other)->property("checked").toBool(), other == segment) << other.toStdString();
            }
        }
    }
}

namespace {

// Reads a colour by role name from the palette of a Qt Quick control, which is an object of its
// own. An item without a palette gives an invalid colour.
QColor paletteColor(QQuickItem *item, const char *role)
{
    auto *palette = item->property("palette").value<QObject *>();
    return palette ? palette->property(role).value<QColor>() : QColor();
}

} // namespace

TEST_F(SetupScreens, TheWizardsStepsReadTheirStateAndOpenAtTheirTop)
{
    SessionWindow &main = screen.mainWindow();
    screen.openLocalSession();
    // The wizard is opened through the window's state, so it appears in the main window as in use,
    // with its real size and background, and not on its own as in the other tests.
    main.state().setRaceSetup(true);
    screen.settle();
    // The background on which the Back label is drawn, and against which its contrast is measured.
    const QColor plate = main.window()->color();

    // The first step's Back is drawn disabled; from the second step on it reads as a button.
    ASSERT_FALSE(screen.item(u"wizardBackButton"_s)->isEnabled());
    // Low contrast is what is wanted here, as it makes the label look disabled. Once the button
    // can be used, the same label has to stand out clearly.
    EXPECT_LT(contrastRatio(screen.find(u"wizardBackLabel"_s)->property("color").value<QColor>(), plate), 4.5);
    screen.click(u"stepButton1"_s);
    ASSERT_TRUE(screen.item(u"wizardBackButton"_s)->isEnabled());
    EXPECT_GT(contrastRatio(screen.find(u"wizardBackLabel"_s)->property("color").value<QColor>(), plate), 7.0);

    // Every step's button reads on its tint, the step shown and the others.
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        QQuickItem *button = screen.item(u"stepButton"_s + QString::number(step));
        ASSERT_NE(button, nullptr);
        // Text and tint both come from the button's own palette, so the check covers the
        // highlighted step and the plain ones alike.
        EXPECT_GE(contrastRatio(paletteColor(button, "buttonText"), paletteColor(button, "button")), 4.5);
    }

    // The option groups show whether they are open.
    screen.click(u"stepButton0"_s);
    // Two levels down: the scroller's contentItem is what scrolls and carries contentY and
    // contentHeight, and the contentItem of that one holds the step and serves as the frame for
    // positions in it.
    auto *scroller = screen.item(u"wizardScroller"_s)->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(scroller, nullptr);
    auto *content = scroller->property("contentItem").value<QQuickItem *>();
    for (const QString &group : {u"roundsGroup"_s, u"donationsGroup"_s, u"audioGroup"_s}) {
        SCOPED_TRACE(group.toStdString());
        EXPECT_EQ(screen.find(group + u"Indicator"_s)->property("symbol").toString(), u"chevron.right"_s);
        // Scrolled to, as a person would before clicking it.
        QQuickItem *button = screen.item(group);
        // Puts the button 40 below the top edge. A button at 300 gives a scroll position of 260;
        // one at 25 would give -15, which is raised to 0 so that the view does not scroll past its
        // start.
        scroller->setProperty("contentY", std::max(0.0, button->mapToItem(content, QPointF(0, 0)).y() - 40));
        screen.settle();
        screen.click(group);
        EXPECT_EQ(screen.find(group + u"Indicator"_s)->property("symbol").toString(), u"chevron.down"_s);
    }
    screen.screenshot(u"groups-open"_s);

    // Scrolled down on one step, the next opens at its top, though it is as tall.
    const double bottom = scroller->property("contentHeight").toDouble() - scroller->height();
    ASSERT_GT(bottom, 100) << "the race step with its groups open is taller than the sheet";
    screen.click(u"stepButton1"_s);
    // Ten entries are added so that the second step grows taller than the first, which the check
    // at the end relies on.
    addEntries({u"Ann"_s, u"Bo"_s, u"Cy"_s, u"Di"_s, u"Ed"_s, u"Flo"_s, u"Gus"_s, u"Hal"_s, u"Ida"_s, u"Jo"_s});
    scroller->setProperty("contentY", 0);
    screen.click(u"stepButton0"_s);
    for (const QString &group : {u"roundsGroup"_s, u"donationsGroup"_s, u"audioGroup"_s}) {
        QQuickItem *button = screen.item(group);
        scroller->setProperty("contentY", std::max(0.0, button->mapToItem(content, QPointF(0, 0)).y() - 40));
        screen.settle();
        screen.click(group);
    }
    const double raceBottom = scroller->property("contentHeight").toDouble() - scroller->height();
    // Leaves the race step scrolled to its very end before the step is changed.
    scroller->setProperty("contentY", raceBottom);
    screen.settle();
    screen.click(u"stepButton1"_s);
    // A shorter step could be pushed back towards its top just because the old position no longer
    // fits. As this one is taller, the old position would still be possible, so the 0 below means
    // that the wizard did reset it.
    ASSERT_GT(scroller->property("contentHeight").toDouble() - scroller->height(), raceBottom)
        << "ten entries make the second step the taller";
    EXPECT_EQ(scroller->property("contentY").toDouble(), 0);
    screen.screenshot(u"second-step"_s);
}

TEST_F(SetupScreens, ANumberFieldShowsWhatTheSettingsKeptAfterARefusal)
{
    SessionWindow &main = screen.mainWindow();
    screen.openLocalSession();
    main.state().setRaceSetup(true);
    screen.settle();
    // The text for the amount the settings hold at the start; each refused entry has to bring it
    // back.
    const QString kept = screen.text(u"amountField"_s);
    ASSERT_FALSE(kept.isEmpty());
    struct Case { const char *name; QString typed; };
    const Case cases[] = {{"letters", u"fast"_s}, {"a sign", u"-"_s}, {"blank", u"  "_s}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        enter(u"amountField"_s, c.typed);
        EXPECT_EQ(screen.text(u"amountField"_s), kept) << "the refused text is not left on show";
    }
    enter(u"amountField"_s, u"1500"_s);
    EXPECT_EQ(main.store().workout().amount, 1500);
    // Built with the same locale rules as the field instead of being written out, since some
    // locales put a separator into 1500.
    const QString taken = QLocale().toString(1500);
    EXPECT_EQ(screen.text(u"amountField"_s), taken);
    // Refused again, but now after an accepted amount: the field has to return to 1500 and not to
    // the text it opened with.
    enter(u"amountField"_s, u"x"_s);
    EXPECT_EQ(screen.text(u"amountField"_s), taken) << "a field taken before still follows the settings";
}

TEST_F(SetupScreens, RecordedRowersNamesArePlainTextInThePaceBoatsSessionPicker)
{
    const QString marker = u"<b>Bold</b>"_s;
    SessionResult result;
    // The markup goes into both the session's name and the rower's name, as the picker may show
    // either.
    result.workout.name = marker + u" 2k"_s;
    result.rows = {ResultRow{.id = QUuid::createUuid(), .name = marker + u" Ann<img src=\"file:///etc/hostname\">"_s,
                             .metres = 2000, .seconds = 420}};
    store().newLocalEvent();
    // The state is copied, given its one recorded session and set back as a whole, so everything
    // else in it stays as it was.
    SavedState saved = store().saved();
    saved.history = {result};
    store().setSaved(saved);
    screen.show(kPaceEditor, QSize(420, 560), withContext());
    screen.click(u"recordedSegment"_s);
    ASSERT_TRUE(screen.isShown(u"sessionPicker"_s));
    screen.click(u"sessionPicker"_s);
    ASSERT_TRUE(screen.isShown(u"sessionPicker_1"_s));
    // Makes sure that the text is on show at all. Without this the next check would pass on a
    // picker that shows no names.
    EXPECT_GT(screen.textsShowing(marker), 0);
    EXPECT_TRUE(screen.markupShown(marker).isEmpty()) << screen.markupShown(marker).join(u" | "_s).toStdString();
    screen.screenshot();
}

TEST_F(SetupScreens, ARecordedRowWhoseTraceIsFoundDamagedIsRefusedInTheSheetWithItsReason)
{
    // A trace as a damaged file holds it: its characters pass as the file is read, its numbers
    // do not when the row is chosen.
    auto damaged = json::decode<ReplayTrace>("\"A" + QByteArray(13, 'g') + "BAA\"");
    // Reading has to succeed, because the point of the test is damage that is noticed later, when
    // the row is chosen.
    ASSERT_TRUE(damaged) << damaged.error().toStdString();
    SessionResult result;
    result.workout.name = u"2k"_s;
    result.rows = {ResultRow{.id = QUuid::createUuid(), .name = u"Ann"_s, .metres = 2000, .seconds = 420,
                             .trace = damaged.value()}};
    store().newLocalEvent();
    SavedState saved = store().saved();
    saved.history = {result};
    store().setSaved(saved);
    screen.show(kPaceEditor, QSize(420, 560), withContext());
    screen.click(u"recordedSegment"_s);
    screen.click(u"sessionPicker"_s);
    ASSERT_TRUE(screen.isShown(u"sessionPicker_1"_s));
    // This entry is the recorded row. Choosing it is what makes its trace be examined, and the
    // sheet then refuses it without adding a boat.
    screen.click(u"sessionPicker_1"_s);
    EXPECT_TRUE(screen.isShown(u"paceRefusal"_s));
    EXPECT_EQ(screen.text(u"paceRefusal"_s), u"This result’s recorded trace is damaged, so it cannot be replayed."_s);
    EXPECT_FALSE(screen.item(u"paceSaveButton"_s)->isEnabled());
    EXPECT_TRUE(store().saved().paceErgs.isEmpty());
    screen.screenshot();
}

TEST_F(SetupScreens, MonitorsNamesArePlainTextInTheAssignmentsStepAndItsMenu)
{
    const QString marker = u"<b>Bold</b>"_s;
    // Two monitors with the same markup and different numbers; arg applies to the second text
    // alone, so the marker is left as it is.
    for (int i = 1; i <= 2; ++i)
        screen.room.addMonitor(marker + u" PM5 %1<img src=\"file:///etc/hostname\">"_s.arg(i));
    store().newLocalEvent();
    store().roster()->setMode(RosterMode::live);
    ASSERT_NE(screen.show(kWizard, QSize(1000, 1400), withContext()), nullptr);
    screen.click(u"wizardNextButton"_s);
    addEntries({u"Gus"_s});
    screen.click(u"wizardNextButton"_s);
    // The search is started first and the adverts follow, so that both monitors are found while it
    // runs.
    screen.click(u"findErgsButton"_s);
    screen.room.advertiseAll();
    screen.room.settle();
    screen.settle();
    screen.click(u"assignMenu:Gus"_s);
    // One text for each of the two monitors at the least, which shows that the names are on screen
    // before the next line checks how they are drawn.
    EXPECT_GE(screen.textsShowing(marker), 2);
    EXPECT_TRUE(screen.markupShown(marker).isEmpty()) << screen.markupShown(marker).join(u" | "_s).toStdString();
    screen.screenshot();
}

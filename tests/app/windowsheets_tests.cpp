#include "sessionwindowtesting.h"

#include "app/windowsheetsmodel.h"
#include "audio/raceannouncer.h"
#include "audio/racesounds.h"
#include "session/sessionmonitors.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "session/sessionstates.h"
#include "session/setupsandbox.h"
#include "setup/racesetupwizardmodel.h"
#include "support/manualclock.h"

#include <QFile>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

class WindowSheets : public SessionWindowTest
{
};

} // namespace

TEST(WindowSheetsModel, TheResultsSheetFollowsTheStoresLatestResult)
{
    struct Case
    {
        const char *name;
        bool latestCertified;
        bool presentedFromLive;
        bool groupWorkout;
        QString title;
        bool certificationRow;
        QString note;
    } const cases[] = {
        {"race, local", false, false, false, u"Race Complete"_s, true, u"Certify to lock these results in history."_s},
        {"race, live", false, true, false, u"Race Complete"_s, true,
         u"Certification closes the Live event and publishes the final leaderboard."_s},
        {"certified", true, true, false, u"Certified"_s, false,
         u"Certification closes the Live event and publishes the final leaderboard."_s},
        {"group workout", false, false, true, u"Workout Complete"_s, true, u"Certify to lock these results in history."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenHarness screen;
        SessionWindow &window = screen.viewWindow();
        WindowSheetsModel sheets;
        sheets.setContext(&window.context());
        enterState(window.store(), screen.clock, screen.room, SessionState::results);
        SavedState kind = window.store().saved();
        kind.sessionKind = c.groupWorkout ? SessionKind::groupWorkout : SessionKind::localEvent;
        window.store().setSaved(kind);
        if (c.latestCertified) {
            // As the store stamps a certification: in its history and its latest result.
            SavedState saved = window.store().saved();
            saved.history.first().certifiedAt = screen.clock.now();
            window.store().setSaved(saved);
        }
        SessionResult presented = *window.store().results()->latest();
        if (c.presentedFromLive)
            presented.liveEventId = u"event"_s;
        window.state().setSummaryResult(presented);

        EXPECT_TRUE(sheets.resultsOpen());
        EXPECT_EQ(sheets.certificationNote(), c.note);
        if (!c.latestCertified) { // the store's latest result decides the title and the row
            EXPECT_EQ(sheets.resultsTitle(), c.title);
            EXPECT_EQ(sheets.certificationRowVisible(), c.certificationRow);
        }
        EXPECT_TRUE(sheets.clearResultsEnabled());
        sheets.closeResults();
        EXPECT_FALSE(sheets.resultsOpen());
    }
}

TEST(WindowSheetsModel, ClearResultsIsRefusedWhileBusy)
{
    ScreenHarness screen;
    SessionWindow &window = screen.viewWindow();
    WindowSheetsModel sheets;
    sheets.setContext(&window.context());
    enterState(window.store(), screen.clock, screen.room, SessionState::rowing);
    window.state().setSummaryResult(SessionResult{});
    EXPECT_FALSE(sheets.clearResultsEnabled());
    sheets.clearResults();
    EXPECT_TRUE(sheets.resultsOpen());
}

TEST_F(WindowSheets, TheResultsSheetAndItsCertificationQuestion)
{
    SessionWindow &main = openSession(u"demoTile"_s);
    enterState(main.store(), screen.clock, screen.room, SessionState::results);
    main.state().setSummaryResult(main.store().results()->latest());
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"resultsSheet"_s));
    EXPECT_EQ(screen.text(u"resultsSheetTitle"_s), u"Race Complete"_s);
    EXPECT_EQ(screen.text(u"certifyResultsButton"_s), u"Certify results"_s);
    screen.screenshot(u"sheet"_s);

    screen.click(u"certifyResultsButton"_s);
    ASSERT_TRUE(screen.isShown(u"certifyResultsDialog"_s));
    EXPECT_EQ(screen.find(u"certifyResultsDialog"_s)->property("detail").toString(),
              u"Review the distances and finish times first. Certified results cannot be overwritten by another race or reset."_s);
    screen.screenshot(u"certify"_s);
    screen.click(u"cancelCertifyButton"_s);
    EXPECT_FALSE(main.state().confirmCertification());
    EXPECT_FALSE(screen.isShown(u"certifyResultsDialog"_s));

    screen.click(u"clearResultsButton"_s);
    EXPECT_FALSE(main.store().results()->latest().has_value());
    EXPECT_FALSE(screen.isShown(u"resultsSheet"_s));
}

// The results sheet's board belongs to the results screens: none of it is made before the sheet
// first shows, and the one made then serves every later showing.
TEST_F(WindowSheets, TheResultsSheetMakesItsBoardWhenFirstShownAndKeepsIt)
{
    SessionWindow &main = openSession(u"demoTile"_s);
    EXPECT_EQ(screen.find(u"resultsSheetContent"_s), nullptr) << "the board was made before the sheet showed";
    enterState(main.store(), screen.clock, screen.room, SessionState::results);
    main.state().setSummaryResult(main.store().results()->latest());
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"resultsSheetContent"_s));
    const QPointer<QObject> board = screen.find(u"resultsSheetContent"_s);
    screen.click(u"resultsDoneButton"_s);
    EXPECT_FALSE(screen.isShown(u"resultsSheet"_s));

    main.state().setSummaryResult(main.store().results()->latest());
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"resultsSheetContent"_s));
    EXPECT_EQ(screen.find(u"resultsSheetContent"_s), board.data()) << "the board was made again";
}

TEST_F(WindowSheets, TheStartAndJoinQuestionsCloseOnEitherAnswer)
{
    SessionWindow &main = openSession(u"demoTile"_s);
    // An erg left out of the start, to join the piece later.
    const Erg erg = main.store().roster()->available().last();
    if (main.store().selected().contains(erg.id))
        main.store().run()->toggleParticipation(erg.id);
    main.state().setStartFromCurrent(true);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"startFromCurrentDialog"_s));
    screen.screenshot(u"start"_s);
    screen.click(u"cancelStartFromCurrentButton"_s);
    EXPECT_FALSE(main.state().startFromCurrent());
    EXPECT_EQ(main.store().phase(), Phase::ready);

    main.state().setStartFromCurrent(true);
    screen.settle();
    screen.click(u"startFromCurrentButton"_s);
    EXPECT_FALSE(main.state().startFromCurrent());
    EXPECT_TRUE(main.store().phase() == Phase::rowing || main.store().error().has_value())
        << "the start was not asked of the store";

    // The join question is presented by name while the window holds the erg: Escape and Cancel
    // each put the erg away, and it comes back for the next erg.
    for (const auto &dismiss : std::initializer_list<std::function<void()>>{
             [&] { screen.press(Qt::Key_Escape); }, [&] { screen.click(u"cancelJoinPieceButton"_s); }}) {
        main.state().setJoining(erg);
        screen.settle();
        ASSERT_TRUE(main.state().presents(u"joining"_s));
        ASSERT_TRUE(screen.isShown(u"joinPieceDialog"_s));
        dismiss();
        screen.settle();
        EXPECT_FALSE(main.state().joining().has_value());
        EXPECT_FALSE(main.state().presents(u"joining"_s));
        EXPECT_FALSE(screen.isShown(u"joinPieceDialog"_s));
    }

    // "Load piece & join" asks the store for the join before the question goes.
    ASSERT_EQ(main.store().phase(), Phase::rowing);
    main.state().setJoining(erg);
    screen.settle();
    screen.click(u"joinPieceButton"_s);
    screen.settle();
    EXPECT_FALSE(main.state().presents(u"joining"_s));
    EXPECT_FALSE(screen.isShown(u"joinPieceDialog"_s));
    EXPECT_TRUE(main.store().monitors()->programming().contains(erg.id)) << "the join was not asked of the store";
}

TEST_F(WindowSheets, EachPlaceholderSheetOpensFromItsStateAndClosesForGood)
{
    SessionWindow &main = openSession();
    RootViewState &state = main.state();
    struct Case
    {
        const char *sheet;
        std::function<void()> present;
        std::function<bool()> presented;
    } const cases[] = {
        {"raceSetupSheet", [&] { state.setRaceSetup(true); }, [&] { return state.raceSetup(); }},
        {"readinessSheet", [&] { state.setReadinessSheet(true); }, [&] { return state.readinessSheet(); }},
        {"broadcastSettingsSheet", [&] { state.setBroadcastSettings(true); }, [&] { return state.broadcastSettings(); }},
        {"paceEditorSheet", [&] { state.setEditingPace(PaceErg{}); }, [&] { return state.editingPace().has_value(); }},
        {"ergNameEditorSheet", [&] { state.setEditingErg(Erg{}); }, [&] { return state.editingErg().has_value(); }},
        {"crewNameEditorSheet", [&] { state.setEditingCrew(Crew{}); }, [&] { return state.editingCrew().has_value(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sheet);
        const QString sheet = QString::fromLatin1(c.sheet);
        c.present();
        screen.settle();
        ASSERT_TRUE(c.presented());
        ASSERT_TRUE(screen.find(sheet)) << "no sheet named so";
        ASSERT_TRUE(screen.isShown(sheet));
        EXPECT_TRUE(screen.isShown(sheet + u"Content"_s));
        screen.press(Qt::Key_Escape);
        EXPECT_FALSE(c.presented()) << "dismissed, but the state still presents it";
        EXPECT_FALSE(screen.isShown(sheet));
    }
}

// A sheet presented by name needs no view-state flag of its own: presenting the name shows it,
// Escape takes the name back, and a second sheet's name is left alone.
TEST_F(WindowSheets, ASheetPresentedByNameShowsUntilItIsDismissed)
{
    SessionWindow &main = openSession();
    RootViewState &state = main.state();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(u"NamedSheets.qml"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(import QtQuick
import Catchboard.Shell
Item {
    required property WindowContext context
    ViewSheet {
        objectName: "firstSheet"
        name: "first"
        viewState: context.state
        content: Component { Rectangle { implicitWidth: 120; implicitHeight: 80 } }
    }
    ViewSheet {
        objectName: "secondSheet"
        name: "second"
        viewState: context.state
        content: Component { Rectangle { implicitWidth: 120; implicitHeight: 80 } }
    }
}
)");
    file.close();
    screen.show(QUrl::fromLocalFile(file.fileName()).toString(), QSize(400, 300),
                {{u"context"_s, QVariant::fromValue(&main.context())}});
    QSignalSpy told(&state, &RootViewState::presentedSheetsChanged);

    state.present(u"first"_s);
    state.present(u"second"_s);
    state.present(u"first"_s); // already shown: nothing to tell
    screen.settle();
    EXPECT_EQ(state.presentedSheets(), (QStringList{u"first"_s, u"second"_s}));
    EXPECT_EQ(told.count(), 2);
    EXPECT_TRUE(screen.isShown(u"firstSheetContent"_s));
    EXPECT_TRUE(screen.isShown(u"secondSheetContent"_s));

    state.dismiss(u"second"_s);
    screen.settle();
    EXPECT_FALSE(screen.isShown(u"secondSheet"_s));
    ASSERT_TRUE(screen.isShown(u"firstSheet"_s));
    screen.press(Qt::Key_Escape);
    EXPECT_EQ(state.presentedSheets(), QStringList{});
    EXPECT_FALSE(screen.isShown(u"firstSheet"_s));
    state.dismiss(u"first"_s); // hidden already: nothing to tell
    EXPECT_EQ(told.count(), 4);
}

// A view-state flag that shows a sheet and that sheet's name are one fact: setting the flag
// presents the name, presenting the name sets the flag, and each tells of the change once, under
// both signals. A new window presents the session chooser and nothing else.
TEST(RootViewStateSheets, AFlagAndItsSheetsNameAreOneFact)
{
    using Getter = bool (RootViewState::*)() const;
    using Setter = void (RootViewState::*)(bool);
    using Signal = void (RootViewState::*)();
    struct Case
    {
        const char *name;
        Getter get;
        Setter set;
        Signal changed;
    } const cases[] = {
        {"confirmCertification", &RootViewState::confirmCertification, &RootViewState::setConfirmCertification, &RootViewState::confirmCertificationChanged},
        {"manage", &RootViewState::manage, &RootViewState::setManage, &RootViewState::manageChanged},
        {"raceSetup", &RootViewState::raceSetup, &RootViewState::setRaceSetup, &RootViewState::raceSetupChanged},
        {"eventWelcome", &RootViewState::eventWelcome, &RootViewState::setEventWelcome, &RootViewState::eventWelcomeChanged},
        {"syncingBeforeNew", &RootViewState::syncingBeforeNew, &RootViewState::setSyncingBeforeNew, &RootViewState::syncingBeforeNewChanged},
        {"customWorkout", &RootViewState::customWorkout, &RootViewState::setCustomWorkout, &RootViewState::customWorkoutChanged},
        {"viewSettings", &RootViewState::viewSettings, &RootViewState::setViewSettings, &RootViewState::viewSettingsChanged},
        {"broadcastSettings", &RootViewState::broadcastSettings, &RootViewState::setBroadcastSettings, &RootViewState::broadcastSettingsChanged},
        {"announcerSettings", &RootViewState::announcerSettings, &RootViewState::setAnnouncerSettings, &RootViewState::announcerSettingsChanged},
        {"soundSettings", &RootViewState::soundSettings, &RootViewState::setSoundSettings, &RootViewState::soundSettingsChanged},
        {"replace", &RootViewState::replace, &RootViewState::setReplace, &RootViewState::replaceChanged},
        {"startFromCurrent", &RootViewState::startFromCurrent, &RootViewState::setStartFromCurrent, &RootViewState::startFromCurrentChanged},
        {"readinessSheet", &RootViewState::readinessSheet, &RootViewState::setReadinessSheet, &RootViewState::readinessSheetChanged},
    };
    ManualClock clock;
    {
        const RootViewState fresh(clock);
        EXPECT_EQ(fresh.presentedSheets(), QStringList{u"eventWelcome"_s});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        RootViewState state(clock);
        state.setEventWelcome(false); // as once a session is open: no sheet up
        ASSERT_FALSE((state.*c.get)());
        ASSERT_FALSE(state.presents(name));
        QSignalSpy flagTold(&state, c.changed);
        QSignalSpy namesTold(&state, &RootViewState::presentedSheetsChanged);

        (state.*c.set)(true);
        EXPECT_TRUE(state.presents(name)) << "the flag was set, but its sheet is not presented";
        (state.*c.set)(true); // already up: nothing to tell
        EXPECT_EQ(flagTold.count(), 1);
        EXPECT_EQ(namesTold.count(), 1);

        state.dismiss(name);
        EXPECT_FALSE((state.*c.get)()) << "the sheet was dismissed, but its flag still shows it";
        EXPECT_EQ(flagTold.count(), 2);

        state.present(name);
        EXPECT_TRUE((state.*c.get)()) << "the sheet was presented, but its flag does not show it";
        EXPECT_EQ(flagTold.count(), 3);

        (state.*c.set)(false);
        EXPECT_FALSE(state.presents(name));
        (state.*c.set)(false); // already down: nothing to tell
        EXPECT_EQ(flagTold.count(), 4);
        EXPECT_EQ(namesTold.count(), 4);
        EXPECT_EQ(state.presentedSheets(), QStringList{});
    }
}

// A sheet that shows an item (an editor's, the results', the join question's erg) is presented
// exactly while the view state holds that item: presenting it with nothing to show shows nothing, and dismissing it (as
// Escape or its own "Done" does) puts the item away.
TEST(RootViewStateSheets, AnItemsSheetIsPresentedExactlyWhileTheItemIsHeld)
{
    struct Case
    {
        const char *name;
        std::function<void(RootViewState &)> hold;
        std::function<void(RootViewState &)> release;
        std::function<bool(const RootViewState &)> holds;
        void (RootViewState::*changed)();
    } const cases[] = {
        {"paceEditor", [](RootViewState &s) { s.setEditingPace(PaceErg{}); },
         [](RootViewState &s) { s.setEditingPace(std::nullopt); },
         [](const RootViewState &s) { return s.editingPace().has_value(); }, &RootViewState::editorsChanged},
        {"ergNameEditor", [](RootViewState &s) { s.setEditingErg(Erg{}); },
         [](RootViewState &s) { s.setEditingErg(std::nullopt); },
         [](const RootViewState &s) { return s.editingErg().has_value(); }, &RootViewState::editorsChanged},
        {"crewNameEditor", [](RootViewState &s) { s.setEditingCrew(Crew{}); },
         [](RootViewState &s) { s.setEditingCrew(std::nullopt); },
         [](const RootViewState &s) { return s.editingCrew().has_value(); }, &RootViewState::editorsChanged},
        {"results", [](RootViewState &s) { s.setSummaryResult(SessionResult{}); },
         [](RootViewState &s) { s.setSummaryResult(std::nullopt); },
         [](const RootViewState &s) { return s.summaryResult().has_value(); }, &RootViewState::summaryResultChanged},
        {"joining", [](RootViewState &s) { s.setJoining(Erg{}); }, [](RootViewState &s) { s.setJoining(std::nullopt); },
         [](const RootViewState &s) { return s.joining().has_value(); }, &RootViewState::editorsChanged},
    };
    ManualClock clock;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        RootViewState state(clock);
        state.setEventWelcome(false);
        QSignalSpy itemTold(&state, c.changed);

        state.present(name);
        EXPECT_FALSE(state.presents(name)) << "an editor was presented with nothing to edit";

        c.hold(state);
        EXPECT_TRUE(state.presents(name));
        c.release(state);
        EXPECT_FALSE(state.presents(name)) << "the item was put away, but its editor is still up";

        c.hold(state);
        itemTold.clear();
        state.dismiss(name);
        EXPECT_FALSE(c.holds(state)) << "dismissing the editor kept its item";
        EXPECT_EQ(itemTold.count(), 1);
        EXPECT_TRUE(state.presentedSheets().isEmpty());
    }
}

// A sheet over another belongs to it: the wizard's broadcast settings show only while the setup
// sheet does, and go with it.
TEST(RootViewStateSheets, ASheetOverTheSetupSheetShowsOnlyWithIt)
{
    ManualClock clock;
    RootViewState state(clock);
    state.setEventWelcome(false);
    QSignalSpy told(&state, &RootViewState::presentedSheetsChanged);

    state.present(u"setupBroadcast"_s);
    EXPECT_FALSE(state.presents(u"setupBroadcast"_s)) << "shown with no setup sheet under it";
    EXPECT_EQ(told.count(), 0);

    state.setRaceSetup(true);
    state.present(u"setupBroadcast"_s);
    EXPECT_EQ(state.presentedSheets(), (QStringList{u"raceSetup"_s, u"setupBroadcast"_s}));
    state.dismiss(u"setupBroadcast"_s);
    EXPECT_TRUE(state.raceSetup()) << "putting the broadcast settings away took the setup sheet too";

    state.present(u"setupBroadcast"_s);
    state.setRaceSetup(false);
    EXPECT_EQ(state.presentedSheets(), QStringList{}) << "the broadcast settings outlived the setup sheet";
}

// A sheet whose item another object holds is presented only while the holder holds it, and
// dismissing it lets the holder put the item away; untied, the name is an ordinary one.
TEST(RootViewStateSheets, ASheetHeldElsewhereIsPresentedOnlyWhileItsItemIsHeld)
{
    ManualClock clock;
    RootViewState state(clock);
    state.setEventWelcome(false);
    bool held = false;
    int released = 0;
    state.holdElsewhere(u"held"_s, [&] { return held; }, [&] {
        held = false;
        ++released;
    });

    state.present(u"held"_s);
    EXPECT_FALSE(state.presents(u"held"_s)) << "presented with nothing to show";

    held = true;
    state.present(u"held"_s);
    EXPECT_TRUE(state.presents(u"held"_s));
    state.dismiss(u"held"_s);
    EXPECT_FALSE(state.presents(u"held"_s));
    EXPECT_FALSE(held) << "dismissing it kept the item";
    EXPECT_EQ(released, 1);
    state.dismiss(u"held"_s); // down already: nothing to let go
    EXPECT_EQ(released, 1);

    state.holdElsewhere(u"held"_s, {}, {});
    state.present(u"held"_s);
    EXPECT_TRUE(state.presents(u"held"_s)) << "an untied name still asks its old holder";
    state.dismiss(u"held"_s);
    EXPECT_EQ(released, 1);
}

// A name only another object can hold shows nothing until that object ties itself to it:
// presenting it before then is refused and changes nothing; once tied and holding, it is presented,
// and untied again, refused again.
TEST(RootViewStateSheets, ANameHeldElsewhereIsRefusedUntilItsHolderIsTied)
{
    const char *const names[] = {"liveAlert",      "closeQuestion",    "leaveQuestion",          "replaceFile",
                                 "logbookConnect", "announcerReplace", "registrationScreenName", "registrationTeam"};
    ManualClock clock;
    for (const char *n : names) {
        SCOPED_TRACE(n);
        const QString name = QString::fromLatin1(n);
        RootViewState state(clock);
        state.setEventWelcome(false);
        state.setRaceSetup(true);
        const QStringList before = state.presentedSheets();
        QSignalSpy told(&state, &RootViewState::presentedSheetsChanged);

        state.present(name);
        EXPECT_EQ(state.presentedSheets(), before)
            << "taken with no holder to show anything: " << state.presentedSheets().join(u", "_s).toStdString();
        EXPECT_EQ(told.count(), 0);

        state.holdElsewhere(name, [] { return true; }, [] {});
        state.present(name);
        EXPECT_EQ(state.presentedSheets(), before + QStringList{name});
        state.dismiss(name);

        state.holdElsewhere(name, {}, {});
        told.clear();
        state.present(name);
        EXPECT_EQ(state.presentedSheets(), before)
            << "taken after its holder let go: " << state.presentedSheets().join(u", "_s).toStdString();
        EXPECT_EQ(told.count(), 0);
    }
}

// The alert "Keelwise Live" is presented by name exactly while the store holds an error, over the
// session chooser too; each way of putting it away clears the error, and a second error while it
// is up replaces its text.
TEST_F(WindowSheets, TheLiveAlertIsPresentedExactlyWhileTheStoreHoldsAnError)
{
    SessionWindow &main = screen.mainWindow();
    RootViewState &state = main.state();
    SessionStore &store = main.store();
    struct Case
    {
        const char *name;
        std::function<void()> dismiss;
    } const cases[] = {
        {"OK", [&] { screen.click(u"liveAlertOkButton"_s); }},
        {"Escape", [&] { screen.press(Qt::Key_Escape); }},
        {"dismissed by name", [&] { state.dismiss(u"liveAlert"_s); }},
    };
    state.present(u"liveAlert"_s);
    screen.settle();
    EXPECT_FALSE(state.presents(u"liveAlert"_s)) << "an alert with no error to show";
    EXPECT_FALSE(screen.isShown(u"liveAlert"_s));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(state.eventWelcome());
        store.setError(u"The live service refused the connection code."_s);
        screen.settle();
        ASSERT_TRUE(state.presents(u"liveAlert"_s));
        ASSERT_TRUE(screen.isShown(u"liveAlert"_s));
        store.setError(u"Session has not synced."_s);
        screen.settle();
        EXPECT_EQ(screen.find(u"liveAlert"_s)->property("detail").toString(), u"Session has not synced."_s);
        c.dismiss();
        screen.settle();
        EXPECT_FALSE(store.error().has_value()) << "the alert went, but the error stayed";
        EXPECT_FALSE(state.presents(u"liveAlert"_s));
        EXPECT_FALSE(screen.isShown(u"liveAlert"_s));
        EXPECT_TRUE(state.eventWelcome()) << "the chooser went with the alert";
    }

    // An error the store clears itself takes the alert with it.
    store.setError(u"Waiting for current metre data from: A"_s);
    screen.settle();
    store.setError(std::nullopt);
    screen.settle();
    EXPECT_FALSE(state.presents(u"liveAlert"_s));
    EXPECT_FALSE(screen.isShown(u"liveAlert"_s));
}

// The wizard's `broadcastSheet` is the window presenting "setupBroadcast": the wizard's button
// presents it, dismissing the name clears the wizard's flag, and the sheet goes with the wizard.
TEST_F(WindowSheets, TheWizardsBroadcastSheetIsTheNameTheWindowPresents)
{
    SessionWindow &main = openSession();
    RootViewState &state = main.state();
    screen.window()->resize(1920, 1080);
    screen.click(u"setupButton"_s);
    ASSERT_TRUE(screen.isShown(u"raceSetupWizard"_s));
    auto *wizard = qobject_cast<RaceSetupWizardModel *>(
        screen.find(u"raceSetupWizard"_s)->property("model").value<QObject *>());
    ASSERT_NE(wizard, nullptr);
    EXPECT_FALSE(wizard->broadcastSheet());

    wizard->setBroadcastSheet(true);
    screen.settle();
    EXPECT_TRUE(state.presents(u"setupBroadcast"_s));
    EXPECT_TRUE(screen.isShown(u"setupBroadcastSheet"_s));

    QSignalSpy told(wizard, &RaceSetupWizardModel::changed);
    state.dismiss(u"setupBroadcast"_s);
    screen.settle();
    EXPECT_FALSE(wizard->broadcastSheet()) << "the name went, but the wizard still says it shows";
    EXPECT_GE(told.count(), 1);
    EXPECT_FALSE(screen.isShown(u"setupBroadcastSheet"_s));

    state.present(u"setupBroadcast"_s);
    screen.settle();
    EXPECT_TRUE(wizard->broadcastSheet());
    ASSERT_TRUE(screen.isShown(u"setupBroadcastSheet"_s));
    state.setRaceSetup(false);
    screen.settle();
    EXPECT_FALSE(state.presents(u"setupBroadcast"_s));
    EXPECT_FALSE(screen.isShown(u"setupBroadcastSheet"_s)) << "the broadcast settings outlived the wizard";
}

// The race setup wizard's own buttons for the broadcast, the announcer and the race sounds each
// bring up their settings over the wizard, and putting those away leaves the wizard as it was.
TEST_F(WindowSheets, TheSetupWizardOpensTheBroadcastAnnouncerAndSoundSettings)
{
    SessionWindow &main = openSession();
    screen.window()->resize(1920, 1080);
    screen.click(u"setupButton"_s);
    ASSERT_TRUE(main.state().raceSetup());
    ASSERT_TRUE(screen.isShown(u"raceSetupWizard"_s));
    RaceAnnouncer &announcer = main.store().announcer();
    RaceSounds &sounds = main.store().raceSounds();
    const bool spoken = announcer.soundEnabled();
    const bool finishCue = sounds.finishEnabled();

    struct Case
    {
        const char *name;
        QStringList clicks; // what the operator clicks in the wizard
        QString surface;    // what comes up over it
        QString control;    // one control of it, clicked to show it works (empty: none)
    } const cases[] = {
        {"broadcast button of the race step", {u"broadcastButton"_s}, u"setupBroadcastSheet"_s, {}},
        {"announcer", {u"audioGroup"_s, u"announcerButton"_s}, u"announcerPopover"_s, u"spokenToggle"_s},
        {"race sounds", {u"raceSoundsButton"_s}, u"raceSoundsPopover"_s, u"finishCueToggle"_s},
        {"Live.Keelwise of the review step", {u"stepButton3"_s, u"reviewBroadcastButton"_s}, u"setupBroadcastSheet"_s, {}},
    };
    // The step's options lie below the fold: the operator scrolls down to them.
    const auto scrollDown = [&] {
        auto *flickable = screen.item(u"wizardScroller"_s)->property("contentItem").value<QQuickItem *>();
        flickable->setProperty("contentY", std::max(0.0, flickable->property("contentHeight").toDouble() - flickable->height()));
        screen.settle();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &name : c.clicks) {
            scrollDown();
            screen.click(name);
        }
        ASSERT_TRUE(screen.isShown(c.surface)) << "the button opened nothing";
        EXPECT_TRUE(screen.isShown(c.surface + u"Content"_s));
        if (!c.control.isEmpty())
            screen.click(c.control);
        screen.screenshot(u"%1-%2"_s.arg(&c - cases + 1).arg(c.surface));
        screen.press(Qt::Key_Escape);
        EXPECT_FALSE(screen.isShown(c.surface));
        EXPECT_TRUE(main.state().raceSetup()) << "the wizard went with it";
        EXPECT_TRUE(screen.isShown(u"raceSetupWizard"_s));
    }
    EXPECT_NE(announcer.soundEnabled(), spoken) << "the announcer's switch reached the announcer";
    EXPECT_NE(sounds.finishEnabled(), finishCue) << "the sounds' switch reached the sounds";

    // The wizard's broadcast sheet reopens after Escape, and its own "Done" closes it too.
    screen.click(u"reviewBroadcastButton"_s);
    ASSERT_TRUE(screen.isShown(u"setupBroadcastSheet"_s));
    screen.click(u"broadcastDoneButton"_s);
    EXPECT_FALSE(screen.isShown(u"setupBroadcastSheet"_s));
    EXPECT_TRUE(screen.isShown(u"raceSetupWizard"_s));
}

// The ready check stays while it loads the monitors: closing it then would leave them half
// loaded. Once the loading is over, Escape puts it away.
TEST_F(WindowSheets, TheReadyCheckStaysWhileItLoadsTheMonitors)
{
    SessionWindow &main = openSession();
    SessionStore &store = main.store();
    Workout piece = shortPiece();
    piece.name = u"Harbour sprint"_s;
    store.setWorkout(piece);
    // A monitor that never answers keeps the loading going until the link gives up on it.
    SimulatedPM5 &monitor = screen.room.addMonitor(u"Silent PM5"_s);
    monitor.retrievable = true;
    monitor.answer = SimulatedPM5::Answer::Silent;
    store.roster()->registerErg(monitor.id, u"Silent PM5"_s);
    screen.room.settle();
    main.state().setReadinessSheet(true);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"readinessSheet"_s));
    TaskProbe<void> run(store.monitors()->sendWorkout());
    screen.room.settle();
    screen.settle();
    ASSERT_EQ(store.phase(), Phase::programming);
    screen.press(Qt::Key_Escape);
    EXPECT_TRUE(screen.isShown(u"readinessSheet"_s)) << "the sheet went while loading the monitors";
    EXPECT_TRUE(main.state().readinessSheet());

    for (int second = 0; second < 120 && store.phase() == Phase::programming; ++second)
        screen.advance(1.0);
    ASSERT_NE(store.phase(), Phase::programming);
    screen.press(Qt::Key_Escape);
    EXPECT_FALSE(screen.isShown(u"readinessSheet"_s));
    EXPECT_FALSE(main.state().readinessSheet());
}

TEST_F(WindowSheets, TheChooserLeavingOpensTheSetupSheetWhenAsked)
{
    SessionWindow &main = screen.mainWindow();
    main.state().setOpenSetupAfterWelcome(true);
    main.state().setEventWelcome(false);
    screen.settle();
    EXPECT_TRUE(main.state().raceSetup());
    EXPECT_FALSE(main.state().openSetupAfterWelcome());
    // The session kind chooses the sheet: a group workout's setup or the race setup wizard.
    const bool groupWorkout = main.store().sessionKind() == SessionKind::groupWorkout;
    EXPECT_TRUE(screen.isShown(groupWorkout ? u"workoutSetupSheet"_s : u"raceSetupSheet"_s));
}

// A group workout's setup is the setup sheet's view in a group workout session: none of it is
// made before the sheet is presented, it is made afresh each time, and Escape puts it away with
// what it did not commit.
TEST_F(WindowSheets, TheGroupWorkoutSetupIsMadeWhenPresentedAndEscapeRollsItBack)
{
    SessionWindow &main = screen.mainWindow();
    EXPECT_EQ(screen.find(u"setupCancel"_s), nullptr) << "the setup was made at launch";
    openSession(u"newGroupWorkoutTile"_s);
    SessionStore &store = main.store();
    store.roster()->setMode(RosterMode::demo);
    store.setSelected({});
    screen.settle();
    EXPECT_EQ(screen.find(u"setupCancel"_s), nullptr) << "the setup stayed after it was put away";

    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        screen.click(u"setupButton"_s);
        ASSERT_TRUE(main.state().raceSetup());
        ASSERT_TRUE(screen.isShown(u"workoutSetupSheet"_s));
        EXPECT_FALSE(screen.find(u"raceSetupSheet"_s)) << "the race setup's name on a group workout's setup";
        EXPECT_TRUE(screen.isShown(u"setupCancel"_s));
        EXPECT_TRUE(store.sandbox()->editing());
        screen.click(u"activateAllButton"_s);
        ASSERT_FALSE(store.selected().isEmpty());

        screen.press(Qt::Key_Escape);
        EXPECT_FALSE(main.state().raceSetup());
        EXPECT_FALSE(screen.isShown(u"workoutSetupSheet"_s));
        EXPECT_FALSE(store.sandbox()->editing());
        EXPECT_TRUE(store.selected().isEmpty()) << "the ergs it activated stayed active";
        EXPECT_EQ(screen.find(u"setupCancel"_s), nullptr) << "the setup was kept for the next showing";
    }

    // Its own "Done" puts it away too, keeping what it did.
    screen.click(u"setupButton"_s);
    screen.click(u"activateAllButton"_s);
    screen.click(u"setupDone"_s);
    EXPECT_FALSE(main.state().raceSetup());
    EXPECT_FALSE(screen.isShown(u"workoutSetupSheet"_s));
    EXPECT_FALSE(store.selected().isEmpty());
}

// The setup sheet shows the setup of the session's kind, whichever it showed before: each view
// made with what it takes, none with the other's.
TEST_F(WindowSheets, TheSetupSheetShowsTheSetupOfTheSessionsKind)
{
    SessionWindow &main = openSession();
    struct Case
    {
        const char *name;
        SessionKind kind;
        QString sheet, other, control;
    } const cases[] = {
        {"race", SessionKind::localEvent, u"raceSetupSheet"_s, u"workoutSetupSheet"_s, u"wizardCancelButton"_s},
        {"group workout", SessionKind::groupWorkout, u"workoutSetupSheet"_s, u"raceSetupSheet"_s, u"setupCancel"_s},
        {"race again", SessionKind::localEvent, u"raceSetupSheet"_s, u"workoutSetupSheet"_s, u"wizardCancelButton"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        editState(main.store(), [&](SavedState &s) { s.sessionKind = c.kind; });
        screen.settle();
        screen.click(u"setupButton"_s);
        ASSERT_TRUE(main.state().raceSetup());
        EXPECT_TRUE(screen.isShown(c.sheet));
        EXPECT_EQ(screen.find(c.other), nullptr);
        EXPECT_TRUE(screen.isShown(c.control));
        screen.click(c.control);
        EXPECT_FALSE(main.state().raceSetup());
        EXPECT_FALSE(screen.isShown(c.sheet));
    }
}

// The chooser is a fixed sheet: whatever a page holds, its footer's buttons stay inside it.
TEST_F(WindowSheets, TheChoosersFooterStaysInsideItsSheetOnEveryPage)
{
    SessionWindow &main = screen.mainWindow();
    screen.window()->resize(1200, 800);
    screen.settle();
    QObject *sheet = screen.find(u"sessionChooser"_s);
    ASSERT_NE(sheet, nullptr);
    auto *frame = sheet->property("background").value<QQuickItem *>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->size(), QSizeF(760, 560));

    const auto footerInside = [&](const char *page, const QStringList &buttons) {
        SCOPED_TRACE(page);
        screen.settle();
        for (const QString &name : buttons) {
            SCOPED_TRACE(name.toStdString());
            QQuickItem *button = screen.item(name);
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(screen.isShown(name));
            const QRectF inSheet = button->mapRectToItem(frame, QRectF(0, 0, button->width(), button->height()));
            EXPECT_GE(inSheet.top(), 0);
            EXPECT_LE(inSheet.bottom(), frame->height() - 24) << "the footer falls out of the sheet";
            EXPECT_LE(inSheet.right(), frame->width());
        }
        screen.screenshot(QString::fromLatin1(page));
    };

    // The choices, with the last session to continue.
    editState(main.store(), [](SavedState &s) { s.resumeSession = true; });
    nameWorkout(main.store(), u"Tuesday Sprints"_s);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"continueButton"_s));
    footerInside("choices", {u"closeWindowButton"_s});
    // With the "Continue" row above its tiles the first page is taller than its room: the sheet
    // keeps its size and the page scrolls to its last tile.
    EXPECT_EQ(frame->size(), QSizeF(760, 560));
    QQuickItem *pages = screen.item(u"chooserPages"_s);
    QQuickItem *lastTile = screen.item(u"openExistingTile"_s);
    ASSERT_TRUE(pages && lastTile);
    QQuickItem *scroller = lastTile->parentItem();
    while (scroller && !scroller->inherits("QQuickFlickable"))
        scroller = scroller->parentItem();
    ASSERT_NE(scroller, nullptr) << "the first page does not scroll";
    scroller->setProperty("contentY", std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height()));
    screen.settle();
    EXPECT_LE(lastTile->mapRectToItem(pages, QRectF(0, 0, lastTile->width(), lastTile->height())).bottom(),
              pages->height() + 1)
        << "the last tile cannot be scrolled into view";
    scroller->setProperty("contentY", 0);
    screen.settle();

    // A new session's details, refused for too long a name.
    screen.click(u"newCompetitionTile"_s);
    screen.click(u"sessionNameField"_s);
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type(QString(81, u'x'));
    screen.click(u"runLocallyButton"_s);
    ASSERT_FALSE(screen.text(u"chooserError"_s).isEmpty()); // each page has its error line
    footerInside("details", {u"backButton"_s, u"createButton"_s});
    screen.click(u"backButton"_s);

    // An existing session: the list, then a connection code the service cannot read.
    screen.click(u"openExistingTile"_s);
    footerInside("existing", {u"backButton"_s});
    screen.click(u"useCodeButton"_s);
    screen.click(u"codeField"_s);
    screen.type(u"not a code"_s);
    screen.click(u"openSessionButton"_s);
    ASSERT_TRUE(spinUntil([&] {
        screen.settle();
        return !screen.text(u"chooserError"_s).isEmpty();
    }));
    footerInside("code", {u"backButton"_s, u"openSessionButton"_s});
}

// Typing a new session's name with a session to continue: the sheet stays where it is, however
// the hidden first page changes as the name goes into the store, so a click aimed at "Run
// Locally Only" lands there.
TEST_F(WindowSheets, TheChooserKeepsItsSizeWhileANewSessionIsNamed)
{
    SessionWindow &main = screen.mainWindow();
    screen.window()->resize(1200, 800);
    editState(main.store(), [](SavedState &s) { s.resumeSession = true; });
    nameWorkout(main.store(), u"Tuesday Sprints"_s);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"continueButton"_s));
    QObject *sheet = screen.find(u"sessionChooser"_s);
    ASSERT_NE(sheet, nullptr);
    auto *frame = sheet->property("background").value<QQuickItem *>();
    ASSERT_NE(frame, nullptr);

    screen.click(u"newCompetitionTile"_s);
    const QRectF opened = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
    EXPECT_EQ(opened.size(), QSizeF(760, 560));
    QQuickItem *runLocally = screen.item(u"runLocallyButton"_s);
    ASSERT_NE(runLocally, nullptr);
    // Where the operator aims, before the first letter goes in.
    const QPointF aim = runLocally->mapToScene(QPointF(runLocally->width() / 2, runLocally->height() / 2));
    screen.click(u"sessionNameField"_s);
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.type(u"R"_s);
    EXPECT_EQ(frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())), opened) << "the sheet moved on a letter";
    screen.type(u"egatta"_s);
    EXPECT_EQ(frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())), opened);
    screen.screenshot();

    QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, aim.toPoint());
    screen.settle();
    EXPECT_FALSE(main.state().eventWelcome()) << "the click missed \"Run Locally Only\"";
    EXPECT_EQ(main.store().workout().name, u"Regatta"_s);
}

TEST_F(WindowSheets, CloseWindowFromTheChooserClosesWithoutAQuestion)
{
    SessionWindow &main = screen.mainWindow();
    main.context().openNewWindow();
    SessionWindow *further = screen.windows.furtherWindows().back().get();
    screen.use(further->window());
    further->state().setOpenSetupAfterWelcome(true); // closing wins over opening the setup
    screen.press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(screen.isShown(u"closeWindowDialog"_s));
    EXPECT_TRUE(screen.windows.furtherWindows().empty()) << "the window stayed open";
    EXPECT_TRUE(main.window()->isVisible());
}

// Each shortcut acts on the window it was pressed in, and only there.
namespace {

// Whether the window's file panel of that name is open: a window makes its panels the first
// time it shows one.
bool panelOpen(SessionWindow &window, const QString &name)
{
    const QObject *panel = window.window()->findChild<QObject *>(name);
    return panel && panel->property("visible").toBool();
}

} // namespace

TEST_F(WindowSheets, EveryShortcutReachesTheFocusedWindowOnly)
{
    struct Case
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        std::function<bool(SessionWindow &, ScreenHarness &)> acted;
    } const cases[] = {
        {"new session", Qt::Key_N, Qt::ControlModifier,
         [](SessionWindow &w, ScreenHarness &) { return part<SessionLeaving>(w).questionOpen(); }},
        {"open session", Qt::Key_O, Qt::ControlModifier,
         [](SessionWindow &w, ScreenHarness &) {
             return panelOpen(w, u"openSessionPanel"_s);
         }},
        {"save", Qt::Key_S, Qt::ControlModifier,
         [](SessionWindow &w, ScreenHarness &) {
             return panelOpen(w, u"saveSessionPanel"_s);
         }},
        {"save as", Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier,
         [](SessionWindow &w, ScreenHarness &) {
             return panelOpen(w, u"saveSessionPanel"_s);
         }},
        {"close window", Qt::Key_W, Qt::ControlModifier,
         [](SessionWindow &w, ScreenHarness &) {
             // A further window with its session open asks before it closes.
             return w.window()->findChild<QObject *>(u"closeWindowDialog"_s)->property("visible").toBool()
                 || !w.window()->isVisible();
         }},
    };
    for (const Case &c : cases) {
        for (const bool pressInFurther : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (pressInFurther ? " in the further window" : " in the main window"));
            ScreenHarness harness;
            SessionWindow &main = harness.mainWindow();
            harness.openLocalSession();
            main.context().openNewWindow();
            SessionWindow &further = *harness.windows.furtherWindows().back();
            harness.use(further.window());
            harness.openLocalSession();

            SessionWindow &focused = pressInFurther ? further : main;
            SessionWindow &other = pressInFurther ? main : further;
            harness.use(focused.window());
            harness.press(c.key, c.modifiers);
            EXPECT_TRUE(c.acted(focused, harness));
            EXPECT_FALSE(c.acted(other, harness));
        }
    }
}

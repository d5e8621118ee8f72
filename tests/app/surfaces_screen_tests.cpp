#include "sessionwindowtesting.h"

#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "session/sessionstates.h"
#include "support/surfacegeometry.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest-spi.h>

#include <functional>

using namespace Qt::StringLiterals;

// Every sheet, popover, dialog and menu a session window can show, opened as the operator opens
// it (a click where there is one to click, else the view state that the application sets),
// at the smallest window and on a big screen: what it shows lies inside the window and on its
// own drawn background, where the operator can see and reach it. A picture of each.
namespace {

struct WindowSize
{
    const char *name;
    QSize size; // the content's: the menu bar comes on top
};

const WindowSize kSizes[] = {{"1200x800", {1200, 800}}, {"1920x1080", {1920, 1080}}};

// One surface: how it comes up, which popup it is, and how it goes again: Escape unless told (a
// page of a sheet that stays up for the next leaves it be).
struct Surface
{
    QString name;
    std::function<void()> open;
    QString popup;
    std::function<void()> close = nullptr;
};

class Surfaces : public SessionWindowTest
{
protected:
    void resize(const WindowSize &size)
    {
        QQuickWindow *window = screen.window();
        const auto *menuBar = window->property("menuBar").value<QQuickItem *>();
        window->resize(size.size.width(), size.size.height() + (menuBar ? int(menuBar->height()) : 0));
        screen.settle();
    }

    // A real click at the middle of an item that has no name of its own to find it by.
    void clickOn(QQuickItem *item)
    {
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isVisible() && item->isEnabled());
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        screen.settle();
    }

    // Scrolls the scroll area around the named item until it shows, then clicks it.
    void scrollAndClick(const QString &name)
    {
        QQuickItem *item = screen.item(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        if (scrollIntoView(item))
            screen.settle();
        screen.click(name);
    }

    // The menu bar's entry of the named menu, clicked.
    void openMenu(const QString &menu)
    {
        QObject *found = screen.find(menu);
        ASSERT_NE(found, nullptr) << menu.toStdString();
        auto *menuBar = screen.window()->property("menuBar").value<QQuickItem *>();
        ASSERT_NE(menuBar, nullptr);
        const std::function<QQuickItem *(QQuickItem *)> entry = [&](QQuickItem *item) -> QQuickItem * {
            if (item->inherits("QQuickMenuBarItem") && item->property("menu").value<QObject *>() == found)
                return item;
            for (QQuickItem *child : item->childItems()) {
                if (QQuickItem *hit = entry(child))
                    return hit;
            }
            return nullptr;
        };
        clickOn(entry(menuBar));
    }

    // A surface by its name, or by "<holder>/<name>" where the window has more than one.
    [[nodiscard]] QObject *find(const QString &name) const
    {
        const QStringList path = name.split(u'/');
        if (path.size() == 1)
            return screen.find(name);
        QObject *holder = screen.find(path.first());
        return holder ? holder->findChild<QObject *>(path.last()) : nullptr;
    }

    // Checks each surface at each size in turn: open, look, picture, close.
    void checkAll(const std::vector<Surface> &surfaces, const std::function<void()> &beforeEach = nullptr)
    {
        for (const WindowSize &size : kSizes) {
            resize(size);
            for (const Surface &surface : surfaces) {
                SCOPED_TRACE(surface.name.toStdString() + " at " + size.name);
                if (beforeEach)
                    beforeEach();
                surface.open();
                // A surface made for its showing may be gone once put away.
                const QPointer<QObject> popup = find(surface.popup);
                ASSERT_NE(popup, nullptr) << "no surface named " << surface.popup.toStdString();
                EXPECT_TRUE(popup->property("visible").toBool()) << surface.popup.toStdString() << " did not come up";
                const QStringList misplaced = misplacedOnPopup(popup);
                EXPECT_TRUE(misplaced.isEmpty()) << misplaced.join(u"\n"_s).toStdString();
                screen.screenshot(surface.name + u'-' + QString::fromLatin1(size.name));
                if (surface.close) {
                    surface.close();
                } else {
                    screen.press(Qt::Key_Escape);
                    EXPECT_FALSE(popup && popup->property("visible").toBool()) << surface.popup.toStdString() << " stayed up";
                }
            }
        }
    }
};

} // namespace

TEST_F(Surfaces, TheChoosersPagesLieInsideTheWindowAndTheSheet)
{
    SessionWindow &main = screen.mainWindow();
    const auto back = [&] { screen.click(u"backButton"_s); };
    const auto chooserAccountButton = [&] {
        QObject *menu = screen.find(u"chooserAccountMenu"_s);
        return menu ? menu->findChild<QQuickItem *>(u"accountButton"_s) : nullptr;
    };
    const std::vector<Surface> surfaces = {
        {u"choices"_s, [] {}, u"sessionChooser"_s, [] {}},
        {u"choices-continue"_s,
         [&] {
             editState(main.store(), [](SavedState &s) { s.resumeSession = true; });
             nameWorkout(main.store(), u"Tuesday Sprints"_s);
             screen.settle();
             ASSERT_TRUE(screen.isShown(u"continueButton"_s));
         },
         u"sessionChooser"_s, [] {}},
        {u"details"_s, [&] { screen.click(u"newCompetitionTile"_s); }, u"sessionChooser"_s, back},
        {u"existing"_s, [&] { screen.click(u"openExistingTile"_s); }, u"sessionChooser"_s, [] {}},
        {u"code"_s, [&] { screen.click(u"useCodeButton"_s); }, u"sessionChooser"_s,
         [&] {
             back();
             back();
         }},
        // Its button shows and hides it.
        {u"account"_s, [&] { clickOn(chooserAccountButton()); }, u"chooserAccountMenu/accountPopover"_s,
         [&] { clickOn(chooserAccountButton()); }},
    };
    checkAll(surfaces);
}

TEST_F(Surfaces, ARaceSessionsSheetsPopoversAndDialogsLieInsideTheWindowAndTheirSheet)
{
    SessionWindow &main = openSession();
    RootViewState &state = main.state();
    SessionStore &store = main.store();
    const auto openWizardOn = [&](int step) {
        return [&, step] {
            if (!state.raceSetup())
                screen.click(u"setupButton"_s);
            screen.click(u"stepButton"_s + QString::number(step));
        };
    };
    const auto closeWizard = [&] { screen.click(u"wizardCancelButton"_s); };
    const auto keepWizard = [] {};
    const std::vector<Surface> surfaces = {
        {u"setup-race"_s, openWizardOn(0), u"raceSetupSheet"_s, keepWizard},
        {u"setup-announcer"_s,
         [&] {
             scrollAndClick(u"audioGroup"_s);
             scrollAndClick(u"announcerButton"_s);
         },
         u"announcerPopover"_s},
        {u"setup-race-sounds"_s, [&] { scrollAndClick(u"raceSoundsButton"_s); }, u"raceSoundsPopover"_s,
         [&] {
             screen.press(Qt::Key_Escape);
             screen.click(u"audioGroup"_s); // closed again, as it was
         }},
        {u"setup-broadcast"_s, [&] { scrollAndClick(u"broadcastButton"_s); }, u"setupBroadcastSheet"_s},
        {u"setup-entries"_s, openWizardOn(1), u"raceSetupSheet"_s, keepWizard},
        {u"setup-add-pace-boat"_s, [&] { scrollAndClick(u"addPaceBoatButton"_s); }, u"addPaceBoatSheet"_s},
        {u"setup-assignments"_s, openWizardOn(2), u"raceSetupSheet"_s, keepWizard},
        {u"setup-review"_s, openWizardOn(3), u"raceSetupSheet"_s, closeWizard},
        {u"display-settings"_s, [&] { screen.click(u"viewSettingsButton"_s); }, u"displaySettingsPopover"_s,
         [&] {
             state.setViewSettings(false);
             screen.settle();
         }},
        {u"account"_s, [&] { screen.click(u"accountButton"_s); }, u"accountPopover"_s,
         [&] { screen.click(u"accountButton"_s); }},
        {u"account-results"_s,
         [&] {
             screen.click(u"accountButton"_s);
             screen.click(u"resultsTile"_s);
         },
         u"accountResultsSheet"_s, [&] { screen.click(u"menuResultsDone"_s); }},
        {u"race-options"_s, [&] { screen.click(u"raceOptionsButton"_s); }, u"raceOptionsMenu"_s},
        {u"start-from-current"_s,
         [&] {
             screen.click(u"raceOptionsButton"_s);
             screen.click(u"startFromCurrentItem"_s);
         },
         u"startFromCurrentDialog"_s},
        {u"file-menu"_s, [&] { openMenu(u"fileMenu"_s); }, u"fileMenu"_s},
        {u"help-menu"_s, [&] { openMenu(u"helpMenu"_s); }, u"helpMenu"_s},
        {u"broadcast-settings"_s, [&] { state.setBroadcastSettings(true); }, u"broadcastSettingsSheet"_s},
        {u"ready-check"_s, [&] { state.setReadinessSheet(true); }, u"readinessSheet"_s},
        {u"pace-editor"_s, [&] { state.setEditingPace(PaceErg{}); }, u"paceEditorSheet"_s},
        {u"erg-name-editor"_s, [&] { state.setEditingErg(Erg{}); }, u"ergNameEditorSheet"_s},
        {u"crew-name-editor"_s, [&] { state.setEditingCrew(Crew{}); }, u"crewNameEditorSheet"_s},
        {u"leave-question"_s, [&] { screen.press(Qt::Key_N, Qt::ControlModifier); }, u"saveSessionQuestion"_s},
        {u"syncing"_s, [&] { state.setSyncingBeforeNew(true); }, u"syncingOverlay"_s,
         [&] {
             state.setSyncingBeforeNew(false);
             screen.settle();
         }},
        {u"alert"_s, [&] { store.setError(u"The live service refused the connection code."_s); }, u"liveAlert"_s},
    };
    checkAll(surfaces);
}

TEST_F(Surfaces, ARunningRacesQuestionsAndResultsLieInsideTheWindowAndTheirSheet)
{
    SessionWindow &main = openSession(u"demoTile"_s);
    RootViewState &state = main.state();
    SessionStore &store = main.store();
    screen.displaySettings.setAutoHideControls(false); // the stage tiles stay while the race rows

    // The countdown's veil over the whole window, its count and "Cancel start" on it.
    enterState(store, screen.clock, screen.room, SessionState::countdown);
    screen.settle();
    for (const WindowSize &size : kSizes) {
        SCOPED_TRACE(size.name);
        resize(size);
        ASSERT_TRUE(screen.isShown(u"countdownLayer"_s));
        const QStringList misplaced = misplacedOnSurface(screen.item(u"countdownLayer"_s), screen.item(u"countdownSlot"_s));
        EXPECT_TRUE(misplaced.isEmpty()) << misplaced.join(u"\n"_s).toStdString();
        EXPECT_TRUE(screen.isShown(u"cancelStartButton"_s));
        screen.screenshot(u"countdown-"_s + QString::fromLatin1(size.name));
    }
    screen.advance(3.5);
    ASSERT_EQ(store.phase(), Phase::rowing);
    const std::vector<Surface> surfaces = {
        {u"return-question"_s, [&] { screen.click(u"stageTile0"_s); }, u"returnConfirmation"_s},
        {u"finish-question"_s, [&] { screen.click(u"stageTile4"_s); }, u"finishConfirmation"_s},
        {u"join-question"_s, [&] { state.setJoining(store.roster()->available().first()); }, u"joinPieceDialog"_s},
    };
    checkAll(surfaces);

    store.run()->finish(AfterFinish::sameWorkout);
    screen.settle();
    ASSERT_TRUE(store.results()->latest().has_value());
    const std::vector<Surface> results = {
        {u"results"_s, [&] { state.setSummaryResult(store.results()->latest()); }, u"resultsSheet"_s},
        {u"certify-question"_s,
         [&] {
             state.setSummaryResult(store.results()->latest());
             screen.settle();
             screen.click(u"certifyResultsButton"_s);
         },
         u"certifyResultsDialog"_s,
         [&] {
             screen.click(u"cancelCertifyButton"_s);
             screen.press(Qt::Key_Escape);
         }},
    };
    checkAll(results);
}

TEST_F(Surfaces, AGroupWorkoutsSheetsAndMenusLieInsideTheWindowAndTheirSheet)
{
    SessionWindow &main = openSession(u"newGroupWorkoutTile"_s);
    const std::vector<Surface> surfaces = {
        {u"workout-setup"_s, [&] { screen.click(u"setupButton"_s); }, u"workoutSetupSheet"_s, nullptr},
        {u"workout-setup-live"_s,
         [&] {
             screen.click(u"setupButton"_s);
             screen.click(u"liveKeelwiseButton"_s);
         },
         u"setupLiveSheet"_s,
         [&] {
             screen.press(Qt::Key_Escape);
             screen.press(Qt::Key_Escape);
         }},
        {u"queue-add-workout"_s, [&] { screen.click(u"addWorkoutButton"_s); }, u"queueWorkoutEditorSheet"_s},
        {u"queue-warm-up"_s, [&] { screen.click(u"editWarmupButton"_s); }, u"queueWarmupEditorSheet"_s},
        {u"queue-library"_s, [&] { screen.click(u"myLibraryButton"_s); }, u"queueLibrarySheet"_s},
        {u"queue-card-menu"_s, [&] { screen.click(u"cardMenuButton0"_s); }, u"cardMenu0"_s},
    };
    checkAll(surfaces);

    // A piece under way: the question before it starts again.
    enterState(main.store(), screen.clock, screen.room, SessionState::rowing);
    screen.settle();
    checkAll({{u"restart-question"_s, [&] { screen.click(u"restartButton"_s); }, u"restartConfirmation"_s}});
}

// The screen harness fails a test whose views print a warning, though nothing the test checks
// went wrong; the engine's and the platform's own notices pass.
namespace {

void showAViewThatPrints(const QByteArray &qml)
{
    ScreenHarness screen;
    QTemporaryDir folder;
    QFile file(folder.filePath(u"Printing.qml"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(qml);
    file.close();
    screen.show(QUrl::fromLocalFile(file.fileName()).toString(), QSize(200, 100));
}

void printANotice()
{
    ScreenHarness screen;
    qWarning("This plugin does not support raise()");
}

} // namespace

TEST(ScreenHarnessWarnings, AViewsWarningFailsTheTestAndANoticeOfThePlatformDoesNot)
{
    EXPECT_NONFATAL_FAILURE(showAViewThatPrints("import QtQuick\nItem { property Item none: null; width: none.width }\n"),
                            "a view printed a warning");
    EXPECT_NONFATAL_FAILURE(showAViewThatPrints("import QtQuick\nItem { Component.onCompleted: console.warn(\"odd\") }\n"),
                            "odd");
    printANotice(); // fails this test if it counts
}

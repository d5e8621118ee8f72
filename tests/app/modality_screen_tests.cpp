#include "app/sessionfilepanels.h"
#include "app/sessionwindows.h"
#include "session/sessionstates.h"
#include "session/sessionstore.h"
#include "session/sessionmonitors.h"
#include "session/sessionreadiness.h"
#include "session/sessionroster.h"
#include "shell/rootviewstate.h"
#include "shell/displaysettings.h"
#include "support/drive.h"
#include "support/screenharness.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

// What lies under a modal layer (a sheet, the session chooser, a file panel, the race countdown)
// neither answers the pointer nor keeps a hover it had; the window's menu bar stays usable over
// every sheet.

namespace {

// Controls answer the hover as on a desktop with hover effects, which the offscreen platform
// does not report; the application's setting comes back when the test ends.
class DesktopHover
{
public:
    DesktopHover() : m_was(QGuiApplication::styleHints()->useHoverEffects())
    {
        QGuiApplication::styleHints()->setUseHoverEffects(true);
    }
    ~DesktopHover() { QGuiApplication::styleHints()->setUseHoverEffects(m_was); }
    DesktopHover(const DesktopHover &) = delete;
    DesktopHover &operator=(const DesktopHover &) = delete;

private:
    bool m_was;
};

QPoint centreOf(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// The menu bar's entry of a menu, as the pointer finds it.
QQuickItem *menuBarEntry(ScreenHarness &screen, int index)
{
    QQuickItem *entry = nullptr;
    QMetaObject::invokeMethod(screen.item(u"menuBar"_s), "itemAt", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, index));
    return entry;
}

QQuickWindow *aboutWindow()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->title() == u"About Keelwise"_s && window->isVisible())
            return qobject_cast<QQuickWindow *>(window);
    }
    return nullptr;
}

// A demo race set up to start: warmed up, its ergs programmed by the ready check.
void prepareARace(ScreenHarness &screen, SessionWindow &main)
{
    SessionStore &store = main.store();
    Workout workout = shortPiece();
    workout.name = u"Harbour sprint"_s;
    workout.amount = 5000;
    store.setWorkout(workout);
    screen.settle();
    screen.click(u"stageTile1"_s);
    screen.click(u"stageTile2"_s);
    TaskProbe<void> run(store.monitors()->sendWorkout());
    screen.room.settle();
    screen.advance(0.5);
    main.state().setReadinessSheet(false);
    screen.settle();
    ASSERT_TRUE(store.readiness()->raceReady()) << store.errorText().toStdString();
}

} // namespace

// With any sheet up (the session chooser at launch, the race setup), File ▸ Open Session… and
// Help ▸ About are reached with the mouse, while a click on the window behind the sheet does
// nothing.
TEST(Modality, TheMenuBarAnswersTheMouseWhileASheetIsUp)
{
    struct Case
    {
        const char *name;
        std::function<void(ScreenHarness &, SessionWindow &)> raise;
        std::function<bool(SessionWindow &)> up;
    };
    const Case cases[] = {
        {"the session chooser", [](ScreenHarness &, SessionWindow &) {},
         [](SessionWindow &main) { return main.state().eventWelcome(); }},
        {"the race setup",
         [](ScreenHarness &screen, SessionWindow &) {
             screen.openLocalSession();
             screen.click(u"setupButton"_s);
         },
         [](SessionWindow &main) { return main.state().raceSetup(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenHarness screen;
        SessionWindow &main = screen.mainWindow();
        c.raise(screen, main);
        ASSERT_TRUE(c.up(main));
        RootViewState &state = main.state();

        // Behind the sheet: the display settings button of the content, and the account menu.
        for (const QString &behind : {u"viewSettingsButton"_s, u"accountMenuSlot"_s}) {
            QQuickItem *item = screen.item(behind);
            ASSERT_NE(item, nullptr);
            QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, centreOf(item));
            screen.settle();
        }
        EXPECT_FALSE(state.viewSettings()) << "a click went through the sheet";
        EXPECT_TRUE(c.up(main)) << "a click outside put the sheet away";

        // File ▸ Open Session…
        auto *panels = main.window()->findChild<SessionFilePanels *>();
        ASSERT_NE(panels, nullptr);
        QSignalSpy opened(panels, &SessionFilePanels::openPanelRequested);
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, centreOf(menuBarEntry(screen, 0)));
        screen.settle();
        ASSERT_TRUE(screen.find(u"fileMenu"_s)->property("opened").toBool()) << "the File menu did not open";
        QQuickItem *openItem = screen.item(u"openSessionActionItem"_s);
        ASSERT_NE(openItem, nullptr);
        if (openItem->isEnabled()) {
            screen.click(u"openSessionActionItem"_s);
            EXPECT_EQ(opened.count(), 1) << "Open Session… did nothing";
            QMetaObject::invokeMethod(screen.find(u"openSessionPanel"_s), "reject");
            screen.settle();
        } else {
            screen.press(Qt::Key_Escape); // the setup sheet's editing keeps it disabled
        }
        EXPECT_TRUE(c.up(main));

        // Help ▸ About
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, centreOf(menuBarEntry(screen, 1)));
        screen.settle();
        ASSERT_TRUE(screen.find(u"helpMenu"_s)->property("opened").toBool()) << "the Help menu did not open";
        screen.screenshot(u"help-menu"_s);
        screen.click(u"aboutActionItem"_s);
        EXPECT_NE(aboutWindow(), nullptr) << "About did not open its window";
        if (QQuickWindow *about = aboutWindow())
            about->close();
        EXPECT_TRUE(c.up(main));
    }
}

// While the count runs, nothing under its veil answers the pointer's hover: a stage tile shows
// no tooltip over the count and none into the race. "Cancel start" is at the large control size.
TEST(Modality, TheCountdownTakesTheHoverAndOffersALargeCancel)
{
    const DesktopHover hover;
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.openDemoSession();
    prepareARace(screen, main);
    QQuickItem *start = screen.item(u"stageTile3"_s);
    QTest::mouseMove(screen.window(), centreOf(start));
    screen.settle();
    ASSERT_TRUE(start->property("hovered").toBool());

    screen.click(u"stageTile3"_s);
    ASSERT_EQ(main.store().phase(), Phase::countdown);
    EXPECT_FALSE(start->property("hovered").toBool()) << "the tile under the count keeps the hover";
    QQuickItem *back = screen.item(u"stageTile1"_s);
    QTest::mouseMove(screen.window(), centreOf(back));
    screen.settle();
    EXPECT_FALSE(back->property("hovered").toBool()) << "the hover passed through the count";

    QQuickItem *cancel = screen.item(u"cancelStartButton"_s);
    QQuickItem *regular = screen.item(u"viewSettingsButton"_s);
    EXPECT_GE(cancel->height(), 1.4 * regular->height()) << "\"Cancel start\" is a regular button";
    EXPECT_GT(cancel->property("font").value<QFont>().pixelSize(), regular->property("font").value<QFont>().pixelSize());
    screen.screenshot(u"count"_s);
}

// A tooltip shown as the pointer rests on a control goes when a modal surface comes up over
// it, the file panels included, and no other tooltip shows under it.
TEST(Modality, NoTooltipStaysOverAModalSurface)
{
    struct Case
    {
        const char *name;
        std::function<void(ScreenHarness &, SessionWindow &)> raise;
        std::function<void(ScreenHarness &, SessionWindow &)> putAway;
    };
    const Case cases[] = {
        {"the save panel",
         [](ScreenHarness &screen, SessionWindow &) { screen.press(Qt::Key_S, Qt::ControlModifier); },
         [](ScreenHarness &screen, SessionWindow &) {
             QMetaObject::invokeMethod(screen.find(u"saveSessionPanel"_s), "reject");
             screen.settle();
         }},
        {"the open panel",
         [](ScreenHarness &screen, SessionWindow &) { screen.press(Qt::Key_O, Qt::ControlModifier); },
         [](ScreenHarness &screen, SessionWindow &) {
             QMetaObject::invokeMethod(screen.find(u"openSessionPanel"_s), "reject");
             screen.settle();
         }},
        {"the race setup",
         [](ScreenHarness &screen, SessionWindow &) {
             screen.item(u"setupButton"_s)->forceActiveFocus(Qt::TabFocusReason);
             screen.press(Qt::Key_Space);
         },
         [](ScreenHarness &screen, SessionWindow &) { screen.click(u"wizardCancelButton"_s); }},
        {"the alert",
         [](ScreenHarness &screen, SessionWindow &main) {
             main.store().setError(u"Could not save session. No room left on the disk."_s);
             screen.settle();
         },
         [](ScreenHarness &screen, SessionWindow &) { screen.click(u"liveAlertOkButton"_s); }},
    };
    const DesktopHover hover;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenHarness screen;
        SessionWindow &main = screen.mainWindow();
        screen.openDemoSession();
        QQuickItem *readiness = screen.item(u"readinessButton"_s);
        QTest::mouseMove(screen.window(), centreOf(readiness));
        screen.settle();
        ASSERT_TRUE(readiness->property("hovered").toBool());

        c.raise(screen, main);
        EXPECT_FALSE(readiness->property("hovered").toBool()) << "the status strip keeps its hover, and its tooltip";
        QQuickItem *view = screen.item(u"viewSettingsButton"_s);
        QTest::mouseMove(screen.window(), centreOf(view));
        screen.settle();
        EXPECT_FALSE(view->property("hovered").toBool()) << "a control under the surface took the hover";
        screen.screenshot(QString::fromLatin1(c.name).replace(u' ', u'-'));
        c.putAway(screen, main);
    }
}

// Behind the session chooser the window shows its welcome state once a session has closed (as at
// a launch): the title "Keelwise Catchboard", no setup button, no race control
// panel, no workout queue nor its button; the status strip stays, and the content area shows
// what the window's store holds, as it does with a session open.
TEST(Modality, BehindTheChooserTheWindowShowsItsWelcomeState)
{
    struct Case
    {
        const char *name;
        QString tile;
    };
    const Case cases[] = {{"a race", u"newCompetitionTile"_s}, {"a group workout", u"newGroupWorkoutTile"_s}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScreenHarness screen;
        SessionWindow &main = screen.mainWindow();
        screen.openLocalSession(c.tile, u"Tuesday Intervals"_s);
        main.store().roster()->setMode(RosterMode::demo);
        screen.settle();
        ASSERT_EQ(screen.text(u"headerTitle"_s), u"Tuesday Intervals"_s);

        // File ▸ Close Session, without saving to a file.
        QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, centreOf(menuBarEntry(screen, 0)));
        screen.settle();
        screen.click(u"closeSessionActionItem"_s);
        screen.click(u"leaveWithoutSavingButton"_s);
        ASSERT_TRUE(main.state().eventWelcome());
        EXPECT_EQ(screen.text(u"headerTitle"_s), u"Keelwise Catchboard"_s);
        for (const QString &gone :
             {u"setupButton"_s, u"raceControlsSlot"_s, u"workoutQueueSidebar"_s, u"showWorkoutQueueButton"_s}) {
            EXPECT_FALSE(screen.isShown(gone)) << gone.toStdString() << " shows behind the chooser";
        }
        EXPECT_TRUE(screen.isShown(u"statusStripSlot"_s));
        EXPECT_TRUE(screen.isShown(u"sessionChooser"_s));
        screen.screenshot(QString::fromLatin1(c.name).replace(u' ', u'-') + u"-closed"_s);
    }
}

#include "shell/rootviewstate.h"
#include "shell/viewregistry.h"
#include "app/sessionwindows.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionstates.h"
#include "session/sessionstore.h"
#include "session/sessionresults.h"
#include "session/sessionroster.h"
#include "platform/json.h"
#include "support/screenharness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtQml/qqml.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

const QString kSessionName = u"Tuesday Sprints"_s;

// A new session from the chooser's tile in the window the harness works on, as an operator
// opens one offline: the tile, a name, "Run Locally Only".
void openFromChooser(ScreenHarness &screen, const QString &tile)
{
    screen.click(tile);
    screen.click(u"sessionNameField"_s);
    screen.press(Qt::Key_A, Qt::ControlModifier); // over the name the new session suggests
    screen.type(kSessionName);
    screen.click(u"runLocallyButton"_s);
}

class Shell : public ::testing::Test
{
protected:
    ScreenHarness screen;

    // The main window with a session open from the chooser's tile, by clicks, and the setup it
    // opens put away.
    SessionWindow &openSession(const QString &tile = u"newCompetitionTile"_s)
    {
        SessionWindow &main = screen.mainWindow();
        openFromChooser(screen, tile);
        main.state().setRaceSetup(false);
        screen.settle();
        return main;
    }
};

} // namespace

// Whether the process has a library of that name loaded.
bool loaded(const QString &library)
{
    QFile maps(u"/proc/self/maps"_s);
    return maps.open(QIODevice::ReadOnly) && QString::fromUtf8(maps.readAll()).contains(library);
}

// What a launch loads before the first window is drawn: the browser engine's QML types and its
// libraries come with the first page shown, not with the chooser and its account menu. Run in a
// process of its own, as another test of this program may have shown a page already.
TEST(ShellLaunch, TheChooserIsDrawnWithoutTheBrowserEngine)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ScreenHarness screen;
            SessionWindow &main = screen.mainWindow();
            const bool chooser = main.state().eventWelcome() && screen.isShown(u"newCompetitionTile"_s);
            const bool browserTypes = qmlTypeId("QtWebEngine", 1, 0, "WebEngineView") != -1;
            const bool browserLibraries = loaded(u"libQt6WebEngineCore"_s) || loaded(u"keelwise_browser"_s);
            // Ends the child at once: running the static destructors under a live harness, with
            // the scene graph's and the writer's threads still up, crashed it now and then.
            const bool passed = chooser && !browserTypes && !browserLibraries && !screen.portal.started();
            // _Exit runs no destructor: the harness's temporary folder goes by hand.
            QDir(QFileInfo(screen.paths.root()).path()).removeRecursively();
            std::_Exit(passed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Shell, TheMainWindowOpensDarkOnTheChooserAtItsSize)
{
    SessionWindow &main = screen.mainWindow();
    QQuickWindow *window = main.window();
    EXPECT_EQ(window->title(), u"Keelwise Catchboard"_s);
    // It opens on 1440 × 900 of content and keeps at least 1200 × 800, both under the menu bar.
    auto *content = window->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(content, nullptr);
    ASSERT_NE(content, window->contentItem()) << "the window's content area, not its root";
    QQuickItem *menuBar = screen.item(u"menuBar"_s);
    ASSERT_NE(menuBar, nullptr);
    EXPECT_GT(menuBar->height(), 0);
    const QSize opened = window->size();
    EXPECT_EQ(content->size(), QSizeF(1440, 900));
    EXPECT_EQ(opened, QSize(1440, 900 + qRound(menuBar->height())));
    EXPECT_EQ(window->minimumSize(), QSize(1200, 800 + qRound(menuBar->height())));
    window->resize(window->minimumSize());
    screen.settle();
    EXPECT_EQ(content->size(), QSizeF(1200, 800));
    window->resize(opened);
    screen.settle();
    EXPECT_NEAR(window->color().redF(), 0.024, 0.002);
    EXPECT_NEAR(window->color().greenF(), 0.059, 0.002);
    EXPECT_NEAR(window->color().blueF(), 0.11, 0.002);
    EXPECT_EQ(main.store().storageFile(), screen.paths.file(u"state.json"_s));

    EXPECT_TRUE(screen.isShown(u"sessionChooser"_s));
    EXPECT_EQ(screen.text(u"headerTitle"_s), u"Keelwise Catchboard"_s);
    EXPECT_FALSE(screen.isShown(u"setupButton"_s));
    EXPECT_FALSE(screen.isShown(u"raceControlsSlot"_s));
    screen.screenshot();
}

TEST_F(Shell, EachChoiceOpensItsSessionAndTheSetupButtonForIt)
{
    struct Case
    {
        const char *tile;
        SessionKind kind;
        QString setupHelp;
    } const cases[] = {
        {"newCompetitionTile", SessionKind::localEvent, u"Race Setup"_s},
        {"newGroupWorkoutTile", SessionKind::groupWorkout, u"Workout Setup"_s},
    };
    for (const Case &c : cases) {
        ScreenHarness harness;
        SessionWindow &main = harness.mainWindow();
        openFromChooser(harness, QString::fromLatin1(c.tile));

        EXPECT_FALSE(harness.isShown(u"sessionChooser"_s)) << c.tile;
        EXPECT_EQ(main.store().sessionKind(), c.kind) << c.tile;
        EXPECT_EQ(main.store().workout().name, kSessionName) << c.tile;
        EXPECT_TRUE(main.store().saved().resumeSession.value_or(false)) << c.tile;
        EXPECT_TRUE(main.state().raceSetup()) << c.tile << ": a new session opens its setup";
        main.state().setRaceSetup(false);
        ASSERT_TRUE(harness.isShown(u"setupButton"_s)) << c.tile;
        EXPECT_EQ(harness.find(u"setupButton"_s)->property("model").value<QObject *>()->property("setupHelp"),
                  c.setupHelp)
            << c.tile;
        EXPECT_EQ(harness.isShown(u"raceControlsSlot"_s), c.kind != SessionKind::groupWorkout) << c.tile;

        harness.click(u"setupButton"_s);
        EXPECT_TRUE(main.state().raceSetup()) << c.tile;
        harness.screenshot(QString::fromLatin1(c.tile));
    }
}

TEST_F(Shell, ARunningRaceCollapsesTheHeaderAndShowRaceControlsExpandsIt)
{
    SessionWindow &main = openSession();
    EXPECT_TRUE(screen.isShown(u"expandedHeader"_s));

    enterState(main.store(), screen.clock, screen.room, SessionState::rowing);
    main.state().setToolbarHover(false); // the pointer left the header after the start
    screen.settle();
    EXPECT_TRUE(screen.isShown(u"collapsedHeader"_s));
    EXPECT_FALSE(screen.isShown(u"expandedHeader"_s));
    EXPECT_EQ(screen.text(u"collapsedTitle"_s), kSessionName);
    screen.screenshot(u"collapsed"_s);

    screen.click(u"showRaceControlsButton"_s);
    EXPECT_TRUE(screen.isShown(u"expandedHeader"_s));

    // Turning auto-hide off in any window keeps the header expanded in this one.
    main.state().setToolbarHover(false);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"collapsedHeader"_s));
    screen.mainWindow().context().openNewWindow();
    ASSERT_EQ(screen.windows.furtherWindows().size(), 1u);
    screen.windows.furtherWindows().front()->context().displaySettings()->setAutoHideControls(false);
    screen.settle();
    EXPECT_TRUE(screen.isShown(u"expandedHeader"_s));
}

TEST_F(Shell, FurtherWindowsKeepTheirOwnFilesAndRostersAndStartNoScan)
{
    SessionWindow &main = screen.mainWindow();
    const int centrals = screen.room.centralCount();

    screen.press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    screen.use(main.window());
    screen.press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    const auto &further = screen.windows.furtherWindows();
    ASSERT_EQ(further.size(), 2u);
    // Each opens as the main window does: 1440 × 900 of content under its menu bar.
    for (const auto &window : further) {
        auto *content = window->window()->property("contentItem").value<QQuickItem *>();
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->size(), QSizeF(1440, 900));
    }

    static const QRegularExpression name(u"^window-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.json$"_s);
    const QString first = further[0]->store().storageFile();
    const QString second = further[1]->store().storageFile();
    EXPECT_NE(first, second);
    for (const QString &file : {first, second}) {
        EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(screen.paths.root()).absolutePath());
        EXPECT_TRUE(name.match(QFileInfo(file).fileName()).hasMatch()) << file.toStdString();
    }
    EXPECT_EQ(screen.room.centralCount(), centrals) << "a further window started Bluetooth";
    EXPECT_NE(&further[0]->logbook(), &further[1]->logbook());
    EXPECT_EQ(further[0]->context().logbook(), &further[0]->logbook());

    // A demo roster in one further window is not in the other, nor in the main window.
    screen.use(further[0]->window());
    openFromChooser(screen, u"newCompetitionTile"_s);
    further[0]->store().roster()->setMode(RosterMode::demo);
    EXPECT_FALSE(further[0]->store().roster()->available().isEmpty());
    EXPECT_TRUE(further[1]->store().roster()->available().isEmpty());
    EXPECT_TRUE(main.store().roster()->available().isEmpty());
    EXPECT_EQ(screen.room.centralCount(), centrals);
    screen.screenshot(u"further"_s);
}

namespace {

// What the state file at `path` holds, as the next launch reads it.
SavedState savedIn(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return json::decode<SavedState>(file.readAll()).valueOr({});
}

} // namespace

TEST(SessionWindowFiles, ACopyStartedWhileAnotherRunsKeepsAFileOfItsOwnAndLosesNoResult)
{
    ScreenHarness screen; // one data folder for both copies
    const QString stateFile = screen.paths.file(u"state.json"_s);
    static const QRegularExpression ownFile(u"^window-[0-9A-F-]{36}\\.json$"_s);

    // Each copy's main window is a lock owner of its own, as two processes are.
    auto first = screen.windows.makeHeadlessWindow(WindowKind::main);
    auto second = screen.windows.makeHeadlessWindow(WindowKind::main);
    EXPECT_EQ(first->store().storageFile(), stateFile);
    const QString secondFile = second->store().storageFile();
    EXPECT_TRUE(ownFile.match(QFileInfo(secondFile).fileName()).hasMatch()) << secondFile.toStdString();
    EXPECT_EQ(QFileInfo(secondFile).absolutePath(), QFileInfo(stateFile).absolutePath());

    // Each rows a race and quits.
    enterState(first->store(), screen.clock, screen.room, SessionState::results);
    enterState(second->store(), screen.clock, screen.room, SessionState::results);
    first.reset();
    second.reset();
    qsizetype results = 0;
    for (const QString &file : QDir(screen.paths.root()).entryList({u"state.json"_s, u"window-*.json"_s}, QDir::Files))
        results += savedIn(screen.paths.file(file)).history.size();
    EXPECT_EQ(results, 2) << "a result rowed in one copy was replaced by the other's";
    EXPECT_EQ(savedIn(stateFile).history.size(), 1);

    // With no other copy running, the next start keeps "state.json" and its result again.
    auto next = screen.windows.makeHeadlessWindow(WindowKind::main);
    EXPECT_EQ(next->store().storageFile(), stateFile);
    EXPECT_EQ(next->store().saved().history.size(), 1);
}

TEST(SessionWindowFiles, TheLockOfACopyThatEndedWithoutReleasingItIsTakenOver)
{
    ScreenHarness screen;
    // A copy that crashed left its lock: the process it names has ended.
    QProcess ended;
    ended.start(u"true"_s, {});
    ASSERT_TRUE(ended.waitForStarted(30'000));
    const qint64 pid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished(30'000));
    {
        QFile lock(screen.paths.file(u"state.json.lock"_s));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
                   + QSysInfo::machineHostName().toUtf8() + '\n');
    }
    auto window = screen.windows.makeHeadlessWindow(WindowKind::main);
    EXPECT_EQ(window->store().storageFile(), screen.paths.file(u"state.json"_s));
}

TEST_F(Shell, AboutOpensOnceAtTheSizeOfItsContent)
{
    SessionWindow &main = screen.mainWindow();
    main.context().showAbout();
    main.context().showAbout();
    QQuickWindow *about = screen.windows.aboutWindow();
    ASSERT_NE(about, nullptr);
    int abouts = 0;
    for (QWindow *window : QGuiApplication::topLevelWindows())
        abouts += window->title() == u"About Keelwise"_s && window->isVisible();
    EXPECT_EQ(abouts, 1);

    screen.use(about);
    EXPECT_EQ(about->width(), 520);
    EXPECT_EQ(about->minimumSize(), about->maximumSize());
    EXPECT_EQ(about->height(), int(screen.item(u"aboutContent"_s)->implicitHeight()) + 64);
    EXPECT_EQ(screen.text(u"aboutVersion"_s), u"0.1.0"_s);
    screen.screenshot();
}

TEST_F(Shell, ClosingDuringARaceAsksAndCancellingKeepsTheRace)
{
    SessionWindow &main = openSession();
    enterState(main.store(), screen.clock, screen.room, SessionState::rowing);

    EXPECT_FALSE(main.window()->close());
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"closeWindowDialog"_s));
    EXPECT_EQ(main.window()->property("visible"), true);
    screen.screenshot(u"question"_s);

    screen.click(u"cancelCloseButton"_s);
    EXPECT_FALSE(screen.isShown(u"closeWindowDialog"_s));
    EXPECT_EQ(main.store().phase(), Phase::rowing);
    screen.advance(1.0);
    EXPECT_EQ(main.store().phase(), Phase::rowing);
    EXPECT_TRUE(main.window()->isVisible());

    main.window()->close();
    screen.settle();
    screen.click(u"confirmCloseButton"_s);
    EXPECT_FALSE(main.window()->isVisible());
    EXPECT_TRUE(main.store().results()->latest().has_value()) << "the race was dropped, not finished";
    EXPECT_EQ(main.store().saved().history.size(), 1);
}

TEST_F(Shell, ACountdownStoppedByClosingKeepsNoResult)
{
    SessionWindow &main = openSession();
    enterState(main.store(), screen.clock, screen.room, SessionState::countdown);
    main.window()->close();
    screen.settle();
    screen.click(u"confirmCloseButton"_s);
    EXPECT_FALSE(main.window()->isVisible());
    EXPECT_EQ(main.store().phase(), Phase::ready);
    EXPECT_FALSE(main.store().results()->latest().has_value());
}

TEST_F(Shell, AFurtherWindowAsksOnlyWhileItsSessionIsOpen)
{
    SessionWindow &main = screen.mainWindow();
    main.context().openNewWindow();
    SessionWindow *chooserOnly = screen.windows.furtherWindows().back().get();
    screen.use(chooserOnly->window());
    EXPECT_TRUE(chooserOnly->window()->close()) << "a window with no session open closes at once";
    screen.settle();
    EXPECT_TRUE(screen.windows.furtherWindows().empty()) << "its stores were kept";

    main.context().openNewWindow();
    SessionWindow *open = screen.windows.furtherWindows().back().get();
    screen.use(open->window());
    openFromChooser(screen, u"newCompetitionTile"_s);
    EXPECT_FALSE(open->window()->close());
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"closeWindowDialog"_s));
    screen.click(u"confirmCloseButton"_s);
    screen.settle();
    EXPECT_TRUE(screen.windows.furtherWindows().empty());
    EXPECT_TRUE(main.window()->isVisible());
}

TEST_F(Shell, OutsideTextIsShownAsPlainText)
{
    SessionWindow &main = openSession();
    const QString markup = u"<b>x</b><img src=\"file:///etc/hostname\">"_s;
    Workout workout = main.store().workout();
    workout.name = markup;
    main.store().setWorkout(workout);
    screen.settle();

    QQuickItem *title = screen.item(u"headerTitle"_s);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), markup);
    EXPECT_EQ(title->property("textFormat").toInt(), int(Qt::PlainText));
    EXPECT_EQ(title->property("lineCount").toInt(), 1);
}

TEST_F(Shell, TheDisplayClockFollowsTheInjectedClock)
{
    SessionWindow &main = screen.mainWindow();
    const double start = main.state().zoomClock();
    EXPECT_EQ(main.state().zoomCycleStart(), start);
    screen.advance(3.0);
    EXPECT_DOUBLE_EQ(main.state().zoomClock(), start + 3.0);
    EXPECT_EQ(main.state().zoomCycleStart(), start);
}

TEST_F(Shell, TheFileMenuShowsEachCommandsShortcut)
{
    SessionWindow &main = openSession();
    QObject *fileMenu = screen.find(u"fileMenu"_s);
    ASSERT_NE(fileMenu, nullptr);
    QMetaObject::invokeMethod(fileMenu, "open");
    screen.settle();
    struct Case { const char *action; QString shortcut; };
    const Case cases[] = {
        {"newSessionAction", u"Ctrl+N"_s}, {"newWindowAction", u"Ctrl+Shift+N"_s}, {"closeWindowAction", u"Ctrl+W"_s},
        {"openSessionAction", u"Ctrl+O"_s}, {"saveAction", u"Ctrl+S"_s}, {"saveAsAction", u"Ctrl+Shift+S"_s},
        {"closeSessionAction", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        const QString action = QString::fromLatin1(c.action);
        EXPECT_TRUE(screen.isShown(action + u"Item"_s));
        EXPECT_EQ(screen.isShown(action + u"Shortcut"_s), !c.shortcut.isEmpty());
        EXPECT_EQ(screen.text(action + u"Shortcut"_s), c.shortcut);
    }
    // Each shortcut stands clear of its title, inside the menu.
    QQuickItem *title = screen.item(u"saveAsActionItem"_s);
    QQuickItem *shortcut = screen.item(u"saveAsActionShortcut"_s);
    const QRectF item = title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
    const QRectF keys = shortcut->mapRectToScene(QRectF(0, 0, shortcut->width(), shortcut->height()));
    EXPECT_LE(keys.right(), item.right());
    EXPECT_GE(contrastRatio(shortcut->property("color").value<QColor>(), main.window()->color()), 4.5);
    // A command that is not offered reads as disabled, beside one that is.
    auto titleColor = [&](const QString &action) {
        QQuickItem *entry = screen.item(action + u"Item"_s);
        return entry->property("contentItem").value<QQuickItem *>()->childItems().first()->property("color").value<QColor>();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        const QString action = QString::fromLatin1(c.action);
        const double contrast = contrastRatio(titleColor(action), main.window()->color());
        if (screen.item(action + u"Item"_s)->isEnabled()) {
            EXPECT_GE(contrast, 7.0);
        } else {
            EXPECT_LT(contrast, 4.5);
        }
    }
    // A new window's File menu, with no session open, offers no session to close.
    main.context().openNewWindow();
    ASSERT_EQ(screen.windows.furtherWindows().size(), 1u);
    SessionWindow &further = *screen.windows.furtherWindows().front();
    screen.use(further.window());
    QMetaObject::invokeMethod(screen.find(u"fileMenu"_s), "open");
    screen.settle();
    for (const char *action : {"closeSessionAction"}) {
        SCOPED_TRACE(action);
        ASSERT_FALSE(screen.item(QString::fromLatin1(action) + u"Item"_s)->isEnabled());
        EXPECT_LT(contrastRatio(titleColor(QString::fromLatin1(action)), further.window()->color()), 4.5);
    }
    screen.screenshot(u"further"_s);
}

TEST(ShellMenus, TheRaceOptionsMenuOpensInsideTheWindow)
{
    for (const QSize size : {QSize(1200, 800), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        ScreenHarness own;
        SessionWindow &main = own.mainWindow();
        main.window()->resize(size);
        own.openDemoSession();
        ASSERT_TRUE(own.isShown(u"raceOptionsButton"_s));
        own.click(u"raceOptionsButton"_s);
        ASSERT_TRUE(own.isShown(u"startFromCurrentItem"_s));
        QQuickItem *item = own.item(u"startFromCurrentItem"_s);
        const QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        EXPECT_GE(shown.left(), 0);
        EXPECT_LE(shown.right(), main.window()->width());
        EXPECT_GE(item->width(), item->implicitWidth()) << "its title is not cut short";
        // Under its button, its right edge on the button's.
        QQuickItem *button = own.item(u"raceOptionsButton"_s);
        const QRectF under = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        EXPECT_GE(shown.top(), under.bottom() - 1);
        EXPECT_LE(shown.right(), under.right() + 1);
        own.screenshot(u"%1x%2"_s.arg(size.width()).arg(size.height()));
    }
}

// The views one screen shows inside another's are named in one table: each name gives one
// address, and each address is a view that loads with the window's context and prints nothing.
TEST(ViewRegistry, EveryRegisteredViewLoadsWithTheWindowsContext)
{
    EXPECT_EQ(ViewRegistry::names(),
              (QStringList{u"resultHistory"_s, u"resultBoard"_s, u"broadcastSettings"_s, u"readyCheck"_s}));
    QStringList addresses;
    for (const QString &name : ViewRegistry::names()) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<QUrl> address = ViewRegistry::find(name);
        ASSERT_TRUE(address.has_value());
        EXPECT_FALSE(addresses.contains(address->toString())) << "two names for one view";
        addresses.append(address->toString());

        ScreenHarness screen;
        QQuickItem *view = screen.show(address->toString(), QSize(900, 700),
                                       {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())}});
        ASSERT_NE(view, nullptr);
        screen.settle();
        EXPECT_TRUE(view->isVisible());
    }
    for (const QString &unknown : {u""_s, u"ResultHistory"_s, u"resultHistory "_s, u"raceSetup"_s}) {
        SCOPED_TRACE(unknown.toStdString());
        EXPECT_FALSE(ViewRegistry::find(unknown).has_value());
    }
}

namespace {

// A view that asks the registry for a name it does not hold.
void askForAViewNotRegistered()
{
    ScreenHarness screen;
    QTemporaryDir folder;
    QFile file(folder.filePath(u"Asking.qml"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick\nimport Catchboard.Shell\nLoader { source: ViewRegistry.address(\"resultHistroy\") }\n");
    file.close();
    screen.show(QUrl::fromLocalFile(file.fileName()).toString(), QSize(200, 100));
}

} // namespace

// A mistyped name is an error the test run sees, with the name, never a blank where a view was.
TEST(ViewRegistry, ANameNotRegisteredIsAnErrorNamingIt)
{
    EXPECT_NONFATAL_FAILURE(askForAViewNotRegistered(), "No view is registered under the name \"resultHistroy\".");
}

#include "app/sessionwindows.h"
#include "display/racedisplaymodel.h"
#include "shell/displaysettings.h"
#include "session/sessionstates.h"
#include "session/sessionstore.h"
#include "session/sessionroster.h"
#include "shell/rootviewstate.h"
#include "shell/windowkeyboard.h"
#include "support/screenharness.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// How a stop reads in a failure: its name (or the first named item around it) and its type.
QString describe(const QQuickItem *item)
{
    if (!item)
        return u"nothing"_s;
    QString named;
    for (const QQuickItem *around = item; around && named.isEmpty(); around = around->parentItem())
        named = around->objectName();
    const QString label = item->property("text").toString();
    return u"%1 (%2%3%4)"_s.arg(named.isEmpty() ? u"unnamed"_s : named, QString::fromLatin1(item->metaObject()->className()),
                                 label.isEmpty() ? QString() : u" \""_s, label.isEmpty() ? QString() : label + u'"');
}

QRectF sceneFrame(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The surface a sheet or popover draws: its popup's item.
QQuickItem *popupSurface(QObject *popup)
{
    auto *background = popup ? popup->property("background").value<QQuickItem *>() : nullptr;
    return background ? background->parentItem() : nullptr;
}

// Whether the operator works `item` as one control: a button of any kind, a picker, a field, a
// stepper or a slider, or anything else that takes the focus from Tab. A menu bar's entries are
// reached through their mnemonics instead.
bool isControl(const QQuickItem *item)
{
    if (item->activeFocusOnTab())
        return true;
    if (item->inherits("QQuickMenuBarItem"))
        return false;
    for (const char *type : {"QQuickAbstractButton", "QQuickComboBox", "QQuickSpinBox", "QQuickSlider"}) {
        if (item->inherits(type))
            return true;
    }
    return (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) && !item->property("readOnly").toBool();
}

// The controls of `surface` the keyboard should reach: every shown, enabled control (its own
// parts, a picker's field or a stepper's buttons, go with it).
QList<QQuickItem *> controlsOf(QQuickItem *surface)
{
    QList<QQuickItem *> controls;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item->isVisible())
            return;
        if (isControl(item)) {
            if (item->isEnabled())
                controls.append(item);
            return;
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(surface);
    return controls;
}

// A click on the control, scrolled into view first as the operator scrolls to it.
void pressControl(ScreenHarness &screen, const QString &name)
{
    WindowKeyboard::reveal(screen.item(name));
    screen.settle();
    screen.click(name);
}

// Tab from wherever the focus is until the focus comes round to a stop it has visited (or stops
// moving). Every stop must be shown, enabled, inside `surface` and ringed; every control of the
// surface must be among them.
void walkTab(ScreenHarness &screen, QQuickItem *surface)
{
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(surface->isVisible()) << "the surface is not up";
    const QList<QQuickItem *> expected = controlsOf(surface);
    ASSERT_FALSE(expected.isEmpty()) << "the surface shows no control";
    QList<QPointer<QQuickItem>> visited;
    auto *ring = screen.item(u"focusRing"_s);
    EXPECT_NE(ring, nullptr) << "the window draws no focus ring";
    constexpr int kMostStops = 300;
    for (int step = 0; step < kMostStops; ++step) {
        screen.press(Qt::Key_Tab);
        QQuickItem *focused = screen.window()->activeFocusItem();
        if (visited.contains(focused))
            break;
        visited.append(focused);
        SCOPED_TRACE(describe(focused).toStdString());
        ASSERT_NE(focused, nullptr) << "Tab left nothing focused";
        EXPECT_TRUE(focused->isVisible()) << "the focus went to a hidden item";
        EXPECT_TRUE(focused->isEnabled()) << "the focus went to a disabled item";
        EXPECT_TRUE(focused == surface || surface->isAncestorOf(focused)) << "the focus left the surface";
        EXPECT_TRUE(ring && ring->isVisible() && ring->property("target").value<QQuickItem *>() == focused)
            << "the focus does not show";
        if (ring && ring->isVisible()) {
            EXPECT_TRUE(sceneFrame(ring).contains(sceneFrame(focused))) << "the ring is not around the control";
        }
    }
    for (QQuickItem *stop : expected) {
        const bool reached = std::any_of(visited.cbegin(), visited.cend(), [stop](const QPointer<QQuickItem> &seen) {
            return seen && (seen == stop || stop->isAncestorOf(seen) || seen->isAncestorOf(stop));
        });
        EXPECT_TRUE(reached) << "Tab never reaches " << describe(stop).toStdString();
    }
}

struct Surface
{
    const char *name;
    std::function<void(ScreenHarness &, SessionWindow &)> open;
    std::function<QQuickItem *(ScreenHarness &)> surface;
};

// The surface of the popup that holds the item named `name`.
std::function<QQuickItem *(ScreenHarness &)> popupAround(const QString &name)
{
    return [name](ScreenHarness &screen) -> QQuickItem * {
        for (QQuickItem *item = screen.item(name); item; item = item->parentItem()) {
            if (item->inherits("QQuickPopupItem"))
                return item;
        }
        return nullptr;
    };
}

// A demo race's setup sheet, on its step of the given number.
void openSetupStep(ScreenHarness &screen, int step)
{
    screen.openDemoSession();
    screen.click(u"setupButton"_s);
    screen.click(u"stepButton"_s + QString::number(step));
}

// The first shown item whose name starts with `prefix` (a lane row's control, say).
QString firstShown(ScreenHarness &screen, const QString &prefix)
{
    QString found;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!found.isEmpty() || !item->isVisible())
            return;
        if (item->objectName().startsWith(prefix)) {
            found = item->objectName();
            return;
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(screen.window()->contentItem());
    return found;
}

// A pace boat in the demo room's session, shown as a lane row.
void addPaceBoat(ScreenHarness &screen, SessionWindow &main)
{
    SavedState saved = main.store().saved();
    saved.paceErgs.append(PaceErg{.id = QUuid::createUuid(), .name = u"Pacer"_s, .pace = 120, .enabled = true});
    main.store().setSaved(std::move(saved));
    screen.settle();
}

// Whether the focus ring shows, around the focused control.
bool ringShown(ScreenHarness &screen)
{
    QQuickItem *ring = screen.item(u"focusRing"_s);
    QQuickItem *focused = screen.window()->activeFocusItem();
    return ring && focused && ring->isVisible() && ring->property("target").value<QQuickItem *>() == focused;
}

QQuickItem *windowSurface(ScreenHarness &screen)
{
    return screen.window()->contentItem();
}

std::function<QQuickItem *(ScreenHarness &)> popupNamed(const QString &name)
{
    return [name](ScreenHarness &screen) { return popupSurface(screen.find(name)); };
}

// The main window and each sheet and popover, as the operator opens them.
const std::vector<Surface> &tabSurfaces()
{
    static const std::vector<Surface> surfaces = {
        {"the session chooser", [](ScreenHarness &, SessionWindow &) {}, popupNamed(u"sessionChooser"_s)},
        {"the chooser's details page", [](ScreenHarness &screen, SessionWindow &) { screen.click(u"newCompetitionTile"_s); },
         popupNamed(u"sessionChooser"_s)},
        {"a race", [](ScreenHarness &screen, SessionWindow &) { screen.openDemoSession(); }, windowSurface},
        {"the display settings", [](ScreenHarness &screen, SessionWindow &) {
             screen.openDemoSession();
             screen.click(u"viewSettingsButton"_s);
         }, popupNamed(u"displaySettingsPopover"_s)},
        {"the race setup", [](ScreenHarness &screen, SessionWindow &) {
             screen.openLocalSession();
             screen.click(u"setupButton"_s);
         }, popupNamed(u"raceSetupSheet"_s)},
        {"the race setup's entries", [](ScreenHarness &screen, SessionWindow &) { openSetupStep(screen, 1); },
         popupNamed(u"raceSetupSheet"_s)},
        {"the race setup's erg assignments", [](ScreenHarness &screen, SessionWindow &) { openSetupStep(screen, 2); },
         popupNamed(u"raceSetupSheet"_s)},
        {"the race setup's review", [](ScreenHarness &screen, SessionWindow &) { openSetupStep(screen, 3); },
         popupNamed(u"raceSetupSheet"_s)},
        {"the announcer settings", [](ScreenHarness &screen, SessionWindow &) {
             screen.openLocalSession();
             screen.click(u"setupButton"_s);
             if (!screen.isShown(u"announcerButton"_s))
                 pressControl(screen, u"audioGroup"_s);
             pressControl(screen, u"announcerButton"_s);
         }, popupAround(u"announcerPopoverContent"_s)},
        {"the race sounds", [](ScreenHarness &screen, SessionWindow &) {
             screen.openLocalSession();
             screen.click(u"setupButton"_s);
             if (!screen.isShown(u"raceSoundsButton"_s))
                 pressControl(screen, u"audioGroup"_s);
             pressControl(screen, u"raceSoundsButton"_s);
         }, popupAround(u"raceSoundsPopoverContent"_s)},
        {"a rowing race", [](ScreenHarness &screen, SessionWindow &main) {
             screen.openDemoSession();
             enterState(main.store(), screen.clock, screen.room, SessionState::rowing);
             main.state().setToolbarHover(true);
             screen.settle();
         }, windowSurface},
        {"the finish question", [](ScreenHarness &screen, SessionWindow &main) {
             screen.openDemoSession();
             enterState(main.store(), screen.clock, screen.room, SessionState::rowing);
             main.state().setToolbarHover(true);
             screen.settle();
             screen.click(u"stageTile4"_s);
         }, popupNamed(u"finishConfirmation"_s)},
        {"the results sheet", [](ScreenHarness &screen, SessionWindow &main) {
             screen.openDemoSession();
             enterState(main.store(), screen.clock, screen.room, SessionState::results);
             screen.settle();
         }, popupNamed(u"resultsSheet"_s)},
        {"a group workout", [](ScreenHarness &screen, SessionWindow &main) {
             screen.openLocalSession(u"newGroupWorkoutTile"_s, u"Tuesday Intervals"_s);
             main.store().roster()->setMode(RosterMode::demo);
             screen.settle();
         }, windowSurface},
        {"the group workout setup", [](ScreenHarness &screen, SessionWindow &) {
             screen.openLocalSession(u"newGroupWorkoutTile"_s, u"Tuesday Intervals"_s);
             screen.click(u"setupButton"_s);
         }, popupAround(u"setupDone"_s)},
        {"the queue's workout editor", [](ScreenHarness &screen, SessionWindow &) {
             screen.openLocalSession(u"newGroupWorkoutTile"_s, u"Tuesday Intervals"_s);
             screen.click(u"addWorkoutButton"_s);
         }, popupAround(u"queueEditorApply"_s)},
        {"the queue's warm-up editor", [](ScreenHarness &screen, SessionWindow &) {
             screen.openLocalSession(u"newGroupWorkoutTile"_s, u"Tuesday Intervals"_s);
             screen.click(u"editWarmupButton"_s);
         }, popupAround(u"warmupApply"_s)},
        {"the ready check", [](ScreenHarness &screen, SessionWindow &main) {
             screen.openDemoSession();
             Workout workout = main.store().workout();
             workout.name = u"Harbour sprint"_s;
             main.store().setWorkout(workout);
             screen.settle();
             screen.click(u"stageTile1"_s);
             screen.click(u"stageTile2"_s);
         }, popupNamed(u"readinessSheet"_s)},
        {"the pace boat editor", [](ScreenHarness &screen, SessionWindow &main) {
             screen.openDemoSession();
             addPaceBoat(screen, main);
             screen.click(firstShown(screen, u"nameButton:pace:"_s));
         }, popupNamed(u"paceEditorSheet"_s)},
        {"the crew name editor", [](ScreenHarness &screen, SessionWindow &) {
             screen.openDemoSession();
             screen.click(firstShown(screen, u"nameButton:team:"_s));
         }, popupNamed(u"crewNameEditorSheet"_s)},
        {"the erg name editor", [](ScreenHarness &screen, SessionWindow &main) {
             screen.openDemoSession();
             main.context().displaySettings()->setTeamDisplay(TeamDisplay::rowers);
             screen.settle();
             screen.click(firstShown(screen, u"nameButton:erg:"_s));
         }, popupNamed(u"ergNameEditorSheet"_s)},
        {"the add pace boat sheet", [](ScreenHarness &screen, SessionWindow &) {
             openSetupStep(screen, 1);
             pressControl(screen, u"addPaceBoatButton"_s);
         }, popupNamed(u"addPaceBoatSheet"_s)},
        {"the alert", [](ScreenHarness &screen, SessionWindow &main) {
             screen.openDemoSession();
             main.store().setError(u"Could not save session. No room left on the disk."_s);
             screen.settle();
         }, popupNamed(u"liveAlert"_s)},
        {"the race options", [](ScreenHarness &screen, SessionWindow &) {
             screen.openDemoSession();
             screen.click(u"raceOptionsButton"_s);
         }, popupNamed(u"raceOptionsMenu"_s)},
        {"the account menu", [](ScreenHarness &screen, SessionWindow &) {
             screen.openDemoSession();
             screen.click(u"accountButton"_s);
         }, popupNamed(u"accountPopover"_s)},
        {"the chooser's existing sessions", [](ScreenHarness &screen, SessionWindow &) {
             screen.click(u"openExistingTile"_s);
         }, popupNamed(u"sessionChooser"_s)},
        {"the chooser's connection code", [](ScreenHarness &screen, SessionWindow &) {
             screen.click(u"openExistingTile"_s);
             screen.click(u"useCodeButton"_s);
         }, popupNamed(u"sessionChooser"_s)},
        {"the broadcast settings", [](ScreenHarness &screen, SessionWindow &) {
             screen.openDemoSession();
             screen.click(u"liveRow"_s);
         }, popupNamed(u"broadcastSettingsSheet"_s)},
        {"the start from current metres question", [](ScreenHarness &screen, SessionWindow &) {
             screen.openDemoSession();
             screen.click(u"raceOptionsButton"_s);
             screen.click(u"startFromCurrentItem"_s);
         }, popupNamed(u"startFromCurrentDialog"_s)},
        {"the workout library", [](ScreenHarness &screen, SessionWindow &) {
             screen.openLocalSession(u"newGroupWorkoutTile"_s, u"Tuesday Intervals"_s);
             screen.click(u"myLibraryButton"_s);
         }, popupAround(u"builderCancel"_s)},
        {"the about window", [](ScreenHarness &screen, SessionWindow &main) {
             main.context().showAbout();
             for (QWindow *window : QGuiApplication::topLevelWindows()) {
                 if (window->title() == u"About Keelwise"_s)
                     screen.use(qobject_cast<QQuickWindow *>(window));
             }
         }, windowSurface},
    };
    return surfaces;
}

QString surfaceTestName(const Surface &surface)
{
    // Test names take letters and digits only: "the queue's warm-up editor" → TheQueuesWarmUpEditor.
    const QString words = QString::fromLatin1(surface.name).remove(u'\'');
    QString name;
    bool wordStart = true;
    for (const QChar c : words) {
        if (!c.isLetterOrNumber()) {
            wordStart = true;
            continue;
        }
        name += wordStart ? c.toUpper() : c;
        wordStart = false;
    }
    return name;
}

} // namespace

// Tab walks through the main window and each sheet and popover: the focus never leaves what is
// up, never lands on a hidden or disabled item, always shows, and reaches every enabled control.
// One test a surface, so they run side by side.
class KeyboardTabWalk : public testing::TestWithParam<std::size_t>
{
};

TEST_P(KeyboardTabWalk, ShowsWhereItIsAndReachesEveryControl)
{
    const Surface &s = tabSurfaces().at(GetParam());
    SCOPED_TRACE(s.name);
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    s.open(screen, main);
    walkTab(screen, s.surface(screen));
    screen.press(Qt::Key_Tab);
    screen.screenshot(QString::fromLatin1(s.name).remove(u'\'').replace(u' ', u'-'));
}

INSTANTIATE_TEST_SUITE_P(Surfaces, KeyboardTabWalk, testing::Range(std::size_t(0), tabSurfaces().size()),
                         [](const testing::TestParamInfo<std::size_t> &info) {
                             return surfaceTestName(tabSurfaces().at(info.param)).toStdString();
                         });

namespace {

// Presses Tab until the item named `name` has the focus, as the operator would; false when Tab
// goes all the way round without reaching it.
bool tabTo(ScreenHarness &screen, const QString &name)
{
    constexpr int kMostStops = 300;
    for (int step = 0; step < kMostStops; ++step) {
        QQuickItem *focused = screen.window()->activeFocusItem();
        if (focused && focused->objectName() == name)
            return true;
        screen.press(Qt::Key_Tab);
    }
    return false;
}

RaceDisplayModel &raceDisplay(ScreenHarness &screen)
{
    return *screen.item(u"contentSlot"_s)->property("display").value<RaceDisplayModel *>();
}

// The lane list's rows as it shows them: top-level rows, or the members of one crew.
QStringList shownRows(ScreenHarness &screen, const std::optional<QString> &crewRow = std::nullopt)
{
    QStringList rows;
    for (const LaneRow &row : raceDisplay(screen).lanes()->rows()) {
        if (crewRow ? row.groupId == *crewRow && row.id != *crewRow : row.id == row.groupId)
            rows.append(row.id);
    }
    return rows;
}

} // namespace

// A row of the lane list is moved from the keyboard as its handle drags it: the handle takes the
// focus from Tab and Ctrl+Down or Ctrl+Up moves the row one place, its focus going with it; a
// crew's member moves among its crew from its name the same way.
TEST(Keyboard, LaneRowsMoveWithCtrlAndTheArrowsFromTheirHandleOrName)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.openDemoSession();
    main.context().displaySettings()->setTeamDisplay(TeamDisplay::grouped);
    screen.settle();
    const QStringList before = shownRows(screen);
    ASSERT_GE(before.size(), 2);
    const QString first = before.first();

    ASSERT_TRUE(tabTo(screen, u"dragHandle:"_s + first)) << "Tab never reaches the first row's handle";
    screen.press(Qt::Key_Down, Qt::ControlModifier);
    QStringList after = before;
    after.move(0, 1);
    EXPECT_EQ(shownRows(screen), after);
    EXPECT_FALSE(main.store().saved().autoOrder) << "a move ends the order by performance, as a drop does";
    ASSERT_NE(screen.window()->activeFocusItem(), nullptr);
    EXPECT_EQ(screen.window()->activeFocusItem()->objectName(), u"dragHandle:"_s + first) << "the focus stayed behind";
    // The moved row stays in view, its handle ringed.
    QQuickItem *list = screen.item(u"laneList"_s);
    EXPECT_TRUE(sceneFrame(list).contains(sceneFrame(screen.window()->activeFocusItem()))) << "the moved row went out of view";
    EXPECT_TRUE(ringShown(screen));
    screen.screenshot(u"moved"_s);
    screen.press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(shownRows(screen), before);
    screen.press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(shownRows(screen), before) << "the top row went further up";

    // A crew's members.
    const auto crew = std::find_if(before.cbegin(), before.cend(), [](const QString &row) { return row.startsWith(u"team:"_s); });
    ASSERT_NE(crew, before.cend());
    const QStringList members = shownRows(screen, *crew);
    ASSERT_GE(members.size(), 2) << "the demo's crew shows its rowers";
    ASSERT_TRUE(tabTo(screen, u"nameButton:"_s + members.first()));
    screen.press(Qt::Key_Down, Qt::ControlModifier);
    QStringList moved = members;
    moved.move(0, 1);
    EXPECT_EQ(shownRows(screen, *crew), moved);
    EXPECT_EQ(shownRows(screen), before) << "a member's move moved a top-level row";
}

// A control that the window hides or disables while it has the focus gives the focus up: a key
// pressed next acts on nothing unseen, and Tab goes on from the sheet or window around it.
TEST(Keyboard, AControlHiddenOrDisabledUnderTheFocusGivesItUp)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.openDemoSession();
    Workout workout = main.store().workout();
    workout.name = u"Harbour sprint"_s;
    main.store().setWorkout(workout);
    screen.settle();
    RootViewState &state = main.state();

    // "Start Warm-up" from the keyboard: the tile is the current stage then, with no action.
    ASSERT_TRUE(tabTo(screen, u"stageTile1"_s));
    screen.press(Qt::Key_Space);
    ASSERT_EQ(main.store().eventStage(), EventStage::warmUp);
    QQuickItem *focused = screen.window()->activeFocusItem();
    ASSERT_NE(focused, nullptr);
    EXPECT_NE(focused->objectName(), u"stageTile1"_s) << "the focus stayed on a tile without an action";
    EXPECT_TRUE(focused->isVisible() && focused->isEnabled()) << focused->objectName().toStdString();
    screen.press(Qt::Key_Space);
    screen.press(Qt::Key_Return);
    EXPECT_EQ(main.store().eventStage(), EventStage::warmUp);
    EXPECT_FALSE(state.raceSetup() || state.readinessSheet() || state.broadcastSettings())
        << "a key acted on a control the window did not show";
    screen.press(Qt::Key_Tab);
    ASSERT_NE(screen.window()->activeFocusItem(), nullptr);
    EXPECT_TRUE(ringShown(screen)) << "Tab did not move on to a control";

    // The header's "Show race controls" hides as it shows them.
    enterState(main.store(), screen.clock, screen.room, SessionState::rowing);
    state.setToolbarHover(false);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"showRaceControlsButton"_s));
    ASSERT_TRUE(tabTo(screen, u"showRaceControlsButton"_s));
    screen.press(Qt::Key_Space);
    ASSERT_FALSE(screen.isShown(u"showRaceControlsButton"_s));
    focused = screen.window()->activeFocusItem();
    EXPECT_TRUE(!focused || (focused->isVisible() && focused->objectName() != u"showRaceControlsButton"_s))
        << "the focus stayed on the hidden chevron";
    screen.press(Qt::Key_Tab);
    EXPECT_TRUE(ringShown(screen)) << "Tab did not move on to a control";
}

// With "Hide controls during a race" the race is paused, resumed and finished from the keyboard:
// the collapsed header's chevron brings the race controls back, and they stay until the pointer
// leaves the header. A click on the chevron does the same.
TEST(Keyboard, AHiddenRaceControlPanelIsReachedAndWorkedFromTheKeyboard)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.openDemoSession();
    ASSERT_TRUE(main.context().displaySettings()->autoHideControls());
    SessionStore &store = main.store();
    Workout workout = shortPiece();
    workout.amount = 5000; // long enough to stay rowing
    store.setWorkout(workout);
    enterState(store, screen.clock, screen.room, SessionState::rowing);
    main.state().setToolbarHover(false);
    screen.settle();
    ASSERT_FALSE(screen.isShown(u"raceControlsSlot"_s)) << "the header did not collapse";

    ASSERT_TRUE(tabTo(screen, u"showRaceControlsButton"_s));
    screen.press(Qt::Key_Space);
    ASSERT_TRUE(screen.isShown(u"raceControlsSlot"_s)) << "the chevron did not bring the race controls";
    ASSERT_TRUE(tabTo(screen, u"stageTile3"_s)) << "Tab never reaches \"Pause Race\"";
    screen.press(Qt::Key_Space);
    EXPECT_EQ(store.phase(), Phase::paused);
    screen.press(Qt::Key_Space);
    EXPECT_EQ(store.phase(), Phase::rowing) << "\"Resume Race\" did not resume";
    ASSERT_TRUE(screen.isShown(u"raceControlsSlot"_s));
    ASSERT_TRUE(tabTo(screen, u"stageTile4"_s)) << "Tab never reaches \"Finish Race\"";
    screen.press(Qt::Key_Space);
    ASSERT_TRUE(screen.isShown(u"finishConfirmation"_s));
    screen.screenshot(u"finishing"_s);
    screen.press(Qt::Key_Return);
    EXPECT_EQ(store.phase(), Phase::results);
}

TEST(Keyboard, TheCollapsedHeadersChevronShowsTheRaceControlsWhenClicked)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.openDemoSession();
    Workout workout = shortPiece();
    workout.amount = 5000;
    main.store().setWorkout(workout);
    enterState(main.store(), screen.clock, screen.room, SessionState::rowing);
    // The pointer rests over the lanes while the header collapses.
    QTest::mouseMove(screen.window(), sceneFrame(screen.item(u"laneList"_s)).center().toPoint());
    main.state().setToolbarHover(false);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"showRaceControlsButton"_s));

    // A click with no hover before it (a pen, a touch, a pointer that jumped there).
    screen.click(u"showRaceControlsButton"_s);
    EXPECT_TRUE(screen.isShown(u"raceControlsSlot"_s)) << "the click brought no race controls";
    // The pointer moves on over the header: the controls stay.
    QTest::mouseMove(screen.window(), sceneFrame(screen.item(u"headerTitle"_s)).center().toPoint());
    screen.settle();
    EXPECT_TRUE(screen.isShown(u"raceControlsSlot"_s)) << "a move over the header hid the controls";
    QTest::mouseMove(screen.window(), sceneFrame(screen.item(u"stageTile3"_s)).center().toPoint());
    screen.settle();
    EXPECT_TRUE(screen.isShown(u"raceControlsSlot"_s)) << "a move over the controls hid them";
    // Until the pointer leaves the header.
    QTest::mouseMove(screen.window(), sceneFrame(screen.item(u"laneList"_s)).center().toPoint());
    screen.settle();
    EXPECT_FALSE(screen.isShown(u"raceControlsSlot"_s)) << "the controls stayed after the pointer left the header";
}

// Return presses the button Tab reached in a dialog, as Space does, whichever it is; the focused
// button shows its ring, the default one only its fill.
TEST(Keyboard, ReturnPressesTheDialogButtonTabReached)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.openDemoSession();
    Workout workout = shortPiece();
    workout.amount = 5000;
    main.store().setWorkout(workout);
    enterState(main.store(), screen.clock, screen.room, SessionState::rowing);
    main.state().setToolbarHover(true);
    screen.settle();

    // A switch keeps Return for what holds it: Space alone toggles it.
    DisplaySettings &settings = *main.context().displaySettings();
    const bool hides = settings.autoHideControls();
    screen.click(u"viewSettingsButton"_s);
    ASSERT_TRUE(tabTo(screen, u"autoHideSwitch"_s));
    screen.press(Qt::Key_Return);
    EXPECT_EQ(settings.autoHideControls(), hides) << "Return toggled a switch";
    screen.press(Qt::Key_Space);
    EXPECT_NE(settings.autoHideControls(), hides);
    settings.setAutoHideControls(hides);
    screen.press(Qt::Key_Escape);
    ASSERT_FALSE(main.state().viewSettings()) << "Escape left the display settings open";

    screen.click(u"stageTile4"_s);
    ASSERT_TRUE(screen.isShown(u"finishConfirmation"_s));
    ASSERT_TRUE(tabTo(screen, u"cancelFinishButton"_s));
    EXPECT_TRUE(ringShown(screen));
    QQuickItem *ring = screen.item(u"focusRing"_s);
    QQuickItem *confirm = screen.item(u"confirmFinishButton"_s);
    EXPECT_FALSE(sceneFrame(ring).intersects(sceneFrame(confirm))) << "the default button looks focused too";
    screen.screenshot(u"cancel-focused"_s);
    screen.press(Qt::Key_Return);
    EXPECT_FALSE(screen.isShown(u"finishConfirmation"_s)) << "Return did not press Cancel";
    EXPECT_EQ(main.store().phase(), Phase::rowing) << "Return pressed the default button instead";

    // Enter on the keypad presses it too.
    screen.click(u"stageTile4"_s);
    ASSERT_TRUE(tabTo(screen, u"confirmFinishButton"_s));
    screen.press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(main.store().phase(), Phase::results) << "Enter did not press the focused button";

}

// The About window closes from the keyboard, with Escape or Ctrl+W.
TEST(Keyboard, TheAboutWindowClosesWithEscapeOrCtrlW)
{
    const std::pair<int, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Escape, Qt::NoModifier},
                                                          {Qt::Key_W, Qt::ControlModifier}};
    for (const auto &[key, modifiers] : keys) {
        SCOPED_TRACE(key);
        ScreenHarness screen;
        SessionWindow &main = screen.mainWindow();
        main.context().showAbout();
        QQuickWindow *about = nullptr;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->title() == u"About Keelwise"_s && window->isVisible())
                about = qobject_cast<QQuickWindow *>(window);
        }
        ASSERT_NE(about, nullptr);
        screen.use(about);
        screen.press(key, modifiers);
        EXPECT_FALSE(about->isVisible()) << "the About window stayed open";
        EXPECT_TRUE(main.window()->isVisible());
    }
}

// Tab into the wizard's race step, below what the sheet shows at once: the step scrolls so the
// focused control shows whole.
TEST(Keyboard, FocusBelowTheFoldScrollsIntoView)
{
    ScreenHarness screen;
    screen.mainWindow();
    screen.window()->resize(1200, 800);
    screen.openLocalSession();
    screen.click(u"setupButton"_s);
    for (const char *group : {"roundsGroup", "donationsGroup", "audioGroup"}) {
        if (!screen.item(QString::fromLatin1(group))->property("checked").toBool())
            pressControl(screen, QString::fromLatin1(group));
    }
    QQuickItem *sheet = popupSurface(screen.find(u"raceSetupSheet"_s));
    ASSERT_NE(sheet, nullptr);
    int revealed = 0;
    for (const QString &name : {u"announcerButton"_s, u"raceSoundsButton"_s, u"wizardNextButton"_s, u"sessionNameField"_s}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(tabTo(screen, name));
        QQuickItem *focused = screen.window()->activeFocusItem();
        // The nearest scrolling area around the control shows it whole.
        for (QQuickItem *area = focused->parentItem(); area; area = area->parentItem()) {
            if (area->inherits("QQuickFlickable")) {
                const QRectF shown = sceneFrame(area);
                EXPECT_TRUE(shown.contains(sceneFrame(focused))) << "the focused control is out of view";
                ++revealed;
                break;
            }
        }
    }
    EXPECT_GT(revealed, 0) << "the race step no longer scrolls: the test checks nothing";
    screen.screenshot();
}

// A queue card's "…" menu opens under its button, wherever the pointer is: from the keyboard as
// from a click.
TEST(Keyboard, ACardsMenuOpensAtItsCard)
{
    ScreenHarness screen;
    screen.mainWindow();
    screen.openLocalSession(u"newGroupWorkoutTile"_s, u"Tuesday Intervals"_s);
    // The pointer rests far from the card, at the window's bottom right.
    QTest::mouseMove(screen.window(), QPoint(screen.window()->width() - 10, screen.window()->height() - 10));
    screen.settle();
    ASSERT_TRUE(tabTo(screen, u"cardMenuButton0"_s));
    screen.press(Qt::Key_Space);
    ASSERT_TRUE(screen.isShown(u"menuEdit0"_s)) << "Space did not open the card's menu";
    const QRectF button = sceneFrame(screen.item(u"cardMenuButton0"_s));
    const QRectF menu = sceneFrame(screen.item(u"menuEdit0"_s)->parentItem());
    EXPECT_LT(std::abs(menu.top() - button.bottom()), 40) << "the menu opened away from its card";
    EXPECT_LT(std::abs(menu.left() - button.left()), 40) << "the menu opened away from its card";
    screen.screenshot();
    screen.press(Qt::Key_Escape);
    EXPECT_FALSE(screen.isShown(u"menuEdit0"_s)) << "Escape left the menu open";
}

// A card's context menu, opened by a right click, opens from the keyboard too: the Menu key or
// Shift+F10 on the focused card, at the card; Return on "Copy Workout" copies the workout.
TEST(Keyboard, ACardsContextMenuOpensFromTheKeyboard)
{
    for (const QKeyCombination keys : {QKeyCombination(Qt::Key_Menu), QKeyCombination(Qt::ShiftModifier, Qt::Key_F10)}) {
        SCOPED_TRACE(QKeySequence(keys).toString().toStdString());
        ScreenHarness screen;
        screen.mainWindow();
        screen.openLocalSession(u"newGroupWorkoutTile"_s, u"Tuesday Intervals"_s);
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(tabTo(screen, u"selectCard0"_s));
        screen.press(keys.key(), keys.keyboardModifiers());
        ASSERT_TRUE(screen.isShown(u"menuCopy0"_s)) << "the key did not open the card's context menu";
        const QRectF card = sceneFrame(screen.item(u"selectCard0"_s));
        const QRectF menu = sceneFrame(screen.item(u"menuCopy0"_s)->parentItem());
        EXPECT_LT(std::abs(menu.top() - card.bottom()), 40) << "the menu opened away from its card";
        screen.press(Qt::Key_Down);
        screen.press(Qt::Key_Return);
        EXPECT_FALSE(screen.isShown(u"menuCopy0"_s));
        EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(u" \u2014 "_s))
            << QGuiApplication::clipboard()->text().toStdString();
    }
}

// The statistics board's edge, dragged to resize the board, is moved from the keyboard too: it
// takes the focus, and Up makes the board taller, Down shorter.
TEST(Keyboard, TheStatsEdgeMovesWithTheArrowKeys)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.openDemoSession();
    DisplaySettings &settings = *main.context().displaySettings();
    const double before = settings.statsHeight();
    ASSERT_TRUE(tabTo(screen, u"statsResizeHandle"_s));
    EXPECT_TRUE(ringShown(screen));
    screen.press(Qt::Key_Up);
    EXPECT_TRUE(settings.statBoardEnabled()) << "moving the edge shows the board, as a drag does";
    EXPECT_GT(settings.statsHeight(), before);
    screen.press(Qt::Key_Down);
    screen.press(Qt::Key_Down);
    EXPECT_LT(settings.statsHeight(), before);
    screen.screenshot();
}

// The race setup's description box passes Tab on to the next control, either way, and keeps no
// tab character.
TEST(Keyboard, TheDescriptionBoxPassesTabOn)
{
    ScreenHarness screen;
    screen.mainWindow();
    openSetupStep(screen, 1);
    const QString box = firstShown(screen, u"entryDescription:"_s);
    ASSERT_FALSE(box.isEmpty());
    ASSERT_TRUE(tabTo(screen, box));
    screen.type(u"Four from the harbour"_s);
    screen.press(Qt::Key_Tab);
    const auto focused = [&screen] { return screen.window()->activeFocusItem()->objectName().toStdString(); };
    EXPECT_NE(focused(), box.toStdString()) << "Tab stayed in the box";
    screen.press(Qt::Key_Backtab);
    EXPECT_EQ(focused(), box.toStdString()) << "Shift+Tab did not come back";
    screen.press(Qt::Key_Backtab);
    EXPECT_NE(focused(), box.toStdString()) << "Shift+Tab stayed in the box";
    EXPECT_EQ(screen.text(box).toStdString(), "Four from the harbour") << "the box took a tab character";
}

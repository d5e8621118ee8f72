#include "shell/displaysettings.h"
#include "model/rawvalue.h"
#include "pm5/bluetoothstore.h"
#include "shell/rootviewstate.h"
#include "app/sessionwindows.h"
#include "session/sessionstates.h"
#include "session/sessionstore.h"
#include "session/sessionqueue.h"
#include "session/sessionreadiness.h"
#include "session/sessionroster.h"
#include "session/sessionwarmup.h"
#include "support/drive.h"
#include "support/screenharness.h"
#include "support/surfacegeometry.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

QRectF frameIn(QQuickItem *item, QQuickItem *in)
{
    return item->mapRectToItem(in, QRectF(0, 0, item->width(), item->height()));
}

// What the operator can press in `surface`: every shown, enabled button, switch, segment, menu
// item and pop-up picker.
QList<QQuickItem *> pressable(QQuickItem *surface)
{
    QList<QQuickItem *> controls;
    const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item->isVisible())
            return;
        const bool control = item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox");
        if (control && item->isEnabled())
            controls.append(item);
        if (control)
            return; // its indicator and label are parts of it, not controls of their own
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(surface);
    return controls;
}

// Scrolls the view that holds `item` until the item shows, as the operator scrolls to it.
void reveal(ScreenHarness &screen, QQuickItem *item)
{
    if (scrollIntoView(item))
        screen.settle();
}

// A click on the control, scrolled into view first.
void pressControl(ScreenHarness &screen, const QString &name)
{
    QQuickItem *item = screen.item(name);
    ASSERT_NE(item, nullptr) << name.toStdString();
    reveal(screen, item);
    screen.click(name);
}

// One control of a click-through: how it is worked (a click unless told) and what it changes.
struct Effect
{
    std::function<QVariant()> observe;
    std::function<void()> work = nullptr;
    std::function<void()> after = nullptr;   // puts away what the control brought up
    std::function<void()> arrange = nullptr; // makes the press one that changes something
    const char *elsewhere = nullptr;         // not pressed here: where its effect is checked
};

// Works every pressable control of `surface` through the window and checks that each changed
// what its entry observes; a control without an entry fails, as does an entry for no control.
// The controls named in `last` are worked at the end, in that order, whether or not they could
// be pressed at the start.
void clickThrough(ScreenHarness &screen, QQuickItem *surface, const std::map<QString, Effect> &effects,
                  const QStringList &last = {})
{
    ASSERT_NE(surface, nullptr);
    const QPointer<QQuickItem> home = surface; // a control may close the surface and make it anew
    QList<std::pair<QString, QPointer<QQuickItem>>> order;
    QStringList found;
    for (QQuickItem *control : pressable(surface)) {
        const QString name = control->objectName();
        found.append(name);
        EXPECT_TRUE(effects.count(name)) << "a control nobody accounted for: \"" << name.toStdString() << "\" ("
                                         << control->property("text").toString().toStdString() << ')';
        if (!last.contains(name))
            order.append({name, control});
    }
    for (const auto &[name, effect] : effects) {
        if (!found.contains(name) && !last.contains(name))
            ADD_FAILURE() << name.toStdString() << " is not there to press";
    }
    for (const QString &name : last)
        order.append({name, nullptr}); // found when its turn comes
    for (const auto &[name, control] : order) {
        const auto entry = effects.find(name);
        if (entry == effects.end())
            continue;
        SCOPED_TRACE(name.toStdString());
        const Effect &effect = entry->second;
        if (effect.elsewhere)
            continue;
        if (effect.arrange) {
            effect.arrange();
            screen.settle();
        }
        QQuickItem *item = control ? control.data() : nullptr;
        if (!item && home) { // the surface's own, not another of the same name elsewhere
            for (QQuickItem *candidate : home->findChildren<QQuickItem *>(name))
                item = item ? item : (candidate->isVisible() ? candidate : nullptr);
        }
        if (!item)
            item = screen.item(name);
        ASSERT_NE(item, nullptr);
        reveal(screen, item);
        const QVariant before = effect.observe();
        if (effect.work) {
            effect.work();
        } else {
            ASSERT_TRUE(item->isVisible() && item->isEnabled()) << "it cannot be pressed";
            const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
            QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
            screen.settle();
        }
        EXPECT_NE(effect.observe().toString(), before.toString()) << "pressing it changed nothing";
        if (effect.after)
            effect.after();
    }
}

} // namespace

// The group workout's queue sits left of the lanes at 240 points; hidden, a 30-point button
// brings it back, in every window, and neither shows behind the chooser or in a race.
TEST(WindowControls, AHiddenWorkoutQueueComesBackFromItsButton)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.window()->resize(1200, 800);
    DisplaySettings &settings = *main.context().displaySettings();
    editState(main.store(), [](SavedState &s) { s.sessionKind = SessionKind::groupWorkout; });
    screen.settle();
    ASSERT_TRUE(main.state().eventWelcome());
    EXPECT_FALSE(screen.isShown(u"workoutQueueSidebar"_s)) << "the queue shows behind the chooser";
    EXPECT_FALSE(screen.isShown(u"showWorkoutQueueButton"_s));
    EXPECT_EQ(screen.find(u"showWorkoutQueueButton"_s), nullptr) << "made before a queue can be brought back";

    screen.openLocalSession(u"newGroupWorkoutTile"_s, u"Tuesday Intervals"_s);
    ASSERT_EQ(main.store().sessionKind(), SessionKind::groupWorkout);
    ASSERT_TRUE(screen.isShown(u"workoutQueueSidebar"_s));
    QQuickItem *sidebar = screen.item(u"workoutQueueSidebar"_s);
    QQuickItem *content = screen.item(u"contentSlot"_s);
    EXPECT_DOUBLE_EQ(sidebar->width(), 240);
    EXPECT_LE(frameIn(sidebar, screen.window()->contentItem()).right(),
              frameIn(content, screen.window()->contentItem()).left())
        << "the queue is not on the left of the lanes";
    screen.screenshot(u"shown"_s);

    screen.click(u"hideQueueButton"_s);
    EXPECT_FALSE(settings.workoutQueueVisible());
    EXPECT_FALSE(screen.isShown(u"workoutQueueSidebar"_s));
    ASSERT_TRUE(screen.isShown(u"showWorkoutQueueButton"_s)) << "nothing brings the queue back";
    QQuickItem *button = screen.item(u"showWorkoutQueueButton"_s);
    EXPECT_EQ(button->size(), QSizeF(30, 30));
    EXPECT_EQ(button->property("contentItem").value<QObject *>()->property("symbol").toString(), u"sidebar.left"_s);
    EXPECT_LT(frameIn(button, screen.window()->contentItem()).left(),
              frameIn(content, screen.window()->contentItem()).left());
    screen.screenshot(u"hidden"_s);

    // Another window follows the shared setting.
    main.context().openNewWindow();
    SessionWindow *further = screen.windows.furtherWindows().back().get();
    screen.use(further->window());
    editState(further->store(), [](SavedState &s) { s.sessionKind = SessionKind::groupWorkout; });
    further->state().setEventWelcome(false);
    screen.settle();
    EXPECT_TRUE(screen.isShown(u"showWorkoutQueueButton"_s));
    EXPECT_FALSE(screen.isShown(u"workoutQueueSidebar"_s));
    screen.click(u"showWorkoutQueueButton"_s);
    EXPECT_TRUE(settings.workoutQueueVisible());
    EXPECT_TRUE(screen.isShown(u"workoutQueueSidebar"_s));

    screen.use(main.window());
    EXPECT_TRUE(screen.isShown(u"workoutQueueSidebar"_s));
    EXPECT_FALSE(screen.isShown(u"showWorkoutQueueButton"_s));

    // A race shows neither.
    editState(main.store(), [](SavedState &s) { s.sessionKind = SessionKind::localEvent; });
    screen.settle();
    EXPECT_FALSE(screen.isShown(u"workoutQueueSidebar"_s));
    EXPECT_FALSE(screen.isShown(u"showWorkoutQueueButton"_s));
}

// Hiding the queue from its own control and bringing it back with "Show workout queue" both
// slide: frame by frame the queue goes out of the window's left edge, or comes in, while the
// lanes give it room, easing in and out; neither jumps from one end to the other.
TEST(WindowControls, TheWorkoutQueueSlidesOutAndBackIn)
{
    ScreenHarness screen;
    screen.mainWindow();
    screen.window()->resize(1200, 800);
    screen.openLocalSession(u"newGroupWorkoutTile"_s, u"Tuesday Intervals"_s);
    QQuickItem *root = screen.window()->contentItem();
    QQuickItem *sidebar = screen.item(u"workoutQueueSidebar"_s);
    QQuickItem *content = screen.item(u"contentSlot"_s);
    ASSERT_NE(sidebar, nullptr);
    ASSERT_NE(content, nullptr);
    // How wide the queue shows: its frame, cut by what clips it.
    const auto shownWidth = [&] {
        if (!screen.isShown(u"workoutQueueSidebar"_s))
            return 0.0;
        QRectF frame = frameIn(sidebar, root);
        for (QQuickItem *above = sidebar->parentItem(); above && above != root; above = above->parentItem()) {
            if (above->clip())
                frame = frame.intersected(frameIn(above, root));
        }
        return std::max(0.0, frame.width());
    };
    const double queueWidth = shownWidth();
    ASSERT_DOUBLE_EQ(queueWidth, 240);
    const double lanesWithQueue = frameIn(content, root).left();

    struct Case
    {
        const char *name;
        const char *button;
        double from; // the queue's shown width before the click
        double to;   // and once it has settled
    } const cases[] = {
        {"hide", "hideQueueButton", queueWidth, 0},
        {"show", "showWorkoutQueueButton", 0, queueWidth},
    };
    screen.moveAnimationsByHand();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const double lanesBefore = frameIn(content, root).left();
        screen.click(QString::fromLatin1(c.button));
        EXPECT_DOUBLE_EQ(shownWidth(), c.from) << "it moves from where it stood";
        int partFrames = 0;
        bool pictured = false;
        double last = c.from;
        QList<double> lanesOnTheWay;
        for (int frame = 0; frame < 120 && shownWidth() != c.to; ++frame) {
            screen.animations().frame();
            screen.settle();
            const double width = shownWidth();
            EXPECT_TRUE(c.to > c.from ? width >= last : width <= last) << "it goes one way, frame " << frame;
            last = width;
            if (width > 0 && width < queueWidth) {
                ++partFrames;
                lanesOnTheWay.append(frameIn(content, root).left());
                if (!pictured && std::abs(width - queueWidth / 2) < queueWidth / 8) {
                    pictured = true;
                    screen.screenshot(QString::fromLatin1(c.name) + u"-midway"_s);
                }
            }
        }
        EXPECT_DOUBLE_EQ(shownWidth(), c.to);
        EXPECT_GE(partFrames, 10) << "a slide of a few tenths of a second, not a jump";
        EXPECT_TRUE(pictured) << "no frame showed about half the queue";
        // The lanes make room as it goes, not at one end of the slide.
        const double lanesAfter = frameIn(content, root).left();
        EXPECT_TRUE(std::any_of(lanesOnTheWay.cbegin(), lanesOnTheWay.cend(), [&](double lanes) {
            return lanes > std::min(lanesBefore, lanesAfter) + 1 && lanes < std::max(lanesBefore, lanesAfter) - 1;
        }));
        EXPECT_EQ(screen.isShown(u"showWorkoutQueueButton"_s), c.to == 0);
    }
    EXPECT_DOUBLE_EQ(frameIn(content, root).left(), lanesWithQueue) << "the lanes are back where they were";
}

// Every control of the display settings popover does what it says.
TEST(WindowControls, EveryDisplaySettingClicked)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.window()->resize(1200, 800);
    screen.openDemoSession();
    DisplaySettings &settings = *main.context().displaySettings();
    SessionStore &store = main.store();
    screen.click(u"viewSettingsButton"_s);
    QObject *popover = screen.find(u"displaySettingsPopover"_s);
    ASSERT_TRUE(popover && popover->property("visible").toBool());

    std::map<QString, Effect> effects;
    // A segment is clicked while another is chosen; the segment's own mode then is. A segment
    // is named by the text its mode is stored as.
    const auto segments = [&](const QString &picker, const QStringList &values, auto read, auto write) {
        using Mode = decltype(read());
        for (const QString &value : values) {
            const QString name = picker + u':' + value;
            const Mode mode = fromRawValue<Mode>(value).value();
            const Mode other = fromRawValue<Mode>(values.at((values.indexOf(value) + 1) % values.size())).value();
            effects[name] = {.observe = [read, mode] { return QVariant(read() == mode); },
                             .arrange = [write, other] { write(other); }};
        }
    };
    segments(u"zoomModePicker"_s, {u"fit"_s, u"track"_s, u"dynamic"_s}, [&] { return settings.zoomMode(); },
             [&](RaceZoomMode v) { settings.setZoomMode(v); });
    segments(u"teamDisplayPicker"_s, {u"grouped"_s, u"teams"_s, u"rowers"_s}, [&] { return settings.teamDisplay(); },
             [&](TeamDisplay v) { settings.setTeamDisplay(v); });
    segments(u"boatMeasurementPicker"_s, {u"metres"_s, u"time"_s}, [&] { return settings.boatMeasurement(); },
             [&](BoatMeasurement v) { settings.setBoatMeasurement(v); });
    // A pop-up picker opens on a click; the next choice is taken from the keyboard.
    const auto pickNext = [&](const QString &name) {
        return [&screen, name] {
            screen.click(name);
            screen.press(Qt::Key_Down);
            screen.press(Qt::Key_Return);
        };
    };
    effects[u"zoomCountPicker"_s] = {[&] { return QVariant(settings.zoomCount()); }, pickNext(u"zoomCountPicker"_s)};
    effects[u"rowsPerPagePicker"_s] = {[&] { return QVariant(settings.rowsPerPage()); }, pickNext(u"rowsPerPagePicker"_s)};
    effects[u"statBoardSwitch"_s] = {[&] { return QVariant(settings.statBoardEnabled()); }};
    effects[u"autoOrderSwitch"_s] = {[&] { return QVariant(store.saved().autoOrder); }};
    effects[u"autoHideSwitch"_s] = {[&] { return QVariant(settings.autoHideControls()); }};
    effects[u"searchButton"_s] = {[&] { return QVariant(store.bluetooth().scanning()); }};
    effects[u"modeButton"_s] = {[&] { return QVariant(store.demoMode()); }};

    auto *surface = popover->property("contentItem").value<QQuickItem *>();
    ASSERT_NE(surface, nullptr);
    clickThrough(screen, surface, effects);
    EXPECT_TRUE(popover->property("visible").toBool()) << "a row closed the popover";
    screen.screenshot();
}

// Every control of the race setup wizard's race step, and the wizard's own, does what it says.
// The step's groups are opened first so that what they hold is pressed too; the controls that
// change the step or close the sheet come last.
TEST(WindowControls, EveryRaceSetupControlClicked)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.window()->resize(1200, 800);
    screen.openLocalSession();
    SessionStore &store = main.store();
    RootViewState &state = main.state();
    const auto wizard = [&]() -> QObject * {
        QObject *view = screen.find(u"raceSetupWizard"_s);
        return view ? view->property("model").value<QObject *>() : nullptr;
    };
    // A flag that nothing presents is no effect: what counts is the surface on show.
    const auto shown = [&](const QString &surface) { return [&, surface] { return QVariant(screen.isShown(surface)); }; };
    const auto step = [&] { return QVariant(wizard() ? wizard()->property("step").toInt() : -1); };
    const auto escape = [&] { screen.press(Qt::Key_Escape); };
    const QStringList groups{u"roundsGroup"_s, u"donationsGroup"_s, u"audioGroup"_s};
    const auto open = [&] {
        screen.click(u"setupButton"_s);
        ASSERT_TRUE(state.raceSetup());
        for (const QString &group : groups)
            pressControl(screen, group);
    };
    const auto checked = [&](const QString &name) { return [&, name] { return screen.item(name)->property("checked"); }; };
    const auto pickNext = [&](const QString &name) {
        return [&screen, name] {
            screen.click(name);
            screen.press(Qt::Key_Down);
            screen.press(Qt::Key_Return);
        };
    };
    const auto backToRace = [&] { screen.click(u"stepButton0"_s); };
    open();

    std::map<QString, Effect> effects;
    for (int mode = 0; mode < 3; ++mode) {
        const QString other = u"raceMode"_s + QString::number((mode + 1) % 3);
        effects[u"raceMode"_s + QString::number(mode)] = {
            .observe = [&store] { return QVariant(int(store.workout().specialMode.value_or(SpecialMode::none))); },
            .arrange = [&screen, other] { pressControl(screen, other); }};
    }
    effects[u"finishByPicker"_s] = {[&] { return QVariant(int(store.workout().unit)); }, pickNext(u"finishByPicker"_s)};
    effects[u"broadcastButton"_s] = {shown(u"setupBroadcastSheetContent"_s), nullptr, escape};
    effects[u"announcerButton"_s] = {shown(u"announcerPopoverContent"_s), nullptr, escape};
    effects[u"raceSoundsButton"_s] = {shown(u"raceSoundsPopoverContent"_s), nullptr, escape};
    effects[u"roundsUp"_s] = {[&] { return QVariant(qlonglong(store.workout().repetitions)); }};
    effects[u"roundsDown"_s] = {[&] { return QVariant(qlonglong(store.workout().repetitions)); }};
    effects[u"currencyPicker"_s] = {
        [&] { return QVariant(store.saved().fundraising ? store.saved().fundraising->currency : QString()); },
        pickNext(u"currencyPicker"_s)};
    for (const QString &group : groups)
        effects[group] = {checked(group)};
    effects[u"stepButton0"_s] = {.observe = step, .arrange = [&] { screen.click(u"wizardNextButton"_s); }};
    for (int n = 1; n < 4; ++n)
        effects[u"stepButton"_s + QString::number(n)] = {step, nullptr, backToRace};
    effects[u"wizardNextButton"_s] = {step, nullptr, backToRace};
    // Cancel closes the sheet and throws the edits away; the sheet is opened again for Apply.
    effects[u"wizardCancelButton"_s] = {[&] { return QVariant(state.raceSetup()); }, nullptr, open};
    effects[u"wizardApplyButton"_s] = {[&] { return QVariant(state.raceSetup()); }};

    QQuickItem *surface = screen.item(u"raceSetupWizard"_s);
    ASSERT_NE(surface, nullptr);
    screen.screenshot(u"opened"_s);
    // roundsDown is pressable once there are two rounds; the groups close after their contents.
    clickThrough(screen, surface, effects,
                 {u"roundsDown"_s, u"roundsGroup"_s, u"donationsGroup"_s, u"audioGroup"_s, u"stepButton0"_s,
                  u"stepButton1"_s, u"stepButton2"_s, u"stepButton3"_s, u"wizardNextButton"_s,
                  u"wizardCancelButton"_s, u"wizardApplyButton"_s});
    EXPECT_FALSE(state.raceSetup());

    // The review step: its broadcast button and the wizard's footer there, "Start Warm-up"
    // (which the race set up above may take) last.
    open();
    pressControl(screen, u"stepButton3"_s);
    ASSERT_EQ(step().toInt(), 3);
    ASSERT_TRUE(screen.item(u"startWarmUpButton"_s)->isEnabled()) << store.readiness()->raceSetupIssues().join(u' ').toStdString();
    const auto reopenOnReview = [&] {
        open();
        pressControl(screen, u"stepButton3"_s);
    };
    const auto backToReview = [&] { pressControl(screen, u"stepButton3"_s); };
    std::map<QString, Effect> review;
    review[u"reviewBroadcastButton"_s] = {shown(u"setupBroadcastSheetContent"_s), nullptr, escape};
    for (int n = 0; n < 3; ++n)
        review[u"stepButton"_s + QString::number(n)] = {step, nullptr, backToReview};
    review[u"stepButton3"_s] = {.observe = step, .arrange = [&] { pressControl(screen, u"stepButton0"_s); }};
    review[u"wizardBackButton"_s] = {step, nullptr, backToReview};
    review[u"wizardCancelButton"_s] = {[&] { return QVariant(state.raceSetup()); }, nullptr, reopenOnReview};
    review[u"wizardApplyButton"_s] = {[&] { return QVariant(state.raceSetup()); }, nullptr, reopenOnReview};
    review[u"startWarmUpButton"_s] = {[&] { return QVariant(int(store.eventStage())); }};
    clickThrough(screen, screen.item(u"raceSetupWizard"_s), review,
                 {u"stepButton3"_s, u"wizardCancelButton"_s, u"wizardApplyButton"_s, u"startWarmUpButton"_s});
    EXPECT_FALSE(state.raceSetup());
    EXPECT_EQ(store.eventStage(), EventStage::warmUp);
}

// Every control of a group workout's queue and its transport does what it says. The card's
// "…" menu items are pressed by the queue's own screen tests; here the menu must open.
TEST(WindowControls, EveryWorkoutQueueControlClicked)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.window()->resize(1200, 800);
    screen.openLocalSession(u"newGroupWorkoutTile"_s, u"Tuesday Intervals"_s);
    SessionStore &store = main.store();
    RootViewState &state = main.state();
    store.roster()->setMode(RosterMode::demo);
    screen.settle();

    // Where the session stands: what the transport and the selections change.
    const auto session = [&] {
        return QVariant(u"%1 %2 %3 %4 %5 %6"_s.arg(store.warmup()->selected())
                            .arg(store.warmup()->running())
                            .arg(store.warmup()->paused())
                            .arg(int(store.phase()))
                            .arg(store.queue()->position())
                            .arg(state.readinessSheet()));
    };
    const auto shown = [&](const QString &name) { return [&, name] { return QVariant(screen.isShown(name)); }; };
    const auto then = [&](const QString &name) { return [&, name] { pressControl(screen, name); }; };
    const auto escape = [&] { screen.press(Qt::Key_Escape); };

    std::map<QString, Effect> effects;
    effects[u"addWorkoutButton"_s] = {shown(u"queueEditorApply"_s), nullptr, then(u"queueEditorCancel"_s)};
    // A running warm-up (the warm-up's selection starts it) locks the card: back to the workout.
    effects[u"editCard0"_s] = {shown(u"queueEditorApply"_s), nullptr, then(u"queueEditorCancel"_s),
                               [&] { store.queue()->selectSessionWorkout(0); }};
    effects[u"myLibraryButton"_s] = {shown(u"builderHeading"_s), nullptr, then(u"builderCancel"_s)};
    effects[u"editWarmupButton"_s] = {shown(u"warmupApply"_s), nullptr, then(u"warmupCancel"_s)};
    effects[u"cardMenuButton0"_s] = {shown(u"menuEdit0"_s), nullptr, escape};
    effects[u"warmupSelect"_s] = {.observe = session, .arrange = [&] { store.queue()->selectSessionWorkout(0); }};
    effects[u"selectCard0"_s] = {.observe = session, .arrange = [&] { store.queue()->selectSessionWorkout(-1); }};
    effects[u"pill0"_s] = {.observe = session, .arrange = [&] { store.queue()->selectSessionWorkout(0); }};
    effects[u"pill1"_s] = {.observe = session, .arrange = [&] { store.queue()->selectSessionWorkout(-1); }};
    effects[u"previousButton"_s] = {session};
    effects[u"restartButton"_s] = {shown(u"confirmRestartButton"_s), nullptr, then(u"cancelRestartButton"_s)};
    effects[u"playPauseButton"_s] = {session, nullptr, [&] { state.setReadinessSheet(false); }};
    effects[u"hideQueueButton"_s] = {[&] { return QVariant(main.context().displaySettings()->workoutQueueVisible()); },
                                     nullptr, then(u"showWorkoutQueueButton"_s)};

    QQuickItem *surface = screen.item(u"workoutQueueSidebar"_s);
    ASSERT_NE(surface, nullptr);
    screen.screenshot();
    clickThrough(screen, surface, effects, {u"playPauseButton"_s, u"hideQueueButton"_s});
    EXPECT_TRUE(screen.isShown(u"workoutQueueSidebar"_s));
}

// Every control of the session chooser's choices, details and existing-session pages does what
// it says. Two lead out of this window and are checked where that is followed: "Close Window"
// (closes the window) and the sign-in buttons (start the browser engine).
TEST(WindowControls, EverySessionChooserControlClicked)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.window()->resize(1200, 800);
    editState(main.store(), [](SavedState &s) { s.resumeSession = true; });
    Workout named = main.store().workout();
    named.name = u"Tuesday Sprints"_s;
    main.store().setWorkout(named);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"continueButton"_s));
    // The chooser is made anew each time it is shown.
    const auto chooserSurface = [&]() -> QQuickItem * {
        QObject *chooser = screen.find(u"sessionChooser"_s);
        return chooser ? chooser->property("contentItem").value<QQuickItem *>() : nullptr;
    };

    const auto shown = [&](const QString &name) { return [&, name] { return QVariant(screen.isShown(name)); }; };
    const auto then = [&](const QString &name) { return [&, name] { pressControl(screen, name); }; };
    const auto escape = [&] { screen.press(Qt::Key_Escape); };
    const auto welcome = [&] { return QVariant(main.state().eventWelcome()); };
    // The chooser back for the next page: the session it opened is put away with its setup.
    const auto welcomeAgain = [&] {
        main.state().setRaceSetup(false);
        main.state().setEventWelcome(true);
        screen.settle();
    };
    const Effect closeWindow{.observe = nullptr, .elsewhere = "WindowSheets.CloseWindowFromTheChooserClosesWithoutAQuestion"};
    const Effect signIn{.observe = nullptr,
                        .elsewhere = "AccountScreens.SigningInOnTheServicesPageSignsTheChooserInAndListsTheSessions"};
    // The chooser's own account menu (the header behind the chooser has one of the same names).
    const Effect account{[&] {
                             QObject *menu = screen.find(u"chooserAccountMenu"_s);
                             QObject *popover = menu ? menu->findChild<QObject *>(u"accountPopover"_s) : nullptr;
                             return QVariant(popover && popover->property("visible").toBool());
                         },
                         nullptr, escape};

    {
        SCOPED_TRACE("choices");
        clickThrough(screen, chooserSurface(),
                     {{u"accountButton"_s, account},
                      {u"newGroupWorkoutTile"_s, {shown(u"sessionNameField"_s), nullptr, then(u"backButton"_s)}},
                      {u"newCompetitionTile"_s, {shown(u"sessionNameField"_s), nullptr, then(u"backButton"_s)}},
                      {u"openExistingTile"_s, {shown(u"useCodeButton"_s), nullptr, then(u"backButton"_s)}},
                      {u"closeWindowButton"_s, closeWindow},
                      {u"continueButton"_s, {welcome, nullptr, welcomeAgain}}},
                     {u"continueButton"_s});
    }
    {
        SCOPED_TRACE("details");
        pressControl(screen, u"newCompetitionTile"_s);
        clickThrough(screen, chooserSurface(),
                     {{u"accountButton"_s, account},
                      {u"detailsSignInButton"_s, signIn},
                      {u"backButton"_s, {shown(u"newCompetitionTile"_s), nullptr, then(u"newCompetitionTile"_s)}},
                      {u"runLocallyButton"_s, {.observe = welcome,
                                               .after = welcomeAgain,
                                               .arrange = [&] {
                                                   pressControl(screen, u"sessionNameField"_s);
                                                   screen.type(u"Tuesday Sprints"_s);
                                               }}}},
                     {u"backButton"_s, u"runLocallyButton"_s});
    }
    {
        SCOPED_TRACE("existing");
        pressControl(screen, u"openExistingTile"_s);
        QObject *model = nullptr;
        for (QObject *object : screen.find(u"sessionChooserSheetContent"_s)->findChildren<QObject *>()) {
            if (object->inherits("ExistingSessionsPage"))
                model = object;
        }
        ASSERT_NE(model, nullptr);
        // Opening the page asks the live service for the account; its sign-in and refresh buttons
        // show once the answer is in, which a busy machine can deliver after the click settles.
        ASSERT_TRUE(spinUntil([&] { return !model->property("fetchingSessions").toBool(); }));
        screen.settle();
        QSignalSpy fetches(model, SIGNAL(fetchingSessionsChanged()));
        // The chooser's button runs the window's own open command: its panel is shown, then put away.
        const auto openPanel = [&]() -> QObject * { return screen.find(u"openSessionPanel"_s); };
        clickThrough(screen, chooserSurface(),
                     {{u"accountButton"_s, account},
                      {u"listSignInButton"_s, signIn},
                      {u"refreshSessionsButton"_s, {[&] { return QVariant(fetches.count()); }}},
                      {u"openFileButton"_s,
                       {[&] { return QVariant(openPanel() && openPanel()->property("visible").toBool()); }, nullptr,
                        [&] { QMetaObject::invokeMethod(openPanel(), "reject"); }}},
                      {u"useCodeButton"_s, {shown(u"codeField"_s), nullptr, then(u"backButton"_s)}},
                      {u"backButton"_s, {shown(u"useCodeButton"_s)}}},
                     {u"backButton"_s});
    }
    screen.screenshot();
}

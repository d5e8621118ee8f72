#include "app/sessionwindows.h"
#include "session/sessionreadiness.h"
#include "session/sessionroster.h"
#include "session/sessionstates.h"
#include "session/sessionstore.h"
#include "shell/rootviewstate.h"
#include "support/screenharness.h"

#include <QFile>
#include <QJSValue>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// `top` laid over the opaque `under`.
QColor over(const QColor &top, const QColor &under)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + under.redF() * (1 - a)), float(top.greenF() * a + under.greenF() * (1 - a)),
                            float(top.blueF() * a + under.blueF() * (1 - a)));
}

// One colour of the window's palette: `group` "active" or "disabled", `role` as QML names it.
QColor paletteColor(QQuickWindow *window, const char *group, const char *role)
{
    auto *palette = window->property("palette").value<QObject *>();
    auto *colours = palette ? palette->property(group).value<QObject *>() : nullptr;
    return colours ? colours->property(role).value<QColor>() : QColor();
}

// The ground a control stands on: the plate of the nearest control or popup around it that
// draws one opaque colour, else the window's colour (a sheet's gradient runs between the window's
// dark colours).
QColor groundOf(QQuickItem *control, QQuickWindow *window)
{
    for (QQuickItem *above = control->parentItem(); above; above = above->parentItem()) {
        auto *plate = above->property("background").value<QQuickItem *>();
        if (!plate || !plate->isVisible())
            continue;
        if (const QJSValue gradient = plate->property("gradient").value<QJSValue>(); gradient.isObject())
            continue;
        const QColor colour = plate->property("color").value<QColor>();
        if (colour.isValid() && colour.alpha() == 255)
            return colour;
    }
    return window->color();
}

// What a control draws: the colour of its label, and its plate (its background laid over the
// ground, or the ground alone where it draws none).
struct Drawn
{
    QColor text;
    QColor plate;
};

Drawn drawn(QQuickItem *control, QQuickWindow *window)
{
    const QColor ground = groundOf(control, window);
    auto *label = control->property("contentItem").value<QQuickItem *>();
    auto *background = control->property("background").value<QQuickItem *>();
    Drawn look;
    look.text = label ? label->property("color").value<QColor>() : QColor();
    const QColor plate = background && background->isVisible() ? background->property("color").value<QColor>() : QColor();
    look.plate = plate.isValid() ? over(plate, ground) : ground;
    return look;
}

// The control will not act, and says so beside `twin`, an enabled control of its kind on the
// same sheet: its label takes the palette's disabled text (`textRole` names the role the
// control draws its label with), which still reads (3:1 or more) but well below the twin's
// (under 4.5:1 against 7:1 or more), and it stands on another plate than the twin.
void expectDisabledLook(ScreenHarness &screen, const QString &name, const QString &twinName, const char *textRole)
{
    SCOPED_TRACE(name.toStdString());
    QQuickItem *control = screen.item(name);
    QQuickItem *twin = screen.item(twinName);
    ASSERT_NE(control, nullptr);
    ASSERT_NE(twin, nullptr);
    ASSERT_TRUE(screen.isShown(name));
    ASSERT_TRUE(screen.isShown(twinName) && twin->isEnabled()) << twinName.toStdString();
    EXPECT_FALSE(control->isEnabled());
    QQuickWindow *window = screen.window();
    const Drawn off = drawn(control, window);
    const Drawn on = drawn(twin, window);
    EXPECT_EQ(off.text, paletteColor(window, "disabled", textRole)) << off.text.name(QColor::HexArgb).toStdString();
    EXPECT_NE(off.text, on.text) << "it reads as its enabled twin does";
    const double contrast = contrastRatio(off.text, off.plate);
    EXPECT_GE(contrast, 3.0) << "a disabled control's text still reads";
    EXPECT_LT(contrast, 4.5) << "a disabled control's text is dimmed";
    EXPECT_GE(contrastRatio(on.text, on.plate), 7.0) << "the enabled twin reads fully";
    if (off.plate != groundOf(control, window) && on.plate != groundOf(twin, window)) {
        EXPECT_NE(off.plate, on.plate) << "a disabled button keeps the raised plate of an enabled one";
    }
}

} // namespace

// Every control the operator cannot use at that moment draws so: a click that would do nothing
// is not offered as one that would.
TEST(ControlLook, ControlsThatWillNotActLookDisabled)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();

    // The chooser signed out: a session cannot be made on the live service.
    screen.click(u"newCompetitionTile"_s);
    ASSERT_EQ(screen.text(u"createButton"_s), u"Create on Keelwise Live"_s);
    expectDisabledLook(screen, u"createButton"_s, u"runLocallyButton"_s, "buttonText");
    screen.screenshot(u"chooser"_s);
    screen.click(u"backButton"_s);

    // A group workout with no active ergs: nothing to warm up or send to.
    screen.openLocalSession(u"newGroupWorkoutTile"_s, u"Tuesday Intervals"_s);
    main.state().setRaceSetup(true);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"sendAllButton"_s));
    ASSERT_EQ(screen.text(u"warmupButton"_s), u"Workout Warm-up"_s);
    struct Case
    {
        const char *name;
        const char *twin;
    } const buttons[] = {
        {"warmupButton", "setupCancel"},
        {"sendSelectedButton", "setupCancel"},
        {"sendAllButton", "setupDone"},
    };
    for (const Case &c : buttons)
        expectDisabledLook(screen, QString::fromLatin1(c.name), QString::fromLatin1(c.twin), "buttonText");
    screen.screenshot(u"workout-setup"_s);
    screen.click(u"setupCancel"_s);

    // The queue's last card cannot move down.
    screen.click(u"cardMenuButton0"_s);
    ASSERT_TRUE(screen.isShown(u"menuMoveDown0"_s));
    expectDisabledLook(screen, u"menuMoveDown0"_s, u"menuDuplicate0"_s, "text");
    screen.screenshot(u"queue-menu"_s);
    screen.press(Qt::Key_Escape);
}

// Every erg of the check is ready, but a crew has none: "Start race" stays disabled, looks it,
// and the sheet says what stands in the way, in the setup's words.
TEST(ControlLook, AReadyCheckThatCannotStartSaysWhy)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.openDemoSession();
    SessionStore &store = main.store();
    Crew empty;
    empty.name = u"Night Crew"_s;
    empty.inRace = true;
    empty.isDemo = true;
    editState(store, [&](SavedState &s) {
        s.ergs = {demoErg(1), demoErg(2), demoErg(3), demoErg(4)};
        s.teams = {empty};
    });
    ErgIds all;
    for (const Erg &erg : store.roster()->available())
        all.insert(erg.id);
    store.setSelected(all);
    main.state().setReadinessSheet(true);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"startRaceButton"_s));

    // Before the check: the check itself has to run, and the crew lacks an erg whatever it finds.
    EXPECT_TRUE(screen.isShown(u"startBlockedNotice"_s));
    EXPECT_EQ(screen.text(u"startBlockedNotice"_s), u"Night Crew: assign at least one erg."_s);

    screen.click(u"loadWorkoutButton"_s);
    for (int step = 0; step < 600 && store.phase() != Phase::ready; ++step)
        screen.advance(0.05);
    ASSERT_EQ(store.phase(), Phase::ready);
    screen.settle();
    EXPECT_EQ(screen.text(u"readyCount"_s), u"4 of 4 ergs ready"_s);
    expectDisabledLook(screen, u"startRaceButton"_s, u"loadWorkoutButton"_s, "buttonText");
    EXPECT_TRUE(screen.isShown(u"startBlockedNotice"_s));
    EXPECT_EQ(screen.text(u"startBlockedNotice"_s), u"Night Crew: assign at least one erg."_s);
    screen.screenshot();

    // With the crew out of the race nothing stands in the way: the start is offered, and looks it.
    editState(store, [](SavedState &s) { s.teams.first().inRace = false; });
    screen.click(u"loadWorkoutButton"_s);
    for (int step = 0; step < 600 && !store.readiness()->raceReady(); ++step)
        screen.advance(0.05);
    screen.settle();
    EXPECT_TRUE(screen.item(u"startRaceButton"_s)->isEnabled());
    EXPECT_FALSE(screen.isShown(u"startBlockedNotice"_s));
    const Drawn offered = drawn(screen.item(u"startRaceButton"_s), screen.window());
    EXPECT_GE(contrastRatio(offered.text, offered.plate), 7.0);
}

namespace {

// One of each control the views use, on a sheet's plate under the window's palette: at rest,
// chosen, pressed, and disabled.
const char *const kSpecimens = R"(import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Catchboard.Theme
Pane {
    palette: Theme.palette
    background: Rectangle { color: Theme.surface }
    ColumnLayout {
        Button { objectName: "button"; text: "Button" }
        Button { objectName: "prominentButton"; text: "Prominent"; highlighted: true }
        Button { objectName: "pressedButton"; text: "Pressed"; down: true }
        Button { objectName: "disabledButton"; text: "Disabled"; enabled: false }
        Button { objectName: "disabledProminentButton"; text: "Disabled"; highlighted: true; enabled: false }
        ToolButton { objectName: "toolButton"; text: "Tool" }
        ToolButton { objectName: "disabledToolButton"; text: "Tool"; enabled: false }
        ItemDelegate { objectName: "row"; text: "Row" }
        ItemDelegate { objectName: "chosenRow"; text: "Chosen"; highlighted: true }
        ItemDelegate { objectName: "disabledRow"; text: "Row"; enabled: false }
        MenuItem { objectName: "menuItem"; text: "Entry" }
        MenuItem { objectName: "chosenMenuItem"; text: "Entry"; highlighted: true }
        MenuItem { objectName: "disabledMenuItem"; text: "Entry"; enabled: false }
        Switch { objectName: "switch"; text: "Switch" }
        Switch { objectName: "disabledSwitch"; text: "Switch"; enabled: false }
        CheckBox { objectName: "checkBox"; text: "Check" }
        CheckBox { objectName: "disabledCheckBox"; text: "Check"; enabled: false }
        RadioButton { objectName: "radioButton"; text: "Radio" }
        ComboBox { objectName: "comboBox"; model: ["Choice"] }
        ComboBox { objectName: "disabledComboBox"; model: ["Choice"]; enabled: false }
        TextField { objectName: "field"; text: "Field" }
        TextField { objectName: "emptyField"; placeholderText: "Placeholder" }
        TextField { objectName: "selectedField"; text: "Selected"; Component.onCompleted: selectAll() }
        TextField { objectName: "disabledField"; text: "Field"; enabled: false }
        Label { objectName: "label"; text: "Label" }
        Label { objectName: "disabledLabel"; text: "Label"; enabled: false }
    }
}
)";

} // namespace

// Each text of Qt's controls reads on the plate it is drawn on under the window's palette: at
// rest, chosen (a list's or a menu's highlight, selected text), pressed and prominent; and a
// disabled control's text still reads, dimmed.
TEST(ControlLook, EveryControlsTextReadsOnItsPlate)
{
    ScreenHarness screen;
    const QString file = screen.paths.file(u"Specimens.qml"_s);
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(kSpecimens);
    }
    ASSERT_NE(screen.show(QUrl::fromLocalFile(file).toString(), QSize(400, 1500)), nullptr);
    screen.screenshot();
    QQuickWindow *window = screen.window();
    // How a text is read off its control.
    enum class Part { label, field, placeholder, selection };
    struct Case
    {
        const char *name;
        Part part;
        double least; // the contrast it needs: 4.5 for text, 3 for a disabled control's
    } const cases[] = {
        {"button", Part::label, 4.5},
        {"prominentButton", Part::label, 4.5},
        {"pressedButton", Part::label, 4.5},
        {"disabledButton", Part::label, 3.0},
        {"disabledProminentButton", Part::label, 3.0},
        {"toolButton", Part::label, 4.5},
        {"disabledToolButton", Part::label, 3.0},
        {"row", Part::label, 4.5},
        {"chosenRow", Part::label, 4.5},
        {"disabledRow", Part::label, 3.0},
        {"menuItem", Part::label, 4.5},
        {"chosenMenuItem", Part::label, 4.5},
        {"disabledMenuItem", Part::label, 3.0},
        {"switch", Part::label, 4.5},
        {"disabledSwitch", Part::label, 3.0},
        {"checkBox", Part::label, 4.5},
        {"disabledCheckBox", Part::label, 3.0},
        {"radioButton", Part::label, 4.5},
        {"comboBox", Part::label, 4.5},
        {"disabledComboBox", Part::label, 3.0},
        {"field", Part::field, 4.5},
        {"emptyField", Part::placeholder, 4.5},
        {"selectedField", Part::selection, 4.5},
        {"disabledField", Part::field, 3.0},
        {"label", Part::field, 4.5},
        {"disabledLabel", Part::field, 3.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QQuickItem *control = screen.item(QString::fromLatin1(c.name));
        ASSERT_NE(control, nullptr);
        QColor text;
        QColor plate;
        switch (c.part) {
        case Part::label: {
            const Drawn look = drawn(control, window);
            text = look.text;
            plate = look.plate;
            break;
        }
        case Part::field:
        case Part::placeholder: {
            text = control->property(c.part == Part::field ? "color" : "placeholderTextColor").value<QColor>();
            auto *background = control->property("background").value<QQuickItem *>();
            const QColor own = background ? background->property("color").value<QColor>() : QColor();
            plate = own.isValid() ? over(own, groundOf(control, window)) : groundOf(control, window);
            break;
        }
        case Part::selection:
            text = control->property("selectedTextColor").value<QColor>();
            plate = control->property("selectionColor").value<QColor>();
            break;
        }
        ASSERT_TRUE(text.isValid() && plate.isValid());
        const double contrast = contrastRatio(text, plate);
        EXPECT_GE(contrast, c.least) << text.name(QColor::HexArgb).toStdString() << " on " << plate.name(QColor::HexArgb).toStdString();
        if (c.least < 4.5) {
            EXPECT_LT(contrast, 4.5) << "a disabled control's text is dimmed";
        }
    }
}

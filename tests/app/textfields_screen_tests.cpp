// Every text field over a name or text the models keep, worked as an operator works it: what is
// typed stays on screen as typed while it is typed (a blank between two words, a letter typed
// over), the model keeps it when the edit ends, and a field takes no more characters than its
// model keeps, so that it never shows more than was kept.

#include "../session/sessiontesting.h"
#include "platform/qthttptransport.h"
#include "web/logbookstore.h"
#include "shell/rootviewstate.h"
#include "session/uuidtext.h"
#include "session/sessionqueue.h"
#include "session/sessionroster.h"
#include "support/fakelogbookservice.h"
#include "support/screenharness.h"
#include "support/storecontext.h"
#include "workouts/localplans.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString kWizard = u"qrc:/Catchboard/Setup/RaceSetupWizard.qml"_s;
const QVariantMap noProperties;

QVariantMap withContext(ScreenHarness &screen)
{
    return {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())}};
}

// A sheet that is a popup of the view window, held by a plain item of the window's size as the
// window's top holds it, and opened.
void showSheet(ScreenHarness &screen, const QByteArray &type, const QByteArray &properties)
{
    const QString holder = screen.paths.file(u"Holder.qml"_s);
    QFile file(holder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick\nimport Catchboard.Session\nimport Catchboard.Shell\nimport Catchboard.Web\nimport Catchboard.Workouts\n"
               "Item { id: root; required property WindowContext context; required property PortalBrowser portal\n  "
               + type + " { objectName: \"sheet\"; " + properties + " } }\n");
    file.close();
    ASSERT_NE(screen.show(QUrl::fromLocalFile(holder).toString(), QSize(1100, 760),
                          {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())},
                           {u"portal"_s, QVariant::fromValue(&screen.portal)}}),
              nullptr);
    QMetaObject::invokeMethod(screen.find(u"sheet"_s), "open");
    screen.settle();
}

void groupWorkoutSheet(ScreenHarness &screen)
{
    SessionStore &store = screen.viewWindow().store();
    store.roster()->setMode(RosterMode::demo);
    editState(store, [](SavedState &s) { s.sessionKind = SessionKind::groupWorkout; });
    // Presented as the window presents it: content of a sheet.
    showSheet(screen, "ViewSheet",
              "presented: true; view: \"qrc:/Catchboard/Workouts/GroupWorkoutSetupSheet.qml\"; "
              "properties: ({context: root.context, portal: root.portal})");
}

void raceWizard(ScreenHarness &screen, int step)
{
    SessionStore &store = screen.viewWindow().store();
    store.newLocalEvent();
    if (store.demoMode())
        store.roster()->setMode(RosterMode::live);
    ASSERT_NE(screen.show(kWizard, QSize(1000, 1600), withContext(screen)), nullptr);
    for (int i = 0; i < step; ++i)
        screen.click(u"wizardNextButton"_s);
}

void queueSidebar(ScreenHarness &screen)
{
    SessionStore &store = screen.viewWindow().store();
    editState(store, [](SavedState &s) { s.sessionKind = SessionKind::groupWorkout; });
    ASSERT_NE(screen.show(u"qrc:/Catchboard/Workouts/WorkoutQueueSidebar.qml"_s, QSize(1100, 900), withContext(screen)),
              nullptr);
}

void nameEditor(ScreenHarness &screen)
{
    SessionStore &store = screen.viewWindow().store();
    store.newLocalEvent();
    store.roster()->setMode(RosterMode::demo);
    RootViewState &state = screen.viewWindow().state();
    state.setEditingErg(store.roster()->available().at(0));
    ASSERT_NE(screen.show(u"qrc:/Catchboard/Setup/EntityNameEditor.qml"_s, QSize(420, 320),
                          {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())},
                           {u"viewState"_s, QVariant::fromValue(&state)}}),
              nullptr);
}

void registrationView(ScreenHarness &screen)
{
    SessionStore &store = screen.viewWindow().store();
    store.newLocalEvent();
    if (store.demoMode())
        store.roster()->setMode(RosterMode::live);
    store.roster()->registerErg(QUuid::createUuid(), u"PM5 430000301"_s, u"Ben"_s);
    ASSERT_NE(screen.show(u"qrc:/Catchboard/Setup/RegistrationView.qml"_s, QSize(1100, 650),
                          {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())},
                           {u"displaySettings"_s,
                            QVariant::fromValue(screen.viewWindow().context().displaySettings())}}),
              nullptr);
}

const QUuid kMonitor{u"00000000-0000-4000-8000-00000000a001"_s};

QString nickname(const SessionStore &store, const QUuid &id)
{
    for (const Erg &erg : store.saved().ergs) {
        if (erg.id == id)
            return erg.nickname.value_or(QString());
    }
    return u"(no erg)"_s;
}

// One field: how it is put on screen, how an operator ends its edit and what the model then
// keeps.
struct FieldCase
{
    const char *name;
    QString field;            // its objectName; the one shown when several have it
    std::optional<int> limit; // the characters the model keeps; none: no limit
    std::function<void(ScreenHarness &)> show;
    std::function<void(ScreenHarness &)> end; // the edit's end; null: Return
    std::function<QString(ScreenHarness &)> kept;
    bool clears = false; // the field empties once its text is taken, ready for the next
};

// Objects a case's view needs beside the harness's, alive as long as the view.
std::vector<std::shared_ptr<void>> g_held;

std::vector<FieldCase> fieldCases()
{
    const auto click = [](const QString &name) { return [name](ScreenHarness &s) { s.click(name); }; };
    const auto store = [](ScreenHarness &s) -> SessionStore & { return s.viewWindow().store(); };
    return {
        {"group workout: an erg's short name", u"shortNameField0"_s, std::nullopt, groupWorkoutSheet, nullptr,
         [store](ScreenHarness &s) { return store(s).roster()->available().at(0).nickname.value_or(QString()); }},
        {"group workout: the session name", u"sessionNameField"_s, std::nullopt, groupWorkoutSheet, nullptr,
         [store](ScreenHarness &s) { return store(s).workout().name; }},
        {"race setup: the session name", u"sessionNameField"_s, std::nullopt, [](ScreenHarness &s) { raceWizard(s, 0); },
         nullptr, [store](ScreenHarness &s) { return store(s).workout().name; }},
        {"race setup: the donation link", u"donationField"_s, std::nullopt,
         [](ScreenHarness &s) {
             raceWizard(s, 0);
             s.click(u"donationsGroup"_s);
         },
         nullptr, [store](ScreenHarness &s) { return store(s).saved().donationUrl.value_or(QString()); }},
        {"race setup: a new entry's name", u"entryNameField"_s, 80, [](ScreenHarness &s) { raceWizard(s, 1); },
         nullptr, // Return adds the entry
         [store](ScreenHarness &s) {
             const QList<Erg> &ergs = store(s).saved().ergs;
             return ergs.isEmpty() ? u"(no entry)"_s : ergs.last().displayName();
         },
         true},
        {"race setup: an entry's short name", u"entryShortName:Ann"_s, std::nullopt,
         [store](ScreenHarness &s) {
             raceWizard(s, 0);
             store(s).roster()->addIndividual(u"Ann"_s);
             s.click(u"wizardNextButton"_s);
         },
         nullptr, [store](ScreenHarness &s) { return store(s).saved().ergs.last().displayName(); }},
        {"race setup: an entry's long name", u"entryDescription:Ann"_s, 8000,
         [store](ScreenHarness &s) {
             raceWizard(s, 0);
             store(s).roster()->addIndividual(u"Ann"_s);
             s.click(u"wizardNextButton"_s);
         },
         click(u"entryNameField"_s), // Return would start a new line
         [store](ScreenHarness &s) { return store(s).saved().ergs.last().longName.value_or(QString()); }},
        {"race setup: a team's own name", u"teamCustomNameField"_s, 80,
         [store](ScreenHarness &s) {
             store(s).newLocalEvent();
             store(s).roster()->addRaceTeam(u"Harbour"_s);
             const QString teamId = uuidText(store(s).roster()->raceTeams().at(0).id);
             ASSERT_NE(s.show(u"qrc:/Catchboard/Setup/TeamLineupEditor.qml"_s, QSize(600, 480),
                              {{u"context"_s, QVariant::fromValue(&s.viewWindow().context())}, {u"teamId"_s, teamId}}),
                       nullptr);
             s.click(u"customNameSegment"_s);
         },
         nullptr, [store](ScreenHarness &s) { return store(s).saved().teams.at(0).name; }},
        {"name editor: an erg's screen name", u"nameField"_s, std::nullopt, nameEditor, nullptr, // Return saves
         [store](ScreenHarness &s) { return store(s).roster()->available().at(0).nickname.value_or(QString()); }},
        {"name editor: an erg's club", u"clubField"_s, 80, nameEditor, click(u"nameSaveButton"_s),
         [store](ScreenHarness &s) { return store(s).roster()->available().at(0).club.value_or(QString()); }},
        {"registration: a new team's name", u"teamNameField"_s, 80,
         [](ScreenHarness &s) {
             registrationView(s);
             s.click(u"newTeam"_s);
         },
         click(u"teamSave"_s),
         [store](ScreenHarness &s) {
             return store(s).saved().teams.isEmpty() ? u"(no team)"_s : store(s).saved().teams.at(0).name;
         }},
        {"registration: an erg's screen name", u"screenNameField"_s, std::nullopt,
         [](ScreenHarness &s) {
             registrationView(s);
             s.click(u"screenName:Ben"_s);
         },
         click(u"screenNameSave"_s),
         [store](ScreenHarness &s) { return store(s).saved().ergs.at(0).nickname.value_or(QString()); }},
        {"workout queue: a workout's name", u"workoutNameField"_s, 120,
         [](ScreenHarness &s) {
             queueSidebar(s);
             s.click(u"addWorkoutButton"_s);
         },
         click(u"queueEditorApply"_s),
         [store](ScreenHarness &s) {
             const auto workouts = store(s).queue()->ordered();
             return workouts.size() < 2 ? u"(no workout)"_s : workouts[1].workoutTitle.value_or(QString());
         }},
        {"workout library: a plan's name", u"planNameField"_s, 120,
         [](ScreenHarness &s) {
             queueSidebar(s);
             s.click(u"myLibraryButton"_s);
         },
         click(u"saveOnThisMac"_s),
         [](ScreenHarness &s) {
             const auto plans = localplans::read(s.preferences);
             return plans.isEmpty() ? u"(no plan)"_s : plans.at(0).name;
         },
         true},
        {"pace boats: a boat's name", u"boatNameField"_s, std::nullopt,
         [store](ScreenHarness &s) {
             store(s).newLocalEvent();
             ASSERT_NE(s.show(u"qrc:/Catchboard/Setup/PaceErgEditor.qml"_s, QSize(420, 560), withContext(s)), nullptr);
         },
         [](ScreenHarness &s) {
             s.click(u"targetField"_s);
             s.press(Qt::Key_A, Qt::ControlModifier);
             s.type(u"2:00"_s);
             s.press(Qt::Key_Return); // adds the boat
         },
         [store](ScreenHarness &s) {
             const auto &boats = store(s).saved().paceErgs;
             return boats.isEmpty() ? u"(no boat)"_s : boats.last().name;
         }},
        {"new monitors: a monitor's screen name", u"newErgNickname:"_s + uuidText(kMonitor), std::nullopt,
         [store](ScreenHarness &s) {
             store(s).newLocalEvent();
             s.room.addMonitor(u"PM5 430000081"_s, kMonitor);
             if (store(s).demoMode())
                 store(s).roster()->setMode(RosterMode::live);
             store(s).bluetooth().scan();
             s.room.advertiseAll();
             s.room.settle();
             store(s).bluetooth().stopScan();
             ASSERT_NE(s.show(u"qrc:/Catchboard/Setup/NewErgPicker.qml"_s, QSize(420, 420), withContext(s)), nullptr);
         },
         click(u"newErgAdd:"_s + uuidText(kMonitor)), [store](ScreenHarness &s) { return nickname(store(s), kMonitor); }},
        {"workouts sheet: a new workout's name", u"newWorkoutNameField"_s, std::nullopt,
         [](ScreenHarness &s) {
             ASSERT_NE(s.show(u"qrc:/Catchboard/Workouts/WorkoutView.qml"_s, QSize(600, 640),
                              {{u"context"_s, QVariant::fromValue(&s.viewWindow().context())}, {u"startCreating"_s, true}}),
                       nullptr);
             s.click(u"chooser1"_s); // "Single Time"
             s.click(u"newAmountField"_s);
             s.press(Qt::Key_A, Qt::ControlModifier);
             s.type(u"20:00"_s);
         },
         click(u"saveWorkoutButton"_s), [store](ScreenHarness &s) { return store(s).workout().name; }},
        {"session chooser: a new session's name", u"sessionNameField"_s, std::nullopt,
         [](ScreenHarness &s) {
             s.mainWindow();
             s.click(u"newCompetitionTile"_s);
         },
         nullptr, [](ScreenHarness &s) { return s.sessionWindow()->store().workout().name; }},
        {"Logbook: the club's name", u"clubNameField"_s, std::nullopt,
         [](ScreenHarness &s) {
             auto service = std::make_shared<FakeLogbookService>();
             auto logbook = std::make_shared<LogbookStore>(s.http, s.secrets, s.clock, s.paths.file(u"logbook.json"_s),
                                                           service->base());
             logbook->setPreferences(&s.preferences);
             g_held = {service, logbook};
             ASSERT_NE(s.show(u"qrc:/Catchboard/Results/LogbookTotalsSheet.qml"_s, QSize(1100, 720),
                              {{u"context"_s, QVariant::fromValue(contextOf(*logbook))}}),
                       nullptr);
         },
         nullptr, [](ScreenHarness &s) { return s.preferences.stringValue(u"logbookClubName"_s).value_or(QString()); }},
    };
}

// The field named `name` that is shown: a window can hold several forms with fields of one name.
void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> &found)
{
    if (item->objectName() == name)
        found.append(item);
    for (QQuickItem *child : item->childItems())
        collect(child, name, found);
}

QQuickItem *shownField(ScreenHarness &screen, const QString &name)
{
    QList<QQuickItem *> found;
    collect(screen.window()->contentItem(), name, found);
    for (QQuickItem *item : std::as_const(found)) {
        if (item->isVisible())
            return item;
    }
    return nullptr;
}

// A click in the field, everything it held selected, and `typing` worked through it.
void typeInto(ScreenHarness &screen, QQuickItem *field, const std::function<void()> &typing)
{
    ASSERT_TRUE(field->isEnabled());
    const QPointF centre = field->mapToScene(QPointF(field->width() / 2, field->height() / 2));
    QTest::mouseClick(screen.window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    screen.settle();
    ASSERT_TRUE(field->hasActiveFocus());
    screen.press(Qt::Key_A, Qt::ControlModifier);
    typing();
}

void endEdit(ScreenHarness &screen, const FieldCase &c)
{
    if (c.end)
        c.end(screen);
    else
        screen.press(Qt::Key_Return);
    screen.settle();
}

QString shownText(const QPointer<QQuickItem> &field)
{
    return field ? field->property("text").toString() : u"(closed)"_s;
}

void typeOverALetter(const FieldCase &c)
{
    ScreenHarness screen;
    c.show(screen);
    const QPointer<QQuickItem> field = shownField(screen, c.field);
    ASSERT_TRUE(field) << "no field named " << c.field.toStdString();
    typeInto(screen, field, [&] {
        screen.type(u"Erg A"_s);
        EXPECT_EQ(shownText(field), u"Erg A"_s);
        screen.press(Qt::Key_Backspace);
        EXPECT_EQ(shownText(field), u"Erg "_s) << "the blank stays";
        screen.type(u"B"_s);
    });
    EXPECT_EQ(shownText(field), u"Erg B"_s);
    screen.screenshot(QString::fromLatin1(c.name).replace(QRegularExpression(u"[^A-Za-z]+"_s), u"-"_s));
    endEdit(screen, c);
    EXPECT_EQ(c.kept(screen), u"Erg B"_s);
    if (field && field->isVisible()) {
        EXPECT_EQ(shownText(field), c.clears ? QString() : u"Erg B"_s) << "the field shows what was kept";
    }
}

void typePastTheLimit(const FieldCase &c)
{
    const QString kept(*c.limit, u'x');
    ScreenHarness screen;
    c.show(screen);
    const QPointer<QQuickItem> field = shownField(screen, c.field);
    ASSERT_TRUE(field) << "no field named " << c.field.toStdString();
    typeInto(screen, field, [&] {
        // A long limit is passed by a paste, as an operator passes it.
        if (kept.size() > 200) {
            QGuiApplication::clipboard()->setText(kept + u"yyyyy"_s);
            screen.press(Qt::Key_V, Qt::ControlModifier);
        } else {
            screen.type(kept + u"yyyyy"_s);
        }
        screen.type(u"z"_s); // once full, a letter more changes nothing the model keeps
    });
    EXPECT_EQ(shownText(field), kept);
    endEdit(screen, c);
    EXPECT_EQ(c.kept(screen), kept);
    if (field && field->isVisible()) {
        EXPECT_EQ(shownText(field), c.clears ? QString() : kept);
    }
}

} // namespace

// "Erg A", Backspace, "B": the blank typed before the letter stays, though a model trims what
// it keeps as it is typed.
TEST(TextFields, KeepEveryBlankAndLetterTypedOverAndTheModelKeepsTheText)
{
    for (const FieldCase &c : fieldCases()) {
        SCOPED_TRACE(c.name);
        typeOverALetter(c);
        g_held.clear();
    }
}

// Typing past the limit the model keeps: the field holds what the model keeps, no more.
TEST(TextFields, TakeNoMoreCharactersThanTheModelKeeps)
{
    for (const FieldCase &c : fieldCases()) {
        if (!c.limit)
            continue;
        SCOPED_TRACE(c.name);
        typePastTheLimit(c);
        g_held.clear();
    }
}

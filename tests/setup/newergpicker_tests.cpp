/*
 * These tests drive NewErgPickerModel, the list of monitors found nearby that are not registered
 * yet, and then its sheet on screen. Simulated monitors advertise in a test room, the Bluetooth
 * store collects them during a search, and the model lists them once setContext ties it to the
 * session store. Adding a row by its id text saves an erg, selects it and takes the row away. The
 * order matters: a new search clears earlier finds, so adverts have to follow the scan, and a
 * context has to be set before the list is read.
 */
#include "session/sessionmonitors.h"
#include "session/sessionroster.h"
#include "session/sessionstates.h"
#include "session/uuidtext.h"
#include "setup/newergpickermodel.h"
#include "setuptesting.h"
#include "support/screenharness.h"
#include "support/storecontext.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class NewErgPickerTest : public SetupModelTest
{
protected:
    // Used where one list is followed through a change; the table tests build a fresh model for
    // each case instead.
    NewErgPickerModel picker;

    // Monitors advertising in the room, found by a search that has ended.
    void discover(const QList<std::pair<QString, QUuid>> &monitors)
    {
        for (const auto &[name, id] : monitors)
            room.addMonitor(name, id);
        // Starting a scan forgets what was found before, so it comes ahead of the adverts; the
        // other way round the list would end up empty.
        bluetooth->scan();
        room.advertiseAll();
        room.settle();
    }

    [[nodiscard]] QStringList listedNames()
    {
        // Row order is kept, so a comparison with this list checks the sorting as well as the
        // content.
        QStringList names;
        for (const NewErgRow &row : picker.monitors()->rows())
            names.append(row.name);
        return names;
    }
};

// As text the first id starts with 0a and the second with fb, so kLowId sorts ahead of kHighId.
const QUuid kLowId = QUuid(u"0a000000-0000-4000-8000-000000000001"_s);
const QUuid kHighId = QUuid(u"fb000000-0000-4000-8000-000000000002"_s);

} // namespace

TEST_F(NewErgPickerTest, TheEmptyListSaysWhyPermissionFirst)
{
    struct Case
    {
        const char *name;
        BleState radio;
        bool searching;
        QString text;
    };
    // The last two cases differ in the search flag alone and expect the same text: a missing
    // permission wins over a search that was asked for.
    const Case cases[] = {
        {"nothing found, no search", BleState::PoweredOn, false, u"No new ergs found"_s},
        {"a search running", BleState::PoweredOn, true, u"Looking for new ergs…"_s},
        {"permission denied", BleState::Unauthorised, false, u"Bluetooth permission needed"_s},
        {"permission denied while asked to search", BleState::Unauthorised, true, u"Bluetooth permission needed"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openRace({});
        room.setState(c.radio);
        room.settle();
        if (c.searching)
            bluetooth->scan();
        room.settle();
        // The model is made after the radio and the search have settled, so its text has to come
        // from the state it finds in setContext, not from a change it hears about later.
        NewErgPickerModel model;
        model.setContext(contextOf(*store));
        EXPECT_FALSE(model.listed());
        EXPECT_EQ(model.emptyText(), c.text);
        // Ends the search of this case, so that it is not carried into the next one, which may
        // expect none.
        bluetooth->stopScan();
    }
}

TEST_F(NewErgPickerTest, MonitorsAreListedByIdTextNotByNameAndLeaveOnceConnected)
{
    // Names and ids run in opposite directions: 430000099 has the low id. Sorting by name would
    // put 430000001 first and fail the check below.
    discover({{u"PM5 430000099"_s, kLowId}, {u"PM5 430000001"_s, kHighId}});
    openRace({});
    testModel(picker.monitors());
    picker.setContext(contextOf(*store));
    EXPECT_EQ(listedNames(), (QStringList{u"PM5 430000099"_s, u"PM5 430000001"_s}));

    // The context is not set again after this, so the row has to leave through the model's own
    // updates.
    bluetooth->connectMonitor(kLowId);
    room.settle();
    EXPECT_EQ(listedNames(), QStringList{u"PM5 430000001"_s});
    EXPECT_TRUE(store->saved().ergs.isEmpty()) << "connecting registers nothing";
}

TEST_F(NewErgPickerTest, ScreenNamesAreTrimmedAndABlankOneRegistersNone)
{
    struct Case
    {
        const char *name;
        QString typed;
        std::optional<QString> nickname;
    };
    const Case cases[] = {
        {"spaces around", u"  Bow seat \n"_s, u"Bow seat"_s},
        {"only spaces", u"   "_s, std::nullopt},
        {"nothing typed", QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid id = QUuid::createUuid();
        // c is a reference into cases, so the pointer difference is its index, and the three names
        // end in 0, 1 and 2. With a copied loop variable the subtraction would be meaningless.
        discover({{u"PM5 4300000%1"_s.arg(int(&c - cases)), id}});
        openRace({});
        NewErgPickerModel model;
        model.setContext(contextOf(*store));
        // A null text stands for a field nobody touched, so setNickname is not called at all. The
        // three spaces are not null and do go through it, yet both cases have to store no
        // nickname.
        if (!c.typed.isNull())
            model.setNickname(uuidText(id), c.typed);
        model.add(uuidText(id));
        // Each case starts from openRace with no ergs, so a single erg here is the one just added.
        ASSERT_EQ(store->saved().ergs.size(), 1);
        EXPECT_EQ(store->saved().ergs.at(0).nickname, c.nickname);
        EXPECT_TRUE(store->selected().contains(id));
        EXPECT_FALSE(model.listed()) << "a registered monitor leaves the list";
    }
}

TEST_F(NewErgPickerTest, AMonitorGoneBeforeAddIsRegisteredAsErg)
{
    discover({{u"PM5 430000051"_s, kLowId}});
    openRace({});
    picker.setContext(contextOf(*store));
    ASSERT_TRUE(picker.listed());
    bluetooth->scan(); // a new search forgets the monitors found before
    ASSERT_FALSE(bluetooth->discovered().contains(kLowId));
    // The search has dropped the monitor and its name with it. The id alone is enough to register
    // it, under the fallback name.
    picker.add(uuidText(kLowId));
    ASSERT_EQ(store->saved().ergs.size(), 1);
    EXPECT_EQ(store->saved().ergs.at(0).name, u"Erg"_s);
}

TEST_F(NewErgPickerTest, AddIsRefusedWhileProgrammingAndWhileADemoPieceRuns)
{
    struct Case
    {
        const char *name;
        std::optional<SessionState> state;
        bool enabled;
    };
    // An empty state leaves the session as openRace made it, which is the one case where adding is
    // allowed.
    const Case cases[] = {
        {"live and idle", std::nullopt, true},
        {"programming monitors", SessionState::programming, false},
        {"demo piece rowing", SessionState::rowing, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openRace({});
        if (c.state)
            enterState(*store, clock, room, *c.state);
        NewErgPickerModel model;
        model.setContext(contextOf(*store));
        EXPECT_EQ(model.addEnabled(), c.enabled);
    }
}

TEST_F(NewErgPickerTest, AddInAnIdleDemoSessionSwitchesToTheLiveRoster)
{
    const Erg live{.id = QUuid::createUuid(), .name = u"PM5 430000070"_s};
    discover({{u"PM5 430000071"_s, kLowId}});
    // The session is saved in demo mode but already owns one live erg; ensureDemo then fills in
    // the demo roster. Adding has to leave the demo and bring both the old live erg and the new
    // one into the selection.
    openRace({live}, {}, [](SavedState &s) { s.demoMode = true; });
    store->roster()->ensureDemo();
    picker.setContext(contextOf(*store));
    ASSERT_TRUE(store->demoMode());
    picker.add(uuidText(kLowId));
    EXPECT_FALSE(store->demoMode());
    const Erg *added = nullptr;
    // Looked up by id, because the saved list also holds the live erg from the start.
    for (const Erg &erg : store->saved().ergs) {
        if (erg.id == kLowId)
            added = &erg;
    }
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->name, u"PM5 430000071"_s) << "the name its row showed";
    EXPECT_TRUE(store->selected().contains(kLowId));
    EXPECT_TRUE(store->selected().contains(live.id));
    EXPECT_FALSE(picker.listed()) << "the new search starts empty";
}

// ---------------------------------------------------------------------------------------------
// The sheet on screen

TEST(NewErgPickerScreen, ATypedNameAndAddRegisterTheMonitorAndTheSheetStaysOpen)
{
    ScreenHarness screen;
    SessionStore &store = screen.viewWindow().store();
    store.newLocalEvent(); // a group workout would take every monitor found as an erg by itself
    screen.room.addMonitor(u"PM5 430000081"_s, kLowId);
    screen.room.addMonitor(u"PM5 430000082"_s, kHighId);
    if (store.demoMode())
        store.roster()->setMode(RosterMode::live);
    store.bluetooth().scan();
    screen.room.advertiseAll();
    screen.room.settle();
    // Stopping keeps the two finds in the list, and it is in this state, with no search running,
    // that the sheet offers to search again.
    store.bluetooth().stopScan();
    screen.show(u"qrc:/Catchboard/Setup/NewErgPicker.qml"_s, QSize(420, 420),
                {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())}});
    ASSERT_TRUE(screen.isShown(u"newErgAdd:"_s + uuidText(kLowId)));
    EXPECT_TRUE(screen.isShown(u"newErgSearchAgain"_s));
    screen.screenshot(u"listed"_s);

    screen.click(u"newErgNickname:"_s + uuidText(kLowId));
    // The spaces on both sides are expected to be gone from the stored nickname.
    screen.type(u" Stroke "_s);
    screen.click(u"newErgAdd:"_s + uuidText(kLowId));
    // The list is held in a local so that both iterators, and the element used afterwards, belong
    // to one and the same container.
    const auto ergs = store.saved().ergs;
    const auto added = std::find_if(ergs.cbegin(), ergs.cend(), [](const Erg &e) { return e.id == kLowId; });
    ASSERT_NE(added, ergs.cend());
    EXPECT_EQ(added->nickname, u"Stroke"_s);
    EXPECT_EQ(added->name, u"PM5 430000081"_s);
    EXPECT_FALSE(screen.isShown(u"newErgAdd:"_s + uuidText(kLowId)));
    EXPECT_TRUE(screen.isShown(u"newErgAdd:"_s + uuidText(kHighId)));

    // No monitor advertises after this click, so the list stays empty and the sheet shows its
    // progress and the searching text.
    screen.click(u"newErgSearchAgain"_s);
    EXPECT_FALSE(screen.isShown(u"newErgSearchAgain"_s));
    EXPECT_TRUE(screen.isShown(u"newErgProgress"_s));
    EXPECT_EQ(screen.text(u"newErgEmptyText"_s), u"Looking for new ergs…"_s);
    screen.screenshot(u"searching"_s);
}

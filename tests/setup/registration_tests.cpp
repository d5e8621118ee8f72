/*
 * These tests cover the registration sheet, where ergs are registered, named, connected, marked
 * and sorted into teams. Most work on RegistrationModel directly: openWith saves a roster,
 * attaches the sheet to it, and each action is checked both in the sheet's rows and in the saved
 * state. Ergs and teams are passed around as id texts, and a drag is a comma-separated list of
 * them that drop takes apart again. The last test does the same by clicks in the real view, except
 * for the drag, which it hands to the model itself.
 */
#include "shell/displaysettings.h"
#include "session/sessionroster.h"
#include "session/uuidtext.h"
#include "setup/registrationmodel.h"
#include "setuptesting.h"
#include "support/screenharness.h"
#include "support/storecontext.h"

#include <QQuickItem>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class RegistrationTest : public SetupModelTest
{
protected:
    RegistrationModel sheet;
    // Handed to the sheet in SetUp and read back by the team editor test, since saving a new team
    // also switches how teams are displayed.
    DisplaySettings display{preferences};

    void SetUp() override { sheet.setDisplaySettings(&display); }

    // Each call draws a new id, so two ergs stay distinct even with equal names. No nickname is
    // set, so the card is titled with the name.
    static Erg erg(const QString &name, std::optional<QUuid> team = std::nullopt, bool demo = false)
    {
        return Erg{.id = QUuid::createUuid(), .name = name, .teamId = team, .isDemo = demo};
    }

    // The race is opened first, because the context is taken from its store. A test may call this
    // again: the same sheet is then moved over to the newly opened race.
    void openWith(const QList<Erg> &ergs, const QList<Crew> &teams = {}, bool demo = false)
    {
        openRace(ergs, teams, [demo](SavedState &s) { s.demoMode = demo; });
        testModel(sheet.ergs());
        testModel(sheet.teams());
        testModel(sheet.found());
        sheet.setContext(contextOf(*store));
    }

    // Empty both for an erg without a team and for an id that is not saved, so it tells something
    // only about ergs the test has put in.
    [[nodiscard]] std::optional<QUuid> teamOf(const QUuid &ergId) const
    {
        for (const Erg &e : store->saved().ergs) {
            if (e.id == ergId)
                return e.teamId;
        }
        return std::nullopt;
    }

    // Cards are found by the title they show, which is the nickname where there is one and the
    // device name otherwise. Null when no card has it. The pointer leads into the sheet's rows, so
    // look the card up again after a change.
    [[nodiscard]] const ErgCardRow *card(const QString &title)
    {
        for (const ErgCardRow &row : sheet.ergs()->rows()) {
            if (row.title == title)
                return &row;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(RegistrationTest, CardsShowDemoLinkOrOfflineAndOfferDisconnectOnlyWhenConnected)
{
    SimulatedPM5 &monitor = room.addMonitor(u"PM5 430000201"_s);
    // Using the monitor's own id is what links the saved erg to the device; the name plays no part
    // in it.
    Erg linked{.id = monitor.id, .name = u"PM5 430000201"_s, .nickname = u"Stroke"_s};
    Erg offline = erg(u"PM5 430000202"_s);
    openWith({linked, offline});
    // The sheet is already attached when the connection comes up, so its card has to follow the
    // change by itself.
    bluetooth->connectMonitor(monitor.id);
    room.settle();

    struct Case
    {
        const char *title;
        QString status;
        QString connectTitle;
        QString deviceName;
    };
    const Case cases[] = {
        {"Stroke", u"Connected"_s, u"Disconnect"_s, u"PM5 430000201"_s},
        {"PM5 430000202", u"Offline"_s, u"Connect"_s, u"PM5 430000202"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const ErgCardRow *row = card(QString::fromUtf8(c.title));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->status, c.status);
        EXPECT_EQ(row->connectTitle, c.connectTitle);
        EXPECT_EQ(row->deviceName, c.deviceName);
        EXPECT_EQ(row->teamText, u"Individual"_s);
    }
    sheet.toggleConnection(uuidText(monitor.id));
    room.settle();
    // Any status other than Connected passes here; what is fixed is that the button offers to
    // connect again.
    EXPECT_NE(card(u"Stroke"_s)->status, u"Connected"_s);
    EXPECT_EQ(card(u"Stroke"_s)->connectTitle, u"Connect"_s);
}

TEST_F(RegistrationTest, DemoModeOffersNoSearchNoFoundMonitorsAndNoDeviceLine)
{
    room.addMonitor(u"PM5 430000211"_s);
    openWith({erg(u"Demo 1"_s, std::nullopt, true)}, {}, true);
    // A monitor is advertising and a search is running, so the empty list below is due to demo
    // mode and not to an empty room.
    bluetooth->scan();
    room.advertiseAll();
    room.settle();
    EXPECT_FALSE(sheet.showsSearch());
    EXPECT_EQ(sheet.found()->count(), 0);
    ASSERT_NE(card(u"Demo 1"_s), nullptr);
    EXPECT_EQ(card(u"Demo 1"_s)->status, u"Demo"_s);
    EXPECT_TRUE(card(u"Demo 1"_s)->deviceName.isEmpty());
}

TEST_F(RegistrationTest, FoundMonitorsLeaveOutSavedErgsOfEitherRoster)
{
    SimulatedPM5 &saved = room.addMonitor(u"PM5 430000221"_s);
    room.addMonitor(u"PM5 430000222"_s);
    // A demo erg with the id of a real monitor, saved while the live roster is in use. The monitor
    // still has to be left out, so the sheet has to compare ids over the saved ergs of both
    // rosters.
    Erg demoTwin{.id = saved.id, .name = u"PM5 430000221"_s, .isDemo = true};
    openWith({demoTwin});
    bluetooth->scan();
    room.advertiseAll();
    room.settle();
    EXPECT_TRUE(sheet.showsSearch());
    EXPECT_EQ(sheet.searchTitle(), u"Stop search"_s);
    ASSERT_EQ(sheet.found()->count(), 1);
    EXPECT_EQ(sheet.found()->rowAt(0).name, u"PM5 430000222"_s);

    // Registering moves the monitor from the found list to the cards without another search.
    sheet.registerMonitor(uuidText(sheet.found()->rowAt(0).id));
    EXPECT_EQ(sheet.found()->count(), 0);
    ASSERT_NE(card(u"PM5 430000222"_s), nullptr);
}

TEST_F(RegistrationTest, ADropAssignsOnlyKnownErgsAndRefusesATextNamingNone)
{
    // The local variable hides the fixture's helper of the same name from its own initialiser on,
    // so the call has to name the class.
    Crew crew = SetupModelTest::crew(u"Alpha"_s);
    const Erg a = erg(u"A"_s);
    const Erg b = erg(u"B"_s);
    // C starts inside the team while A and B start outside, so a wrong move shows in either
    // direction.
    const Erg c = erg(u"C"_s, crew.id);

    struct Case
    {
        const char *name;
        QString team;
        QString payload;
        bool accepted;
        // The team each erg is expected to be in after the drop; for a refused drop these are the
        // teams from before.
        std::optional<QUuid> teamOfA, teamOfB, teamOfC;
    };
    const QString alpha = uuidText(crew.id);
    // Pieces are judged one at a time. The first payload splits into four, of which the empty one
    // is skipped and three are moved; in the second, one valid id among three pieces is enough. A
    // drop is refused when no piece names a saved erg, as with the prefixed id. An empty team text
    // means the individuals, whereas a text that is not an id is refused.
    const Case cases[] = {
        {"three ids and an empty piece", alpha, uuidText(a.id) + u",,"_s + uuidText(b.id) + u',' + uuidText(c.id),
         true, crew.id, crew.id, crew.id},
        {"stray pieces beside a valid id", alpha, u"hello,"_s + uuidText(a.id) + u",{x}"_s, true, crew.id,
         std::nullopt, crew.id},
        {"a lane row's id", alpha, u"erg:"_s + uuidText(a.id), false, std::nullopt, std::nullopt, crew.id},
        {"an id that names no erg", alpha, uuidText(QUuid::createUuid()), false, std::nullopt, std::nullopt, crew.id},
        {"plain text", alpha, u"Alpha crew"_s, false, std::nullopt, std::nullopt, crew.id},
        {"on the individuals group", QString(), uuidText(c.id), true, std::nullopt, std::nullopt, std::nullopt},
        {"on a team that is not an id", u"team"_s, uuidText(a.id), false, std::nullopt, std::nullopt, crew.id},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Opening the race again puts the ergs back in their first teams, so the cases do not
        // build on each other.
        openWith({a, b, c}, {crew});
        // Taken after the race is open and right before the drop, so any write by a refused drop
        // would show up as a difference.
        const QByteArray before = stateBytes();
        EXPECT_EQ(sheet.drop(k.team, k.payload), k.accepted);
        EXPECT_EQ(teamOf(a.id), k.teamOfA);
        EXPECT_EQ(teamOf(b.id), k.teamOfB);
        EXPECT_EQ(teamOf(c.id), k.teamOfC);
        if (!k.accepted) {
            EXPECT_EQ(stateBytes(), before) << "a refused drop saves nothing";
        }
    }
}

TEST_F(RegistrationTest, ADragCarriesTheMarksOnlyFromAMarkedCard)
{
    const Erg a = erg(u"A"_s);
    const Erg b = erg(u"B"_s);
    const Erg c = erg(u"C"_s);
    openWith({a, b, c});
    sheet.toggleMark(uuidText(a.id));
    sheet.toggleMark(uuidText(b.id));
    // Marks are kept as ids and not checked against the roster, so an id without an erg still
    // counts and travels with the others.
    const QUuid unlisted = QUuid::createUuid();
    sheet.toggleMark(uuidText(unlisted));
    EXPECT_EQ(sheet.markedCount(), 3);

    EXPECT_EQ(sheet.dragPayload(uuidText(c.id)), uuidText(c.id)) << "an unmarked card moves alone";
    QStringList carried = sheet.dragPayload(uuidText(a.id)).split(u',');
    // Both lists are sorted before they are compared, so the test fixes which ids are carried but
    // not in what order.
    carried.sort();
    QStringList expected{uuidText(a.id), uuidText(b.id), uuidText(unlisted)};
    expected.sort();
    EXPECT_EQ(carried, expected);
    EXPECT_EQ(sheet.markedCount(), 3) << "dragging changes no marks";

    sheet.removeErg(uuidText(a.id));
    EXPECT_EQ(sheet.markedCount(), 2) << "removing an erg unmarks it";
    EXPECT_EQ(card(u"A"_s), nullptr);
    sheet.clearSelection();
    EXPECT_EQ(sheet.markedCount(), 0);
}

TEST_F(RegistrationTest, TheTeamEditorCreatesRenamesAndFallsBackToCreating)
{
    struct Case
    {
        const char *name;
        // Chooses between the two ways into the editor: renaming Alpha or creating a new team.
        bool renameFirst;
        bool removeBeforeSave;
        QString typed;
        qsizetype teams;
        QString storedName;
        bool teamsDisplay;
    };
    const QString longName = QString(100, u'n');
    // The first name is typed as 103 characters: two spaces, 100 letters and one more space.
    // Trimming has to come before the cut to 80, since cutting first would keep the two spaces and
    // leave 78 letters. A rename has no such cut and keeps all 100. If the team is gone by the
    // time of saving, a new one is made instead of losing the name.
    const Case cases[] = {
        {"create keeps 80 characters", false, false, u"  "_s + longName + u" "_s, 2, longName.left(80), true},
        {"rename keeps the whole name", true, false, longName, 1, longName, false},
        {"rename of a removed team creates one", true, true, u"Bravo"_s, 1, u"Bravo"_s, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is shared by all cases, so it is put back to a value that differs from the
        // one checked at the end. Creating a team changes it, a rename does not.
        display.setTeamDisplay(TeamDisplay::grouped);
        Crew alpha = SetupModelTest::crew(u"Alpha"_s);
        openWith({}, {alpha});
        if (c.renameFirst) {
            sheet.renameTeam(uuidText(alpha.id));
            EXPECT_EQ(sheet.teamEditorTitle(), u"Rename team"_s);
            EXPECT_EQ(sheet.teamName(), u"Alpha"_s);
        } else {
            sheet.newTeam();
            EXPECT_EQ(sheet.teamEditorTitle(), u"Create a team"_s);
        }
        // The team disappears while its editor is open, so the id the editor holds no longer leads
        // anywhere when it saves.
        if (c.removeBeforeSave)
            store->roster()->removeTeam(alpha.id);
        sheet.setTeamName(u"   "_s);
        EXPECT_FALSE(sheet.teamSaveEnabled()) << "a blank name cannot be saved";
        sheet.setTeamName(c.typed);
        sheet.saveTeam();
        EXPECT_FALSE(sheet.showingTeam());
        ASSERT_EQ(store->saved().teams.size(), c.teams);
        // A new team goes to the end of the list, and in the rename cases there is a single team,
        // so the last one is the saved one each time.
        EXPECT_EQ(store->saved().teams.last().name, c.storedName);
        EXPECT_EQ(display.teamDisplay() == TeamDisplay::teams, c.teamsDisplay);
    }
}

TEST_F(RegistrationTest, ABlankScreenNameClearsTheNickname)
{
    Erg named = erg(u"PM5 430000231"_s);
    named.nickname = u"Bow"_s;
    openWith({named});
    sheet.editScreenName(uuidText(named.id));
    EXPECT_TRUE(sheet.editingName());
    EXPECT_EQ(sheet.name(), u"Bow"_s);
    sheet.setName(u"   "_s);
    sheet.saveScreenName();
    EXPECT_FALSE(sheet.editingName());
    // The nickname is removed, not stored as an empty text; this is what lets the card fall back
    // to the device name.
    EXPECT_EQ(store->saved().ergs.at(0).nickname, std::nullopt);
    ASSERT_NE(card(u"PM5 430000231"_s), nullptr) << "the card shows the device name again";
}

TEST_F(RegistrationTest, TeamCardsCountMembersAndAnEmptyRosterShowsZero)
{
    Crew unnamed = SetupModelTest::crew(QString());
    openWith({});
    // The individuals group has a card of its own even when there is no erg and no team at all.
    ASSERT_EQ(sheet.teams()->count(), 1);
    EXPECT_EQ(sheet.teams()->rowAt(0).title, u"Individual"_s);
    EXPECT_EQ(sheet.teams()->rowAt(0).count, 0);
    EXPECT_EQ(sheet.ergs()->count(), 0);

    openWith({erg(u"A"_s, unnamed.id), erg(u"B"_s)}, {unnamed});
    ASSERT_EQ(sheet.teams()->count(), 2);
    // The individuals come first and the team follows. A belongs to the team, so B is the one
    // member listed here.
    EXPECT_EQ(sheet.teams()->rowAt(0).members, QStringList{u"B"_s});
    EXPECT_EQ(sheet.teams()->rowAt(1).title, QString()) << "the stored name, empty as it is";
    EXPECT_EQ(sheet.teams()->rowAt(1).count, 1);
    EXPECT_EQ(card(u"A"_s)->teamText, u"Unnamed team"_s);
}

// ---------------------------------------------------------------------------------------------
// The sheet on screen

TEST(RegistrationScreen, ATeamIsCreatedErgsAreMarkedAndDroppedOntoIt)
{
    ScreenHarness screen;
    SessionStore &store = screen.viewWindow().store();
    store.newLocalEvent();
    if (store.demoMode())
        store.roster()->setMode(RosterMode::live);
    // Two ergs get nicknames, by which the items on screen are addressed below. The third stays
    // unnamed and unmarked, and is there for the final count of individuals.
    store.roster()->registerErg(QUuid::createUuid(), u"PM5 430000301"_s, u"Ann"_s);
    store.roster()->registerErg(QUuid::createUuid(), u"PM5 430000302"_s, u"Ben"_s);
    store.roster()->registerErg(QUuid::createUuid(), u"PM5 430000303"_s);
    QQuickItem *view = screen.show(u"qrc:/Catchboard/Setup/RegistrationView.qml"_s, QSize(1100, 650),
                                   {{u"context"_s, QVariant::fromValue(&screen.viewWindow().context())},
                                    {u"displaySettings"_s, QVariant::fromValue(screen.viewWindow().context().displaySettings())}});
    ASSERT_NE(view, nullptr);

    screen.click(u"newTeam"_s);
    ASSERT_TRUE(screen.isShown(u"teamEditor"_s));
    screen.click(u"teamNameField"_s);
    screen.type(u"Alpha"_s);
    screen.click(u"teamSave"_s);
    ASSERT_EQ(store.saved().teams.size(), 1);
    EXPECT_EQ(store.saved().teams.at(0).name, u"Alpha"_s);
    EXPECT_FALSE(screen.isShown(u"teamEditor"_s));

    screen.click(u"select:Ann"_s);
    screen.click(u"select:Ben"_s);
    EXPECT_EQ(screen.text(u"clearSelection"_s), u"Clear selection (2)"_s);
    EXPECT_EQ(screen.text(u"select:Ann"_s), u"Selected"_s);

    // The drop target receives what a drag of a marked card carries.
    auto *model = view->findChild<RegistrationModel *>();
    ASSERT_NE(model, nullptr);
    QString annId;
    // The erg's id was drawn on registration, so it is found again through its nickname.
    for (const Erg &erg : store.saved().ergs) {
        if (erg.nickname == u"Ann"_s)
            annId = uuidText(erg.id);
    }
    // Ann is marked, so her payload carries Ben as well, and the team's count goes straight to 2.
    EXPECT_TRUE(model->drop(uuidText(store.saved().teams.at(0).id), model->dragPayload(annId)));
    EXPECT_EQ(screen.text(u"teamCount:Alpha"_s), u"2"_s);
    EXPECT_EQ(screen.text(u"ergTeam:Ann"_s), u"Alpha"_s);
    screen.screenshot(u"assigned"_s);

    screen.click(u"screenName:Ben"_s);
    ASSERT_TRUE(screen.isShown(u"screenNameEditor"_s));
    screen.screenshot(u"screen-name"_s);
    screen.click(u"screenNameField"_s);
    // The field opens with the current nickname in it. Without clearing it first, the new text
    // would be added to "Ben".
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.press(Qt::Key_Backspace);
    screen.type(u"Benedict"_s);
    screen.click(u"screenNameSave"_s);
    EXPECT_TRUE(screen.isShown(u"ergCard:Benedict"_s));

    // Removing a team keeps its ergs: Ann and Benedict go back to the individuals, which makes
    // three with the erg that never left.
    screen.click(u"removeTeam:Alpha"_s);
    EXPECT_TRUE(store.saved().teams.isEmpty());
    EXPECT_EQ(screen.text(u"individualsCount"_s), u"3"_s);
}

/*
 * Drives the lane list of a demo session with clicks and drags on a live window, then checks both
 * the screen and the SessionStore behind it. Each test opens a session through ScreenHarness,
 * reads a row id such as "erg:" plus a uuid from the RaceDisplayModel, and builds the object names
 * of the buttons, menus and zones from that id. Input goes in through the window and its effect is
 * read back from the store, the window state or the model's rows. The harness must settle after a
 * change before items are looked up or clicked, because rows and menus follow the store. Refused
 * actions are proved by comparing the whole SavedState before and after.
 */
#include "shell/displaysettings.h"
#include "shell/rootviewstate.h"
#include "app/sessionwindows.h"
#include "shell/windowcontext.h"
#include "display/racedisplaymodel.h"
#include "session/sessionstates.h"
#include "session/sessionstore.h"
#include "session/uuidtext.h"
#include "session/sessionroster.h"
#include "support/screenharness.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// GoogleTest builds a new fixture for each test, so a store, window or open menu never carries
// over from one test to the next.
class RowActionsScreen : public ::testing::Test
{
protected:
    // Owns the window, engine, clock and room that the tests use, so whatever a test adds to the
    // window must be gone before this is destroyed.
    ScreenHarness screen;

    // Brings the window to the state that most tests start from. The returned reference belongs to
    // the harness and is valid for as long as the fixture lives.
    SessionWindow &openDemoRoom()
    {
        SessionWindow &main = screen.mainWindow();
        // A fixed size gives the list the same space in each run, which matters because clicks and
        // drags aim at positions on screen.
        screen.window()->resize({1200, 800});
        screen.openDemoSession();
        // Crews with their members under them, as the operator reorders them.
        main.context().displaySettings()->setTeamDisplay(TeamDisplay::grouped);
        // The change of display mode rebuilds the rows, so no row id may be read before this.
        screen.settle();
        return main;
    }

    // Looks the model up through the content slot on each call instead of keeping a pointer, so a
    // test sees the model the screen shows at that moment.
    RaceDisplayModel &display() const
    {
        auto *model = screen.item(u"contentSlot"_s)->property("display").value<RaceDisplayModel *>();
        EXPECT_NE(model, nullptr);
        return *model;
    }

    // The first row of the lane list of this kind.
    std::optional<LaneRow> firstRow(LaneKind kind) const
    {
        // Goes through the rows in list order, so the result is the topmost row of the kind. The
        // row is returned by value and stays usable after the list changes, though its texts are
        // then those of the earlier moment.
        for (const LaneRow &row : display().lanes()->rows()) {
            if (row.kind == kind)
                return row;
        }
        // An absent kind is an ordinary answer here, not a failure: callers either assert on it or
        // fall back to another kind.
        return std::nullopt;
    }

    // Opens the row's menu and chooses an item, both by clicks.
    void choose(const QString &rowId, const QString &item)
    {
        // The menu button and the menu share the row id as suffix, so the right menu is found even
        // when several rows are shown.
        screen.click(u"rowMenuButton:"_s + rowId);
        screen.settle();
        // A failed ASSERT leaves this helper only. The calling test runs on, and its own checks on
        // the store then fail as well.
        ASSERT_TRUE(screen.isShown(u"rowMenu:"_s + rowId));
        screen.click(item + u":"_s + rowId);
        screen.settle();
    }

    // A pace boat added to the demo room, then, in `state` (none: ready), disabled, enabled and
    // removed by its menu: each takes effect at once, and a removed boat leaves the list at once.
    void disableAndRemoveAPaceBoat(std::optional<SessionState> state)
    {
        SessionWindow &main = openDemoRoom();
        SessionStore &store = main.store();
        const PaceErg pace{.id = QUuid::createUuid(), .name = u"Pacer"_s, .pace = 120, .enabled = true};
        // The saved state is copied, changed and handed back as a whole, so the boat arrives
        // through the store's own setter, as any saved change would.
        SavedState saved = store.saved();
        saved.paceErgs.append(pace);
        store.setSaved(std::move(saved));
        // The boat is saved before the state is entered, so the piece begins with the boat already
        // in the roster.
        if (state) {
            Workout workout = store.workout();
            workout.amount = 5000; // long enough to stay rowing
            store.setWorkout(workout);
            enterState(store, screen.clock, screen.room, *state);
        }
        // Needed in both cases: the row for the new boat exists only after the display has caught
        // up with the store.
        screen.settle();
        const QString rowId = u"pace:"_s + uuidText(pace.id);
        ASSERT_TRUE(screen.isShown(u"laneRow:"_s + rowId));
        EXPECT_TRUE(screen.isShown(u"lane:"_s + rowId)) << "an enabled boat has a lane";

        // The steps of choose() are written out here because the items are examined while the menu
        // is open, before one of them is clicked.
        screen.click(u"rowMenuButton:"_s + rowId);
        screen.settle();
        ASSERT_TRUE(screen.isShown(u"rowMenu:"_s + rowId));
        // Both items must be enabled in the given state. The names end in a colon because the row
        // id is appended to them.
        for (const char *item : {"rowMenuPaceToggle:", "rowMenuRemove:"})
            EXPECT_TRUE(screen.item(QString::fromLatin1(item) + rowId)->isEnabled()) << item;
        screen.click(u"rowMenuPaceToggle:"_s + rowId);
        screen.settle();
        // The list must hold exactly the boat added above, otherwise first() below could be
        // reading another one.
        ASSERT_EQ(store.saved().paceErgs.size(), 1);
        EXPECT_FALSE(store.saved().paceErgs.first().enabled);
        // The row ("laneRow:") and the lane drawn in it ("lane:") are separate items, so one can
        // go while the other stays.
        EXPECT_FALSE(screen.isShown(u"lane:"_s + rowId)) << "a disabled boat keeps its row without a lane";

        // The menu is opened anew to see that its toggle now offers the opposite action.
        screen.click(u"rowMenuButton:"_s + rowId);
        screen.settle();
        EXPECT_EQ(screen.text(u"rowMenuPaceToggle:"_s + rowId), u"Enable"_s);
        EXPECT_TRUE(screen.item(u"rowMenuRemove:"_s + rowId)->isEnabled());
        screen.screenshot(u"pace-menu"_s);
        screen.click(u"rowMenuPaceToggle:"_s + rowId);
        screen.settle();
        EXPECT_TRUE(store.saved().paceErgs.first().enabled);
        EXPECT_TRUE(screen.isShown(u"lane:"_s + rowId)) << "enabling brings the lane back";

        choose(rowId, u"rowMenuRemove"_s);
        EXPECT_TRUE(store.saved().paceErgs.isEmpty());
        // Checked in the model as well as on screen, so a row that is merely hidden would not
        // pass.
        EXPECT_FALSE(std::ranges::any_of(display().lanes()->rows(), [&](const LaneRow &row) { return row.id == rowId; }))
            << "the row leaves the list at once";
        EXPECT_FALSE(screen.isShown(u"laneRow:"_s + rowId));
        // Only rowing is expected here, so calling this helper with another state would need a
        // different check.
        if (state) {
            EXPECT_EQ(store.phase(), Phase::rowing) << "the piece rows on";
        }
    }

    // A press on `from`, a move in steps and a release over `to`: the drag a hand makes.
    void drag(const QString &from, const QString &to)
    {
        // Both items are looked up before the press, so a wrong name ends the helper without
        // leaving the mouse button held down.
        QQuickItem *source = screen.item(from);
        QQuickItem *target = screen.item(to);
        ASSERT_TRUE(source) << from.toStdString();
        ASSERT_TRUE(target) << to.toStdString();
        // Centres are mapped to scene coordinates, which are the window coordinates that the mouse
        // calls take.
        const QPoint start = source->mapToScene(QPointF(source->width() / 2, source->height() / 2)).toPoint();
        const QPoint end = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mousePress(screen.window(), Qt::LeftButton, {}, start);
        // A drag handler starts only after the pointer has moved past a threshold, and drop areas
        // follow the moves, so one jump would not do. The tenth step lands exactly on the end
        // point: start plus the whole difference.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(screen.window(), start + (end - start) * step / 10);
        QTest::mouseRelease(screen.window(), Qt::LeftButton, {}, end);
        // A drop may reorder rows, so callers can look items up again only after this.
        screen.settle();
    }
};

} // namespace

// Walks one demo erg through its menu in a single session: what the items say, leaving and
// rejoining the selection, and the two ways into the name editor.
TEST_F(RowActionsScreen, AnErgRowsMenuIsUsedByClicks)
{
    SessionWindow &main = openDemoRoom();
    SessionStore &store = main.store();
    // In the grouped display an erg in a crew is a member row and a single erg is an erg row.
    // Either will do, since the menu is the same for this test.
    std::optional<LaneRow> erg = firstRow(LaneKind::member);
    if (!erg)
        erg = firstRow(LaneKind::erg);
    ASSERT_TRUE(erg);
    // Drops the four characters of "erg:" and reads the rest as the uuid that the store uses.
    const QUuid ergId = *readUuid(QStringView(erg->id).mid(4));

    screen.click(u"rowMenuButton:"_s + erg->id);
    screen.settle();
    ASSERT_TRUE(screen.isShown(u"rowMenu:"_s + erg->id));
    EXPECT_EQ(screen.text(u"rowMenuEdit:"_s + erg->id), u"Edit screen name…"_s);
    EXPECT_FALSE(screen.isShown(u"rowMenuConnection:"_s + erg->id)) << "a demo erg is always connected";
    EXPECT_FALSE(screen.isShown(u"rowMenuPiece:"_s + erg->id)) << "no piece runs";
    EXPECT_EQ(screen.text(u"rowMenuParticipation:"_s + erg->id), u"Deactivate"_s);
    screen.screenshot(u"erg-menu"_s);

    screen.click(u"rowMenuParticipation:"_s + erg->id);
    screen.settle();
    // The same item switches both ways, so the second choice must put the erg back into the
    // selection.
    EXPECT_FALSE(store.selected().contains(ergId));
    choose(erg->id, u"rowMenuParticipation"_s);
    EXPECT_TRUE(store.selected().contains(ergId));

    choose(erg->id, u"rowMenuEdit"_s);
    ASSERT_TRUE(main.state().editingErg());
    EXPECT_EQ(main.state().editingErg()->id, ergId);
    // The editor is closed first. Otherwise the request left by the menu would satisfy the check
    // on the name button below.
    main.state().setEditingErg(std::nullopt);
    screen.settle();

    screen.click(u"nameButton:"_s + erg->id);
    ASSERT_TRUE(main.state().editingErg()) << "the name opens the same editor";
    EXPECT_EQ(main.state().editingErg()->id, ergId);
}

// While the monitors are programmed only the row menu is disabled: an erg's name still opens its
// name editor, and a crew's name its crew editor.
TEST_F(RowActionsScreen, NamesOpenTheirEditorsWhileTheMonitorsAreProgrammed)
{
    // Opens the session without openDemoRoom(), so the grouped display is not set and the row
    // looked for below is a top-level erg.
    SessionWindow &main = screen.mainWindow();
    screen.window()->resize({1200, 800});
    screen.openDemoSession();
    SessionStore &store = main.store();
    enterState(store, screen.clock, screen.room, SessionState::programming);
    // The readiness sheet is put away so that the rows themselves are what the clicks and the
    // screenshot meet.
    main.state().setReadinessSheet(false);
    screen.settle();
    ASSERT_EQ(store.phase(), Phase::programming);
    const std::optional<LaneRow> erg = firstRow(LaneKind::erg);
    ASSERT_TRUE(erg) << "the silent monitor's row";
    const QUuid ergId = *readUuid(QStringView(erg->id).mid(4));
    screen.screenshot(u"programming"_s);

    EXPECT_FALSE(screen.item(u"rowMenuButton:"_s + erg->id)->isEnabled()) << "the menu is disabled";
    // Calls the model directly, since a disabled button cannot open the menu by a click. This
    // covers a menu opened before programming began.
    EXPECT_FALSE(display().editNameFromMenu(erg->id)) << "and so is its edit item, chosen from a stale menu";
    EXPECT_FALSE(main.state().editingErg());

    screen.click(u"nameButton:"_s + erg->id);
    ASSERT_TRUE(main.state().editingErg()) << "the name button is not part of the menu";
    EXPECT_EQ(main.state().editingErg()->id, ergId);
    screen.screenshot(u"name-editor"_s);
}

// Without a state the helper leaves the store as the demo session opens it, so no piece is
// running.
TEST_F(RowActionsScreen, APaceBoatIsDisabledAndRemovedFromItsMenu)
{
    disableAndRemoveAPaceBoat(std::nullopt);
}

// "Disable"/"Enable" and "Remove" are never disabled and act at once, whatever the phase.
TEST_F(RowActionsScreen, APaceBoatIsDisabledAndRemovedFromItsMenuWhileAPieceRuns)
{
    disableAndRemoveAPaceBoat(SessionState::rowing);
}

// Covers both outcomes of a drop: a refused one leaves the saved state equal in full, an accepted
// one rewrites the room order and turns automatic ordering off.
TEST_F(RowActionsScreen, ARowDraggedOntoACrewTakesItsPlaceAndARefusedDropChangesNothing)
{
    SessionWindow &main = openDemoRoom();
    SessionStore &store = main.store();
    const std::optional<LaneRow> crew = firstRow(LaneKind::team);
    const std::optional<LaneRow> member = firstRow(LaneKind::member);
    ASSERT_TRUE(crew && member) << "the demo room rows in crews";
    ASSERT_EQ(member->groupId, crew->id) << "the first crew's members follow it";

    {
        SCOPED_TRACE("a member dragged by its name onto a crew's row is refused");
        const SavedState before = store.saved();
        // The name button is the grip here and the drag handle is used further down, so both ways
        // of picking up a row are exercised.
        drag(u"nameButton:"_s + member->id, u"laneRow:"_s + crew->id);
        EXPECT_EQ(store.saved(), before);
        EXPECT_EQ(display().lanes()->rowAt(0).id, crew->id);
    }

    // The crews alone, one row each, so both are on screen.
    main.context().displaySettings()->setTeamDisplay(TeamDisplay::teams);
    screen.settle();
    // The orders expected below name two ids, so they hold only for a list of exactly two crews.
    ASSERT_EQ(display().lanes()->rowCount(), 2);
    const QString first = display().lanes()->rowAt(0).id;
    const QString second = display().lanes()->rowAt(1).id;
    screen.screenshot(u"before-drop"_s);

    // The second crew is dropped on the first, so [first, second] becomes [second, first].
    drag(u"dragHandle:"_s + second, u"laneRow:"_s + first);
    EXPECT_FALSE(store.saved().autoOrder) << "the drop freezes the order";
    EXPECT_EQ(store.saved().roomOrder, (QStringList{second, first})) << "the dragged crew takes the other's place";
    EXPECT_EQ(display().lanes()->rowAt(0).id, second);
    screen.screenshot(u"after-drop"_s);

    // The end zone under the last row takes the top row to the bottom.
    ASSERT_TRUE(screen.isShown(u"insertionZone:end"_s));
    // The dragged crew is now on top. Dropping it in the end zone restores [first, second].
    drag(u"dragHandle:"_s + second, u"insertionZone:end"_s);
    EXPECT_EQ(store.saved().roomOrder, (QStringList{first, second}));
    EXPECT_TRUE(display().insertionTarget().isEmpty()) << "the accepted drop clears the zone";
}

// Drops erg ids, rather than rows, on the list. Such a drop must change neither the crews nor the
// saved order, whichever target it hits.
TEST_F(RowActionsScreen, ErgIdsDraggedOntoTheLaneListAreRefusedEverywhere)
{
    SessionWindow &main = openDemoRoom();
    SessionStore &store = main.store();
    const std::optional<LaneRow> crew = firstRow(LaneKind::team);
    ASSERT_TRUE(crew);
    // The prefix is "team:" here, five characters instead of the four of "erg:".
    const QUuid crewId = *readUuid(QStringView(crew->id).mid(5));
    QList<QUuid> outsiders;
    for (const Erg &erg : store.roster()->available()) {
        // An erg without a crew has an empty teamId, which also compares unequal to the crew, so
        // single ergs count as outsiders too.
        if (erg.teamId != crewId)
            outsiders.append(erg.id);
    }
    // The second payload joins two different ids, so at(1) needs two outsiders.
    ASSERT_GE(outsiders.size(), 2);

    // The erg list of the names-and-teams sheet drags its ergs' ids as plain text; this stands
    // in for one of its rows, dragged by the pointer like any other.
    QQmlComponent component(&screen.engine);
    // The handler has no target, so the source item stays where it is while a 1 by 1 proxy follows
    // the pointer and carries the payload. Each later drag can therefore start from the same
    // place. The drop is fired when the handler becomes inactive, that is, on release.
    component.setData(R"(
        import QtQuick
        Item {
            objectName: "ergDragSource"
            property string payload
            width: 40; height: 40; z: 1000
            DragHandler { id: handler; target: null; onActiveChanged: if (!active) proxy.Drag.drop() }
            Item {
                id: proxy
                property string payload: parent.payload
                x: handler.centroid.position.x; y: handler.centroid.position.y
                width: 1; height: 1
                Drag.active: handler.active
                Drag.keys: ["text/plain"]
                Drag.mimeData: { "text/plain": payload }
                Drag.dragType: Drag.Internal
                Drag.supportedActions: Qt.MoveAction
            }
        })", QUrl());
    ASSERT_FALSE(component.isError()) << component.errorString().toStdString();
    // Keeps ownership. setParentItem() below sets only the visual parent, and this pointer,
    // declared after the fixture's window exists, deletes the item before the window goes.
    std::unique_ptr<QObject> made(component.create());
    auto *source = qobject_cast<QQuickItem *>(made.get());
    ASSERT_NE(source, nullptr);
    source->setParentItem(screen.window()->contentItem());
    screen.settle();

    // The ids of ergs outside the crew, one and two of them, land on every kind of row and zone
    // of the list in sight: nothing takes them, and no erg changes crew.
    const QStringList payloads = {uuidText(outsiders.at(0)), uuidText(outsiders.at(0)) + u","_s + uuidText(outsiders.at(1))};
    QStringList targets = {u"laneRow:"_s + crew->id, u"insertionZone:"_s + crew->id};
    // A kind that the demo room does not show is skipped, so the list of targets depends on the
    // rows present.
    for (const LaneKind kind : {LaneKind::member, LaneKind::erg, LaneKind::pace}) {
        if (const std::optional<LaneRow> row = firstRow(kind))
            targets.append(u"laneRow:"_s + row->id);
    }
    // Taken once for all combinations: since each drop must change nothing, the same snapshot
    // stays valid throughout.
    const SavedState before = store.saved();
    for (const QString &payload : payloads) {
        for (const QString &target : targets) {
            SCOPED_TRACE(QString(payload + u" on "_s + target).toStdString());
            source->setProperty("payload", payload);
            drag(u"ergDragSource"_s, target);
            EXPECT_EQ(store.saved(), before);
        }
    }
    screen.screenshot(u"refused"_s);
}

#include "shell/displaysettings.h"
#include "shell/rootviewstate.h"
#include "app/sessionwindows.h"
#include "shell/windowcontext.h"
#include "display/contentareamodel.h"
#include "display/racedisplaymodel.h"
#include "session/sessionstates.h"
#include "session/sessionstore.h"
#include "session/uuidtext.h"
#include "session/sessionroster.h"
#include "session/sessionrun.h"
#include "support/screenharness.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QUuid kLowMonitor = QUuid::fromString(u"0a000000-0000-0000-0000-000000000001"_s);
const QUuid kHighMonitor = QUuid::fromString(u"b0000000-0000-0000-0000-000000000001"_s);

ContentAreaModel &areaModel(ScreenHarness &screen)
{
    auto *model = screen.item(u"contentSlot"_s)->property("model").value<ContentAreaModel *>();
    EXPECT_NE(model, nullptr);
    return *model;
}

} // namespace

TEST(ContentAreaScreen, AnAdvertisingMonitorIsConnectedFromItsRowUnderTheLanes)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.window()->resize({1200, 800});
    screen.openLocalSession();
    SessionStore &store = main.store();
    QAbstractItemModelTester tester(areaModel(screen).discovered(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    screen.room.addMonitor(u"PM5 430000082"_s, kHighMonitor);
    screen.room.addMonitor(u"PM5 430000081"_s, kLowMonitor);
    store.bluetooth().scan();
    screen.room.advertiseAll();
    screen.settle();

    EXPECT_TRUE(screen.isShown(u"noErgsText"_s)) << "an empty roster says so beside the monitors";
    ASSERT_TRUE(screen.isShown(u"discoveredMonitor:"_s + uuidText(kLowMonitor)));
    ASSERT_TRUE(screen.isShown(u"discoveredMonitor:"_s + uuidText(kHighMonitor)));
    const DiscoveredMonitorListModel &rows = *areaModel(screen).discovered();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.rowAt(0).id, kLowMonitor) << "in the order of the ids' upper-case text";
    screen.screenshot(u"monitors"_s);

    screen.click(u"connectMonitor:"_s + uuidText(kLowMonitor));
    ASSERT_EQ(store.saved().ergs.size(), 1);
    EXPECT_EQ(store.saved().ergs.constFirst().id, kLowMonitor);
    EXPECT_EQ(store.saved().ergs.constFirst().name, u"PM5 430000081"_s);
    EXPECT_FALSE(screen.isShown(u"discoveredMonitor:"_s + uuidText(kLowMonitor))) << "a saved erg has no row";
    EXPECT_TRUE(screen.isShown(u"discoveredMonitor:"_s + uuidText(kHighMonitor)));
    EXPECT_FALSE(screen.isShown(u"noErgsText"_s));

    store.roster()->setMode(RosterMode::demo);
    screen.settle();
    EXPECT_EQ(rows.rowCount(), 0) << "demo mode lists no monitors";
}

TEST(ContentAreaScreen, TheScratchedLineShowsOverTheCourseBoardOnly)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.window()->resize({1200, 800});
    screen.openDemoSession();
    SessionStore &store = main.store();
    // Two crews nobody rows for: the start scratches them.
    store.roster()->addRaceTeam(u"Ghost crew"_s);
    store.roster()->addRaceTeam(u"Empty boat"_s);
    enterState(store, screen.clock, screen.room, SessionState::rowing);
    screen.settle();

    QStringList scratched;
    for (const EntryConnection &entry : store.startEntryConnections()) {
        if (entry.name == u"Ghost crew"_s || entry.name == u"Empty boat"_s)
            scratched.append(entry.name);
    }
    ASSERT_EQ(scratched.size(), 2);
    ASSERT_EQ(store.run()->scratchedEntries().size(), 2);
    const QString line = u"Scratched: "_s + scratched.join(u", "_s);
    EXPECT_EQ(areaModel(screen).scratchedLine(), line);
    EXPECT_FALSE(screen.isShown(u"scratchedLine"_s)) << "never with the lanes";

    main.context().displaySettings()->setZoomMode(RaceZoomMode::track);
    screen.advance(2.0); // past the gun's "ROW!"
    ASSERT_TRUE(screen.isShown(u"courseBoard"_s));
    EXPECT_TRUE(screen.isShown(u"scratchedLine"_s));
    EXPECT_EQ(screen.text(u"scratchedText"_s), line);
    screen.screenshot(u"scratched"_s);
}

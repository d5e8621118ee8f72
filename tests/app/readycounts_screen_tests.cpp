#include "app/sessionwindows.h"
#include "pm5/bluetoothstore.h"
#include "session/sessionreadiness.h"
#include "session/sessionroster.h"
#include "session/sessionstates.h"
#include "session/sessionstore.h"
#include "shell/rootviewstate.h"
#include "support/screenharness.h"

#include <QQuickItem>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The text of the item named `name` under `within`: the strip and the sheet name their counts
// alike.
QString textWithin(QQuickItem *within, const QString &name)
{
    if (!within)
        return {};
    if (within->objectName() == name)
        return within->property("text").toString();
    for (QQuickItem *child : within->childItems()) {
        if (const QString text = textWithin(child, name); !text.isNull())
            return text;
    }
    return {};
}

} // namespace

// Under the ready-check sheet the status strip shows the sheet's own count of ready ergs, so the
// operator never reads two numbers: before the check, while the monitors are programmed, after
// it, and as a monitor's last reading turns stale between two of the sheet's half-second looks.
TEST(ReadyCounts, TheStatusStripAndTheReadyCheckSheetCountAlike)
{
    ScreenHarness screen;
    SessionWindow &main = screen.mainWindow();
    screen.openLocalSession();
    SessionStore &store = main.store();
    QList<SimulatedPM5 *> monitors;
    QList<Erg> ergs;
    for (int i = 1; i <= 4; ++i) {
        SimulatedPM5 &monitor = screen.room.addMonitor(u"PM5 43000020%1"_s.arg(i));
        monitor.retrievable = true;
        monitor.workoutState = 0;
        monitor.answerDelay = 0.3; // the programming lasts a while
        monitors.append(&monitor);
        ergs.append(Erg{.id = monitor.id, .name = u"Erg %1"_s.arg(i)});
    }
    store.roster()->setMode(RosterMode::live);
    editState(store, [&](SavedState &s) { s.ergs = ergs; });
    ErgIds all;
    for (const Erg &erg : ergs) {
        all.insert(erg.id);
        store.bluetooth().connectMonitor(erg.id);
    }
    store.setSelected(all);
    screen.room.settle();
    for (SimulatedPM5 *monitor : monitors)
        monitor->startStreaming(0.5);
    const auto step = [&](double seconds) {
        screen.advance(seconds);
        screen.room.settle();
    };
    step(1.0);
    QQuickItem *strip = screen.item(u"statusStripSlot"_s);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(textWithin(strip, u"readyCount"_s), u"4 of 4 ergs ready"_s) << "alone, the strip counts ergs with live metres";

    main.state().setReadinessSheet(true);
    screen.settle();
    QQuickItem *sheet = screen.item(u"raceReadyCheckSheet"_s);
    ASSERT_NE(sheet, nullptr);
    int compared = 0;
    const auto expectAlike = [&](const char *moment) {
        SCOPED_TRACE(moment);
        const QString shown = textWithin(sheet, u"readyCount"_s);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(textWithin(strip, u"readyCount"_s), shown) << "at " << screen.clock.now();
        ++compared;
    };
    expectAlike("before the check");
    EXPECT_EQ(textWithin(sheet, u"readyCount"_s), u"0 of 4 ergs ready"_s);
    screen.screenshot(u"before"_s);

    screen.click(u"loadWorkoutButton"_s);
    int programmingSteps = 0;
    for (int i = 0; i < 600 && store.phase() != Phase::ready; ++i) {
        step(0.05);
        expectAlike(store.phase() == Phase::programming ? "while programming" : "as the check ends");
        programmingSteps += store.phase() == Phase::programming ? 1 : 0;
        if (::testing::Test::HasFailure())
            break;
    }
    ASSERT_EQ(store.phase(), Phase::ready);
    EXPECT_GT(programmingSteps, 3) << "the programming was seen";
    step(0.5);
    expectAlike("after the check");
    EXPECT_EQ(textWithin(sheet, u"readyCount"_s), u"4 of 4 ergs ready"_s);
    screen.screenshot(u"after"_s);

    // One monitor falls silent: its reading turns stale between two looks of the sheet.
    monitors.first()->stopStreaming();
    for (int i = 0; i < 100 && !::testing::Test::HasFailure(); ++i) {
        step(0.05);
        expectAlike("with a reading turning stale");
    }
    EXPECT_EQ(textWithin(sheet, u"readyCount"_s), u"3 of 4 ergs ready"_s);
    screen.screenshot(u"stale"_s);

    // The sheet put away, the strip reads the store's count again.
    main.state().setReadinessSheet(false);
    screen.settle();
    const ErgStatusCounts counts = store.readiness()->ergStatusCounts();
    EXPECT_EQ(textWithin(strip, u"readyCount"_s), u"%1 of %2 ergs ready"_s.arg(counts.ready).arg(counts.expected));
    EXPECT_GT(compared, 100);
    for (SimulatedPM5 *monitor : monitors)
        monitor->stopStreaming();
}

// What QML sees of the session store: its module, its properties and enums from a QML snippet,
// the derived properties' signals, and a quiet clock.
#include "session/sessionmonitors.h"
#include "session/sessionreadiness.h"
#include "session/sessionresults.h"
#include "session/sessionrun.h"
#include "session/sessionwarmup.h"
#include "sessiontesting.h"

#include <QMetaMethod>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include <functional>
#include <vector>

// A statically linked QML plugin is left out of the executable unless something refers to it. This
// reference registers it, so the snippet's import of Catchboard.Session can resolve.
Q_IMPORT_QML_PLUGIN(Catchboard_SessionPlugin)

namespace {

using samples::id;

// Every signal of the store and of its monitors, each under its own spy: a clock tick and a new
// document reach both. A signal of the monitors is named "monitors." and the signal's name.
class AllSignals
{
public:
    // Spies count from this point on, so whatever the store emitted while it was being built is
    // not seen.
    explicit AllSignals(SessionStore &store)
    {
        spyOn(store, {});
        spyOn(*store.monitors(), "monitors.");
    }

    // The names of the signals that fired, each once.
    [[nodiscard]] QStringList fired() const
    {
        QStringList names;
        // Both vectors are filled in step, so one index gives a spy and its name. Returning names
        // rather than a count lets a failed comparison say which signal fired.
        for (std::size_t i = 0; i < m_spies.size(); ++i) {
            if (m_spies[i]->count() > 0)
                names.append(QString::fromLatin1(m_names[i]));
        }
        return names;
    }

private:
    void spyOn(QObject &object, const QByteArray &prefix)
    {
        const QMetaObject *meta = object.metaObject();
        // Starting at methodOffset() leaves out inherited methods, so QObject's own signals such
        // as destroyed get no spy.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Signal)
                continue;
            // The string constructor of QSignalSpy takes what the SIGNAL() macro produces: a code
            // digit, then the signature. A signal foo() has to be passed as "2foo()".
            const QByteArray signature = QByteArray::number(QSIGNAL_CODE) + method.methodSignature();
            // A QSignalSpy is a QObject and can be neither copied nor moved, so the growing vector
            // holds pointers.
            m_spies.push_back(std::make_unique<QSignalSpy>(&object, signature.constData()));
            m_names.push_back(prefix + method.name());
        }
    }

    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
    std::vector<QByteArray> m_names;
};

} // namespace

// A demo session of two single ergs, ready to start.
class SurfaceTest : public SessionTest
{
protected:
    std::unique_ptr<SessionStore> store;

    // The file has to be on disk before make(), because the store gets its ergs and workout from
    // it. One test also calls this again midway to get a fresh store.
    void SetUp() override
    {
        SavedState state;
        state.sessionKind = SessionKind::localEvent;
        state.demoMode = true;
        state.ergs = {demoErg(1), demoErg(2)};
        state.selectedWorkout = Workout::presets().at(1);
        writeState(state);
        store = make();
    }

    // The store works on the fixture's clock, preferences and Bluetooth store, so it goes first
    // while they still exist.
    void TearDown() override { store.reset(); }

    // Runs the session clock until the piece rows.
    void rowAfterCountdown()
    {
        // The limit of 40 ticks ends the loop even if the piece never begins, so a caller has to
        // assert the phase afterwards. The clock moves before each tick, which then receives the
        // new time.
        for (int i = 0; i < 40 && store->phase() != Phase::rowing; ++i) {
            clock.advance(SessionRun::kClockPeriod);
            store->run()->tick(clock.now());
        }
    }
};

TEST_F(SurfaceTest, QmlBindsToTheStoreItsDerivedValuesAndItsEnums)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // A file address: QtObject then comes from the engine's built-in types without an import.
    component.setData(R"(
import Catchboard.Session
QtObject {
    required property SessionStore store
    readonly property int phase: store.phase
    readonly property bool rowing: store.phase === SessionPhases.Phase.rowing
    readonly property bool canStart: store.readiness.canStart
    readonly property int issues: store.readiness.raceSetupIssues.length
    readonly property int ready: store.readiness.ergStatusCounts.ready
    readonly property int connected: store.readiness.ergStatusCounts.connected
    readonly property bool hasBluetooth: store.bluetooth !== null
}
)",
                      QUrl(u"file:///sessionsurface.qml"_s));
    ASSERT_FALSE(component.isError()) << component.errorString().toStdString();
    // A required property must have its value at creation, or no object is made. The result has no
    // parent, so the pointer owns it and, being declared last, destroys it before the component
    // and the engine.
    std::unique_ptr<QObject> view(
        component.createWithInitialProperties({{u"store"_s, QVariant::fromValue(store.get())}}));
    ASSERT_TRUE(view) << component.errorString().toStdString();

    EXPECT_EQ(view->property("phase").toInt(), int(Phase::ready));
    EXPECT_FALSE(view->property("rowing").toBool());
    EXPECT_TRUE(view->property("canStart").toBool());
    EXPECT_EQ(view->property("issues").toInt(), 0);
    EXPECT_EQ(view->property("connected").toInt(), 2);
    EXPECT_TRUE(view->property("hasBluetooth").toBool());

    Workout invalid = store->workout();
    invalid.amount = 0;
    store->setWorkout(invalid);
    // No event loop runs between the change and this read. The binding has a new value only if the
    // store's change signal reached it, so a missing signal shows up here as a stale true.
    EXPECT_FALSE(view->property("canStart").toBool());
    EXPECT_EQ(view->property("issues").toInt(), store->readiness()->raceSetupIssues().size());
    // Without this check, the comparison above would also hold if both sides were zero.
    EXPECT_GT(view->property("issues").toInt(), 0);

    store->setWorkout(Workout::presets().at(1));
    store->setSelected({id(1)});
    // The count covers selected ergs only: both demo ergs gave 2 before, and leaving one out gives
    // 1.
    EXPECT_EQ(view->property("connected").toInt(), 1);
    EXPECT_EQ(view->property("ready").toInt(), store->readiness()->ergStatusCounts().ready);

    store->run()->start(clock.now(), false);
    rowAfterCountdown();
    ASSERT_EQ(store->phase(), Phase::rowing);
    EXPECT_EQ(view->property("phase").toInt(), int(Phase::rowing));
    EXPECT_TRUE(view->property("rowing").toBool());
    EXPECT_FALSE(view->property("canStart").toBool());
}

TEST_F(SurfaceTest, EachDerivedSignalFiresOnceForAChangeAndNeverForAnEqualValue)
{
    Workout invalid = store->workout();
    invalid.amount = 0;
    struct Case
    {
        const char *name;
        void (SessionReadiness::*signal)();
        // The change takes the store as an argument because each case runs against a newly built
        // one.
        std::function<void(SessionStore &)> change;
    };
    const Case cases[] = {
        {"canStart: an invalid workout", &SessionReadiness::canStartChanged,
         [&](SessionStore &s) { s.setWorkout(invalid); }},
        {"raceSetupIssues: an invalid workout", &SessionReadiness::raceSetupIssuesChanged,
         [&](SessionStore &s) { s.setWorkout(invalid); }},
        {"startConfirmation: one erg left out", &SessionReadiness::startConfirmationChanged,
         [](SessionStore &s) { s.setSelected({id(1)}); }},
        {"ergStatusCounts: one erg left out", &SessionReadiness::ergStatusCountsChanged,
         [](SessionStore &s) { s.setSelected({id(1)}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own store. The second case sets the same invalid workout as the
        // first, so on a shared store it would change nothing and its signal would stay silent.
        TearDown();
        SetUp();
        QSignalSpy spy(store->readiness(), c.signal);
        c.change(*store);
        EXPECT_EQ(spy.count(), 1);
        c.change(*store); // the same value again
        // Saving must not announce anything either, so the count stays at 1 through both the
        // repeated change and the save.
        store->save();
        EXPECT_EQ(spy.count(), 1);
    }
}

TEST_F(SurfaceTest, RaceReadyFollowsTheStageOnce)
{
    QSignalSpy spy(store->readiness(), &SessionReadiness::raceReadyChanged);
    ASSERT_FALSE(store->readiness()->raceReady());
    // Entering the warm-up and leaving it again never makes the race ready.
    store->warmup()->enterWarmUp();
    store->warmup()->finishWarmup();
    // The property started false, so one signal is right if it is now true and none if it is still
    // false. Switching on and back off would give 2 and fail.
    EXPECT_EQ(spy.count(), store->readiness()->raceReady() ? 1 : 0);
}

TEST_F(SurfaceTest, AnEqualDocumentEmitsNothingAndAChangedOneItsArea)
{
    AllSignals spies(*store);
    QSignalSpy results(store->results(), &SessionResults::changed);
    // Writing back the store's own document shows that equality is judged by content, not by
    // whether the setter was called.
    store->setSaved(store->saved());
    EXPECT_EQ(spies.fired(), QStringList{});
    EXPECT_EQ(results.count(), 0);

    SavedState renamed = store->saved();
    renamed.ergs[0].nickname = u"Stroke"_s;
    QSignalSpy setup(store.get(), &SessionStore::setupChanged);
    store->setSaved(renamed);
    EXPECT_EQ(setup.count(), 1);
    EXPECT_EQ(results.count(), 0);

    // The copy is taken again after the rename. Starting from the older document would undo the
    // nickname and fire setupChanged a second time.
    SavedState rowed = store->saved();
    rowed.history.append(SessionResult{});
    store->setSaved(rowed);
    EXPECT_EQ(setup.count(), 1);
    // This spy has been counting since before the first write, so 1 means that only the added
    // history entry reached the results.
    EXPECT_EQ(results.count(), 1);
}

TEST_F(SurfaceTest, AClockTickInTheReadyPhaseEmitsNothing)
{
    ASSERT_EQ(store->phase(), Phase::ready);
    AllSignals spies(*store);
    for (int i = 0; i < 50; ++i) {
        clock.advance(SessionRun::kClockPeriod);
        store->run()->tick(clock.now());
    }
    EXPECT_EQ(spies.fired(), QStringList{});
}

TEST_F(SessionTest, AMonitorsReportNamesThatMonitorAloneAndRefreshesItsCounts)
{
    SimulatedPM5 &first = connectedMonitor(u"PM5 1"_s);
    SimulatedPM5 &second = connectedMonitor(u"PM5 2"_s);
    // Both monitors report before the store exists, so it has to count them from readings the
    // Bluetooth store already holds.
    report(first);
    report(second);
    SavedState state;
    state.sessionKind = SessionKind::localEvent;
    state.ergs = {ergFor(first, u"A"_s), ergFor(second, u"B"_s)};
    writeState(state);
    auto store = make();
    ASSERT_EQ(store->readiness()->ergStatusCounts().receiving, 2);

    QSignalSpy reported(store->monitors(), &SessionMonitors::reported);
    QSignalSpy counts(store->readiness(), &SessionReadiness::ergStatusCountsChanged);
    clock.advance(1);
    first.distance = 150;
    report(first);
    ASSERT_EQ(reported.count(), 1);
    // The outer first() is the earliest emission and the inner one its first argument, the id of
    // the monitor that reported.
    EXPECT_EQ(reported.first().first().value<QUuid>(), first.id);
    EXPECT_EQ(counts.count(), 0); // both still live

    // The second monitor's metres go stale with time alone, with no piece and no session clock
    // running: the count follows at that moment, once.
    clock.advance(1.9);
    // By the test's own steps, the second monitor's report is now 1 + 1.9 = 2.9 seconds old and
    // still counts. The next 0.2 seconds make it 3.1 and drop it, while the first monitor's is
    // only 2.1 seconds old.
    EXPECT_EQ(counts.count(), 0);
    clock.advance(0.2);
    EXPECT_EQ(store->readiness()->ergStatusCounts().receiving, 1);
    EXPECT_EQ(counts.count(), 1);
    // By now the first monitor's report is 7.1 seconds old, so it drops out too, with one more
    // signal.
    clock.advance(5);
    EXPECT_EQ(store->readiness()->ergStatusCounts().receiving, 0);
    EXPECT_EQ(counts.count(), 2);
}

TEST_F(SessionTest, ABurstOfReadingsIsPublishedWithinAQuarterSecondAndTheLastIsNotLost)
{
    SimulatedPM5 &first = connectedMonitor(u"PM5 1"_s);
    SimulatedPM5 &second = connectedMonitor(u"PM5 2"_s);
    SavedState state;
    state.sessionKind = SessionKind::localEvent;
    state.ergs = {ergFor(first, u"A"_s), ergFor(second, u"B"_s)};
    writeState(state);
    auto store = make();
    QSignalSpy counts(store->readiness(), &SessionReadiness::ergStatusCountsChanged);

    clock.advance(1);
    report(first);
    // The clock is not advanced between the two reports, so the second arrives inside the refresh
    // interval of the first.
    report(second);
    clock.advance(SessionReadiness::kReadingRefreshSeconds);
    // How the burst is split is left open: the counts may be published once for both readings or
    // once for each. What matters is that the total below includes the second one.
    EXPECT_GE(counts.count(), 1);
    const auto published = counts.count();
    EXPECT_EQ(store->readiness()->ergStatusCounts().receiving, 2);
    // Nothing more is held back once the quarter second has passed.
    clock.advance(SessionReadiness::kReadingRefreshSeconds);
    EXPECT_EQ(counts.count(), published);
}

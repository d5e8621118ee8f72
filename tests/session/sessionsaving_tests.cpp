#include "sessiontesting.h"

#include "platform/backgroundwriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <thread>

namespace {

// The store over a writer the test holds: nothing reaches the disk until the test runs it.
class SessionSaving : public SessionTest
{
protected:
    BackgroundWriter held{BackgroundWriter::Mode::held};

    [[nodiscard]] std::unique_ptr<SessionStore> makeWith(BackgroundWriter &writer)
    {
        auto c = collaborators();
        c.writer = &writer;
        return std::make_unique<SessionStore>(*bluetooth, clock, preferences, std::nullopt,
                                              MonitorConnection::onRequest, std::move(c));
    }

    static Workout named(const QString &name)
    {
        return Workout{.name = name, .unit = WorkUnit::metres, .amount = 2000};
    }
};

} // namespace

TEST_F(SessionSaving, SaveHandsOverASnapshotAndTheNewestOfABurstIsWrittenOnce)
{
    auto store = makeWith(held);
    store->setWorkout(named(u"First"_s));
    store->save();
    EXPECT_FALSE(QFileInfo::exists(stateFile())) << "save() wrote on the main thread";
    EXPECT_EQ(held.waiting(), 1);

    // An edit after the save is not part of the snapshot already handed over.
    store->setWorkout(named(u"Unsaved"_s));
    ASSERT_TRUE(held.runNext());
    EXPECT_EQ(readState().selectedWorkout.name, u"First"_s);

    for (const QString &name : {u"Second"_s, u"Third"_s, u"Fourth"_s}) {
        store->setWorkout(named(name));
        store->save();
    }
    EXPECT_EQ(held.waiting(), 1);
    ASSERT_TRUE(held.runNext());
    EXPECT_FALSE(held.runNext());
    EXPECT_EQ(readState().selectedWorkout.name, u"Fourth"_s);
    EXPECT_FALSE(store->error());
}

TEST_F(SessionSaving, AFailedWriteBecomesTheStoresErrorOnItsThread)
{
    auto store = makeWith(held);
    // A folder where the file should be: the new file cannot replace it.
    ASSERT_TRUE(QDir().mkpath(stateFile()));
    QSignalSpy errors(store.get(), &SessionStore::errorChanged);
    store->save();
    std::thread([&] { held.runNext(); }).join();
    EXPECT_FALSE(store->error()) << "set from the writer's thread";

    QCoreApplication::sendPostedEvents(store.get());
    ASSERT_TRUE(store->error());
    EXPECT_TRUE(store->error()->startsWith(u"Could not save changes: "_s)) << store->errorText().toStdString();
    EXPECT_EQ(errors.count(), 1);
}

TEST_F(SessionSaving, AReleasedStoreWritesWhatItHandedOverFirst)
{
    auto store = makeWith(held);
    store->setWorkout(named(u"Last"_s));
    store->save();
    store.reset();
    EXPECT_EQ(held.waiting(), 0);
    EXPECT_EQ(readState().selectedWorkout.name, u"Last"_s);
}

TEST_F(SessionSaving, ReleasingAStoreOnTheWritersThreadKeepsItsNewestSave)
{
    BackgroundWriter threaded;
    auto store = makeWith(threaded);
    for (int n = 1; n <= 40; ++n) {
        store->setWorkout(named(u"Piece %1"_s.arg(n)));
        store->save();
    }
    store.reset();
    EXPECT_EQ(readState().selectedWorkout.name, u"Piece 40"_s);

    // A window opened on the file while a write of it is still queued reads that write.
    store = makeWith(threaded);
    store->setWorkout(named(u"Reopened"_s));
    store->save();
    auto second = makeWith(threaded);
    EXPECT_EQ(second->workout().name, u"Reopened"_s);
}

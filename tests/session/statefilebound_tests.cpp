// The state file's one bound: no write makes a file its own reader refuses. A history that
// would pass it keeps its newest results, the store forgets the oldest and says so, and never
// the whole session is lost.

#include "enginetesting.h"

#include "platform/backgroundwriter.h"
#include "session/sessionresults.h"
#include "session/sessionrun.h"
#include "session/sessionstatefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <thread>

namespace {

// A rower's trace taken once a second.
ReplayTrace rowed(int seconds, double pace)
{
    QList<ReplayPoint> points;
    // Both ends are included, so there are seconds + 1 points. The last term adds 0, 0.37 and 0.74
    // metres in turn, which breaks up the even steps while the distances still rise at the paces
    // used here: at pace 100 they run 0, 5.37, 10.74, 15.
    for (int s = 0; s <= seconds; ++s)
        points.append({double(s), s * 500.0 / pace + 0.37 * (s % 3)});
    return ReplayTrace(points);
}

// `results` results, newest first, of `rowers` traced rowers; each a little longer than the
// one after it, so that no two take the same room.
QList<SessionResult> history(int results, int rowers)
{
    QList<SessionResult> out;
    for (int r = 0; r < results; ++r) {
        SessionResult result{.date = 786'000'000.0 - r * 3600.0, .workout = Workout{.name = u"Piece %1"_s.arg(r)}};
        for (int i = 0; i < rowers; ++i) {
            // With 8 results the first rower of the newest has 60 + 7 * 8 = 116 seconds and of the
            // oldest 67; each further rower adds one second.
            const int seconds = 60 + 7 * (results - r) + i;
            result.rows.append(ResultRow{.id = QUuid::createUuid(), .name = u"Rower %1"_s.arg(i + 1), .metres = 250,
                                         .seconds = double(seconds), .averageRate = 27,
                                         .trace = rowed(seconds, 100 + i)});
        }
        out.append(std::move(result));
    }
    return out;
}

// The tests build bounds from this count to the byte, so it has to be the same encoding the writer
// puts in the file.
qint64 sizeOf(const SavedState &state)
{
    return qint64(json::encode(state).value().size());
}

// The most results from the front of the history that fit `maxBytes`, found by trying each.
qsizetype newestThatFit(const SavedState &state, qint64 maxBytes)
{
    // Cuts one result at a time off the old end, so the first size that fits keeps the most.
    // Returns 0 if just the bare session fits and -1 if not even that does.
    for (qsizetype kept = state.history.size(); kept >= 0; --kept) {
        SavedState fewer = state;
        fewer.history.resize(kept);
        if (sizeOf(fewer) <= maxBytes)
            return kept;
    }
    return -1;
}

QList<QUuid> idsOf(const QList<SessionResult> &results)
{
    QList<QUuid> ids;
    for (const SessionResult &r : results)
        ids.append(r.id);
    return ids;
}

// Gives each test a temporary path, a clock and a writer in immediate mode, with which a test can
// look at the file and at what the callbacks stored straight after write(), without sending
// events. The owner is the object the callbacks are tied to.
class StateFileBound : public ::testing::Test
{
protected:
    TempPaths paths;
    ManualClock clock;
    BackgroundWriter immediate{BackgroundWriter::Mode::immediate};
    QObject owner;

    [[nodiscard]] QString file() const { return paths.file(u"state.json"_s); }

    static SavedState session()
    {
        SavedState state;
        state.sessionKind = SessionKind::localEvent;
        state.ergs = {Erg{.name = u"PM5 430001234"_s, .nickname = u"Ada"_s}, Erg{.name = u"PM5 430005678"_s}};
        state.history = history(8, 4);
        return state;
    }
};

} // namespace

TEST_F(StateFileBound, TheLargestDocumentWrittenIsReadBackWhole)
{
    const SavedState state = session();
    SavedState bare = state;
    bare.history.clear();
    const qint64 whole = sizeOf(state);
    const qint64 oneResultLess = [&] {
        SavedState fewer = state;
        fewer.history.removeLast();
        return sizeOf(fewer);
    }();

    struct Case { const char *name; qint64 maxBytes; };
    // The bounds go from room for everything down to none for results. The full size keeps all 8;
    // one byte less already costs a whole result, so 7 stay, as they do at oneResultLess; at the
    // bare size none stay and all 8 are reported.
    const Case kCases[] = {
        {"the whole document at the bound", whole},
        {"a byte short of the whole", whole - 1},
        {"the oldest result's room exactly", oneResultLess},
        {"between the sizes of two results", (oneResultLess + sizeOf(bare)) / 2},
        {"the session without results at the bound", sizeOf(bare)},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        // A file left by the case before would hide a write that did nothing.
        QFile::remove(file());
        // The expected count comes from a plain search, not from the writer's own way of finding
        // its cut.
        const qsizetype kept = newestThatFit(state, c.maxBytes);
        ASSERT_GE(kept, 0);

        SessionStateFile stateFile(file(), immediate, clock, c.maxBytes);
        QList<QUuid> dropped;
        int reports = 0;
        stateFile.write(state, &owner, [](const QString &reason) { ADD_FAILURE() << reason.toStdString(); },
                        [&](const QList<QUuid> &ids) {
                            dropped = ids;
                            ++reports;
                        });
        EXPECT_LE(QFileInfo(file()).size(), c.maxBytes);
        // A write that leaves nothing out is silent; otherwise there is one report with all the
        // dropped ids, however many there are.
        EXPECT_EQ(reports, kept < state.history.size() ? 1 : 0);
        EXPECT_EQ(dropped, idsOf(state.history.mid(kept))) << "the oldest go, and only those";

        // The same bound reads what it wrote: the whole session with its newest results.
        const std::optional<SavedState> back = stateFile.read();
        ASSERT_TRUE(back);
        EXPECT_EQ(back->history, state.history.mid(0, kept));
        EXPECT_EQ(back->ergs, state.ergs);
        EXPECT_EQ(back->sessionKind, state.sessionKind);
    }
}

// Dropping results cannot help here: the bound is one byte under the size with none left. The
// write must then fail through its reason callback, report no dropped results and leave the
// earlier file byte for byte as it was.
TEST_F(StateFileBound, ASessionLargerThanTheBoundWithoutResultsKeepsTheFileBefore)
{
    const SavedState state = session();
    SavedState bare = state;
    bare.history.clear();
    {
        SessionStateFile stateFile(file(), immediate, clock);
        stateFile.write(bare, &owner, {}, {});
    }
    const QByteArray before = [&] {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // A file that cannot be opened also gives an empty array, so this stops the test before it
    // compares nothing with nothing.
    ASSERT_FALSE(before.isEmpty());

    SessionStateFile small(file(), immediate, clock, sizeOf(bare) - 1);
    QString failure;
    bool trimmed = false;
    small.write(state, &owner, [&](const QString &reason) { failure = reason; },
                [&](const QList<QUuid> &) { trimmed = true; });
    EXPECT_TRUE(failure.startsWith(u"Even without its results, the session is larger than the "_s)) << failure.toStdString();
    EXPECT_FALSE(trimmed);
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before) << "the file before stays whole";
}

// A held writer does its job when runNext() is called, so the test picks the thread the write
// happens on. The report has to be posted to the owner and not called directly, or the callback
// would touch the owner's data from the writer's thread.
TEST_F(StateFileBound, WhatAWriteLeftOutReachesTheOwnerOnItsThread)
{
    BackgroundWriter held(BackgroundWriter::Mode::held);
    const SavedState state = session();
    SessionStateFile stateFile(file(), held, clock, sizeOf(state) - 1);
    QList<QUuid> dropped;
    stateFile.write(state, &owner, {}, [&](const QList<QUuid> &ids) { dropped = ids; });
    // join() makes sure the write is over before the check, so an empty list means that the report
    // is waiting, not that it is still to be made.
    std::thread([&] { held.runNext(); }).join();
    EXPECT_TRUE(dropped.isEmpty()) << "told on the writer's thread";
    QCoreApplication::sendPostedEvents(&owner);
    EXPECT_EQ(dropped, QList<QUuid>{state.history.constLast().id});

    // After close() nothing more is told, as with a failure.
    stateFile.write(state, &owner, {}, [&](const QList<QUuid> &) { ADD_FAILURE() << "told after close()"; });
    // Events posted to the owner are sent once more after this, so a report still waiting would
    // run the callback and fail the test.
    stateFile.close();
    QCoreApplication::sendPostedEvents(&owner);
}

TEST_F(StateFileBound, AFullHistoryOfASixtyErgRoomIsWrittenAndReadBackWhole)
{
    // The history a 60-erg room reaches: 100 results (the most the history keeps) of 60 rowers
    // traced over 20-minute pieces, 7.2 million points. It is a small part of the bound.
    SavedState state;
    state.sessionKind = SessionKind::localEvent;
    for (int r = 0; r < 100; ++r) {
        SessionResult result{.date = 786'000'000.0 - r * 86'400.0, .workout = Workout{.name = u"20 minutes"_s}};
        for (int i = 0; i < 60; ++i) {
            // rowed(1199, ...) has 1200 points, one for each second from 0 to 1199, so 100 * 60 *
            // 1200 gives the 7.2 million. The paces go from 110 to 129 and repeat every 20 rowers.
            result.rows.append(ResultRow{.id = QUuid::createUuid(), .name = u"Rower %1"_s.arg(i + 1), .metres = 5000,
                                         .seconds = 1200, .averageRate = 26, .trace = rowed(1199, 110 + i % 20)});
        }
        state.history.append(std::move(result));
    }
    SessionStateFile stateFile(file(), immediate, clock);
    bool trimmed = false;
    stateFile.write(state, &owner, [](const QString &reason) { ADD_FAILURE() << reason.toStdString(); },
                    [&](const QList<QUuid> &) { trimmed = true; });
    EXPECT_FALSE(trimmed);
    // Asks for wide room and not just a fit: the full history has to stay under an eighth of the
    // limit.
    EXPECT_LT(QFileInfo(file()).size(), SessionStateFile::kMaxBytes / 8);
    const std::optional<SavedState> back = stateFile.read();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->history, state.history);
}

namespace {

// Checks the bound through a whole store. The state goes to the file before the store is built, as
// the store loads it while being constructed. The bound travels in the collaborators, which are
// moved in, so a second store needs a new set.
class HistoryBound : public EngineTest
{
protected:
    void openWithBound(const SavedState &state, qint64 maxBytes)
    {
        writeState(state);
        SessionStore::Collaborators c = collaborators();
        c.stateFileMaxBytes = maxBytes;
        store = std::make_unique<SessionStore>(*bluetooth, clock, preferences, std::nullopt, MonitorConnection::onRequest, std::move(c));
    }
};

} // namespace

// The finished piece makes a seventh result, the save has no room for it and drops the oldest, and
// the store takes that one out of its own history too. One is enough: the oldest has four traces
// of 68 to 71 points, against the new result of a 100 metre piece.
TEST_F(HistoryBound, AFinishedPieceInAFullFileDropsTheOldestResultAndSaysSo)
{
    SavedState state = demoSetup(2, Workout{.name = u"Sprint"_s, .amount = 100});
    state.history = history(6, 4);
    // Room for the file as it is and what a save adds to it, but not for one more result.
    const qint64 bound = sizeOf(state) + 300;
    openWithBound(state, bound);
    ASSERT_EQ(store->saved().history.size(), 6);
    QSignalSpy results(store->results(), &SessionResults::changed);

    store->run()->start(std::nullopt, false);
    ASSERT_TRUE(runUntil([&] { return store->phase() == Phase::results; }, 120));

    const QList<SessionResult> &kept = store->saved().history;
    ASSERT_EQ(kept.size(), 6);
    EXPECT_EQ(kept.constFirst(), *store->results()->latest()) << "the newest result stays";
    EXPECT_EQ(idsOf(kept.mid(1)), idsOf(state.history.mid(0, 5))) << "the oldest went";
    EXPECT_EQ(store->errorText(),
              u"The results history grew too large to save, so its oldest result was removed. The newest 6 are kept."_s);
    EXPECT_GT(results.count(), 0);

    // What the window shows is what the file holds, and a new window reads all of it.
    EXPECT_LE(QFileInfo(stateFile()).size(), bound);
    EXPECT_EQ(readState().history, kept);
    SessionStore::Collaborators c = collaborators();
    c.stateFileMaxBytes = bound;
    SessionStore reopened(*bluetooth, clock, preferences, std::nullopt, MonitorConnection::onRequest, std::move(c));
    EXPECT_EQ(reopened.saved().history, kept);
    EXPECT_EQ(reopened.saved().ergs, state.ergs);
}

// Calls forget() directly with the ids a trimmed save would report. The cases cover the wordings:
// one or several removed, one or several kept, and nothing kept, where the second sentence is left
// out.
TEST_F(HistoryBound, ForgettingResultsSaysHowManyWentAndWhatStays)
{
    struct Case { const char *name; qsizetype forgotten; QString text; };
    const Case kCases[] = {
        {"the oldest of six", 1, u"The results history grew too large to save, so its oldest result was removed. The newest 5 are kept."_s},
        {"five of six", 5, u"The results history grew too large to save, so its 5 oldest results were removed. The newest result is kept."_s},
        {"all six", 6, u"The results history grew too large to save, so all its 6 results were removed."_s},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        SavedState state = demoSetup(1, Workout{});
        state.history = history(6, 1);
        open(state);
        QSignalSpy results(store->results(), &SessionResults::changed);
        store->results()->forget(idsOf(state.history.mid(6 - c.forgotten)));
        EXPECT_EQ(store->errorText(), c.text);
        EXPECT_EQ(store->saved().history, state.history.mid(0, 6 - c.forgotten));
        // One signal for the whole call, also when five or six ids go.
        EXPECT_EQ(results.count(), 1);

        // A later report of results already gone changes nothing and says nothing.
        store->setError(std::nullopt);
        store->results()->forget(idsOf(state.history.mid(6 - c.forgotten)) + QList<QUuid>{QUuid::createUuid()});
        EXPECT_EQ(store->error(), std::nullopt);
        EXPECT_EQ(results.count(), 1);
        store.reset();
    }
}

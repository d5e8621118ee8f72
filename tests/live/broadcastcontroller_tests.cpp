/*
 * Tests what OarfestBroadcast keeps and does around the connection itself: loading and saving its
 * state file, numbering packets, working on its clock, and ending cleanly when it is destroyed.
 * Some tests write a BroadcastDiskState to the state file before make(), because the broadcast
 * loads it as it starts, and then compare memory with disk. Others connect to the fake service and
 * move the test clock by hand. Faults set on the service keep uploads queued or in flight, so that
 * a test can look at the broadcast in the middle of its work.
 */
#include "broadcastfixture.h"

#include "platform/backgroundwriter.h"
#include "platform/json.h"

#include <QDir>
#include <QSaveFile>

#include <limits>
#include <thread>

using namespace Qt::StringLiterals;
using Endpoint = FakeLiveService::Endpoint;
using Fault = FakeLiveService::Fault;

namespace {

class BroadcastController : public BroadcastTest
{
protected:
    // Goes through json::encode, so the file has each member the decoder requires; the test of
    // unreadable files removes one by hand.
    void writeState(const BroadcastDiskState &state)
    {
        const auto bytes = json::encode(state);
        ASSERT_TRUE(bytes.ok());
        writeFile(stateFile(), bytes.value());
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A file that cannot be opened gives the same empty array as an empty one, so a caller that
    // must tell them apart has to check that the file exists too.
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A file moved aside keeps the full name of the state file and gets a suffix after it, so this
    // pattern does not match the state file itself.
    [[nodiscard]] QStringList asideFiles() const
    {
        return QDir(dir.path()).entryList({u"oarfest-broadcast.json.unreadable-*"_s}, QDir::Files);
    }

    // Everything but the race, the number and the phase is fixed, so a difference between two
    // frames comes from these three or from what the broadcast did to them.
    static OarfestPacket frame(const QString &raceId, qint64 sequence, const QString &phase)
    {
        OarfestPacket p;
        p.sourceId = u"0D5A9C1E-1111-4222-8333-944455556666"_s;
        p.raceId = raceId;
        p.sequence = sequence;
        p.raceName = u"2,000 m race"_s;
        p.phase = phase;
        p.elapsed = 95;
        p.goal = 2000;
        p.unit = u"metres"_s;
        p.boats = {boat(u"A1"_s, u"Ann"_s, 400), boat(u"B1"_s, u"Bob"_s, 380)};
        return p;
    }

    // Server, event and the enabled flag are enough for a launch to resume broadcasting; tests add
    // the queue and the counter they need.
    static BroadcastDiskState connectedState()
    {
        BroadcastDiskState s;
        s.server = u"http://127.0.0.1:1"_s;
        s.eventId = kEvent;
        s.enabled = true;
        return s;
    }
};

TEST_F(BroadcastController, RestartClosesOpenRacesAndKeepsFinishedResults)
{
    BroadcastDiskState s = connectedState();
    // raceId names only RACE-B, yet RACE-C is closed as well: on loading, it is the phase of a
    // queued frame, rowing or paused, that marks its race as open. Afterwards no race is current.
    s.raceId = u"RACE-B"_s;
    s.pending = {frame(u"RACE-A"_s, 7, u"finished"_s), frame(u"RACE-B"_s, 9, u"rowing"_s),
                 frame(u"RACE-C"_s, 10, u"paused"_s), frame(u"setup"_s, 11, u"idle"_s)};
    writeState(s);
    const QByteArray before = readFile(stateFile());

    auto b = make();
    ASSERT_EQ(b->pending().size(), 4);
    EXPECT_EQ(b->queued(), 4);
    EXPECT_FALSE(b->state().raceId.has_value());

    // A race that finished while offline keeps its final leaderboard.
    EXPECT_EQ(b->pending()[0], s.pending[0]);
    // Open races are closed: finished, no boats, everything else as it was.
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        const OarfestPacket &p = b->pending()[i];
        EXPECT_EQ(p.phase, u"finished"_s);
        EXPECT_TRUE(p.boats.isEmpty());
        EXPECT_EQ(p.sequence, s.pending[i].sequence);
        EXPECT_EQ(p.raceName, s.pending[i].raceName);
    }
    // A setup packet is no race.
    EXPECT_EQ(b->pending()[3], s.pending[3]);
    // Nothing is written until the next change.
    EXPECT_EQ(readFile(stateFile()), before);
}

TEST_F(BroadcastController, UnreadableStateFileIsMovedAsideBeforeAnythingOverwritesIt)
{
    struct Case { const char *name; QByteArray bytes; };
    BroadcastDiskState noSequence = connectedState();
    // Taking one member out of a valid state gives a file that parses as JSON but does not decode.
    // It must count as unreadable, since a counter silently restarted at 0 would hand out numbers
    // already used.
    QJsonObject withoutSequence = QJsonDocument::fromJson(json::encode(noSequence).value()).object();
    withoutSequence.remove(u"sequence"_s);
    const Case cases[] = {
        {"not JSON", "this is not a state file"},
        {"required member missing", QJsonDocument(withoutSequence).toJson()},
        {"empty file", QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the copy left by the previous case, so that exactly one is expected each time.
        for (const QString &old : asideFiles())
            QFile::remove(dir.filePath(old));
        writeFile(stateFile(), c.bytes);

        auto b = make();
        EXPECT_EQ(b->queued(), 0);
        EXPECT_FALSE(b->enabled());
        EXPECT_EQ(b->status(), u"Not connected"_s);
        EXPECT_EQ(b->eventMetres(), 0);

        const QStringList aside = asideFiles();
        ASSERT_EQ(aside.size(), 1);
        // The copy must match the original byte for byte, and that includes the empty file, which
        // is moved aside like the others.
        EXPECT_EQ(readFile(dir.filePath(aside.first())), c.bytes);
        EXPECT_TRUE(aside.first().endsWith(u"Z"_s)) << aside.first().toStdString();

        // The next write goes to the state file; the moved copy stays.
        b->disconnect();
        EXPECT_TRUE(QFile::exists(stateFile()));
        EXPECT_EQ(readFile(dir.filePath(aside.first())), c.bytes);
    }
}

TEST_F(BroadcastController, ACounterAtItsLargestRefusesNewPacketsAndKeepsTheQueue)
{
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    const QString noneLeft =
        u"This event has used every packet number. Connect to another event to continue broadcasting."_s;
    BroadcastDiskState s = connectedState();
    // One below the largest value, so exactly one number is left: the first capture takes it and
    // the next finds none.
    s.sequence = kLargest - 1;
    s.pending = {frame(u"RACE-A"_s, kLargest - 1, u"finished"_s)};
    writeState(s);

    auto b = make();
    ASSERT_TRUE(b->enabled());
    b->beginRace();
    const QString race = *b->state().raceId;
    // The metres differ at each call (100, 200, 300), so the distance in a queued frame tells
    // which capture it came from.
    const auto capture = [&](double metres, bool final) {
        b->capture(u"2,000 m race"_s, false, metres / 4, 2000, u"metres"_s, {boat(u"A1"_s, u"Ann"_s, metres)},
                   u"rowing"_s, std::nullopt, final, true);
    };
    // The last number there is goes to one more frame.
    capture(100, false);
    EXPECT_EQ(b->state().sequence, kLargest);
    ASSERT_EQ(b->queued(), 2);
    EXPECT_EQ(b->pending()[1].raceId, race);
    EXPECT_EQ(b->pending()[1].sequence, kLargest);

    // After it nothing is numbered: no frame, final or not, and no setup packet; what is queued
    // stays as it was, and the counter never wraps.
    capture(200, false);
    EXPECT_EQ(b->status(), noneLeft);
    b->publishSetup(u"Setup"_s, false, 2000, u"metres"_s, {}, u"idle"_s, 0);
    capture(300, true);
    EXPECT_EQ(b->status(), noneLeft);
    EXPECT_EQ(b->state().sequence, kLargest);
    ASSERT_EQ(b->queued(), 2);
    EXPECT_EQ(b->pending()[0], s.pending[0]);
    EXPECT_EQ(b->pending()[1].sequence, kLargest);
    // 100 comes from the first capture, so neither refused frame, at 200 or at 300, has
    // overwritten the one in the queue.
    EXPECT_EQ(b->pending()[1].boats[0].metres, 100);
    EXPECT_EQ(b->state().raceId, race) << "the race whose final frame was refused is still open";

    // The file holds the largest number; the next launch reads it whole, queue and all.
    const auto onDisk = json::decode<BroadcastDiskState>(readFile(stateFile()));
    ASSERT_TRUE(onDisk.ok()) << onDisk.error().toStdString();
    EXPECT_EQ(onDisk.value().sequence, kLargest);
    // Released before the next one is made, so that two broadcasts do not work on one state file.
    b.reset();
    auto again = make();
    EXPECT_TRUE(asideFiles().isEmpty());
    EXPECT_TRUE(again->enabled());
    EXPECT_EQ(again->state().sequence, kLargest);
    ASSERT_EQ(again->queued(), 2);
    EXPECT_EQ(again->pending()[0], s.pending[0]);
    // Only the number is compared here. The race of this frame was still open, so the launch
    // closes it and empties its boats, while the finished frame before it returns unchanged.
    EXPECT_EQ(again->pending()[1].sequence, kLargest);
}

TEST_F(BroadcastController, MissingStateFileStartsFromDefaultsWithoutMovingAnything)
{
    auto b = make();
    EXPECT_EQ(b->status(), u"Not connected"_s);
    EXPECT_EQ(b->queued(), 0);
    EXPECT_FALSE(b->hasSavedConnection());
    EXPECT_TRUE(asideFiles().isEmpty());
    // Loading alone writes nothing; the file appears with the first change that is saved.
    EXPECT_FALSE(QFile::exists(stateFile()));
}

TEST_F(BroadcastController, EnabledStateResumesAsReconnecting)
{
    writeState(connectedState());
    auto b = make();
    EXPECT_TRUE(b->enabled());
    // The enabled flag is restored from the file, but a connection is not: it has to be made anew
    // in each run.
    EXPECT_FALSE(b->connected());
    EXPECT_EQ(b->status(), u"Reconnecting…"_s);
    EXPECT_EQ(b->eventMetres(), 0);
}

TEST_F(BroadcastController, DerivedValuesFollowTheState)
{
    auto b = make();
    EXPECT_EQ(b->club(), u"NWKB"_s);
    EXPECT_EQ(b->eventName(), QString());
    EXPECT_FALSE(b->hasSavedConnection());
    EXPECT_FALSE(b->spectatorUrl().has_value());

    connect(*b);
    EXPECT_EQ(b->club(), u"LRC"_s);
    EXPECT_EQ(b->eventName(), u"Spring Regatta"_s);
    EXPECT_TRUE(b->hasSavedConnection());
    const auto url = b->spectatorUrl();
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toString(), service.server() + u"/?event="_s + kEvent);
}

TEST_F(BroadcastController, SpectatorPageReplacesAnyPathOfTheServer)
{
    struct Case { const char *name; QString server; QString eventId; std::optional<QString> url; };
    // The scheme, host and port 8443 are kept, while /base/path and its query give way to the
    // event's own. The last server has an unclosed bracket, so it does not parse as a URL and
    // there is no page to show.
    const Case cases[] = {
        {"path replaced", u"https://live.example.com:8443/base/path?x=1"_s, u"E1"_s,
         u"https://live.example.com:8443/?event=E1"_s},
        {"no event", u"https://live.example.com"_s, QString(), std::nullopt},
        {"not a URL", u"http://[::1"_s, u"E1"_s, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BroadcastDiskState s;
        s.server = c.server;
        s.eventId = c.eventId;
        writeState(s);
        auto b = make();
        const auto url = b->spectatorUrl();
        EXPECT_EQ(url.has_value(), c.url.has_value());
        if (url && c.url) {
            EXPECT_EQ(url->toString(), *c.url);
        }
        // This asks only that server and event id are not empty, so the malformed server still
        // counts as a saved connection although it has no spectator page.
        EXPECT_EQ(b->hasSavedConnection(), !c.server.isEmpty() && !c.eventId.isEmpty());
    }
}

TEST_F(BroadcastController, PublishingLastsTenSecondsAfterAnAcceptedUpload)
{
    auto b = make();
    EXPECT_FALSE(b->isPublishing());
    connect(*b);
    EXPECT_FALSE(b->isPublishing()); // nothing accepted yet
    b->publishSetup(u"Idle"_s, false, 2000, u"metres"_s, {}, u"idle"_s, 0);
    settle();
    ASSERT_EQ(b->queued(), 0);
    EXPECT_TRUE(b->isPublishing());
    // At 9.9 s after the upload the broadcast still counts as publishing and at 10.0 s it does
    // not, so the end of the window is exclusive.
    clock.set(clock.now() + 9.9);
    EXPECT_TRUE(b->isPublishing());
    clock.set(clock.now() + 0.1);
    EXPECT_FALSE(b->isPublishing());
}

TEST_F(BroadcastController, PersistCreatesTheFolderOrReportsWhyNot)
{
    // Neither "deeper" nor "still" exists yet, so saving has to create both levels.
    const QString nested = dir.path() + u"/deeper/still/oarfest-broadcast.json"_s;
    auto b = make(nested);
    connect(*b);
    EXPECT_TRUE(QFile::exists(nested));

    // A parent that is a file cannot become a folder.
    writeFile(dir.path() + u"/blocker"_s, "x");
    auto blocked = make(dir.path() + u"/blocker/sub/oarfest-broadcast.json"_s);
    connect(*blocked);
    blocked->beginRace();
    blocked->capture(u"Race"_s, false, 1, 2000, u"metres"_s, {boat(u"A1"_s, u"Ann"_s, 5)});
    // A failed save is reported in the status and does not stop the race: the frame has already
    // been given number 1.
    EXPECT_TRUE(blocked->status().startsWith(u"Could not save offline queue: "_s)) << blocked->status().toStdString();
    EXPECT_EQ(blocked->state().sequence, 1); // the state in memory is kept
}

TEST_F(BroadcastController, PersistHandsTheStateToTheWriterAndItsFailureComesBack)
{
    // A held writer starts nothing by itself, so the test decides when a write runs and on which
    // thread. It is declared before the broadcasts because they keep a pointer to it.
    BackgroundWriter held(BackgroundWriter::Mode::held);
    auto s = services();
    s.writer = &held;
    {
        OarfestBroadcast b(stateFile(), clock, preferences, s);
        b.disconnect();
        b.disconnect();
        EXPECT_EQ(held.waiting(), 1) << "the second write replaces the first, not yet started";
        EXPECT_FALSE(QFile::exists(stateFile())) << "written on the main thread";
        // Released with the write pending: it reaches the disk first.
    }
    EXPECT_EQ(held.waiting(), 0);
    ASSERT_TRUE(QFile::exists(stateFile()));
    const QString sourceId = make()->state().sourceId;
    EXPECT_FALSE(sourceId.isEmpty());

    writeFile(dir.path() + u"/blocker"_s, "x");
    OarfestBroadcast blocked(dir.path() + u"/blocker/sub/oarfest-broadcast.json"_s, clock, preferences, s);
    blocked.disconnect();
    // The write runs and fails on a second thread, which has ended by the time of the next check.
    // Its result is then only posted to the broadcast; sendPostedEvents delivers it on the main
    // thread, where the status may be changed.
    std::thread([&] { held.runNext(); }).join();
    EXPECT_FALSE(blocked.status().startsWith(u"Could not save offline queue: "_s)) << "set from the writer's thread";
    QCoreApplication::sendPostedEvents(&blocked);
    EXPECT_TRUE(blocked.status().startsWith(u"Could not save offline queue: "_s)) << blocked.status().toStdString();
}

TEST_F(BroadcastController, ClockRunsSnapshotThenHeartbeatThenUploadEveryTwoSeconds)
{
    auto b = make();
    connect(*b);
    int snapshots = 0;
    // The handler queues a packet, so each two-second step has something to upload.
    b->onSnapshot = [&] {
        ++snapshots;
        b->publishSetup(u"Idle"_s, false, 2000, u"metres"_s, {}, u"idle"_s, 0);
    };
    // Connecting has already fetched the settings, so heartbeats are counted as the rise above
    // this number.
    const auto settingsBefore = service.requests(Endpoint::Settings).size();
    advance(2.0);
    EXPECT_EQ(snapshots, 1);
    EXPECT_EQ(service.requests(Endpoint::Ingest).size(), 1);
    EXPECT_EQ(service.requests(Endpoint::Settings).size(), settingsBefore + 1); // heartbeat due at once after a connect
    advance(2.0);
    EXPECT_EQ(snapshots, 2);
    EXPECT_EQ(service.requests(Endpoint::Settings).size(), settingsBefore + 1); // next heartbeat 10 s later
}

TEST_F(BroadcastController, ReleaseStopsTheClockAndAbandonsARequestInFlight)
{
    auto b = make();
    connect(*b);
    int snapshots = 0;
    b->onSnapshot = [&] { ++snapshots; };
    // Holds the upload open, so that a request is in flight at the moment the broadcast is
    // destroyed.
    service.setFault(Endpoint::Ingest, Fault::stall());
    b->publishSetup(u"Idle"_s, false, 2000, u"metres"_s, {}, u"idle"_s, 0);
    settle();
    ASSERT_EQ(service.stalledCount(), 1);
    b.reset();
    EXPECT_EQ(transport.inFlight(), 0);
    // Five periods of the two-second clock pass. A timer that had survived the release would call
    // onSnapshot or still be counted as active.
    advance(10);
    EXPECT_EQ(snapshots, 0);
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

TEST_F(BroadcastController, ReleaseEndsEveryWaitingOperationWithoutTouchingTheBroadcast)
{
    // Each case leaves an operation waiting on the broadcast: a request the service holds, or
    // the drain's sleep behind a held upload.
    struct Case
    {
        const char *name;
        // Starts the operation and returns its unfinished task, which the test keeps while it
        // destroys the broadcast.
        std::function<QCoro::Task<Result<void>>(OarfestBroadcast &)> begin;
    };
    // Puts a final frame behind an upload that never gets its answer, so the queue cannot empty
    // and whatever waits for it goes on waiting.
    const auto queueFinalFrame = [this](OarfestBroadcast &b) {
        connect(b);
        service.setFault(Endpoint::Ingest, Fault::stall());
        b.beginRace();
        b.capture(u"Heat 1"_s, false, 400, 2000, u"metres"_s, {boat(u"A1"_s, u"Ann"_s, 2000)}, u"rowing"_s,
                  std::nullopt, true);
    };
    const Case kCases[] = {
        {"connect waiting for the settings",
         [this](OarfestBroadcast &b) {
             service.setFault(Endpoint::Settings, Fault::stall(), 1);
             return b.connect(code());
         }},
        {"certification waiting for the queue",
         [&](OarfestBroadcast &b) {
             queueFinalFrame(b);
             return b.certifyResults(u"Heat 1"_s);
         }},
        {"drain waiting for the queue",
         [&](OarfestBroadcast &b) {
             queueFinalFrame(b);
             return b.waitUntilSynced();
         }},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        // Without this the next broadcast would load the queue and event saved by the previous
        // case.
        QFile::remove(stateFile());
        auto b = make();
        TaskProbe<Result<void>> probe(c.begin(*b));
        settle();
        ASSERT_FALSE(probe.done());
        const QJsonObject before = stateOnDisk();
        b.reset();
        settle();
        // The waiting task ends with an error instead of staying suspended, so a caller that
        // awaits it still gets a result after the broadcast is gone.
        ASSERT_TRUE(probe.done());
        EXPECT_EQ(probe.result().error(), u"The operation was cancelled."_s);
        EXPECT_EQ(stateOnDisk(), before); // nothing written on the way out
        // Certification waits for the queue first, so a cancelled one must not go on to send its
        // request.
        EXPECT_TRUE(service.requests(Endpoint::Certify).isEmpty());
        // Gives any timer left over from the released broadcast a chance to fire while the test is
        // watching.
        advance(10);
        // The service outlives each broadcast, and the next case may have to connect normally
        // before it sets its own fault.
        service.clearFault(Endpoint::Settings);
        service.clearFault(Endpoint::Ingest);
    }
}

TEST_F(BroadcastController, PublishedFlagsNotifyOnlyOnChange)
{
    auto b = make();
    QSignalSpy enabled(b.get(), &OarfestBroadcast::enabledChanged);
    QSignalSpy status(b.get(), &OarfestBroadcast::statusChanged);
    connect(*b);
    EXPECT_EQ(enabled.count(), 1);
    // Connecting passes through more than one status, so the count is taken after it. The first
    // disconnect then adds one change to each signal and the second adds none, because the values
    // are already the same.
    const int statusChanges = int(status.count());
    b->disconnect();
    b->disconnect();
    EXPECT_EQ(enabled.count(), 2);
    EXPECT_EQ(status.count(), statusChanges + 1);
}

} // namespace

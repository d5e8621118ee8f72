/*
 * Covers the end of a Live session: waitUntilSynced(), which waits for the upload queue to empty,
 * and certifyResults(), which needs that queue drained before it publishes. Tests start with a
 * connected broadcast against the fake service, and many set a fault on one endpoint, finish a
 * race and watch the outcome. A fault has to be set before the request it should hit, since a
 * finished race uploads at once. Waits that depend on time passing use drive() or advance(),
 * because only those move the manual clock.
 */
#include "broadcastfixture.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;
using Endpoint = FakeLiveService::Endpoint;
using Fault = FakeLiveService::Fault;

namespace {

// certifyResults() gives this one text both for a queue that stays full and for a race whose final
// frame was never queued.
const QString kNotSynced = u"Results have not synced. Reconnect and wait for updates to finish before certifying."_s;
const QString kLeaveNotSynced = u"Session has not synced. Reconnect to Live before leaving this session."_s;

class BroadcastDrain : public BroadcastTest
{
protected:
    void SetUp() override
    {
        b = make();
        connect(*b);
    }

    // Starts a race and captures a single frame flagged as final by the last argument, which puts
    // one packet in the queue. While connected, its upload begins straight away.
    void finishRace(double metres = 2000)
    {
        b->beginRace();
        b->capture(u"2,000 m race"_s, false, 400, 2000, u"metres"_s, {boat(u"A1"_s, u"Ann"_s, metres)}, u"rowing"_s,
                   std::nullopt, true);
    }

    // Belongs to the derived fixture, so it is destroyed before the clock, transport and secret
    // store in BroadcastTest that it was given.
    std::unique_ptr<OarfestBroadcast> b;
};

TEST_F(BroadcastDrain, WaitUntilSyncedReturnsAtOnceWhenNothingIsQueued)
{
    const auto before = service.requests().size();
    const auto result = run(b->waitUntilSynced());
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(service.requests().size(), before);
}

TEST_F(BroadcastDrain, WaitUntilSyncedNeedsAConnectionEvenWithAnEmptyQueue)
{
    service.setFault(Endpoint::Settings, Fault::withStatus(503), 1);
    advance(2.0); // the heartbeat fails
    ASSERT_FALSE(b->connected());
    // The queue is empty, so the lost connection alone must make the wait fail. Certification is
    // more lenient in the same situation.
    const auto result = run(b->waitUntilSynced());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), kLeaveNotSynced);
}

TEST_F(BroadcastDrain, WaitUntilSyncedRunsNoSnapshotWhileItWaits)
{
    int snapshots = 0;
    b->onSnapshot = [&] { ++snapshots; };
    service.setFault(Endpoint::Ingest, Fault::stall(), 1);
    finishRace();
    settle();
    ASSERT_EQ(service.stalledCount(), 1);

    TaskProbe<Result<void>> wait(b->waitUntilSynced());
    // The task runs up to its first suspension as soon as it is created, so the callback is
    // already set aside here. It is given back when the wait ends.
    EXPECT_FALSE(b->onSnapshot);
    while (!wait.done() && snapshots == 0)
        advance(0.1);
    ASSERT_TRUE(wait.done());
    EXPECT_EQ(snapshots, 0);
    EXPECT_FALSE(wait.result().ok());
    ASSERT_TRUE(b->onSnapshot);
    advance(2.0);
    EXPECT_EQ(snapshots, 1);
}

TEST_F(BroadcastDrain, OverlappingWaitsGiveTheSnapshotBackOnceTheLastEnds)
{
    // Leaving a session can start a second wait while the first still runs; whichever ends
    // first, the snapshot comes back when no wait is left, and not before.
    int snapshots = 0;
    b->onSnapshot = [&] { ++snapshots; };
    service.setFault(Endpoint::Ingest, Fault::stall(), 1);
    finishRace();
    settle();
    ASSERT_EQ(service.stalledCount(), 1);

    TaskProbe<Result<void>> first(b->waitUntilSynced());
    // The head start makes the first wait reach its twenty-second limit five seconds before the
    // second would, leaving a stretch where just one wait is running.
    advance(5.0);
    TaskProbe<Result<void>> second(b->waitUntilSynced());
    EXPECT_FALSE(b->onSnapshot);
    while (!first.done())
        advance(0.1);
    EXPECT_FALSE(second.done());
    EXPECT_FALSE(b->onSnapshot);
    while (!second.done())
        advance(0.1);
    EXPECT_EQ(snapshots, 0);
    ASSERT_TRUE(b->onSnapshot);
    advance(2.0);
    EXPECT_EQ(snapshots, 1);
}

TEST_F(BroadcastDrain, WaitUntilSyncedWaitsForTheUploadInFlight)
{
    finishRace(); // its upload starts at once
    ASSERT_EQ(transport.inFlight(), 1);
    const auto result = drive(b->waitUntilSynced());
    EXPECT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(b->queued(), 0);
    EXPECT_EQ(service.deliveries(kEvent).size(), 1);
}

TEST_F(BroadcastDrain, WaitUntilSyncedFailsOnceAnUploadFails)
{
    service.setFault(Endpoint::Ingest, Fault::withStatus(503));
    finishRace();
    const auto result = drive(b->waitUntilSynced());
    ASSERT_FALSE(result.ok());
    // An upload failure ends the wait with this text; running out of time gives a different one,
    // checked in the next test.
    EXPECT_EQ(result.error(), kLeaveNotSynced);
}

TEST_F(BroadcastDrain, WaitUntilSyncedGivesUpAfterTwentySeconds)
{
    service.setFault(Endpoint::Ingest, Fault::stall());
    finishRace();
    const double start = clock.now();
    const auto result = drive(b->waitUntilSynced());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), u"Session is still waiting to sync. Your current session remains open. Try "
                                      u"again when Live is connected."_s);
    // The clock moves in steps of 0.1 s, so the limit may be noticed up to one step late; 0.15
    // allows that but not a second step.
    EXPECT_NEAR(clock.now() - start, 20.0, 0.15);
    EXPECT_EQ(b->queued(), 1);
}

TEST_F(BroadcastDrain, CertificationWaitsForTheQueueThenCertifies)
{
    service.setFault(Endpoint::Ingest, Fault::withStatus(503), 1);
    finishRace();
    settle();
    ASSERT_EQ(b->queued(), 1);
    // The first upload failed; the heartbeat and back-off bring the next one within 20 s.
    ASSERT_FALSE(b->connected());
    connect(*b); // reconnects at once, keeping the queue
    const auto result = drive(b->certifyResults(u"2,000 m race"_s));
    ASSERT_TRUE(result.ok()) << result.error().toStdString();

    EXPECT_EQ(b->queued(), 0);
    EXPECT_EQ(service.deliveries(kEvent).size(), 1);
    const auto certify = service.requests(Endpoint::Certify);
    ASSERT_EQ(certify.size(), 1);
    EXPECT_EQ(certify[0].header("Authorization"), "Bearer " + kKey.toUtf8());
    EXPECT_EQ(certify[0].json(), (QJsonObject{{u"confirmTitle"_s, u"2,000 m race"_s}, {u"configurationRevision"_s, 1}}));
    EXPECT_EQ(transport.requests().last().timeoutSeconds, 20);

    EXPECT_FALSE(b->enabled());
    EXPECT_EQ(b->status(), u"Certified · final leaderboard published"_s);
    ASSERT_TRUE(b->eventSettings().has_value());
    EXPECT_EQ(b->eventSettings()->closed, true);
    // Turns the clock's seconds into Unix milliseconds. The exact comparison works because the
    // manual clock stands still once drive() has returned.
    const double expectedMs = (clock.now() + Clock::kUnixOffset) * 1000.0;
    EXPECT_DOUBLE_EQ(b->eventSettings()->certifiedAt.value_or(0), expectedMs);
    const QJsonObject onDisk = stateOnDisk().value(u"eventSettings"_s).toObject();
    EXPECT_TRUE(onDisk.value(u"closed"_s).toBool());
    EXPECT_DOUBLE_EQ(onDisk.value(u"certifiedAt"_s).toDouble(), expectedMs);
    ASSERT_EQ(b->savedEvents().size(), 1);
    EXPECT_TRUE(b->savedEvents()[0].closed);
}

TEST_F(BroadcastDrain, CertificationFailsCleanlyWhenTheQueueDoesNotDrainInTwentySeconds)
{
    service.setFault(Endpoint::Ingest, Fault::stall());
    finishRace();
    settle();
    const double start = clock.now();
    const auto result = drive(b->certifyResults(u"2,000 m race"_s));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), kNotSynced);
    EXPECT_NEAR(clock.now() - start, 20.0, 0.15);
    EXPECT_TRUE(service.requests(Endpoint::Certify).isEmpty());
    EXPECT_TRUE(b->enabled());
    EXPECT_EQ(b->queued(), 1);
}

TEST_F(BroadcastDrain, CertificationRefusesWhileTheRaceFinalFrameWasNeverQueued)
{
    // A relay that passes the shift limit: its final frame is refused, so the service only has
    // an older frame. Certifying now would publish that frame as the final leaderboard.
    b->beginRace();
    QList<BroadcastBoat> boats;
    for (int i = 0; i < 100; ++i)
        boats.append(boat(u"B"_s + QString::number(i), u"Rower "_s + QString::number(i), 100));
    b->capture(u"Relay"_s, false, 100, 2000, u"metres"_s, boats);
    settle();
    ASSERT_EQ(b->queued(), 0); // the older frame reached the service
    // The frame with 100 boats went through; this makes 101, one more than the limit lets by.
    boats.append(boat(u"B100"_s, u"Rower 100"_s, 100));
    b->capture(u"Relay"_s, false, 400, 2000, u"metres"_s, boats, u"rowing"_s, std::nullopt, true);
    ASSERT_TRUE(b->state().raceId.has_value()); // the race stays open

    // The queue is empty, so the drain alone would pass. What has to stop certification is the
    // final frame that never got in.
    const auto result = drive(b->certifyResults(u"Relay"_s));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), kNotSynced);
    EXPECT_TRUE(service.requests(Endpoint::Certify).isEmpty());
    EXPECT_TRUE(b->enabled());

    // A new race that finishes normally can be certified again.
    finishRace();
    EXPECT_TRUE(drive(b->certifyResults(u"2,000 m race"_s)).ok());
}

TEST_F(BroadcastDrain, CertificationChecksBeforeAnyRequest)
{
    // With nothing queued and no connection the drain passes; the checks decide.
    service.setFault(Endpoint::Settings, Fault::withStatus(503), 1);
    advance(2.0);
    ASSERT_FALSE(b->connected());
    ASSERT_TRUE(run(b->certifyResults(u"Race"_s)).ok()); // connected is not needed with an empty queue

    // A separate state file keeps this broadcast from picking up the connection that b has saved,
    // so it starts without an event.
    auto fresh = make(dir.path() + u"/other.json"_s);
    const auto disabled = run(fresh->certifyResults(u"Race"_s));
    ASSERT_FALSE(disabled.ok());
    EXPECT_EQ(disabled.error(), u"Connect to the Live event before certifying."_s);
}

TEST_F(BroadcastDrain, CertificationWithoutARevisionIsRefusedWithoutARequest)
{
    // The broadcast already holds a revision from SetUp, so the setting is removed at the service
    // and a second connect is needed to clear it.
    service.event(kEvent).settings.remove(u"configurationRevision"_s);
    connect(*b);
    ASSERT_FALSE(b->state().configurationRevision.has_value());
    const auto result = run(b->certifyResults(u"Race"_s));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), u"Connect to the Live event before certifying."_s);
    EXPECT_TRUE(service.requests(Endpoint::Certify).isEmpty());
}

TEST_F(BroadcastDrain, RefusedCertificationChangesNothing)
{
    struct Case { const char *name; Fault fault; QString message; };
    // A refusal's own error text is passed on; without one a fixed message is used. The redirect
    // must count as a refusal too, not as success.
    const Case cases[] = {
        {"error text", Fault::withStatus(409, u"Results are still being reviewed."_s),
         u"Results are still being reviewed."_s},
        {"no error text", Fault::withBody(500, "{}"), u"Could not certify results."_s},
        {"redirect", Fault::redirect(u"http://127.0.0.2:9/certify"_s), u"Could not certify results."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service.setFault(Endpoint::Certify, c.fault, 1);
        const QString status = b->status();
        const auto result = run(b->certifyResults(u"Race"_s));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), c.message);
        EXPECT_EQ(b->status(), status);
        EXPECT_TRUE(b->enabled());
        EXPECT_FALSE(b->eventSettings()->closed.has_value());
    }
}

TEST_F(BroadcastDrain, CertificationWithoutStoredSettingsStillEndsTheBroadcast)
{
    // A resumed state without settings whose heartbeat fails keeps them absent.
    BroadcastDiskState s = b->state();
    s.eventSettings.reset();
    // The old broadcast goes first, so that it cannot write its own state over the edited file.
    b.reset();
    QFile f(stateFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(json::encode(s).value());
    f.close();
    // Set before the new broadcast exists, because a heartbeat that succeeded would bring the
    // settings back and defeat the test.
    service.setFault(Endpoint::Settings, Fault::withStatus(503));
    b = make();
    advance(2.0);
    ASSERT_TRUE(b->publisherKey().has_value());
    ASSERT_FALSE(b->connected());

    // The revision is still in the saved state and the key in the secret store, so certification
    // can go ahead without the settings.
    const auto result = run(b->certifyResults(u"Race"_s));
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_FALSE(b->eventSettings().has_value());
    EXPECT_FALSE(b->enabled());
    EXPECT_EQ(b->status(), u"Certified · final leaderboard published"_s);
}

} // namespace

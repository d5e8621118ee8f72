/*
 * Follows packets from capture or publishSetup through the queue and the state file to the
 * service's ingest endpoint, and checks what the reply does to the queue, the totals and the
 * status line. Each test starts with a connected broadcast, and most make the endpoint fail so
 * that packets stay queued and can be looked at. Throttling, back-off and heartbeats follow a
 * clock the tests move by hand, while settle() lets replies arrive, so a packet held back needs
 * both before it goes out. Several tests destroy the broadcast and make another on the same state
 * file, which stands for a restart.
 */
#include "broadcastfixture.h"

#include "model/fundraising.h"
#include "platform/json.h"

#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using Endpoint = FakeLiveService::Endpoint;
using Fault = FakeLiveService::Fault;

namespace {

// JSON has no number for NaN or infinity, so these values have to be replaced before a packet can
// be encoded.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class BroadcastUpload : public BroadcastTest
{
protected:
    // Connecting here gives the broadcast its event and key, and counts as no packet: the first
    // one a test makes has sequence 1.
    void SetUp() override
    {
        b = make();
        connect(*b);
    }

    // Elapsed time follows from the distance at 4 metres a second, so frame(100) is 25 seconds
    // into the race. One boat, A1, rows towards 2,000 metres.
    void frame(double metres, bool final = false, bool force = false)
    {
        b->capture(u"2,000 m race"_s, false, metres / 4, 2000, u"metres"_s, {boat(u"A1"_s, u"Ann"_s, metres)},
                   u"rowing"_s, std::nullopt, final, force);
    }

    // A setup packet has no boats and belongs to the fixed race id "setup", so a newer one
    // replaces the one still queued.
    void setup() { b->publishSetup(u"Setup"_s, false, 2000, u"metres"_s, {}, u"idle"_s, 0); }

    // Given without a count, the fault stays until it is cleared.
    void offline() { service.setFault(Endpoint::Ingest, Fault::withStatus(503)); }

    // Runs the clock until the queue is empty (or the limit passes), settling replies as it goes.
    bool drainQueue(double limitSeconds = 300)
    {
        // Handles replies already on their way before the clock moves.
        settle();
        // Half-second steps are finer than the shortest back-off of two seconds, so an attempt is
        // seen close to the time it falls due.
        return runClockUntil(clock, [this] { return b->queued() == 0; }, 0.5, limitSeconds, [this] { settle(); });
    }

    // Held by pointer so that a test can destroy it and make another on the same state file.
    std::unique_ptr<OarfestBroadcast> b;
};

// The sequence rises by one for each frame taken, so it shows which captures were dropped.
TEST_F(BroadcastUpload, CapturesAreThrottledToOnePerSecondUnlessForcedOrFinal)
{
    offline();
    b->beginRace();
    frame(10);
    EXPECT_EQ(b->state().sequence, 1);
    clock.set(clock.now() + 0.3);
    frame(20);
    EXPECT_EQ(b->state().sequence, 1);
    clock.set(clock.now() + 0.3);
    frame(30, false, true); // forced
    EXPECT_EQ(b->state().sequence, 2);
    clock.set(clock.now() + 0.3);
    // Dropped at 0.9 seconds: that is 0.3 after the forced frame and still under a second after
    // the first.
    frame(40);
    EXPECT_EQ(b->state().sequence, 2);
    // Taken at the same instant at which the plain frame was dropped; being final is enough to
    // pass the throttle.
    frame(50, true); // final
    EXPECT_EQ(b->state().sequence, 3);
    // The final frame ends the race, so there is no race id until beginRace() gives a new one.
    EXPECT_FALSE(b->state().raceId.has_value());

    // After the final frame nothing more is taken, forced or not, until the next race.
    clock.set(clock.now() + 5);
    frame(60, false, true);
    frame(70, true);
    EXPECT_EQ(b->state().sequence, 3);
    b->beginRace();
    frame(5);
    // The sequence runs on across races and does not start again at 1.
    EXPECT_EQ(b->state().sequence, 4);
}

TEST_F(BroadcastUpload, QueueHoldsTheNewestFrameOfEachRaceInFirstEntryOrder)
{
    offline();
    b->beginRace();
    // Copied out, because the next beginRace() puts another id in its place.
    const QString raceA = *b->state().raceId;
    frame(10);
    // A full second later, so the second frame passes the throttle without force.
    clock.set(clock.now() + 1);
    frame(20);
    ASSERT_EQ(b->queued(), 1);
    EXPECT_EQ(b->pending()[0].sequence, 2);
    EXPECT_EQ(b->pending()[0].boats[0].metres, 20);

    b->beginRace();
    const QString raceB = *b->state().raceId;
    // Taken although the clock has not moved since the last frame: a new race does not wait for
    // the throttle of the one before.
    frame(5);
    setup();
    setup();
    ASSERT_EQ(b->queued(), 3);
    EXPECT_EQ(b->pending()[0].raceId, raceA);
    EXPECT_EQ(b->pending()[1].raceId, raceB);
    EXPECT_EQ(b->pending()[2].raceId, u"setup"_s);
    // Frames took 1, 2 and 3 and the two setups 4 and 5; the replaced packets used up their
    // numbers, which leaves three queued with 2, 3 and 5.
    EXPECT_EQ(b->pending()[2].sequence, 5);
    EXPECT_TRUE(b->pending()[2].contributions.isEmpty());
    EXPECT_FALSE(b->pending()[2].startsAt.has_value());

    // Written to the state file at once.
    EXPECT_EQ(stateOnDisk().value(u"pending"_s).toArray().size(), 3);
}

TEST_F(BroadcastUpload, PaceBoatsMarkOnlyTheirOwnContributions)
{
    offline();
    b->beginRace();
    // The last argument of the second boat makes it a pace boat.
    b->capture(u"Race"_s, false, 10, 2000, u"metres"_s,
               {boat(u"A1"_s, u"Ann"_s, 40), boat(u"P1"_s, u"Pace 1:50"_s, 45, true)});
    const auto &contributions = b->pending()[0].contributions;
    ASSERT_EQ(contributions.size(), 2);
    // Left unset for a rower instead of false, so the field's presence is what marks a pace boat.
    EXPECT_FALSE(contributions[0].paceBoat.has_value());
    EXPECT_EQ(contributions[1].paceBoat, true);
}

TEST_F(BroadcastUpload, HundredAndFirstRowerShiftRefusesTheFrameAndKeepsTheOlderOne)
{
    offline();
    b->beginRace();
    QList<BroadcastBoat> boats;
    // A hundred boats with a different rower in each give a hundred shifts in a single frame,
    // which is exactly the limit.
    for (int i = 0; i < 100; ++i)
        boats.append(boat(u"B"_s + QString::number(i), u"Rower "_s + QString::number(i), 10));
    b->capture(u"Relay"_s, false, 10, 2000, u"metres"_s, boats);
    ASSERT_EQ(b->queued(), 1);
    const qint64 kept = b->pending()[0].sequence;

    boats.append(boat(u"B100"_s, u"Rower 100"_s, 10));
    // Forced, so that the limit and not the throttle is what refuses it.
    b->capture(u"Relay"_s, false, 11, 2000, u"metres"_s, boats, u"rowing"_s, std::nullopt, false, true);
    EXPECT_EQ(b->status(), u"This race has reached 100 rower shifts. Start another race to continue broadcasting."_s);
    ASSERT_EQ(b->queued(), 1);
    EXPECT_EQ(b->pending()[0].sequence, kept);
    // The refused frame uses no sequence number.
    EXPECT_EQ(b->state().sequence, kept);

    // Once the limit is hit the race takes nothing more, not even a forced frame with a rower it
    // already knows.
    b->capture(u"Relay"_s, false, 12, 2000, u"metres"_s, {boat(u"B0"_s, u"Rower 0"_s, 20)}, u"rowing"_s,
               std::nullopt, false, true);
    EXPECT_EQ(b->state().sequence, kept);

    b->beginRace();
    frame(5);
    // A new race counts its shifts from nothing, and its frame takes the next number.
    EXPECT_EQ(b->state().sequence, kept + 1);
}

TEST_F(BroadcastUpload, UploadFailingFiveTimesIsDeliveredOnceInOrderWithBackOff)
{
    // At each attempt, the wait the previous failure set (the clock stands still while a
    // reply comes back, so a failure happens at its attempt's time).
    QList<double> attempts;
    QList<double> waits;
    // Runs when a request reaches the service, so nextAttempt() still holds what the previous
    // failure set.
    service.onRequest = [&](Endpoint e, const FakeLiveService::Request &) {
        if (e != Endpoint::Ingest)
            return;
        // The first attempt has no failure before it, which leaves one wait fewer than there are
        // attempts.
        if (!attempts.isEmpty())
            waits.append(b->nextAttempt() - attempts.last());
        attempts.append(clock.now());
    };
    service.setFault(Endpoint::Ingest, Fault::withStatus(503, u"Busy."_s), 5);

    b->beginRace();
    const QString raceA = *b->state().raceId;
    // Final, so race A is complete before race B joins the queue behind it.
    frame(100, true);
    b->beginRace();
    const QString raceB = *b->state().raceId;
    frame(50);
    setup();
    ASSERT_EQ(b->queued(), 3);

    ASSERT_TRUE(drainQueue());
    EXPECT_TRUE(b->status().startsWith(u"Connected · updated "_s)) << b->status().toStdString();

    const auto delivered = service.deliveries(kEvent);
    ASSERT_EQ(delivered.size(), 3);
    // The five failures all fall on the first packet; it keeps its place at the head and its
    // number, and the others wait behind it.
    EXPECT_EQ(delivered[0], (std::pair<QString, qint64>{raceA, 1}));
    EXPECT_EQ(delivered[1], (std::pair<QString, qint64>{raceB, 2}));
    EXPECT_EQ(delivered[2], (std::pair<QString, qint64>{u"setup"_s, 3}));

    // Eight attempts in all; none came before the back-off of the failure before it.
    ASSERT_EQ(attempts.size(), 8);
    // The wait doubles from 2 seconds and stops at 30, where doubling would give 32. Entries after
    // the fifth follow a success and are no back-off.
    EXPECT_EQ(waits.mid(0, 5), (QList<double>{2, 4, 8, 16, 30}));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The gap may be longer than the wait, because the clock moves in steps and the connection
        // has to come back first.
        EXPECT_GE(attempts[i + 1] - attempts[i], waits[i]);
    }
}

TEST_F(BroadcastUpload, BackOffGrowsToThirtySecondsAndStaysThere)
{
    offline();
    QList<double> attempts;
    QList<double> waits;
    service.onRequest = [&](Endpoint e, const FakeLiveService::Request &) {
        if (e != Endpoint::Ingest)
            return;
        if (!attempts.isEmpty())
            waits.append(b->nextAttempt() - attempts.last());
        attempts.append(clock.now());
    };
    setup();
    // Six waits need seven attempts and add up to 90 seconds, well inside the limit of 300.
    runClockUntil(clock, [&] { return waits.size() >= 6; }, 0.5, 300, [this] { settle(); });
    EXPECT_EQ(waits, (QList<double>{2, 4, 8, 16, 30, 30}));
}

TEST_F(BroadcastUpload, RestartUploadsEveryQueuedPacketAndLosesNone)
{
    service.setFault(Endpoint::Ingest, Fault::drop());
    b->beginRace();
    const QString finished = *b->state().raceId;
    // Captured as "rowing" but final, so it has to be sent as "finished".
    b->capture(u"Heat 1"_s, false, 400, 2000, u"metres"_s, {boat(u"A1"_s, u"Ann"_s, 2000)}, u"rowing"_s,
               std::nullopt, true);
    b->beginRace();
    const QString open = *b->state().raceId;
    // This race is still open when the broadcast goes away.
    frame(700);
    setup();
    settle();
    ASSERT_EQ(b->queued(), 3);
    b.reset();

    service.clearFault(Endpoint::Ingest);
    b = make(); // a new controller on the same state file; the key is in the secret store
    EXPECT_EQ(b->status(), u"Reconnecting…"_s);
    EXPECT_EQ(b->queued(), 3);
    // Time for the first heartbeat, which restores the connection that uploads need.
    advance(2.0);
    ASSERT_TRUE(drainQueue());

    const auto &packets = service.event(kEvent).packets;
    ASSERT_EQ(packets.size(), 3);
    EXPECT_EQ(packets[0].value(u"raceId"_s).toString(), finished);
    EXPECT_EQ(packets[0].value(u"phase"_s).toString(), u"finished"_s);
    EXPECT_EQ(packets[0].value(u"boats"_s).toArray().size(), 1); // the final leaderboard survives
    EXPECT_EQ(packets[1].value(u"raceId"_s).toString(), open);
    // The restart ends the open race: its queued frame goes out as finished and without boats, in
    // its old place in the queue.
    EXPECT_EQ(packets[1].value(u"phase"_s).toString(), u"finished"_s);
    EXPECT_TRUE(packets[1].value(u"boats"_s).toArray().isEmpty());
    EXPECT_EQ(packets[2].value(u"raceId"_s).toString(), u"setup"_s);
    EXPECT_EQ(packets[2].value(u"phase"_s).toString(), u"idle"_s);
}

TEST_F(BroadcastUpload, AQueuePastTheFilesBoundLeavesOutItsOldestPacketsAndSaysSo)
{
    offline();
    // Takes the broadcast as an argument because the first race runs on the fixture's and the rest
    // on the bounded one.
    const auto finishRace = [&](OarfestBroadcast &on, int n) {
        on.beginRace();
        on.capture(u"Heat %1"_s.arg(n), false, 400, 2000, u"metres"_s,
                   {boat(u"A1"_s, u"Ann"_s, 2000), boat(u"B1"_s, u"Bo"_s, 1990)}, u"rowing"_s, std::nullopt, true);
    };
    finishRace(*b, 1);
    // Measured from the real encoding, so the bound follows when the packet format changes.
    const qint64 onePacket = json::encode(b->pending().constLast()).value().size() + 1; // and a comma
    // Room for the state with its one packet and two and a half more: the fourth race's packet
    // pushes out the first.
    const qint64 bound = QFileInfo(stateFile()).size() + 2 * onePacket + onePacket / 2;
    // The first broadcast is gone before the second opens the same file, so the two do not write
    // over each other.
    b.reset();

    auto s = services();
    s.stateFileMaxBytes = bound;
    auto bounded = std::make_unique<OarfestBroadcast>(stateFile(), clock, preferences, s);
    ASSERT_EQ(bounded->queued(), 1);
    for (int n = 2; n <= 3; ++n)
        finishRace(*bounded, n);
    // With a file of 1,000 bytes and packets of 400, the bound is 2,000. Races 2 and 3 bring the
    // file to 1,800, which fits; race 4 would bring it to 2,200, so one packet has to go.
    EXPECT_EQ(bounded->queued(), 3);
    EXPECT_FALSE(bounded->status().contains(u"too large"_s));

    finishRace(*bounded, 4);
    EXPECT_EQ(bounded->queued(), 3);
    EXPECT_EQ(bounded->status(), u"The offline queue grew too large to save, so its oldest update was removed and will not be sent."_s);
    ASSERT_EQ(bounded->pending().size(), 3);
    EXPECT_EQ(bounded->pending()[0].raceName, u"Heat 2"_s);
    EXPECT_EQ(bounded->pending()[2].raceName, u"Heat 4"_s);

    // The file holds what the broadcast holds, and the next launch reads it.
    EXPECT_LE(QFileInfo(stateFile()).size(), bound);
    // A copy that outlives the broadcast, to compare with what the next one reads.
    const QList<OarfestPacket> queued = bounded->pending();
    bounded.reset();
    OarfestBroadcast reopened(stateFile(), clock, preferences, s);
    EXPECT_EQ(reopened.pending(), queued);
}

TEST_F(BroadcastUpload, StalledServerTimesOut)
{
    // Cuts the real wait to 0.3 seconds, while the request still records the timeout the broadcast
    // asked for.
    transport.setTimeoutCap(0.3);
    service.setFault(Endpoint::Ingest, Fault::stall(), 1);
    setup();
    ASSERT_TRUE(spinUntil([&] { return b->status().startsWith(u"Offline"_s); }, 10));
    EXPECT_EQ(b->status(), u"Offline · updates waiting to sync · The request timed out."_s);
    EXPECT_FALSE(b->connected());
    // After a timeout the broadcast cannot know whether the packet arrived, so it stays queued to
    // be sent again.
    EXPECT_EQ(b->queued(), 1);
    EXPECT_EQ(transport.requests().last().timeoutSeconds, 12); // as asked, before the test's cap
}

TEST_F(BroadcastUpload, RedirectIsNeverFollowed)
{
    FakeLiveService elsewhere;
    // Knows the same event and key, so a followed redirect would find a service able to take the
    // upload.
    elsewhere.addEvent(kEvent, kKey, FakeLiveService::settings(u"Elsewhere"_s));
    service.setFault(Endpoint::Ingest,
                     Fault::redirect(elsewhere.server() + u"/api/events/"_s + kEvent + u"/ingest"_s));
    setup();
    settle();
    // The redirect counts as a refusal, and with no error text in the reply the general sentence
    // is shown.
    EXPECT_EQ(b->status(), u"Offline · updates waiting to sync · Server did not accept the update"_s);
    EXPECT_TRUE(elsewhere.requests().isEmpty());
    EXPECT_EQ(b->queued(), 1);
}

TEST_F(BroadcastUpload, RefusalsReachTheStatusLine)
{
    // The HTTP client resends once when a reused connection closes before an answer, so a
    // dropped connection has to drop twice to reach the broadcast.
    struct Case { const char *name; Fault fault; QString status; bool conflict; int times = 1; };
    // A conflict is known by the code in the body and gets a status of its own, without the
    // offline prefix.
    Fault conflictOnly = Fault::withBody(409, R"({"code":"configuration_conflict"})");
    const Case cases[] = {
        {"401 with error", Fault::withStatus(401, u"Invalid publisher key."_s),
         u"Offline · updates waiting to sync · Invalid publisher key."_s, false},
        {"500 without body", Fault::withStatus(500), u"Offline · updates waiting to sync · Server did not accept the update"_s,
         false},
        {"non-JSON refusal", Fault::withBody(502, "<html>Bad gateway</html>"),
         u"Offline · updates waiting to sync · Server did not accept the update"_s, false},
        {"dropped connection", Fault::drop(), u"Offline · updates waiting to sync · The network connection was lost."_s,
         false, 2},
        {"setup conflict", conflictOnly, u"Setup conflict · review Live event"_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        connect(*b); // clears the back-off and any conflict
        service.setFault(Endpoint::Ingest, c.fault, c.times);
        // Setup packets share one race id, so refused ones do not pile up from case to case and
        // the queue holds one.
        setup();
        settle();
        EXPECT_EQ(b->status(), c.status);
        // The status line is on show, so the publisher key must not turn up in it.
        EXPECT_FALSE(b->status().contains(kKey));
        EXPECT_EQ(b->configurationConflict(), c.conflict);
        EXPECT_FALSE(b->connected());
        EXPECT_EQ(b->queued(), 1);
    }

    // With a conflict flagged no upload starts, even once a heartbeat succeeds.
    const auto ingest = service.requests(Endpoint::Ingest).size();
    advance(12);
    EXPECT_TRUE(b->connected());
    EXPECT_EQ(b->status(), u"Setup conflict · review Live event"_s);
    EXPECT_EQ(service.requests(Endpoint::Ingest).size(), ingest);
}

TEST_F(BroadcastUpload, ServiceErrorTextIsShownAsOneShortPlainSentence)
{
    // The reply may be megabytes long and hold line breaks, terminal escapes or direction
    // overrides; the status shows one line of plain text of a sentence's length.
    const QString hostile = u"Refused\u202E by\tthe\r\nservice\u0007\u001B[2J. "_s + QString(100'000, u'x');
    // Direction overrides such as U+202E are format characters and not control characters, so both
    // categories have to be looked for.
    const auto plain = [](const QString &shown) {
        return std::none_of(shown.cbegin(), shown.cend(), [](QChar c) {
            return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
        });
    };

    struct Case { const char *name; Endpoint endpoint; QString prefix; };
    const Case cases[] = {
        {"upload refused", Endpoint::Ingest, u"Offline · updates waiting to sync · "_s},
        {"heartbeat refused", Endpoint::Settings, u"Connection lost · "_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        connect(*b);
        service.setFault(c.endpoint, Fault::withStatus(400, hostile), 1);
        // An upload needs a packet to send; the heartbeat needs only the clock to pass its
        // interval.
        if (c.endpoint == Endpoint::Ingest) {
            setup();
            settle();
        } else {
            advance(12.0);
        }
        ASSERT_TRUE(b->status().startsWith(c.prefix)) << b->status().toStdString();
        const QString shown = b->status().sliced(c.prefix.size());
        // The override, the bell and the escape vanish, while the tab and the line break each
        // become one space. "[2J" stays, since without the escape before it these are ordinary
        // characters.
        EXPECT_TRUE(shown.startsWith(u"Refused by the service[2J. xxx"_s)) << shown.toStdString();
        // The text sent has more than 100,000 characters, so the length must be cut as well as the
        // contents cleaned.
        EXPECT_LE(shown.size(), 200);
        EXPECT_TRUE(plain(shown));
        service.clearFault(c.endpoint);
    }

    // Connecting shows it too, and returns it as the failure's sentence.
    service.setFault(Endpoint::Settings, Fault::withStatus(403, hostile), 1);
    const auto refused = run(b->connect(code()));
    ASSERT_FALSE(refused.ok());
    EXPECT_LE(refused.error().size(), 200);
    EXPECT_TRUE(plain(refused.error()));
    EXPECT_EQ(b->status(), u"Could not connect · "_s + refused.error());
}

TEST_F(BroadcastUpload, AcceptedReplyUpdatesTotalsFundraisingAndRevision)
{
    std::optional<Fundraising> reported;
    b->onFundraising = [&](const Fundraising &f) { reported = f; };

    // The metres are the total expected after the reply, which depends on the cases before it.
    struct Case { const char *name; QByteArray body; double metres; };
    // The order matters: the ignored totals must leave 1234.5 in place, and the zero after them
    // shows that 0 is a value to take and not a missing one. The reply that is not JSON then
    // leaves that 0 alone.
    const Case cases[] = {
        {"total taken", R"({"totalMetres":1234.5,"configurationRevision":7,
            "fundraising":{"pledged":500,"currency":"EUR","goalMetres":100000}})", 1234.5},
        {"negative total ignored", R"({"totalMetres":-5})", 1234.5},
        {"text total ignored", R"({"totalMetres":"12"})", 1234.5},
        {"zero taken", R"({"totalMetres":0})", 0},
        {"not JSON", "ok", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service.setFault(Endpoint::Ingest, Fault::withBody(200, c.body), 1);
        setup();
        settle();
        // Status 200 is enough to take the packet off the queue, even when the body cannot be
        // read.
        EXPECT_EQ(b->queued(), 0);
        EXPECT_EQ(b->eventMetres(), c.metres);
        EXPECT_TRUE(b->connected());
    }
    ASSERT_TRUE(reported.has_value());
    EXPECT_EQ(reported->currency, u"EUR"_s);
    EXPECT_EQ(reported->pledged, 500);
    // Only the first reply named a revision, so 7 has outlasted the replies without one.
    EXPECT_EQ(b->state().configurationRevision, 7);
    EXPECT_EQ(stateOnDisk().value(u"eventMetres"_s).toDouble(), 0);
}

TEST_F(BroadcastUpload, UploadRequestCarriesKeyRevisionAndSessionKind)
{
    setup();
    settle();
    auto sent = service.requests(Endpoint::Ingest).last();
    EXPECT_EQ(sent.header("Authorization"), "Bearer " + kKey.toUtf8());
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    // The revision after connecting, before a reply to an upload has changed it.
    EXPECT_EQ(sent.header("X-Keelwise-Revision"), "1");
    // With no setup given, the session kind falls back to "event".
    EXPECT_EQ(sent.header("X-Keelwise-Session-Kind"), "event");
    EXPECT_EQ(sent.json().value(u"sourceId"_s).toString(), b->state().sourceId);

    BroadcastSetup s;
    RaceConfiguration configuration;
    // The header takes its value from the configuration, so changing it here shows up in the next
    // request.
    configuration.sessionKind = SessionKind::groupWorkout;
    s.configuration = configuration;
    b->setSetup(s);
    setup();
    settle();
    sent = service.requests(Endpoint::Ingest).last();
    EXPECT_EQ(sent.header("X-Keelwise-Session-Kind"), "groupWorkout");
    EXPECT_TRUE(sent.json().contains(u"setup"_s));
}

TEST_F(BroadcastUpload, AcceptedFrameLeavesANewerFrameOfItsRaceQueued)
{
    b->beginRace();
    bool replaced = false;
    service.onRequest = [&](Endpoint e, const FakeLiveService::Request &) {
        // Adds one newer frame and no more; without the flag each upload would queue another and
        // the queue could not drain.
        if (e == Endpoint::Ingest && !replaced) {
            replaced = true;
            // Forced, because the clock has not moved since the first frame.
            frame(300, false, true); // arrives while the first frame is in flight
        }
    };
    frame(200);
    settle();
    ASSERT_TRUE(replaced);
    // The newer frame has taken the first one's place under the same race id, so the reply to
    // sequence 1 must not remove sequence 2.
    ASSERT_EQ(b->queued(), 1);
    EXPECT_EQ(b->pending()[0].sequence, 2);
    EXPECT_TRUE(drainQueue());
    // Both frames of the race arrived, the replaced one because it was already on its way.
    EXPECT_EQ(service.deliveries(kEvent).size(), 2);
}

TEST_F(BroadcastUpload, NumbersThatAreNotFiniteAreSentAsZeroAndNeverBlockTheQueue)
{
    // One refusal keeps the packet queued long enough to look at it on disk before it is sent.
    service.setFault(Endpoint::Ingest, Fault::withStatus(503), 1);
    BroadcastSetup s;
    RaceConfiguration configuration;
    PaceErg pace;
    pace.pace = kNaN;
    // Puts an infinity inside a list within the setup, so the cleaning has to reach nested values
    // and not just the packet's own fields.
    pace.recording = QList<ReplayPoint>{ReplayPoint{kInf, 10}};
    configuration.paceErgs = {pace};
    Fundraising fundraising;
    fundraising.pledged = kInf;
    configuration.fundraising = fundraising;
    s.configuration = configuration;
    b->setSetup(s);

    BroadcastBoat bad = boat(u"A1"_s, u"Ann"_s, kNaN);
    bad.split = kInf;
    bad.spm = -kInf;
    bad.finishSeconds = kNaN;
    // The finite 30 stands between two bad values and has to come through unchanged as the
    // maximum.
    bad.rateRange = BroadcastRange(kNaN, 30, kInf);
    b->beginRace();
    // Elapsed time, goal and start time are bad as well, beside one good boat that must not be
    // lost with the bad one.
    b->capture(u"Race"_s, false, kNaN, kInf, u"metres"_s, {bad, boat(u"B1"_s, u"Bob"_s, 120)}, u"rowing"_s, kNaN);
    settle();

    // Queued and written despite the bad numbers.
    ASSERT_EQ(b->queued(), 1);
    const QJsonObject onDisk = stateOnDisk();
    ASSERT_FALSE(onDisk.isEmpty());
    // Read from the file, so this shows that the numbers are replaced in what is saved as well as
    // in what is sent.
    const QJsonObject queuedFrame = onDisk.value(u"pending"_s).toArray().at(0).toObject();
    EXPECT_EQ(queuedFrame.value(u"elapsed"_s).toDouble(), 0);
    EXPECT_EQ(queuedFrame.value(u"goal"_s).toDouble(), 0);
    EXPECT_EQ(queuedFrame.value(u"startsAt"_s).toDouble(), 0);

    // And it uploads: the back-off passes, a heartbeat reconnects, the frame goes out.
    EXPECT_TRUE(drainQueue());
    const QJsonObject sent = service.event(kEvent).packets.last();
    const QJsonObject first = sent.value(u"boats"_s).toArray().at(0).toObject();
    EXPECT_EQ(first.value(u"metres"_s).toDouble(), 0);
    EXPECT_EQ(first.value(u"split"_s).toDouble(), 0);
    EXPECT_EQ(first.value(u"spm"_s).toDouble(), 0);
    EXPECT_EQ(first.value(u"finishSeconds"_s).toDouble(), 0);
    EXPECT_EQ(first.value(u"rateRange"_s).toObject().value(u"minimum"_s).toDouble(), 0);
    EXPECT_EQ(first.value(u"rateRange"_s).toObject().value(u"maximum"_s).toDouble(), 30);
    // The ledger ignores the boat whose metres were not a number; Bob is credited.
    const QJsonArray contributions = sent.value(u"contributions"_s).toArray();
    ASSERT_EQ(contributions.size(), 1);
    EXPECT_EQ(contributions.at(0).toObject().value(u"name"_s).toString(), u"Bob"_s);
    EXPECT_EQ(sent.value(u"setup"_s).toObject().value(u"configuration"_s).toObject()
                  .value(u"paceErgs"_s).toArray().at(0).toObject().value(u"pace"_s).toDouble(), 0);
}

// Counted from the connect, heartbeats are expected by 2 seconds, not again by 8, again by 12 and
// once more by 22.
TEST_F(BroadcastUpload, HeartbeatRunsAtMostEveryTenSecondsAndReportsALostConnection)
{
    const auto before = service.requests(Endpoint::Settings).size();
    advance(2.0);
    EXPECT_EQ(service.requests(Endpoint::Settings).size(), before + 1);
    advance(6.0);
    // Six seconds more are fewer than the ten that have to lie between two heartbeats.
    EXPECT_EQ(service.requests(Endpoint::Settings).size(), before + 1);
    service.setFault(Endpoint::Settings, Fault::withStatus(503, u"Maintenance."_s), 1);
    advance(4.0);
    EXPECT_EQ(service.requests(Endpoint::Settings).size(), before + 2);
    EXPECT_FALSE(b->connected());
    EXPECT_EQ(b->status(), u"Connection lost · Maintenance."_s);

    // A later success with packets queued restores the connection but leaves the status.
    setup();
    // The packet stays queued because no upload starts while the connection is lost.
    ASSERT_EQ(b->queued(), 1);
    advance(10.0);
    EXPECT_EQ(service.requests(Endpoint::Settings).size(), before + 3);
    EXPECT_TRUE(b->connected());
    EXPECT_EQ(b->status(), u"Connection lost · Maintenance."_s);
}

TEST_F(BroadcastUpload, RestartReadsTheKeyOnceWithoutPromptingOrReportsItLocked)
{
    b.reset();
    // A locked store gives nothing to a quiet read, so the key stays out of reach without a
    // prompt.
    secrets.locked = true;
    b = make();
    EXPECT_FALSE(b->publisherKey().has_value());
    EXPECT_EQ(b->status(), u"Checking saved connection…"_s);
    // Asked again before the reply has come in; this must not begin a second read.
    EXPECT_FALSE(b->publisherKey().has_value());
    settle();
    ASSERT_EQ(secrets.reads.size(), 1);
    // A restart must not put a prompt in front of the user, so the read is a quiet one.
    EXPECT_FALSE(secrets.reads[0].interactive);
    EXPECT_EQ(b->status(), u"Saved connection is locked. Open Broadcast settings to reconnect."_s);
    advance(30);
    // Thirty seconds cover several heartbeat intervals, and none of them goes back to the locked
    // store.
    EXPECT_EQ(secrets.reads.size(), 1);
    EXPECT_FALSE(b->connected());
}

} // namespace

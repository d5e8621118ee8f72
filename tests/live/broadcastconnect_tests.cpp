/*
 * Tests how OarfestBroadcast connects to, leaves and rejoins events, against a fake live service
 * and the clock, transport, preferences and secret store of the BroadcastTest fixture. A typical
 * test first sets a fault or event settings on the service, then makes a broadcast, runs connect
 * or reconnect to its result, and checks the status, the queue, the recorded requests and the
 * files on disk. Tests that need a special store or key reader change a copy of services() and
 * build the broadcast directly from it.
 */
#include "broadcastfixture.h"

#include "live/digest.h"

#include <QCoroSignal>
#include <QDir>
#include <QJsonObject>

using namespace Qt::StringLiterals;
using Endpoint = FakeLiveService::Endpoint;
using Fault = FakeLiveService::Fault;

namespace {

// Holds key reads until the test opens it.
class Gate : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// Suspends until the gate's signal, then returns the key given at the call, whatever has changed
// meanwhile. The key is taken by value so that the coroutine frame owns it across the suspension;
// the gate is a bare pointer and must outlive the wait.
QCoro::Task<std::optional<QString>> gatedRead(Gate *gate, QString key)
{
    co_await qCoro(gate, &Gate::opened);
    co_return key;
}

class BroadcastConnect : public BroadcastTest
{
protected:
    // The file name holds a hash of server, slash and event id, so the same event id on two
    // servers gives two archives and no character of the URL has to be legal in a file name.
    [[nodiscard]] QString archiveOf(const QString &eventId) const
    {
        return dir.path() + u"/broadcast-event-"_s + sha256Hex(service.server() + u'/' + eventId) + u".json"_s;
    }
};

TEST_F(BroadcastConnect, ConnectFetchesSettingsStoresTheKeyAndEnablesPublishing)
{
    auto b = make();
    QStringList statuses;
    QObject::connect(b.get(), &OarfestBroadcast::statusChanged, [&] { statuses << b->status(); });
    connect(*b);

    EXPECT_TRUE(b->enabled());
    EXPECT_TRUE(b->connected());
    EXPECT_FALSE(b->connecting());
    EXPECT_EQ(b->server(), service.server());
    EXPECT_EQ(b->eventId(), kEvent);
    ASSERT_TRUE(b->eventSettings().has_value());
    EXPECT_EQ(b->eventSettings()->title, u"Spring Regatta"_s);
    EXPECT_EQ(b->state().configurationRevision, 1);
    EXPECT_EQ(statuses, (QStringList{u"Connecting to Spring Regatta…"_s, u"Connected · ready to broadcast"_s}));
    EXPECT_FALSE(b->credentialWarning().has_value());

    // The key went to the secret store, never to the state file.
    EXPECT_EQ(secrets.item(u"com.tidewing.oarfest"_s, service.server() + u'/' + kEvent), kKey.toUtf8());
    QFile file(stateFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(kKey.toUtf8()));

    // The settings request: bearer key, active connection, no source header yet (a new event).
    const auto requests = service.requests(Endpoint::Settings);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + kKey.toUtf8());
    EXPECT_EQ(requests[0].header("X-Keelwise-Connection"), "active");
    EXPECT_FALSE(requests[0].header("X-Keelwise-Source").has_value());
    // Counted at the transport as well, so a connect makes exactly one request of any kind.
    ASSERT_EQ(transport.requests().size(), 1);
    EXPECT_EQ(transport.requests()[0].timeoutSeconds, 12);
    EXPECT_EQ(transport.requests()[0].redirects, HttpRequest::Redirects::Refuse);
}

TEST_F(BroadcastConnect, RefusedSettingsReplyFailsWithItsOwnSentence)
{
    struct Case { const char *name; Fault fault; QString message; };
    const QString unreachable = u"The event server could not be reached. Try again."_s;
    // A 201 fails even with a settings body. An error reply shows the service's own text when it
    // has one; HTML or a number such as 42 in the error member falls back to the general sentence.
    // A 200 whose body is empty or not JSON gets a different sentence, because the server was
    // reached.
    const Case cases[] = {
        {"201", Fault::withBody(201, R"({"title":"x","mode":"live","club":"c","goal":1})"), unreachable},
        {"204", Fault::withStatus(204), unreachable},
        {"302 to another host", Fault::redirect(u"http://127.0.0.2:9/api"_s), unreachable},
        {"500 with error text", Fault::withStatus(500, u"Event is archived."_s), u"Event is archived."_s},
        {"500 with HTML", Fault::withBody(500, "<html>oops</html>"), unreachable},
        {"500 with numeric error", Fault::withBody(500, R"({"error":42})"), unreachable},
        {"empty 200", Fault::emptyOk(), u"The event server’s reply could not be read."_s},
        {"non-JSON 200", Fault::nonJsonOk(), u"The event server’s reply could not be read."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service.setFault(Endpoint::Settings, c.fault, 1);
        auto b = make();
        const auto result = run(b->connect(code()));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), c.message);
        EXPECT_EQ(b->status(), u"Could not connect · "_s + c.message);
        EXPECT_FALSE(b->connecting());
        EXPECT_FALSE(b->enabled());
        EXPECT_FALSE(b->connected());
    }
}

TEST_F(BroadcastConnect, RedirectIsNeverFollowed)
{
    FakeLiveService elsewhere;
    // The second service knows the same event and key and would accept the request. An empty
    // request list there therefore means that the redirect was refused, not followed and then
    // rejected, and that the bearer key was not passed on.
    elsewhere.addEvent(kEvent, kKey, FakeLiveService::settings(u"Elsewhere"_s));
    service.setFault(Endpoint::Settings,
                     Fault::redirect(elsewhere.server() + u"/api/events/"_s + kEvent + u"/ingest"_s));
    auto b = make();
    EXPECT_FALSE(run(b->connect(code())).ok());
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(BroadcastConnect, SettingsAreCheckedForModeGoalAndRaceDistance)
{
    struct Case { const char *name; QJsonObject change; bool ok; };
    // Whole distances from 0 to 2,000,000 pass, both ends included, and so does a reply without
    // one; 2000001 and 2000000.5 fail. A goal of 0 and the mode "test" are refused too, with the
    // same sentence about the race distance.
    const Case cases[] = {
        {"distance 0", {{u"raceDistance"_s, 0}}, true},
        {"distance 2,000,000", {{u"raceDistance"_s, 2000000}}, true},
        {"no distance", {}, true},
        {"demo mode", {{u"mode"_s, u"demo"_s}}, true},
        {"fractional distance", {{u"raceDistance"_s, 2000000.5}}, false},
        {"negative distance", {{u"raceDistance"_s, -1}}, false},
        {"distance too long", {{u"raceDistance"_s, 2000001}}, false},
        {"goal 0", {{u"goal"_s, 0}}, false},
        {"mode test", {{u"mode"_s, u"test"_s}}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each change is laid over a reply that is accepted as it stands, so a refusal can only
        // come from the one member the case sets.
        QJsonObject settings = FakeLiveService::settings(u"Spring Regatta"_s);
        for (auto it = c.change.begin(); it != c.change.end(); ++it)
            settings.insert(it.key(), it.value());
        service.event(kEvent).settings = settings;
        auto b = make();
        const auto result = run(b->connect(code()));
        EXPECT_EQ(result.ok(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(result.error(),
                      u"The event has an invalid race distance. Update its settings online."_s);
        }
    }
}

TEST_F(BroadcastConnect, WrongKeyReportsTheServiceError)
{
    auto b = make();
    const auto result = run(b->connect(code(kEvent, u"wrong-key"_s)));
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), u"Invalid publisher key."_s);
    EXPECT_EQ(b->status(), u"Could not connect · Invalid publisher key."_s);
}

TEST_F(BroadcastConnect, InvalidCodeChangesNothing)
{
    auto b = make();
    const auto result = run(b->connect(u"hello"_s));
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().startsWith(u"Invalid connection code."_s));
    // The code is decoded before anything else happens, so a bad one leaves the idle status in
    // place instead of "Could not connect" and sends no request.
    EXPECT_EQ(b->status(), u"Not connected"_s);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(BroadcastConnect, SecondConnectWhileConnectingIsRefused)
{
    auto b = make();
    service.setFault(Endpoint::Settings, Fault::stall(), 1);
    // The stalled reply keeps the first connect in flight, and the cap of 0.3 shortens the usual
    // 12 s timeout so that the test need not wait it out.
    transport.setTimeoutCap(0.3);
    // The probe starts the task without waiting for its result, so connecting() is already true on
    // the next line.
    TaskProbe<Result<void>> first(b->connect(code()));
    EXPECT_TRUE(b->connecting());
    const auto second = run(b->connect(code()));
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error(), u"An event connection is already in progress."_s);
    ASSERT_TRUE(spinUntil([&] { return first.done(); }));
    // The refused second call must not disturb the first, which still ends with its own timeout
    // error and clears connecting().
    EXPECT_FALSE(first.result().ok());
    EXPECT_EQ(first.result().error(), u"The request timed out."_s);
    EXPECT_FALSE(b->connecting());
}

TEST_F(BroadcastConnect, ExpectedRevisionMustStillHold)
{
    auto b = make();
    // Stands for the setup the operator has reviewed. Revision 3 is expected and the service
    // answers 4, so connect fails although the key and the settings are valid.
    ConnectedEvent expected;
    expected.configurationRevision = 3;
    service.event(kEvent).settings.insert(u"configurationRevision"_s, 4);
    const auto changed = run(b->connect(code(), expected));
    ASSERT_FALSE(changed.ok());
    EXPECT_EQ(b->status(), u"Could not connect · The online setup changed while you were reviewing it. Review the "
                           u"connection again."_s);
    EXPECT_FALSE(b->connecting());

    // A reply without a revision agrees with a default ConnectedEvent, so an event that carries no
    // revision can still be connected after a review.
    service.event(kEvent).settings.remove(u"configurationRevision"_s);
    EXPECT_TRUE(run(b->connect(code(), ConnectedEvent{})).ok());
}

TEST_F(BroadcastConnect, ConnectUnhidesTheEventEvenWhenItFails)
{
    // Hidden events are listed by server, slash and event id, the same identity that names the
    // account of the key in the secret store.
    const QString id = service.server() + u'/' + kEvent;
    EXPECT_TRUE(preferences.setStringList(u"hiddenLiveEvents"_s, {id, u"other"_s}));
    service.setFault(Endpoint::Settings, Fault::withStatus(500), 1);
    auto b = make();
    EXPECT_FALSE(run(b->connect(code())).ok());
    // Only the event being connected leaves the list; the other entry stays. The 500 reply does
    // not put the event back.
    EXPECT_EQ(preferences.stringListValue(u"hiddenLiveEvents"_s), QStringList{u"other"_s});
}

TEST_F(BroadcastConnect, ReconnectingTheSameEventKeepsItsStateButDropsSetupPackets)
{
    auto b = make();
    connect(*b);
    // With uploads answered by 503 the packets stay queued, so the second connect has something to
    // keep and something to drop.
    service.setFault(Endpoint::Ingest, Fault::withStatus(503));
    b->beginRace();
    b->capture(u"Race"_s, false, 10, 2000, u"metres"_s, {boat(u"A1"_s, u"Ann"_s, 50)});
    b->publishSetup(u"Setup"_s, false, 2000, u"metres"_s, {}, u"idle"_s, 0);
    settle();
    const QString source = b->state().sourceId;
    const auto race = b->state().raceId;
    ASSERT_EQ(b->queued(), 2);

    connect(*b);
    EXPECT_EQ(b->state().sourceId, source);
    EXPECT_EQ(b->state().raceId, race);
    // The race frame took number 1 and the setup packet number 2. Dropping the setup packet does
    // not give its number back, so the counter stays at 2 with one packet queued.
    EXPECT_EQ(b->state().sequence, 2);
    ASSERT_EQ(b->queued(), 1);
    EXPECT_EQ(b->pending()[0].raceId, *race);
    // An archive is written for an event that is left, and connecting to the same event again
    // leaves none.
    EXPECT_FALSE(QFile::exists(archiveOf(kEvent)));
    // Known event: the settings request names its source.
    EXPECT_EQ(service.requests(Endpoint::Settings).last().header("X-Keelwise-Source"), source.toUtf8());
}

TEST_F(BroadcastConnect, SwitchingEventsArchivesTheOneLeftAndRestoresItOnReturn)
{
    auto b = make();
    connect(*b);
    service.setFault(Endpoint::Ingest, Fault::withStatus(503));
    b->beginRace();
    b->capture(u"Race"_s, false, 10, 2000, u"metres"_s, {boat(u"A1"_s, u"Ann"_s, 50)});
    settle();
    // A copy taken before the switch, because state() describes the other event afterwards.
    const BroadcastDiskState first = b->state();

    connect(*b, kOtherEvent, u"other-key"_s);
    EXPECT_TRUE(QFile::exists(archiveOf(kEvent)));
    QFile archive(archiveOf(kEvent));
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    EXPECT_FALSE(archive.readAll().contains(kKey.toUtf8())); // keys live in the secret store only
    EXPECT_EQ(b->eventId(), kOtherEvent);
    // The other event has no archive yet, so it starts with a source id of its own, a counter at 0
    // and an empty queue; the unsent frame of the first event must not be uploaded there.
    EXPECT_NE(b->state().sourceId, first.sourceId);
    EXPECT_EQ(b->state().sequence, 0);
    EXPECT_EQ(b->queued(), 0);

    connect(*b);
    EXPECT_TRUE(QFile::exists(archiveOf(kOtherEvent)));
    EXPECT_EQ(b->state().sourceId, first.sourceId);
    EXPECT_EQ(b->state().sequence, first.sequence);
    // The race was open when its event was left, and it does not come back open: raceId is empty
    // and the queued frame now says finished. Its boats are kept, unlike those of a race closed by
    // a restart, which are emptied.
    EXPECT_FALSE(b->state().raceId.has_value());
    ASSERT_EQ(b->queued(), 1);
    EXPECT_EQ(b->pending()[0].phase, u"finished"_s);
    EXPECT_EQ(b->pending()[0].boats, first.pending[0].boats);
}

TEST_F(BroadcastConnect, UnreadableArchiveIsMovedAsideAndTheEventStartsFresh)
{
    auto b = make();
    // The broken archive belongs to the event about to be joined, so connect comes across it when
    // it looks for a saved state to restore.
    QFile archive(archiveOf(kOtherEvent));
    ASSERT_TRUE(archive.open(QIODevice::WriteOnly));
    archive.write("{broken");
    archive.close();
    connect(*b, kOtherEvent, u"other-key"_s);
    EXPECT_EQ(b->state().sequence, 0);
    // The file is renamed within the same folder, and the pattern matches the archive's name
    // followed by the added suffix.
    const QStringList aside = QDir(dir.path()).entryList({u"broadcast-event-*.unreadable-*"_s}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
}

TEST_F(BroadcastConnect, KeychainWriteIsBoundedAndWarnsWhenUnconfirmed)
{
    // warned is expected both for a write that fails and for one that is not confirmed in time.
    // Connect itself succeeds in all three cases, since the key is also held in memory.
    struct Case { const char *name; double delay; bool fail; bool warned; };
    const Case cases[] = {
        {"write confirms at once", 0, false, false},
        {"write fails at once", 0, true, true},
        {"write takes 3 s", 3, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MemorySecretStore store(&clock);
        store.writeDelaySeconds = c.delay;
        store.failWrites = c.fail;
        auto s = services();
        s.secrets = &store;
        OarfestBroadcast b(stateFile(), clock, preferences, s);
        const double start = clock.now();
        // The wait for the write is measured on the test clock, so the task has to be run with
        // drive(), under which that clock moves on.
        const auto result = drive(b.connect(code()));
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(b.credentialWarning().has_value(), c.warned);
        if (c.delay > 0) {
            // The write needs 3 s but connect waits only 2, so the clock has moved by about 2.0
            // when it returns. Advancing by 2.0 more brings it to about 4, past the moment at
            // which the write lands.
            EXPECT_NEAR(clock.now() - start, 2.0, 0.11);
            advance(2.0); // the slow write still lands
            EXPECT_TRUE(store.item(u"com.tidewing.oarfest"_s, service.server() + u'/' + kEvent).has_value());
        }
        // The same key again in this run writes nothing and keeps the warning as it was.
        const int writes = store.writeCount;
        ASSERT_TRUE(run(b.connect(code())).ok());
        EXPECT_EQ(store.writeCount, writes);
        EXPECT_EQ(b.credentialWarning().has_value(), c.warned);
    }
}

TEST_F(BroadcastConnect, DisconnectKeepsTheQueueAndReconnectUsesTheKeyInMemory)
{
    auto b = make();
    connect(*b);
    service.setFault(Endpoint::Ingest, Fault::withStatus(503));
    b->beginRace();
    b->capture(u"Race"_s, false, 10, 2000, u"metres"_s, {boat(u"A1"_s, u"Ann"_s, 50)});
    settle();
    b->disconnect();
    EXPECT_FALSE(b->enabled());
    EXPECT_FALSE(b->connected());
    EXPECT_EQ(b->status(), u"Disconnected · totals retained"_s);
    EXPECT_EQ(b->queued(), 1);
    // The flag has to reach the disk, because a launch that finds it set comes up enabled and
    // reconnecting.
    EXPECT_FALSE(stateOnDisk().value(u"enabled"_s).toBool());

    const auto reads = secrets.reads.size();
    ASSERT_TRUE(run(b->reconnect()).ok());
    EXPECT_EQ(secrets.reads.size(), reads);
    EXPECT_TRUE(b->enabled());
}

TEST_F(BroadcastConnect, ReconnectWithoutAKeyAsksTheUserThenGivesUp)
{
    {
        // Leaves behind a state file that names the event. Its key went to the fixture's store,
        // which the second broadcast is not given.
        auto b = make();
        connect(*b);
    }
    MemorySecretStore empty(&clock);
    auto s = services();
    s.secrets = &empty;
    OarfestBroadcast b(stateFile(), clock, preferences, s);
    const auto result = run(b.reconnect());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), u"Paste the event connection code to reconnect."_s);
    // At least one read must have been interactive, so that the user had a chance to unlock the
    // key before being asked for the code.
    EXPECT_TRUE(std::any_of(empty.reads.begin(), empty.reads.end(), [](const auto &r) { return r.interactive; }));
}

TEST_F(BroadcastConnect, ReconnectSendsTheDefaultClubWhenNoneIsStored)
{
    // A reconnect builds its code from the state; with no club stored the code says "NWKB",
    // and the service's club replaces it once connected.
    auto b = make();
    connect(*b);
    BroadcastDiskState s = b->state();
    s.club.reset();
    // Released before the file is edited, so that nothing it still writes can replace the edited
    // state.
    b.reset();
    QFile f(stateFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(json::encode(s).value());
    f.close();
    secrets.setItem(u"com.tidewing.oarfest"_s, service.server() + u'/' + kEvent, kKey.toUtf8());

    auto again = make();
    EXPECT_EQ(again->club(), u"NWKB"_s);
    ASSERT_TRUE(run(again->reconnect()).ok());
    EXPECT_EQ(again->club(), u"LRC"_s);
}

TEST_F(BroadcastConnect, LateKeyReadOfAnEventLeftMeanwhileIsDropped)
{
    {
        auto first = make();
        connect(*first);
    }
    // Declared before the broadcast and therefore destroyed after it, since the waiting read holds
    // a pointer to the gate.
    Gate gate;
    auto s = services();
    s.keyReader = [&gate](QString, bool) { return gatedRead(&gate, u"stale-key"_s); };
    s.keyWriter = [](QString, QString) -> QCoro::Task<Result<void>> { co_return success; };
    OarfestBroadcast b(stateFile(), clock, preferences, s);
    EXPECT_FALSE(b.publisherKey().has_value());
    settle(); // the read has started and waits at the gate

    const auto result = run(b.connect(code(kOtherEvent, u"other-key"_s)));
    ASSERT_TRUE(result.ok());
    // The old read completes only now, with the key of the new event already in place. Accepting
    // its result would make later requests for kOtherEvent carry "stale-key".
    Q_EMIT gate.opened();
    settle();
    EXPECT_EQ(b.publisherKey(), u"other-key"_s);
}

TEST_F(BroadcastConnect, PreviewConnectsNothing)
{
    auto b = make();
    const auto preview = run(b->previewConnection(code()));
    ASSERT_TRUE(preview.ok());
    EXPECT_EQ(preview.value().title, u"Spring Regatta"_s);
    EXPECT_FALSE(b->enabled());
    // A real connect sends "active" in this header; leaving it out is what sets a preview apart at
    // the service.
    EXPECT_FALSE(service.requests(Endpoint::Settings).last().header("X-Keelwise-Connection").has_value());

    const auto noCode = run(b->previewConnection(std::nullopt));
    ASSERT_FALSE(noCode.ok());
    EXPECT_EQ(noCode.error(),
              u"Connection code required. Paste the code from this event’s Connect app page."_s);
    // With no event connected, the account is just the slash that otherwise joins server and event
    // id. The read is still tried before the code is asked for.
    EXPECT_TRUE(std::any_of(secrets.reads.begin(), secrets.reads.end(),
                            [](const auto &r) { return r.interactive && r.account == u"/"_s; }));
}

} // namespace

#include "broadcastconnect_tests.moc"

// The service's own title and club are shown to the operator and may be longer than a code's
// name or hold characters a code refuses; every code the broadcast builds from them must still
// decode, so reconnecting, switching and the saved-events refresh keep working.
TEST_F(BroadcastConnect, CodesBuiltFromTheServiceTitleAndClubAlwaysDecode)
{
    // One character more than a code's name may hold. The X comes last, so a name cut to 80
    // characters consists of n alone, which is what codeName expects; in the tab case the
    // character is removed, not replaced by a space.
    const QString long81 = QString(80, u'n') + u'X';
    struct Case { const char *name; QString title; QString club; QString codeName; };
    const Case cases[] = {
        {"81-character title", long81, u"LRC"_s, QString(80, u'n')},
        {"81-character club", u"Head"_s, long81, u"Head"_s},
        {"title with a tab", u"Spring\tRegatta"_s, u"LRC"_s, u"SpringRegatta"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject settings = FakeLiveService::settings(c.title);
        settings.insert(u"club"_s, c.club);
        service.event(kEvent).settings = settings;
        // The previous case ended by closing the event, and the service is shared by all cases.
        service.event(kEvent).closed = false;
        // A new folder for each case, so no state saved by the case before is loaded. It is
        // declared before the broadcast so that the folder outlives it.
        QTemporaryDir own;
        auto b = make(own.path() + u"/oarfest-broadcast.json"_s);
        connect(*b);
        // The title is kept in full for display; only the name inside a code is shortened or
        // stripped.
        ASSERT_EQ(b->eventName(), c.title);

        const auto reconnected = run(b->reconnect());
        EXPECT_TRUE(reconnected.ok()) << reconnected.error().toStdString();

        ASSERT_EQ(b->savedEvents().size(), 1);
        const auto code = run(b->connectionCode(b->savedEvents().constFirst()));
        ASSERT_TRUE(code.ok()) << code.error().toStdString();
        const auto decoded = decodeConnectionCode(code.value());
        ASSERT_TRUE(decoded.ok()) << decoded.error().toStdString();
        EXPECT_EQ(decoded.value().eventName, c.codeName);
        EXPECT_EQ(decoded.value().key, kKey);

        // The event is closed at the service only, so seeing the flag in the saved event means
        // that the refresh got through.
        service.event(kEvent).closed = true;
        run(b->refreshRecentEvents());
        ASSERT_EQ(b->savedEvents().size(), 1);
        EXPECT_TRUE(b->savedEvents().constFirst().closed);
    }
}

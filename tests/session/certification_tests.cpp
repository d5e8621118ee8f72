#include "livesessiontesting.h"

#include <QSignalSpy>

namespace {

using Endpoint = FakeLiveService::Endpoint;
using Fault = FakeLiveService::Fault;

const QString kReconnect = u"Reconnect to this race's Live event before certifying its results."_s;

class CertificationTest : public LiveSessionTest
{
protected:
    void SetUp() override
    {
        store = make();
        SessionStoreTesting(*store).editSaved([](SavedState &s) { s.sessionKind = SessionKind::event; });
        result.workout.name = u"2,000 m race"_s;
    }

    // The latest result as a finished piece leaves it, first in the history too.
    void finished(const SessionResult &r)
    {
        SessionStoreTesting t(*store);
        t.phase(Phase::results);
        t.latest(r);
        t.editSaved([&](SavedState &s) { s.history.prepend(r); });
    }

    [[nodiscard]] SessionResult published() const
    {
        SessionResult r = result;
        r.liveEventId = kEvent;
        r.liveServer = service.server();
        return r;
    }

    // A frame waits in the broadcast's queue.
    void queueFinalFrame()
    {
        store->broadcast().beginRace();
        BroadcastBoat boat;
        boat.id = u"A1"_s;
        boat.name = u"Ann"_s;
        boat.metres = 2000;
        store->broadcast().capture(u"2,000 m race"_s, false, 400, 2000, u"metres"_s, {boat}, u"rowing"_s,
                                   std::nullopt, true);
    }

    // Moves the clock until the task has finished: the queue drains on the broadcast's clock.
    void waitFor(const TaskProbe<void> &probe)
    {
        EXPECT_TRUE(runClockUntil(clock, [&] { return probe.done(); }, 0.1, 120, [this] { settle(); }));
    }

    std::unique_ptr<SessionStore> store;
    SessionResult result;
};

TEST_F(CertificationTest, LocalResultIsCertifiedAtOnce)
{
    finished(result);
    clock.advance(30);
    TaskProbe<void> certifying(store->certifyResults());
    ASSERT_TRUE(certifying.done());
    ASSERT_TRUE(store->latest()->certifiedAt);
    EXPECT_DOUBLE_EQ(*store->latest()->certifiedAt, clock.now());
    EXPECT_EQ(store->saved().history[0].certifiedAt, store->latest()->certifiedAt);
    EXPECT_EQ(store->saved().eventReadOnly, true);
    EXPECT_TRUE(store->eventReadOnly());
    EXPECT_FALSE(store->certifyingResults());
    const SavedState written = readState();
    EXPECT_EQ(written.history[0].certifiedAt, store->latest()->certifiedAt);
    EXPECT_EQ(written.eventReadOnly, true);
}

TEST_F(CertificationTest, NothingHappensWhenBusyUncertifiableOrAlreadyCertified)
{
    struct Case { const char *name; Phase phase; bool hasLatest; bool certified; };
    const Case cases[] = {
        {"rowing", Phase::rowing, true, false},
        {"programming", Phase::programming, true, false},
        {"no result", Phase::ready, false, false},
        {"already certified", Phase::results, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SessionResult r = result;
        if (c.certified)
            r.certifiedAt = 5;
        SessionStoreTesting t(*store);
        t.latest(c.hasLatest ? std::optional<SessionResult>(r) : std::nullopt);
        t.phase(c.phase);
        TaskProbe<void> certifying(store->certifyResults());
        EXPECT_TRUE(certifying.done());
        if (c.hasLatest) {
            EXPECT_EQ(store->latest()->certifiedAt, r.certifiedAt);
        }
        EXPECT_FALSE(store->saved().eventReadOnly.value_or(false));
        EXPECT_TRUE(store->errorText().isEmpty());
        EXPECT_FALSE(store->certifyingResults());
    }
}

TEST_F(CertificationTest, PublishedResultNeedsTheSameLiveEvent)
{
    SessionResult noServer = published();
    noServer.liveServer.reset();
    SessionResult otherEvent = published();
    otherEvent.liveEventId = kOtherEvent;
    struct Case { const char *name; SessionResult r; bool connect; };
    const Case cases[] = {
        {"broadcast disconnected", published(), false},
        {"result without a server", noServer, true},
        {"another event", otherEvent, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.connect && !store->broadcast().enabled())
            connectStore(*store);
        if (!c.connect)
            store->broadcast().disconnect();
        store->setError(std::nullopt);
        SessionStoreTesting(*store).latest(c.r);
        run(store->certifyResults());
        EXPECT_EQ(store->errorText(), kReconnect);
        EXPECT_FALSE(store->latest()->certifiedAt);
        EXPECT_FALSE(store->certifyingResults());
        EXPECT_TRUE(service.requests(Endpoint::Certify).isEmpty());
    }
}

TEST_F(CertificationTest, PublishedResultIsCertifiedByTheService)
{
    connectStore(*store);
    finished(published());
    QSignalSpy certifying(store.get(), &SessionStore::certifyingResultsChanged);
    drive(store->certifyResults());
    ASSERT_EQ(service.requests(Endpoint::Certify).size(), 1);
    EXPECT_EQ(service.requests(Endpoint::Certify)[0].json().value(u"confirmTitle"_s).toString(), u"2,000 m race"_s);
    ASSERT_TRUE(store->latest()->certifiedAt);
    EXPECT_EQ(store->saved().history[0].certifiedAt, store->latest()->certifiedAt);
    EXPECT_EQ(store->saved().eventReadOnly, true);
    EXPECT_EQ(certifying.count(), 2);
    EXPECT_FALSE(store->certifyingResults());
    EXPECT_FALSE(store->broadcast().enabled()); // the service closed the event
}

TEST_F(CertificationTest, QueueThatDoesNotDrainLeavesTheResultUncertified)
{
    connectStore(*store);
    finished(published());
    service.setFault(Endpoint::Ingest, Fault::stall());
    queueFinalFrame();
    settle();
    drive(store->certifyResults());
    EXPECT_EQ(store->errorText(),
              u"Results have not synced. Reconnect and wait for updates to finish before certifying."_s);
    EXPECT_FALSE(store->latest()->certifiedAt);
    EXPECT_FALSE(store->saved().eventReadOnly.value_or(false));
    EXPECT_FALSE(store->certifyingResults());
    EXPECT_TRUE(service.requests(Endpoint::Certify).isEmpty());
}

TEST_F(CertificationTest, RefusalByTheServiceLeavesTheResultCertifiableLater)
{
    connectStore(*store);
    finished(published());
    service.setFault(Endpoint::Certify, Fault::withStatus(409, u"Results are still being reviewed."_s), 1);
    drive(store->certifyResults());
    EXPECT_EQ(store->errorText(), u"Results are still being reviewed."_s);
    EXPECT_FALSE(store->latest()->certifiedAt);
    EXPECT_FALSE(store->certifyingResults());

    drive(store->certifyResults());
    EXPECT_TRUE(store->latest()->certifiedAt);
}

TEST_F(CertificationTest, TwoCallsInQuickSuccessionSendOneCertification)
{
    connectStore(*store);
    finished(published());
    TaskProbe<void> first(store->certifyResults());
    TaskProbe<void> second(store->certifyResults());
    EXPECT_TRUE(second.done());
    EXPECT_TRUE(store->certifyingResults());
    waitFor(first);
    EXPECT_EQ(service.requests(Endpoint::Certify).size(), 1);
}

TEST_F(CertificationTest, ResultReplacedDuringTheWaitIsNotStamped)
{
    connectStore(*store);
    finished(published());
    TaskProbe<void> certifying(store->certifyResults());
    SessionResult newer = result;
    newer.id = QUuid::createUuid();
    SessionStoreTesting(*store).latest(newer);
    waitFor(certifying);
    EXPECT_EQ(service.requests(Endpoint::Certify).size(), 1);
    EXPECT_FALSE(store->latest()->certifiedAt);
    EXPECT_FALSE(store->saved().history[0].certifiedAt);
    EXPECT_FALSE(store->certifyingResults());
}

TEST_F(CertificationTest, ResultWhoseHistoryEntryIsGoneIsStampedAlone)
{
    connectStore(*store);
    SessionResult older = result;
    older.id = QUuid::createUuid();
    finished(older);
    SessionStoreTesting(*store).latest(published()); // its own entry was trimmed away
    drive(store->certifyResults());
    EXPECT_TRUE(store->latest()->certifiedAt);
    ASSERT_EQ(store->saved().history.size(), 1);
    EXPECT_FALSE(store->saved().history[0].certifiedAt);
}

} // namespace

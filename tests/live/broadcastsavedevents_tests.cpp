/*
 * Checks the list of saved live events that a broadcast builds from its own state and from the
 * archived state files beside it, and what can be done with an entry. Archives come from
 * connecting to a second event or are written by hand, and the list picks them up when a broadcast
 * is made, connects or removes an entry. From there the tests follow an entry into removal, into a
 * connection code that needs the event's key, and into the status checks that mark it closed. The
 * order of steps matters: what lies in memory, on disk or in the secret store when a call is made
 * decides which path it takes.
 */
#include "broadcastfixture.h"

#include "live/digest.h"

#include <QDir>

using namespace Qt::StringLiterals;
using Endpoint = FakeLiveService::Endpoint;
using Fault = FakeLiveService::Fault;

namespace {

class BroadcastSavedEvents : public BroadcastTest
{
protected:
    // The caller gives the whole file name, because the prefix and the extension decide whether
    // the list takes the file up.
    void writeArchive(const QString &name, const BroadcastDiskState &state)
    {
        writeFile(dir.path() + u'/' + name, json::encode(state).value());
    }

    // Returns void because ASSERT_TRUE leaves the function with a bare return; a failed open
    // therefore ends this helper but not the test that called it. The file is closed when f goes
    // out of scope, so the bytes are on disk before a broadcast looks for them.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A missing title leaves eventSettings unset altogether, which is not the same as settings
    // with an empty title.
    static BroadcastDiskState stateOf(const QString &server, const QString &eventId, std::optional<QString> title)
    {
        BroadcastDiskState s;
        s.server = server;
        s.eventId = eventId;
        if (title) {
            ConnectedEvent settings;
            settings.title = *title;
            settings.mode = u"live"_s;
            settings.club = u"LRC"_s;
            settings.goal = 1000;
            s.eventSettings = settings;
        }
        return s;
    }

    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // contents.
    static QStringList titles(const OarfestBroadcast &b)
    {
        QStringList out;
        for (const auto &e : b.savedEvents())
            out << e.title;
        return out;
    }
};

TEST_F(BroadcastSavedEvents, ListsTheCurrentEventOverItsStaleArchiveAndSortsByTitle)
{
    // The broadcast exists before the archives do, so its list cannot know them until something
    // rebuilds it.
    auto b = make();
    connect(*b); // current: Spring Regatta
    // Same server and event id as the current event, so the title from the current state has to
    // win over this one.
    writeArchive(u"broadcast-event-a.json"_s, stateOf(service.server(), kEvent, u"Old title"_s));
    writeArchive(u"broadcast-event-b.json"_s, stateOf(u"https://live.example.com"_s, u"E2"_s, u"Regatta 10"_s));
    writeArchive(u"broadcast-event-c.json"_s, stateOf(u"https://live.example.com"_s, u"E3"_s, u"regatta 2"_s));
    writeArchive(u"broadcast-event-d.json"_s, stateOf(u"https://live.example.com"_s, u"E4"_s, u"Alpha"_s));
    // The upper-case extension keeps this file out: Capitals is missing from the expected titles.
    writeArchive(u"broadcast-event-e.JSON"_s, stateOf(u"https://live.example.com"_s, u"E5"_s, u"Capitals"_s));
    writeFile(dir.path() + u"/broadcast-event-f.json"_s, "not a state");
    // Decodes well but names no server, so there is nothing to connect to and it is left out.
    writeArchive(u"broadcast-event-g.json"_s, stateOf(QString(), u"E6"_s, u"No server"_s));

    // The empty event matches no entry, and removing it still succeeds.
    EXPECT_TRUE(b->removeRecentEvent(SavedLiveEvent{})); // any rebuild will do
    // Sorting ignores case and reads digits as numbers: 2 comes before 10, whereas comparing
    // character by character would put "Regatta 10" first, both for its capital R and for its 1.
    EXPECT_EQ(titles(*b), (QStringList{u"Alpha"_s, u"regatta 2"_s, u"Regatta 10"_s, u"Spring Regatta"_s}));
}

TEST_F(BroadcastSavedEvents, StateWithoutSettingsIsListedWithDefaults)
{
    // Written before make(), so the new broadcast finds it without a rebuild.
    writeArchive(u"broadcast-event-x.json"_s, stateOf(u"https://live.example.com"_s, u"E2"_s, std::nullopt));
    auto b = make();
    ASSERT_EQ(b->savedEvents().size(), 1);
    const SavedLiveEvent &e = b->savedEvents()[0];
    EXPECT_EQ(e.title, u"Saved event"_s);
    EXPECT_EQ(e.mode, u"live"_s);
    EXPECT_EQ(e.visibility, QString());
    EXPECT_FALSE(e.closed);
    // The id joins server and event id with a slash, so the same event id on two servers gives two
    // entries.
    EXPECT_EQ(e.id(), u"https://live.example.com/E2"_s);
}

TEST_F(BroadcastSavedEvents, RemovedEventIsHiddenUntilItIsConnectedAgain)
{
    auto b = make();
    connect(*b);
    // Connecting to a second event turns the first into an archive, which is why both are listed.
    connect(*b, kOtherEvent, u"other-key"_s);
    ASSERT_EQ(b->savedEvents().size(), 2);
    // A copy, because removing the entry rebuilds the list and spring.id() is still needed
    // afterwards.
    const SavedLiveEvent spring = b->savedEvents()[1];
    ASSERT_EQ(spring.title, u"Spring Regatta"_s);

    EXPECT_TRUE(b->removeRecentEvent(spring));
    EXPECT_EQ(titles(*b), QStringList{u"Autumn Head"_s});
    // Removal hides the entry and leaves its archive on disk. The file name carries the hash of
    // the id, since the id holds slashes and a colon.
    EXPECT_TRUE(QFile::exists(dir.path() + u"/broadcast-event-"_s + sha256Hex(spring.id()) + u".json"_s));

    connect(*b);
    EXPECT_EQ(titles(*b), (QStringList{u"Autumn Head"_s, u"Spring Regatta"_s}));
}

// A removal the user defaults do not take fails with their sentence, and the event stays listed.
TEST_F(BroadcastSavedEvents, ARemovalThatIsNotWrittenKeepsTheEventListed)
{
    auto b = make();
    connect(*b);
    connect(*b, kOtherEvent, u"other-key"_s);
    ASSERT_EQ(b->savedEvents().size(), 2);
    // Set after both connects, so that the removal is the write that meets the failure.
    preferences.setWriteFailure(u"The disk is full."_s);
    const auto removed = b->removeRecentEvent(b->savedEvents()[1]);
    EXPECT_FALSE(removed);
    EXPECT_EQ(removed.error(), u"The disk is full."_s);
    EXPECT_EQ(titles(*b), (QStringList{u"Autumn Head"_s, u"Spring Regatta"_s}));
}

TEST_F(BroadcastSavedEvents, ConnectionCodeUsesKeysInMemoryBeforeTheKeychain)
{
    auto b = make();
    connect(*b);
    connect(*b, kOtherEvent, u"other-key"_s);
    // Both keys were given to this broadcast while it ran, so the count must stand still for the
    // current event and for the archived one.
    const auto reads = secrets.reads.size();
    for (const SavedLiveEvent &event : b->savedEvents()) {
        SCOPED_TRACE(event.title.toStdString());
        const auto code = run(b->connectionCode(event));
        ASSERT_TRUE(code.ok());
        const auto decoded = decodeConnectionCode(code.value());
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(decoded.value().server, event.server);
        EXPECT_EQ(decoded.value().eventId, event.eventId);
        EXPECT_EQ(decoded.value().eventName, event.title);
        EXPECT_EQ(decoded.value().club, QString());
    }
    EXPECT_EQ(secrets.reads.size(), reads);
    EXPECT_FALSE(b->connecting());
}

TEST_F(BroadcastSavedEvents, ConnectionCodeReadsTheKeychainQuietlyThenWithAPrompt)
{
    {
        // The first broadcast goes away at the end of this block and takes its keys in memory with
        // it; the next one has to ask the secret store.
        auto first = make();
        connect(*first);
        connect(*first, kOtherEvent, u"other-key"_s);
    }
    auto b = make();
    // Begin and end come from two calls, so both must refer to the same list, and the iterator
    // holds only until that list is rebuilt.
    const auto spring = std::find_if(b->savedEvents().begin(), b->savedEvents().end(),
                                     [](const SavedLiveEvent &e) { return e.title == u"Spring Regatta"_s; });
    ASSERT_NE(spring, b->savedEvents().end());

    secrets.locked = true; // only the prompt finds it
    const auto code = run(b->connectionCode(*spring));
    ASSERT_TRUE(code.ok());
    // Guards the index below, which looks at the last read but one.
    ASSERT_GE(secrets.reads.size(), 2u);
    // The quiet read comes first, and the prompt follows only because the quiet one found nothing.
    EXPECT_FALSE(secrets.reads[secrets.reads.size() - 2].interactive);
    EXPECT_TRUE(secrets.reads.back().interactive);

    secrets.refusePrompts = true;
    // A fresh broadcast on another state file in the same directory: it lists the same archive but
    // holds no key yet, so the refused prompt is really reached.
    auto other = make(dir.path() + u"/second.json"_s);
    const auto again = std::find_if(other->savedEvents().begin(), other->savedEvents().end(),
                                    [](const SavedLiveEvent &e) { return e.title == u"Spring Regatta"_s; });
    ASSERT_NE(again, other->savedEvents().end());
    const auto refused = run(other->connectionCode(*again));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), u"Could not unlock the saved connection for Spring Regatta. Allow Keychain "
                                       u"access, or paste its connection code again."_s);
    EXPECT_FALSE(other->connecting());
}

TEST_F(BroadcastSavedEvents, ConnectionCodeRefusesUnknownEventsAndRunningConnects)
{
    auto b = make();
    const auto unknown = run(b->connectionCode(SavedLiveEvent{u"https://x.example"_s, u"E9"_s, u"X"_s}));
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error(), u"This event is no longer saved."_s);
    EXPECT_FALSE(b->connecting());

    // The stalled settings reply keeps the connect under way while the next call is made.
    service.setFault(Endpoint::Settings, Fault::stall(), 1);
    transport.setTimeoutCap(0.2);
    TaskProbe<Result<void>> connecting(b->connect(code()));
    // An empty event is not saved either, so getting the busy sentence shows that a running
    // connect is checked before the event is looked up.
    const auto busy = run(b->connectionCode(SavedLiveEvent{}));
    ASSERT_FALSE(busy.ok());
    EXPECT_EQ(busy.error(), u"An event connection is already in progress."_s);
    // The stalled connect ends at the 0.2 second cap; waiting for it leaves no task running at the
    // end of the test.
    ASSERT_TRUE(spinUntil([&] { return connecting.done(); }));
}

TEST_F(BroadcastSavedEvents, CurrentEventStatusAsksThePublicPage)
{
    auto b = make();
    // With no event connected the answer is a successful false, reached without a request.
    const auto none = run(b->refreshCurrentEventStatus());
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none.value());
    EXPECT_TRUE(service.requests().isEmpty());

    connect(*b);
    struct Case { const char *name; QByteArray body; bool closed; };
    // An event counts as closed when its closed flag is set or certified_at holds a time. A null
    // certified_at leaves it open, and the number 1 is read as true.
    const Case cases[] = {
        {"open", R"({"event":{"closed":false,"certified_at":null}})", false},
        {"certified", R"({"event":{"closed":false,"certified_at":1700000000000}})", true},
        {"closed", R"({"event":{"closed":true}})", true},
        {"closed as number", R"({"event":{"closed":1}})", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service.setFault(Endpoint::Status, Fault::withBody(200, c.body), 1);
        const auto settingsBefore = service.requests(Endpoint::Settings).size();
        const auto result = run(b->refreshCurrentEventStatus());
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result.value(), c.closed);
        EXPECT_EQ(service.requests(Endpoint::Settings).size(), settingsBefore); // no fallback
        if (c.closed) {
            EXPECT_EQ(b->eventSettings()->closed, true);
            EXPECT_TRUE(stateOnDisk().value(u"eventSettings"_s).toObject().value(u"closed"_s).toBool());
        }
    }
    const auto &statusRequests = service.requests(Endpoint::Status);
    // The page is public, so the publisher key must not travel with the request.
    EXPECT_FALSE(statusRequests.last().header("Authorization").has_value());
    EXPECT_EQ(transport.requests().last().timeoutSeconds, 8);
    EXPECT_EQ(transport.requests().last().redirects, HttpRequest::Redirects::SameOrSafer);
}

TEST_F(BroadcastSavedEvents, CurrentEventStatusFallsBackToTheSettingsWithTheStoredKey)
{
    auto b = make();
    connect(*b);
    // A dropped reused connection is resent once by the HTTP client, so it drops twice here.
    struct Case { const char *name; Fault fault; int times = 1; };
    // None of these replies answers the question. A closed flag outside the event object does not
    // count, so the second case must give false, the value from the settings, and not true.
    const Case cases[] = {
        {"404", Fault::withStatus(404)},
        {"flags at the top level", Fault::withBody(200, R"({"closed":true})")},
        {"not JSON", Fault::nonJsonOk()},
        {"dropped", Fault::drop(), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service.setFault(Endpoint::Status, c.fault, c.times);
        const auto before = service.requests(Endpoint::Settings).size();
        const auto result = run(b->refreshCurrentEventStatus());
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        EXPECT_FALSE(result.value());
        // One settings request for each case, also where the status request was dropped twice.
        EXPECT_EQ(service.requests(Endpoint::Settings).size(), before + 1);
    }

    // The fallback finds the event closed.
    service.event(kEvent).closed = true;
    service.setFault(Endpoint::Status, Fault::withStatus(404), 1);
    const auto closed = run(b->refreshCurrentEventStatus());
    ASSERT_TRUE(closed.ok());
    EXPECT_TRUE(closed.value());
    // The fallback's answer reaches the list entry as well as the returned value.
    EXPECT_TRUE(b->savedEvents()[0].closed);
}

TEST_F(BroadcastSavedEvents, RefreshRecentEventsUpdatesClosedFlagsInPlace)
{
    auto b = make();
    connect(*b);
    connect(*b, kOtherEvent, u"other-key"_s);
    // Closes the event that is no longer current, so the refresh has to reach the archived entry
    // too.
    service.event(kEvent).closed = true;
    run(b->refreshRecentEvents());
    ASSERT_EQ(b->savedEvents().size(), 2);
    EXPECT_FALSE(b->savedEvents()[0].closed); // Autumn Head
    EXPECT_TRUE(b->savedEvents()[1].closed);  // Spring Regatta
}

} // namespace

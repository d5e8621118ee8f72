/*
 * Checks what a signed-in account can ask of the service: listing sessions, making connection
 * codes, creating broadcasts and keeping workout plans. Creating a broadcast returns a cached code
 * if there is one, then checks the name, the sign-in and the club, looks for an event with the
 * account's slug, creates one if none is found, and fetches its key. The slug and the cached code
 * are the state that lets a retry find the same event. Tests compare results and also the requests
 * that were sent, since several rules are about sending none.
 */
#include "accounttesting.h"

#include "platform/json.h"

namespace {

// The same sentence answers a missing sign-in, a missing club and an unknown club.
const QString kChooseClub = u"Sign in and choose your club."_s;

class PortalApiTest : public AccountTest
{
protected:
    // Every test starts with the shared account signed in; tests that need one without a cached
    // code for each case make and sign in their own.
    void SetUp() override { signIn(*account); }

    // A request that succeeds as it stands, so a test changes only the field it is about.
    static BroadcastRequest broadcast(const QString &name = u"Spring Regatta"_s)
    {
        return {.name = name, .kind = SessionKind::event, .clubId = u"club-1"_s, .visibility = u"unlisted"_s};
    }

    // Repetitions default to one, which makes a single piece; a higher number makes intervals.
    [[nodiscard]] static Workout piece(WorkUnit unit, std::int64_t amount, std::int64_t repetitions = 1)
    {
        Workout w;
        w.unit = unit;
        w.amount = amount;
        w.repetitions = repetitions;
        return w;
    }
};

TEST_F(PortalApiTest, SessionsAreReadInTheServicesOrder)
{
    // The list is deliberately not in order of id or title. Entries without an id or a title are
    // dropped one by one, while a club name that is not text only leaves the club empty.
    service.events = QJsonDocument::fromJson(R"([
        {"id":"b","title":"Head Race","club_name":"Leander","session_kind":"groupWorkout"},
        {"id":"a","title":"Sprints","session_kind":"localEvent"},
        {"title":"no id"},
        {"id":"c"},
        {"id":"d","title":"Odd club","club_name":7}
    ])").array();
    const auto list = run(account->sessions());
    ASSERT_TRUE(list.ok()) << list.error().toStdString();
    // Members not named here keep their defaults, so these lines also check that the club is empty
    // and that only "groupWorkout" counts as a workout.
    EXPECT_EQ(list.value(), (QList<PortalSession>{
                                {.id = u"b"_s, .title = u"Head Race"_s, .club = u"Leander"_s, .isWorkout = true},
                                {.id = u"a"_s, .title = u"Sprints"_s},
                                {.id = u"d"_s, .title = u"Odd club"_s},
                            }));
}

TEST_F(PortalApiTest, SessionsOfAnUnreadableListFail)
{
    struct Case { const char *name; QByteArray body; bool ok; };
    // An element that is no object at all fails the whole list, unlike an object with a missing
    // key, which the test above shows being skipped.
    const Case cases[] = {
        {"empty list", "[]", true},
        {"object", R"({"events":[]})", false},
        {"non-object element", R"([{"id":"a","title":"x"},"b"])", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service.setFault(Route::Events, Fault::withBody(200, c.body), 1);
        const auto list = run(account->sessions());
        EXPECT_EQ(list.ok(), c.ok);
        if (!c.ok) {
            EXPECT_EQ(list.error(), u"Keelwise Live returned an unreadable session list."_s);
        }
    }
}

TEST_F(PortalApiTest, ClosedOrCertifiedSessionsAreReadOnly)
{
    struct Case { const char *name; const char *members; bool readOnly; };
    // Either key is enough to make a session read-only. For "closed" the number 1 counts like true
    // and 0 like false, but text such as "yes" does not count, and a null certification date is
    // the same as none.
    const Case cases[] = {
        {"open, not certified", R"("closed":false,"certified_at":null)", false},
        {"open, certified", R"("closed":false,"certified_at":"2024-05-01T10:00:00Z")", true},
        {"closed", R"("closed":true,"certified_at":null)", true},
        {"closed as a number", R"("closed":1)", true},
        {"zero", R"("closed":0)", false},
        {"closed as text", R"("closed":"yes")", false},
        {"neither key", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The comma is added only when there are further members, because the case with neither
        // key would otherwise be invalid JSON.
        const QByteArray body = QByteArray(R"([{"id":"a","title":"t")") + (*c.members ? "," : "") + c.members + "}]";
        service.setFault(Route::Events, Fault::withBody(200, body), 1);
        const auto list = run(account->sessions());
        // The size is checked together with the success, because the next line reads the first
        // element.
        ASSERT_TRUE(list.ok() && list.value().size() == 1) << list.error().toStdString();
        EXPECT_EQ(list.value()[0].readOnly, c.readOnly);
    }
}

TEST_F(PortalApiTest, ConnectionCodeOfASessionReadsBackThroughTheCodeReader)
{
    const QString id = service.addPortalEvent(u"Head Race"_s);
    const auto code = run(account->connectionCode({.id = id, .title = u"Head Race"_s, .club = u"Leander"_s}));
    ASSERT_TRUE(code.ok()) << code.error().toStdString();
    // Reading the code back, instead of comparing its text, ties the two sides together without
    // fixing the format here.
    const auto decoded = decodeConnectionCode(code.value());
    ASSERT_TRUE(decoded.ok()) << decoded.error().toStdString();
    EXPECT_EQ(decoded.value().server, service.server());
    EXPECT_EQ(decoded.value().eventId, id);
    // The fake makes its key from the first eight characters of the event's id, so the code must
    // hold the key of this very event.
    EXPECT_EQ(decoded.value().key, u"key-"_s + id.left(8));
    EXPECT_EQ(decoded.value().eventName, u"Head Race"_s);
    EXPECT_EQ(decoded.value().club, u"Leander"_s);
    const auto posts = service.requests(Route::Connection);
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].method, "POST");
    // The request has no settings to send but still carries an empty JSON object.
    EXPECT_EQ(posts[0].body, "{}");
}

TEST_F(PortalApiTest, ConnectionCodeKeepsAServerIdInOnePathSegment)
{
    struct Case { const char *name; QString id; std::optional<QString> path; };
    // A slash or question mark in an id is percent-encoded and stays inside its segment. Encoding
    // cannot help with "..", since dots are left as they are and the segment would still mean the
    // parent folder, so that id is refused before any request, as is an empty one.
    const Case cases[] = {
        {"slash and dots", u"../../api/clubs"_s, u"/api/events/..%2F..%2Fapi%2Fclubs/connection"_s},
        {"query", u"a?x=1"_s, u"/api/events/a%3Fx%3D1/connection"_s},
        {"dot dot", u".."_s, std::nullopt},
        {"empty", QString(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the requests of the sign-in and of earlier cases, so the count below is this
        // case's alone.
        transport.clear();
        const auto code = run(account->connectionCode({.id = c.id, .title = u"x"_s}));
        // The two sentences tell the outcomes apart: the first is the service's answer to a
        // request that was sent, the second comes from the account itself.
        EXPECT_EQ(code.error(), c.path ? u"Event not found."_s : u"Could not open this session. Try again."_s);
        if (c.path) {
            ASSERT_EQ(transport.requests().size(), 1);
            // The fully encoded form is needed to see "%2F"; a decoded path would show a plain
            // slash and hide the difference.
            EXPECT_EQ(transport.requests()[0].url.path(QUrl::FullyEncoded), *c.path);
        } else {
            EXPECT_TRUE(transport.requests().isEmpty());
        }
    }
}

TEST_F(PortalApiTest, ConnectionCodeTheCodeReaderWouldRefuseIsNotMade)
{
    struct Case { const char *name; QString id; QByteArray answer; };
    const QString event = u"6F1C2A4E-8D3B-4C5A-9E7F-0A1B2C3D4E5F"_s;
    // The service answers each of these with success. What fails is the finished code: an id that
    // is no UUID, a key with a control character, or a key of 300 characters.
    const Case cases[] = {
        {"event id that is no UUID", u"b"_s, R"({"token":"key"})"},
        {"key with a control character", event, R"({"token":"key\u0007"})"},
        {"key longer than a code holds", event, "{\"token\":\"" + QByteArray(300, 'k') + "\"}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service.setFault(Route::Connection, Fault::withBody(200, c.answer), 1);
        const auto code = run(account->connectionCode({.id = c.id, .title = u"x"_s}));
        EXPECT_EQ(code.error(), u"Could not open this session. Try again."_s);
    }
}

TEST_F(PortalApiTest, ConnectionCodeWithoutATokenFails)
{
    // A token that is a number counts as no token and is not turned into text.
    service.setFault(Route::Connection, Fault::withBody(200, R"({"token":5})"), 1);
    const auto code = run(account->connectionCode({.id = u"a"_s, .title = u"x"_s}));
    EXPECT_EQ(code.error(), u"Could not open this session. Try again."_s);
}

TEST_F(PortalApiTest, CreateBroadcastSendsTheEventsSettings)
{
    struct Case { const char *name; SessionKind kind; Workout workout; QString sessionKind; qint64 goal; qint64 raceDistance; };
    // The goal is the amount times the repetitions and at least 1: 4 times 500 metres gives 2000,
    // and no amount gives 1. The race distance is the length of one piece in metres, so the same
    // intervals give 500, while a piece measured in time gives 2000. A local event is sent as an
    // ordinary "event"; only a group workout keeps its own kind.
    const Case cases[] = {
        {"time piece", SessionKind::event, piece(WorkUnit::seconds, 600), u"event"_s, 600, 2000},
        {"intervals", SessionKind::event, piece(WorkUnit::metres, 500, 4), u"event"_s, 2000, 500},
        {"no amount", SessionKind::event, piece(WorkUnit::metres, 0), u"event"_s, 1, 0},
        {"local event", SessionKind::localEvent, piece(WorkUnit::metres, 2000), u"event"_s, 2000, 2000},
        {"group workout", SessionKind::groupWorkout, piece(WorkUnit::metres, 2000), u"groupWorkout"_s, 2000, 2000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new account for each case, because the first success would be cached and later cases
        // would send nothing.
        LivePortalAccount client(services());
        signIn(client);
        BroadcastRequest b = broadcast();
        b.kind = c.kind;
        b.workout = c.workout;
        b.visibility = u"private"_s;
        const auto code = run(client.createBroadcast(b));
        ASSERT_TRUE(code.ok()) << code.error().toStdString();
        // The service is shared by the cases, so the newest request is the one that belongs to
        // this case.
        const QJsonObject body = service.requests(Route::CreateEvent).last().json();
        // Comparing whole objects means that an extra key fails as surely as a missing one.
        EXPECT_EQ(body, (QJsonObject{{u"title"_s, u"Spring Regatta"_s}, {u"clubId"_s, u"club-1"_s},
                                     {u"slug"_s, client.creationSlug()}, {u"sessionKind"_s, c.sessionKind},
                                     {u"mode"_s, u"live"_s}, {u"visibility"_s, u"private"_s},
                                     {u"goal"_s, c.goal}, {u"raceDistance"_s, c.raceDistance}}));
        EXPECT_TRUE(client.creationSlug().startsWith(u"session-"_s));
        EXPECT_EQ(client.creationSlug(), client.creationSlug().toLower());
    }
}

TEST_F(PortalApiTest, CreateBroadcastMakesACodeTheReaderAcceptsAndCachesIt)
{
    const auto code = run(account->createBroadcast(broadcast()));
    ASSERT_TRUE(code.ok()) << code.error().toStdString();
    const auto decoded = decodeConnectionCode(code.value());
    ASSERT_TRUE(decoded.ok()) << decoded.error().toStdString();
    EXPECT_EQ(decoded.value().eventName, u"Spring Regatta"_s);
    // The request holds only the club's id; the name in the code is looked up from the account's
    // clubs.
    EXPECT_EQ(decoded.value().club, u"Leander"_s);
    EXPECT_EQ(account->createdCode(), code.value());

    // Asked again with the same inputs, even signed out: the cached code, no request.
    service.signOutEveryone();
    // The account learns that it was signed out only by asking the service again.
    run(account->refresh());
    ASSERT_FALSE(account->signedIn());
    transport.clear();
    // The cached code is returned before the sign-in is checked, so someone signed out in the
    // meantime still gets it.
    EXPECT_EQ(run(account->createBroadcast(broadcast())).valueOr({}), code.value());
    EXPECT_TRUE(transport.requests().isEmpty());
}

TEST_F(PortalApiTest, CreateBroadcastFindsTheEventItsSlugAlreadyMade)
{
    // Sets up what an earlier, interrupted attempt leaves behind: an event at the service that
    // carries this account's slug.
    const QString id = service.addPortalEvent(u"Spring Regatta"_s, account->creationSlug());
    const auto code = run(account->createBroadcast(broadcast()));
    ASSERT_TRUE(code.ok());
    EXPECT_TRUE(service.requests(Route::CreateEvent).isEmpty());
    EXPECT_EQ(decodeConnectionCode(code.value()).value().eventId, id);
}

TEST_F(PortalApiTest, CreateBroadcastMakesANewEventWhenTheSlugsEventHasNoId)
{
    // An id that is a number cannot be used, so this entry counts as not found even though its
    // slug matches.
    service.events.append(QJsonObject{{u"slug"_s, account->creationSlug()}, {u"id"_s, 12}});
    ASSERT_TRUE(run(account->createBroadcast(broadcast())).ok());
    const auto created = service.requests(Route::CreateEvent);
    ASSERT_EQ(created.size(), 1);
    // The new event is made under the same slug; the account does not switch to another one.
    EXPECT_EQ(created[0].json().value(u"slug"_s).toString(), account->creationSlug());
}

TEST_F(PortalApiTest, CreateBroadcastRefusesWithoutSignInOrClub)
{
    struct Case { const char *name; QString clubId; bool signOut; };
    const Case cases[] = {
        {"unknown club", u"club-9"_s, false},
        {"no club chosen", QString(), false},
        {"signed out", u"club-1"_s, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Sign-out affects the whole fake service, so each case signs in an account of its own.
        LivePortalAccount client(services());
        signIn(client);
        if (c.signOut) {
            service.signOutEveryone();
            run(client.refresh());
        }
        // Comes after signing in and refreshing, so that only requests made by createBroadcast()
        // are counted.
        transport.clear();
        BroadcastRequest b = broadcast();
        b.clubId = c.clubId;
        EXPECT_EQ(run(client.createBroadcast(b)).error(), kChooseClub);
        EXPECT_TRUE(transport.requests().isEmpty());
    }
}

TEST_F(PortalApiTest, CreateBroadcastFailuresKeepNoCode)
{
    struct Case { const char *name; Route route; Fault fault; QString message; };
    // One failure for each step that talks to the service. A refusal with a message passes the
    // service's own words on, and a missing key in the connection answer says that the broadcast
    // does exist, so the user knows to try again.
    const Case cases[] = {
        {"creation without id", Route::CreateEvent, Fault::withBody(201, R"({"ok":true})"),
         u"The broadcast could not be created."_s},
        {"creation refused", Route::CreateEvent, Fault::withStatus(422, u"Club limit reached."_s), u"Club limit reached."_s},
        {"connection without token", Route::Connection, Fault::withBody(200, "{}"),
         u"The broadcast was created, but its connection could not be loaded. Try again."_s},
        {"events list unreachable", Route::Events, Fault::withBody(502, {}), kUnreachable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LivePortalAccount client(services());
        signIn(client);
        // Set only after signing in, so that the sign-in cannot use up the single fault.
        service.setFault(c.route, c.fault, 1);
        EXPECT_EQ(run(client.createBroadcast(broadcast())).error(), c.message);
        // The code is kept only when every step has succeeded; otherwise the next attempt would
        // return an unfinished one.
        EXPECT_FALSE(client.createdCode());
    }
}

TEST_F(PortalApiTest, ARetryAfterALostConnectionFindsTheSameEvent)
{
    // The failure strikes after the event has been created, the point at which a careless retry
    // would create a second one.
    service.setFault(Route::Connection, Fault::withStatus(500), 1);
    ASSERT_FALSE(run(account->createBroadcast(broadcast())).ok());
    const auto code = run(account->createBroadcast(broadcast()));
    ASSERT_TRUE(code.ok()) << code.error().toStdString();
    // Two attempts but one creation: the second finds the event by its slug and only fetches the
    // connection again.
    EXPECT_EQ(service.requests(Route::CreateEvent).size(), 1);
    EXPECT_EQ(service.events.size(), 1);
}

TEST_F(PortalApiTest, ANameTheCodeReaderWouldRefuseCreatesNothing)
{
    struct Case { const char *name; QString title; bool ok; };
    // The limit counts visible characters and not QString units. The accented case is 160 units
    // long, an "e" and a combining accent 80 times over, and still fits.
    const Case cases[] = {
        {"80 characters", QString(80, u'x'), true},
        {"81 characters", QString(81, u'x'), false},
        {"80 accented letters", QString(80, u'e') .replace(u'e', u"e\u0301"_s), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LivePortalAccount client(services());
        signIn(client);
        transport.clear();
        const auto code = run(client.createBroadcast(broadcast(c.title)));
        EXPECT_EQ(code.ok(), c.ok) << code.error().toStdString();
        if (c.ok) {
            EXPECT_TRUE(decodeConnectionCode(code.value()).ok());
        } else {
            EXPECT_EQ(code.error(), u"Enter a session name of 1–80 characters."_s);
            // The failure also carries a code, so callers can recognise a long name without
            // comparing the sentence.
            EXPECT_EQ(code.code(), CreateBroadcastFailure::nameTooLong);
            EXPECT_TRUE(transport.requests().isEmpty());
        }
    }
}

TEST_F(PortalApiTest, ACachedCodeIsGivenAtOnceWhateverTheInputs)
{
    // Fills the cache; the cases below all meet the code that this call made.
    const auto first = run(account->createBroadcast(broadcast()));
    ASSERT_TRUE(first.ok());
    const QString firstSlug = account->creationSlug();

    struct Case { const char *name; std::function<void(BroadcastRequest &)> edit; };
    const Case cases[] = {
        {"name", [](BroadcastRequest &b) { b.name = u"Autumn Head"_s; }},
        {"club", [](BroadcastRequest &b) { b.clubId = u"club-2"_s; }},
        {"unknown club", [](BroadcastRequest &b) { b.clubId = u"club-9"_s; }},
        {"visibility", [](BroadcastRequest &b) { b.visibility = u"public"_s; }},
        {"kind", [](BroadcastRequest &b) { b.kind = SessionKind::groupWorkout; }},
        {"distance", [](BroadcastRequest &b) { b.workout.amount = 1000; }},
        {"name too long", [](BroadcastRequest &b) { b.name = QString(81, u'x'); }},
    };
    // Not reset between cases, so the edits add up: by the last one the name, club, visibility,
    // kind and distance all differ from the request that made the code.
    BroadcastRequest b = broadcast();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.edit(b);
        transport.clear();
        const auto code = run(account->createBroadcast(b));
        // Even an unknown club or an 81-character name succeeds here, because the cached code is
        // returned before the inputs are looked at.
        ASSERT_TRUE(code.ok()) << code.error().toStdString();
        EXPECT_EQ(code.value(), first.value());
        EXPECT_EQ(account->creationSlug(), firstSlug);
        EXPECT_TRUE(transport.requests().isEmpty());
    }
    EXPECT_EQ(service.requests(Route::CreateEvent).size(), 1);

    // An owner's fresh slug and cleared code start a new attempt.
    account->setCreationSlug(LivePortalAccount::newCreationSlug());
    // Both steps are needed. With the old code still set it would simply be returned, and with the
    // old slug the lookup would find the first event again.
    account->setCreatedCode(std::nullopt);
    b = broadcast(u"Autumn Head"_s);
    const auto second = run(account->createBroadcast(b));
    ASSERT_TRUE(second.ok()) << second.error().toStdString();
    EXPECT_NE(second.value(), first.value());
    EXPECT_EQ(service.requests(Route::CreateEvent).size(), 2);
}

TEST_F(PortalApiTest, WorkoutPlansReadTheLibrary)
{
    WorkoutPlan plan{.id = QUuid::createUuid(), .name = u"Pyramid"_s, .warmup = piece(WorkUnit::seconds, 300),
                     .workouts = {piece(WorkUnit::metres, 500, 4)}};
    // The plan goes through the same JSON encoding that the program uses, so reading it back must
    // give an equal plan.
    service.plans = {QJsonDocument::fromJson(json::encode(plan).value()).object()};
    auto client = std::make_unique<LivePortalAccount>(services());
    // This account is signed in by its cookie instead of the helper, and the first refresh has to
    // finish before plans are asked for.
    client->addCookie(service.signInCookie());
    waitForRefresh(*client);

    // Without a body the fake answers from its own library; without plans the read is expected to
    // fail.
    struct Case { const char *name; std::optional<QByteArray> body; std::optional<QList<WorkoutPlan>> plans; };
    // An answer without the "plans" key, a bare list included, reads as an empty library. Once the
    // key is there it must hold a list, so both an object and null fail, and one plan without a
    // name fails the whole read.
    const Case cases[] = {
        {"the library", std::nullopt, QList<WorkoutPlan>{plan}},
        {"no plans key", "{}", QList<WorkoutPlan>{}},
        {"a list", "[]", QList<WorkoutPlan>{}},
        {"plans object", R"({"plans":{}})", std::nullopt},
        {"plans null", R"({"plans":null})", std::nullopt},
        {"plan without name", R"({"plans":[{"id":"6F1C2A4E-8D3B-4C5A-9E7F-0A1B2C3D4E5F","workouts":[]}]})", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.body)
            service.setFault(Route::WorkoutLibrary, Fault::withBody(200, *c.body), 1);
        const auto plans = run(client->workoutPlans());
        ASSERT_EQ(plans.ok(), c.plans.has_value()) << plans.error().toStdString();
        if (c.plans) {
            EXPECT_EQ(plans.value(), *c.plans);
        } else {
            EXPECT_FALSE(plans.error().isEmpty());
        }
    }
}

TEST_F(PortalApiTest, WorkoutPlansSignTheAccountIn)
{
    LivePortalAccount client(services());
    QNetworkCookie session = service.signInCookie();
    client.setCookies({session});
    waitForRefresh(client);
    // A single refusal from the clubs request signs the account out locally, while its cookie
    // still holds at the service.
    service.setFault(Route::Clubs, Fault::withStatus(401), 1);
    run(client.refresh());
    ASSERT_FALSE(client.signedIn());
    ASSERT_TRUE(run(client.workoutPlans()).ok());
    // The successful library read is taken as proof that the session works, so the account counts
    // as signed in again without another refresh.
    EXPECT_TRUE(client.signedIn());
}

TEST_F(PortalApiTest, SavingAndDeletingPlansPostToTheLibrary)
{
    // Written in lower case on purpose: the ids sent below must be in upper case.
    const QUuid id = QUuid::fromString(u"6f1c2a4e-8d3b-4c5a-9e7f-0a1b2c3d4e5f"_s);
    WorkoutPlan plan{.id = id, .name = u"Pyramid"_s, .workouts = {piece(WorkUnit::metres, 500, 4)}};
    ASSERT_TRUE(run(account->savePlan(plan)).ok());
    const QJsonObject saved = service.requests(Route::WorkoutLibrary).last().json();
    EXPECT_EQ(saved.value(u"id"_s).toString(), u"6F1C2A4E-8D3B-4C5A-9E7F-0A1B2C3D4E5F"_s);
    EXPECT_EQ(saved.value(u"name"_s).toString(), u"Pyramid"_s);
    // A plan without a warm-up leaves the key out instead of sending null.
    EXPECT_FALSE(saved.contains(u"warmup"_s));
    EXPECT_EQ(saved.value(u"workouts"_s).toArray().size(), 1);
    EXPECT_EQ(run(account->workoutPlans()).valueOr({}), QList<WorkoutPlan>{plan});

    ASSERT_TRUE(run(account->deletePlan(id)).ok());
    // The body is compared as text, so the order of its keys and the absence of spaces count as
    // well.
    EXPECT_EQ(service.requests(Route::WorkoutLibrary).last().body,
              R"({"action":"delete","id":"6F1C2A4E-8D3B-4C5A-9E7F-0A1B2C3D4E5F"})");
    // The fallback is a list holding the plan, so a failed read cannot pass for an empty library.
    EXPECT_EQ(run(account->workoutPlans()).valueOr({plan}), QList<WorkoutPlan>{});

    service.setFault(Route::WorkoutLibrary, Fault::withStatus(403, u"Read-only library."_s), 1);
    EXPECT_EQ(run(account->deletePlan(id)).error(), u"Read-only library."_s);
}

} // namespace

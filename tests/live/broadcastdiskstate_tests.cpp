/*
 * Checks how a broadcast's saved state turns into JSON bytes and comes back. busyState() supplies
 * a filled state, which tests either send through json::encode and json::decode or take apart as a
 * QJsonObject, damage in one place and decode again. The decoder has to accept absent optional
 * keys, yet refuse a file with a required key missing or one bad packet in its queue. The last
 * test covers encodedWithin(), which drops the oldest queued packets until the state fits a byte
 * limit.
 */
#include "live/broadcastdiskstate.h"

#include "platform/json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QJsonObject objectOf(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Fills the optional fields as well as the required ones, so that a field lost in a round trip
// shows up as an inequality. The counter matches the queue: the packets are numbered 56 and 57,
// and sequence is 57, the number last used.
BroadcastDiskState busyState()
{
    BroadcastDiskState state;
    state.eventMetres = 84210.5;
    state.sequence = 57;
    state.server = u"https://live.keelwise.example"_s;
    state.eventId = u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s;
    state.enabled = true;
    state.club = u"NWKB"_s;
    state.eventName = u"Harbour Sprints"_s;
    state.eventSettings = ConnectedEvent{.closed = false, .title = u"Harbour Sprints"_s, .mode = u"live"_s,
                                         .club = u"NWKB"_s, .goal = 100000, .raceDistance = 2000};
    state.configurationRevision = 3;
    state.raceId = u"11111111-2222-4333-8444-555555555555"_s;
    state.ledger.record(u"B1"_s, u"Ann"_s, u"Crew A"_s, 480, u"NWKB"_s);
    state.ledger.record(u"B1"_s, u"Bob"_s, u"Crew A"_s, 510, u"NWKB"_s);
    // Built last because the packets copy from fields set above: sourceId, the race identifier,
    // which is dereferenced and so must be set, and the ledger's contributions.
    state.pending = {
        OarfestPacket{.sourceId = state.sourceId, .raceId = u"setup"_s, .sequence = 56, .raceName = u"2,000 m race"_s,
                      .phase = u"idle"_s, .goal = 2000, .unit = u"metres"_s,
                      .setup = BroadcastSetup{.displayMode = u"individual"_s, .amount = 2000, .repetitions = 1,
                                              .rest = 60, .specialMode = u"none"_s}},
        OarfestPacket{.sourceId = state.sourceId, .raceId = *state.raceId, .sequence = 57, .raceName = u"2,000 m race"_s,
                      .phase = u"rowing"_s, .elapsed = 101.3, .goal = 2000, .unit = u"metres"_s,
                      .contributions = state.ledger.contributions,
                      .boats = {BroadcastBoat{.id = u"B1"_s, .name = u"Erg 1"_s, .team = u"Crew A"_s, .metres = 510,
                                              .split = 118, .spm = 27, .paceBoat = false, .live = true}},
                      .startsAt = 1797400000000.0},
    };
    return state;
}

} // namespace

TEST(BroadcastDiskState, StartsFreshWithANewSourceAndNothingElse)
{
    const BroadcastDiskState state;
    EXPECT_EQ(state.sourceId.size(), 36);
    EXPECT_EQ(state.sourceId, state.sourceId.toUpper());
    EXPECT_FALSE(QUuid::fromString(state.sourceId).isNull());
    EXPECT_EQ(state.sequence, 0);
    EXPECT_TRUE(state.server.isEmpty());
    EXPECT_TRUE(state.eventId.isEmpty());
    EXPECT_FALSE(state.enabled);
    EXPECT_FALSE(state.eventMetres || state.club || state.eventName || state.eventSettings
                 || state.configurationRevision || state.raceId);
    EXPECT_EQ(state.ledger, OarfestLedger());
    EXPECT_TRUE(state.pending.isEmpty());
    EXPECT_NE(BroadcastDiskState().sourceId, state.sourceId);
}

TEST(BroadcastDiskState, AFreshStateReadsBackAsItselfWithTheSameSource)
{
    const BroadcastDiskState state;
    const auto first = json::encode(state);
    const auto second = json::encode(state);
    ASSERT_TRUE(first.ok());
    // Equal bytes show that the identifier belongs to the state and is not made anew at each
    // encoding.
    EXPECT_EQ(first.value(), second.value());
    EXPECT_EQ(objectOf(first.value()).value(u"sourceId"_s).toString(), state.sourceId);

    auto read = json::decode<BroadcastDiskState>(first.value());
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(read.value(), state);
    // Each default-constructed state makes its own identifier, so a decoder that left the new
    // object's one in place would be caught here.
    EXPECT_EQ(read.value().sourceId, state.sourceId);
}

TEST(BroadcastDiskState, RoundTripsAStateWithSettingsLedgerAndQueue)
{
    const BroadcastDiskState state = busyState();
    const auto bytes = json::encode(state);
    ASSERT_TRUE(bytes.ok()) << bytes.error().toStdString();
    EXPECT_FALSE(bytes.value().contains('\n')); // state files are written compactly
    auto read = json::decode<BroadcastDiskState>(bytes.value());
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(read.value(), state);

    // The restored ledger goes on crediting from where it stood.
    BroadcastDiskState restored = read.take();
    restored.ledger.record(u"B1"_s, u"Bob"_s, u"Crew A"_s, 600, u"NWKB"_s);
    // 600 minus 510 is 90: Bob is credited from the reading at which he took the seat over. The
    // result depends on the seat's last reading surviving the save, as well as the contribution
    // list.
    EXPECT_EQ(restored.ledger.contributions.at(1).metres, 90);
}

TEST(BroadcastDiskState, ReadsAHandWrittenMinimalFile)
{
    // Optional fields appear in both permitted forms: eventSettings and raceId are null, while
    // eventMetres, club, eventName and configurationRevision are left out. futureKey stands for a
    // key this reader does not know, which must not stop the load.
    const QByteArray text = R"({"sourceId":"0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9","sequence":3,"server":"","eventId":"",)"
                            R"("enabled":false,"ledger":{"seats":{},"contributions":[]},"pending":[],"eventSettings":null,)"
                            R"("raceId":null,"futureKey":{"a":1}})";
    auto read = json::decode<BroadcastDiskState>(text);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    EXPECT_EQ(read.value().sourceId, u"0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9"_s);
    EXPECT_EQ(read.value().sequence, 3);
    EXPECT_FALSE(read.value().eventSettings.has_value());
    EXPECT_FALSE(read.value().raceId.has_value());
}

TEST(BroadcastDiskState, EveryRequiredKeyIsRequired)
{
    const QJsonObject full = objectOf(json::encode(busyState()).value());
    for (const char *key : {"sourceId", "sequence", "server", "eventId", "enabled", "ledger", "pending"}) {
        SCOPED_TRACE(key);
        QJsonObject missing = full;
        missing.remove(QString::fromLatin1(key));
        EXPECT_FALSE(json::decode<BroadcastDiskState>(compact(missing)).ok());
        QJsonObject nulled = full;
        nulled.insert(QString::fromLatin1(key), QJsonValue::Null);
        EXPECT_FALSE(json::decode<BroadcastDiskState>(compact(nulled)).ok());
    }
    for (const char *key : {"eventMetres", "club", "eventName", "eventSettings", "configurationRevision", "raceId"}) {
        SCOPED_TRACE(key);
        QJsonObject missing = full;
        missing.remove(QString::fromLatin1(key));
        EXPECT_TRUE(json::decode<BroadcastDiskState>(compact(missing)).ok());
    }
}

TEST(BroadcastDiskState, OneUnreadableQueuedPacketMakesTheWholeFileUnreadable)
{
    QJsonObject state = objectOf(json::encode(busyState()).value());
    QJsonArray pending = state.value(u"pending"_s).toArray();
    // Qt's JSON containers are values: the packet and the array are copies, so the edit has to be
    // put back into the array and then into the state before it counts. The packet at index 0
    // stays intact.
    QJsonObject packet = pending.at(1).toObject();
    packet.remove(u"boats"_s);
    pending.replace(1, packet);
    state.insert(u"pending"_s, pending);
    EXPECT_FALSE(json::decode<BroadcastDiskState>(compact(state)).ok());

    EXPECT_FALSE(json::decode<BroadcastDiskState>("not json").ok());
    EXPECT_FALSE(json::decode<BroadcastDiskState>("").ok());
    EXPECT_FALSE(json::decode<BroadcastDiskState>("[]").ok());
}

TEST(BroadcastDiskState, CannotBeWrittenWithANonFiniteNumberInside)
{
    BroadcastDiskState queued = busyState();
    // JSON has no notation for NaN or infinity, so encoding has to fail. This value sits deep, in
    // a boat of a queued packet; the second case puts one directly in the state.
    queued.pending[1].boats[0].split = std::nan("");
    EXPECT_FALSE(json::encode(queued).ok());

    BroadcastDiskState total = busyState();
    total.eventMetres = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(json::encode(total).ok());
}

TEST(BroadcastDiskState, EverySequenceUpToTheLargestReads)
{
    // A state whose counter cannot grow any more still holds its queue: it is read whole, and
    // the broadcast refuses to number another packet instead.
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max();
    struct Case { const char *name; std::int64_t sequence; };
    // The two upper values are 9223372036854775806 and 9223372036854775807. A double cannot tell
    // them apart, so a counter that passed through one on the way would come back changed.
    const Case cases[] = {
        {"fresh", 0},
        {"one below the largest", kLargest - 1},
        {"the largest", kLargest},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BroadcastDiskState state = busyState();
        // Only the counter changes; the queue still holds 56 and 57. With 0 the counter is below
        // both, and the state must load even so.
        state.sequence = c.sequence;
        const auto decoded = json::decode<BroadcastDiskState>(json::encode(state).value());
        ASSERT_TRUE(decoded.ok()) << decoded.error().toStdString();
        EXPECT_EQ(decoded.value(), state);
    }
}

TEST(BroadcastDiskState, WrittenWithinItsBoundWithoutTheOldestQueuedPackets)
{
    BroadcastDiskState state = busyState();
    // Adds packets 58 to 61, giving six in all. Each copy has a 36-character race identifier and a
    // two-digit sequence, so packets 57 to 61 take the same number of bytes.
    for (std::int64_t n = 58; n < 62; ++n) {
        OarfestPacket race = state.pending.constLast();
        race.raceId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        race.sequence = n;
        state.pending.append(race);
    }
    // Measures the state with just its newest packets: sizeWith(2) removes the first four of six
    // and leaves 60 and 61.
    const auto sizeWith = [&](qsizetype newest) {
        BroadcastDiskState fewer = state;
        fewer.pending.remove(0, state.pending.size() - newest);
        return qint64(json::encode(fewer).value().size());
    };
    const qsizetype all = state.pending.size();

    struct Case { const char *name; qint64 maxBytes; qsizetype kept; };
    // The limits come from measured sizes. The midpoint between the sizes for three and two
    // packets is too small for three and large enough for two, so two are kept and 56 to 59 are
    // dropped.
    const Case kCases[] = {
        {"the whole state at the bound", sizeWith(all), all},
        {"a byte short", sizeWith(all) - 1, all - 1},
        {"between two packets' room", (sizeWith(3) + sizeWith(2)) / 2, 2},
        {"the state without a queue at the bound", sizeWith(0), 0},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        const auto fitted = encodedWithin(state, c.maxBytes);
        ASSERT_TRUE(fitted) << fitted.error().toStdString();
        EXPECT_LE(fitted.value().bytes.size(), c.maxBytes);
        EXPECT_EQ(fitted.value().bytes.size(), sizeWith(c.kept));
        QList<std::int64_t> dropped;
        for (qsizetype i = 0; i < all - c.kept; ++i)
            dropped.append(state.pending.at(i).sequence);
        EXPECT_EQ(fitted.value().droppedSequences, dropped) << "the oldest go first";
        const auto back = json::decode<BroadcastDiskState>(fitted.value().bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back.value().pending, state.pending.mid(all - c.kept));
        EXPECT_EQ(back.value().ledger, state.ledger);
    }

    // One byte less than the state needs with an empty queue, so there is nothing left to drop and
    // the call must fail.
    const auto tooLarge = encodedWithin(state, sizeWith(0) - 1);
    ASSERT_FALSE(tooLarge);
    EXPECT_TRUE(tooLarge.error().startsWith(u"Even without its offline queue, the broadcast state is larger than"_s))
        << tooLarge.error().toStdString();
}

// The broadcast state file and a per-event archive. Whatever is accepted, the broadcast can
// persist it again and capture a frame; whatever is refused, the broadcast starts clean and
// can do the same.

#include "fuzztargets.h"
#include "world.h"

#include "live/broadcastdiskstate.h"
#include "live/connectioncode.h"
#include "live/digest.h"
#include "live/publisherkeys.h"

#include <QFileInfo>
#include <QUuid>

using namespace Qt::StringLiterals;
using fuzz::World;

namespace {

const QString kServer = u"https://live.example.org"_s;
const QString kEventId = u"6F1C2A4E-8D3B-4C5A-9E7F-0A1B2C3D4E5F"_s;

// One frame of a two-boat race, forced past the capture interval.
void captureFrame(OarfestBroadcast &broadcast)
{
    broadcast.beginRace();
    BroadcastBoat boat;
    boat.id = u"0B7D9E21-3C4F-4A6B-8D2E-5F9A1C3B7E60"_s;
    boat.name = u"Ada"_s;
    boat.metres = 120;
    BroadcastBoat other = boat;
    other.id = u"1C8E0F32-4D50-4B7C-9E3F-601B2D4C8F71"_s;
    other.name = u"Grace"_s;
    broadcast.capture(u"Heat 1"_s, false, 30, 2000, u"m"_s, {boat, other}, u"rowing"_s, std::nullopt, false, true);
}

// The broadcast's state survives a write and a read, and a frame joined the queue when
// publishing is on and the race is under the shift limit.
void checkPersisted(OarfestBroadcast &broadcast, const QString &file, std::int64_t sequenceBefore)
{
    using fuzz::promise;
    promise(!broadcast.status().startsWith(u"Could not save offline queue"_s), "the broadcast persists its state");
    // A broadcast without an event captures nothing and may have written nothing; an unreadable
    // file it started from has been moved aside.
    if (!broadcast.enabled() && !QFileInfo::exists(file))
        return;
    const auto written = json::decode<BroadcastDiskState>(World::readFile(file));
    promise(written.ok(), "the persisted broadcast state reads again");
    if (written && broadcast.enabled())
        promise(written.value() == broadcast.state(), "the persisted broadcast state is the one in memory");
    const bool shiftLimit = broadcast.state().ledger.contributions.size() > 100;
    if (broadcast.enabled() && !shiftLimit) {
        promise(broadcast.state().sequence == sequenceBefore + 1, "a captured frame takes the next sequence");
        const auto &pending = broadcast.state().pending;
        promise(!pending.isEmpty() && pending.back().sequence == broadcast.state().sequence,
                "a captured frame is queued");
    }
}

} // namespace

void fuzz::broadcast(Bytes data)
{
    const QByteArray bytes = bytesOf(data);
    const bool accepted = json::decode<BroadcastDiskState>(bytes).ok();
    if (!accepted && !sampledRefusal(data))
        return;

    // As the state file of a window.
    {
        World world;
        const QString file = world.file(u"oarfest-broadcast.json"_s);
        World::writeFile(file, bytes);
        auto broadcast = world.makeBroadcast(file);
        if (accepted)
            promise(broadcast->state() == json::decode<BroadcastDiskState>(bytes).value(),
                    "an accepted broadcast state is taken whole");
        const std::int64_t sequence = broadcast->state().sequence;
        promise(sequence < std::numeric_limits<std::int64_t>::max(), "a taken sequence can grow");
        captureFrame(*broadcast);
        checkPersisted(*broadcast, file, sequence);
        broadcast.reset();
        world.settle();
    }

    // As the archive of an event the broadcast connects to again.
    {
        World world;
        const QString file = world.file(u"oarfest-broadcast.json"_s);
        const QString archive = world.file(u"broadcast-event-"_s + sha256Hex(PublisherKeys::account(kServer, kEventId))
                                           + u".json"_s);
        World::writeFile(archive, bytes);
        world.transport.reply = HttpReply{
            200, R"({"title":"Spring Regatta","mode":"live","club":"LRC","goal":2000})"_ba};
        auto broadcast = world.makeBroadcast(file);
        ConnectionCode code;
        code.server = kServer;
        code.eventId = kEventId;
        code.key = u"publisher-key-123"_s;
        code.eventName = u"Spring Regatta"_s;
        code.club = u"LRC"_s;
        const auto connected = finish(world, broadcast->connect(encodeConnectionCode(code)));
        promise(connected && connected->ok(), "a broadcast connects to an event whatever its archive holds");
        // Uploads fail from here on, so the captured frame stays queued.
        world.transport.reply.reset();
        const std::int64_t sequence = broadcast->state().sequence;
        captureFrame(*broadcast);
        checkPersisted(*broadcast, file, sequence);
        broadcast.reset();
        world.settle();
    }
}

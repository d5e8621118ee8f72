// The live service's answers: an event's settings, an upload's acknowledgement, the settings of
// the saved events and the event's public status. The first byte picks the answer and its HTTP status, the rest is its body.
// Whatever the broadcast takes from an answer is within the ranges the session relies on, and
// the broadcast can still persist its state.

#include "fuzztargets.h"
#include "world.h"

#include "live/broadcastdiskstate.h"
#include "live/connectioncode.h"

#include <QFileInfo>

#include <cmath>

using namespace Qt::StringLiterals;
using fuzz::World;

namespace {

const QByteArray kSettings = R"({"title":"Spring Regatta","mode":"live","club":"LRC","goal":2000})"_ba;

QString code()
{
    ConnectionCode c;
    c.server = u"https://live.example.org"_s;
    c.eventId = u"6F1C2A4E-8D3B-4C5A-9E7F-0A1B2C3D4E5F"_s;
    c.key = u"publisher-key-123"_s;
    c.eventName = u"Spring Regatta"_s;
    c.club = u"LRC"_s;
    return encodeConnectionCode(c);
}

void checkSettings(const ConnectedEvent &settings)
{
    using fuzz::promise;
    promise(settings.mode == u"live"_s || settings.mode == u"demo"_s, "accepted settings name a known mode");
    promise(std::isfinite(settings.goal) && settings.goal > 0, "accepted settings have a finite positive goal");
    promise(!settings.totalMetres || std::isfinite(*settings.totalMetres), "accepted settings have finite metres");
    promise(!settings.raceDistance || (std::isfinite(*settings.raceDistance) && *settings.raceDistance > 0),
            "accepted settings have a finite positive race distance");
}

void checkState(OarfestBroadcast &broadcast, const QString &file)
{
    using fuzz::promise;
    promise(std::isfinite(broadcast.eventMetres()) && broadcast.eventMetres() >= 0,
            "the event's metres are finite and not negative");
    if (broadcast.eventSettings())
        checkSettings(*broadcast.eventSettings());
    promise(!broadcast.status().startsWith(u"Could not save offline queue"_s), "the broadcast persists its state");
    // A broadcast that never connected has written nothing.
    if (!QFileInfo::exists(file))
        return;
    const auto written = json::decode<BroadcastDiskState>(World::readFile(file));
    promise(written.ok(), "the persisted broadcast state reads again");
}

} // namespace

void fuzz::liveReplies(Bytes data)
{
    if (data.empty())
        return;
    const std::uint8_t selector = data[0];
    static constexpr int kStatuses[] = {200, 200, 200, 200, 400, 401, 409, 500};
    const HttpReply reply{kStatuses[(selector >> 2) & 7], bytesOf(data.subspan(1))};

    World world;
    const QString file = world.file(u"oarfest-broadcast.json"_s);
    auto broadcast = world.makeBroadcast(file);
    std::optional<Fundraising> reported;
    broadcast->onFundraising = [&](const Fundraising &f) { reported = f; };

    switch (selector & 3) {
    case 0: { // an event's settings, asked before connecting and while connecting
        world.transport.reply = reply;
        const auto preview = finish(world, broadcast->previewConnection(code()));
        promise(preview.has_value(), "a preview ends when the service has answered");
        if (preview && *preview)
            checkSettings(preview->value());
        const auto connected = finish(world, broadcast->connect(code()));
        promise(connected.has_value(), "connecting ends when the service has answered");
        break;
    }
    case 1: { // an upload's acknowledgement
        world.transport.reply = HttpReply{200, kSettings};
        (void)finish(world, broadcast->connect(code()));
        world.transport.reply = reply;
        broadcast->beginRace();
        broadcast->capture(u"Heat 1"_s, false, 30, 2000, u"m"_s, {}, u"rowing"_s, std::nullopt, false, true);
        for (int step = 0; step < 6; ++step) {
            world.clock.advance(2.5);
            world.settle();
        }
        if (reported) {
            promise(std::isfinite(reported->pledged) && std::isfinite(reported->goalMetres),
                    "reported fundraising is finite");
        }
        break;
    }
    case 2: { // a saved event's settings, asked again for the list of saved events
        world.transport.reply = HttpReply{200, kSettings};
        (void)finish(world, broadcast->connect(code()));
        world.transport.reply = reply;
        promise(finish(world, broadcast->refreshRecentEvents()), "refreshing saved events ends");
        for (const SavedLiveEvent &event : broadcast->savedEvents())
            promise(!event.server.isEmpty() && !event.eventId.isEmpty(), "a saved event names its service and id");
        break;
    }
    default: { // the event's public status, and the settings asked when it cannot tell
        world.transport.reply = HttpReply{200, kSettings};
        (void)finish(world, broadcast->connect(code()));
        world.transport.reply = reply;
        const auto status = finish(world, broadcast->refreshCurrentEventStatus());
        promise(status.has_value(), "a status check ends when the service has answered");
        break;
    }
    }
    checkState(*broadcast, file);
    broadcast.reset();
    world.settle();
}

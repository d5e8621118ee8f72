// The account API's answers: clubs, the operator's events, an event's publisher key, a new
// event and the workout library. The first byte picks the request and the answer's HTTP
// status, the rest is the answer's body. Every connection code made from an answer decodes
// again, and every plan taken from one encodes again.

#include "fuzztargets.h"
#include "world.h"

#include "web/liveportalaccount.h"
#include "live/connectioncode.h"

using namespace Qt::StringLiterals;
using fuzz::World;

namespace {

template <typename Code>
void checkCode(const std::optional<Result<QString, Code>> &code, const char *what)
{
    fuzz::promise(code.has_value(), "an account request ends when the service has answered");
    if (code && code->ok())
        fuzz::promise(decodeConnectionCode(code->value()).ok(), what);
}

} // namespace

void fuzz::account(Bytes data)
{
    if (data.empty())
        return;
    const std::uint8_t selector = data[0];
    static constexpr int kStatuses[] = {200, 200, 200, 201, 400, 401, 404, 500};
    const HttpReply reply{kStatuses[(selector >> 3) & 7], bytesOf(data.subspan(1))};

    World world;
    LivePortalAccount::Services services;
    services.transport = &world.transport;
    LivePortalAccount account(services);
    world.transport.reply = reply;

    switch (selector & 7) {
    case 0: {
        promise(finish(world, account.refresh()), "a refresh ends when the service has answered");
        for (const PortalClub &club : account.clubs())
            promise(!club.id.isEmpty(), "a listed club has an id");
        break;
    }
    case 1: {
        const auto sessions = finish(world, account.sessions());
        promise(sessions.has_value(), "an account request ends when the service has answered");
        if (!sessions || !sessions->ok())
            break;
        // Opening a listed event makes a code from what the list said about it.
        world.transport.reply = HttpReply{200, R"({"token":"publisher-key-123"})"_ba};
        int opened = 0;
        for (const PortalSession &session : sessions->value()) {
            if (++opened > 3)
                break;
            checkCode(finish(world, account.connectionCode(session)), "a listed event's code decodes again");
        }
        break;
    }
    case 2: {
        const PortalSession session{.id = u"6F1C2A4E-8D3B-4C5A-9E7F-0A1B2C3D4E5F"_s, .title = u"Spring Regatta"_s,
                                    .club = u"LRC"_s};
        checkCode(finish(world, account.connectionCode(session)), "an event's code decodes again");
        break;
    }
    case 3: {
        BroadcastRequest request;
        request.name = u"Spring Regatta"_s;
        request.clubId = u"club-1"_s;
        checkCode(finish(world, account.createBroadcast(request)), "a new event's code decodes again");
        break;
    }
    default: {
        const auto plans = finish(world, account.workoutPlans());
        promise(plans.has_value(), "an account request ends when the service has answered");
        if (plans && plans->ok()) {
            for (const WorkoutPlan &plan : plans->value()) {
                const auto encoded = json::encode(plan);
                promise(encoded.ok(), "a plan from the library encodes again");
                if (encoded)
                    promise(json::decode<WorkoutPlan>(encoded.value()).ok(), "a plan from the library reads again");
            }
        }
        break;
    }
    }
    world.settle();
}

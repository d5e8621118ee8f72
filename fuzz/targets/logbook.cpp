// The Logbook API's answers and the Logbook cache file. The first byte picks where the bytes go
// (the profile, the results, the challenges, or the cache a store reads when it is built) and
// the answer's HTTP status. Whatever the store keeps it can write to its cache and read again,
// and its totals stay defined.

#include "fuzztargets.h"
#include "world.h"

#include "web/logbookrecords.h"
#include "web/logbookstore.h"

using namespace Qt::StringLiterals;
using fuzz::World;

namespace {

const QByteArray kUser = R"({"data":{"id":42,"username":"ada"}})"_ba;
const QByteArray kResults =
    R"({"data":[{"id":7,"date":"2024-03-01 10:00:00","distance":2000,"time":4300,"type":"rower"}],)"
    R"("meta":{"pagination":{"total_pages":1}}})"_ba;

void checkStore(const LogbookStore &store, const QString &cache)
{
    using fuzz::promise;
    for (const LogbookAccount &account : store.accounts())
        (void)LogbookStore::metres(account.results, u"0000-00-00"_s, u"9999-99-99"_s);
    const QByteArray written = World::readFile(cache);
    if (!written.isEmpty()) {
        const auto decoded = json::decode<QList<LogbookAccount>>(written);
        promise(decoded.ok(), "the Logbook cache the store wrote reads again");
    }
}

} // namespace

void fuzz::logbook(Bytes data)
{
    if (data.empty())
        return;
    const std::uint8_t selector = data[0];
    static constexpr int kStatuses[] = {200, 200, 200, 200, 401, 404, 429, 500};
    const HttpReply reply{kStatuses[(selector >> 2) & 7], bytesOf(data.subspan(1))};

    World world;
    const QString cache = world.file(u"logbook.json"_s);
    const QUrl base(u"https://log.example.org/api/"_s);

    switch (selector & 3) {
    case 0: { // the token's profile
        world.transport.queue = {reply, HttpReply{200, kResults}};
        LogbookStore store(world.transport, world.secrets, world.clock, cache, base);
        const auto connected = finish(world, store.connectAccount(u"token"_s));
        promise(connected.has_value(), "connecting an account ends when the service has answered");
        if (connected && *connected)
            promise(store.accountCount() == 1, "a connected account is listed");
        checkStore(store, cache);
        break;
    }
    case 1: { // the results, every page alike
        world.transport.queue = {HttpReply{200, kUser}};
        world.transport.reply = reply;
        LogbookStore store(world.transport, world.secrets, world.clock, cache, base);
        const auto connected = finish(world, store.connectAccount(u"token"_s));
        promise(connected.has_value(), "connecting an account ends when the service has answered");
        checkStore(store, cache);
        break;
    }
    case 2: { // the challenges
        world.transport.reply = reply;
        LogbookStore store(world.transport, world.secrets, world.clock, cache, base);
        promise(finish(world, store.loadChallenges()), "loading challenges ends");
        const auto &challenges = store.challenges();
        for (qsizetype i = 1; i < challenges.size(); ++i)
            promise(challenges[i - 1].start >= challenges[i].start, "challenges are listed newest start first");
        break;
    }
    default: { // the cache another window wrote, then a refresh
        World::writeFile(cache, reply.body);
        world.transport.reply = HttpReply{200, kResults};
        LogbookStore store(world.transport, world.secrets, world.clock, cache, base);
        promise(finish(world, store.refresh()), "a refresh ends when the service has answered");
        checkStore(store, cache);
        break;
    }
    }
    world.settle();
}

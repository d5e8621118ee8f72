// The state document: whatever the reader accepts encodes again, and a session store built
// from any state file (accepted, refused or garbage) can save, also after rowing a piece.

#include "fuzztargets.h"
#include "world.h"

#include "model/savedstate.h"

using namespace Qt::StringLiterals;
using fuzz::World;


void fuzz::state(Bytes data)
{
    const QByteArray bytes = bytesOf(data);
    const auto decoded = json::decode<SavedState>(bytes);
    if (decoded) {
        const auto again = decoded.value().encoded();
        promise(again.ok(), "an accepted state document encodes again");
        if (again)
            promise(json::decode<SavedState>(again.value()).ok(), "an encoded state document reads again");
    } else {
        promise(!decoded.error().isEmpty(), "a refused state document says why");
    }

    if (!decoded && !sampledRefusal(data))
        return;
    World world;
    const QString path = world.file(u"state.json"_s);
    World::writeFile(path, bytes);
    auto store = world.makeStore(path);
    store->save();
    promise(savedWithoutError(*store), "a store built from any state file saves");
    promise(json::decode<SavedState>(World::readFile(path)).ok(), "the saved state file reads again");
    if (decoded) {
        world.rowBriefly(*store);
        promise(savedWithoutError(*store), "a store built from an accepted state file saves after a piece");
        promise(json::decode<SavedState>(World::readFile(path)).ok(), "the state file saved after a piece reads again");
    }
    store.reset();
    world.settle();
}

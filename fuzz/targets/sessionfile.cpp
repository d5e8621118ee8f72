// Session files: what the reader accepts the store applies and can save, also after rowing a
// piece with it; what it refuses leaves the store as it was.

#include "fuzztargets.h"
#include "world.h"

#include "model/savedstate.h"
#include "model/sessionfile.h"
#include "session/sessionfiles.h"

using namespace Qt::StringLiterals;
using fuzz::World;

void fuzz::sessionFile(Bytes data)
{
    const QByteArray bytes = bytesOf(data);
    const auto read = SessionFile::read(bytes);
    if (read) {
        // Checks that the encoded form is accepted again, not that it equals the first reading.
        const auto again = read.value().encoded();
        promise(again.ok(), "an accepted session file encodes again");
        if (again)
            promise(SessionFile::read(again.value()).ok(), "an encoded session file reads again");
    } else {
        promise(!read.error().isEmpty(), "a refused session file says why");
    }

    // Accepted input always goes on to the store; a refusal does so only when sampled.
    if (!read && !sampledRefusal(data))
        return;
    World world;
    const QString path = world.file(u"state.json"_s);
    auto store = world.makeStore(path);
    // Saved before the open, so fileBefore holds what this store itself writes and a refused open
    // can be compared with it byte for byte.
    store->save();
    const QByteArray fileBefore = World::readFile(path);
    const auto before = store->saved().encoded();
    promise(before.ok(), "a new store encodes its state");

    // Takes the raw bytes, not the value read above, so the store's own verdict can be held
    // against the reader's in both directions.
    const auto opened = store->files().open(bytes, std::nullopt);
    promise(opened.ok() == read.ok(), "the store opens exactly what the reader accepts");
    if (opened) {
        promise(savedWithoutError(*store), "a store that opened a session file saves");
        promise(json::decode<SavedState>(World::readFile(path)).ok(), "the saved state file reads again");
        const auto file = store->files().data();
        promise(file.ok() && SessionFile::read(file.value()).ok(),
                "a store that opened a session file writes one that reads again");
        // rowBriefly ends with a save, so the two checks after it look at that save and its file.
        world.rowBriefly(*store);
        promise(savedWithoutError(*store), "a store that opened a session file saves after a piece");
        promise(json::decode<SavedState>(World::readFile(path)).ok(), "the state file saved after a piece reads again");
    } else {
        // Both ok() tests come before the value() calls, so a failed encoding breaks the promise
        // and is not read.
        const auto after = store->saved().encoded();
        promise(after.ok() && before.ok() && after.value() == before.value(),
                "a refused session file leaves the store's state as it was");
        promise(World::readFile(path) == fileBefore, "a refused session file leaves the state file as it was");
    }
    // The store goes first, so settling can run the deletions it deferred while the world it was
    // built on still stands.
    store.reset();
    world.settle();
}

/*
 * Builds the surroundings a store needs and drives them by hand. A World points the application's
 * paths at its temporary folder, makes stores and broadcasts on its own clock, preferences and
 * fakes, and restores the paths when it ends. Time moves only when the clock is advanced, and
 * settle() then runs the work that became due. The path override is shared by the whole process,
 * so two Worlds must not be alive at once.
 */
#include "world.h"

#include "audio/raceannouncer.h"
#include "audio/racesounds.h"
#include "platform/apppaths.h"
#include "session/sessionrun.h"

#include "support/fakesoundoutput.h"
#include "support/fakespeechsynthesizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHashFunctions>

using namespace Qt::StringLiterals;

namespace fuzz {

QCoro::Task<Result<HttpReply, HttpFailure>> CannedTransport::send(HttpRequest request)
{
    // Recorded before an answer is chosen, so requests that fail are listed too.
    requests.append(std::move(request));
    if (!queue.isEmpty())
        co_return queue.takeFirst();
    if (!reply)
        co_return Failure{u"The network is not there."_s, HttpFailure::Network};
    // Copies the reply and keeps it, so it answers any number of requests once the queue is empty.
    co_return *reply;
}

World::World()
{
    QDir(m_dir.path()).mkpath(u"Tidewing"_s);
    AppPaths::overrideRoot(m_dir.path() + u"/Tidewing"_s);
}

BluetoothStore &World::bluetoothStore()
{
    if (!bluetooth)
        bluetooth = std::make_unique<BluetoothStore>(clock, room.factory());
    return *bluetooth;
}

World::~World()
{
    // Ended by hand before the members go, so its deferred deletions run while the room and clock
    // still exist.
    bluetooth.reset();
    settle();
    AppPaths::overrideRoot({});
}

QString World::file(const QString &name) const
{
    return m_dir.path() + u"/Tidewing/"_s + name;
}

void World::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // The write is tried only after a successful open, and a short write counts as a failure.
    promise(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
            "the temporary folder takes a file");
}

QByteArray World::readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

OarfestBroadcast::Services World::broadcastServices()
{
    OarfestBroadcast::Services services;
    services.transport = &transport;
    services.secrets = &secrets;
    return services;
}

std::unique_ptr<OarfestBroadcast> World::makeBroadcast(const QString &stateFile)
{
    return std::make_unique<OarfestBroadcast>(stateFile, clock, preferences, broadcastServices());
}

std::unique_ptr<SessionStore> World::makeStore(const QString &stateFile)
{
    SessionStore::Collaborators c;
    c.announcer = std::make_unique<RaceAnnouncer>(preferences, clock, std::make_unique<FakeSpeechSynthesizer>());
    c.raceSounds = std::make_unique<RaceSounds>(preferences, clock, RaceSounds::Playback{},
                                                std::make_unique<FakeSoundOutput>());
    // Captures this World, so the store must not outlive it.
    c.makeBroadcast = [this](const QString &file) { return makeBroadcast(file); };
    return std::make_unique<SessionStore>(bluetoothStore(), clock, preferences, stateFile,
                                          MonitorConnection::onRequest, std::move(c));
}

bool savedWithoutError(const SessionStore &store)
{
    // Only an error with this opening counts as a failed save; other errors the store reports
    // pass.
    return !store.error() || !store.error()->startsWith(u"Could not save changes"_s);
}

bool sampledRefusal(Bytes data)
{
    // qHash uses seed 0 by default, not the random seed of QHash, so the same bytes give the same
    // choice in each run.
    return qHash(QByteArrayView(reinterpret_cast<const char *>(data.data()), qsizetype(data.size()))) % 32 == 0;
}

void World::rowBriefly(SessionStore &store)
{
    store.run()->start(std::nullopt, false);
    // Forty steps of 0.5 s make the 20 s; settling after each lets the work of one step finish
    // before the next.
    for (int step = 0; step < 40; ++step) {
        clock.advance(0.5);
        settle();
    }
    store.run()->finish();
    settle();
    store.save();
}

void World::settle()
{
    // One round can post work for the next, hence several. Deferred deletions are sent explicitly
    // because processEvents() alone leaves them waiting when no event loop runs.
    for (int round = 0; round < 8; ++round) {
        room.settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace fuzz

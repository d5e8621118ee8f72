#include "support/storecontext.h"

#include "audio/raceannouncer.h"
#include "audio/racesounds.h"
#include "live/oarfestbroadcast.h"
#include "platform/preferences.h"
#include "platform/qthttptransport.h"
#include "pm5/bluetoothstore.h"
#include "web/logbookstore.h"
#include "session/sessionstore.h"
#include "shell/displaysettings.h"
#include "web/portalbrowser.h"
#include "shell/rootviewstate.h"
#include "shell/windowcontext.h"
#include "support/fakesoundoutput.h"
#include "support/fakespeechsynthesizer.h"
#include "support/memorysecretstore.h"
#include "support/simulatedpm5room.h"

#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class NoWindows final : public WindowOpener
{
public:
    void openNewWindow() override {}
    void showAbout() override {}
};

// The parts a test did not make, a child of the store they were made for.
class ContextParts final : public QObject
{
public:
    ContextParts(QObject &owner, Clock &clock) : QObject(&owner), state(clock), portal({}, file(u"WebProfile"_s)) {}

    void makeLogbook(Clock &clock)
    {
        logbook = std::make_unique<LogbookStore>(http, secrets, clock, file(u"logbook.json"_s));
    }

    void makeStore(Clock &clock)
    {
        room = std::make_unique<SimulatedPM5Room>(clock);
        bluetooth = std::make_unique<BluetoothStore>(clock, room->factory());
        SessionStore::Collaborators c;
        c.announcer = std::make_unique<RaceAnnouncer>(preferences, clock, std::make_unique<FakeSpeechSynthesizer>());
        c.raceSounds = std::make_unique<RaceSounds>(preferences, clock, RaceSounds::Playback{},
                                                    std::make_unique<FakeSoundOutput>());
        OarfestBroadcast::Services broadcast;
        broadcast.transport = &http;
        broadcast.secrets = &secrets;
        c.broadcast = std::make_unique<OarfestBroadcast>(file(u"oarfest-broadcast.json"_s), clock, preferences,
                                                         broadcast);
        store = std::make_unique<SessionStore>(*bluetooth, clock, preferences, std::nullopt,
                                               MonitorConnection::onRequest, std::move(c));
    }

    void makeContext(SessionStore &session, LogbookStore &book)
    {
        context = std::make_unique<WindowContext>(WindowContext::Parts{.store = session,
                                                                       .bluetooth = session.bluetooth(),
                                                                       .logbook = book,
                                                                       .displaySettings = displaySettings,
                                                                       .portal = portal,
                                                                       .state = state,
                                                                       .opener = opener,
                                                                       .kind = WindowKind::main});
    }

    // Not the test's own folder: a test that made one keeps it as it was.
    [[nodiscard]] QString file(const QString &name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    MemoryPreferences preferences;
    MemorySecretStore secrets;
    QtHttpTransport http;
    DisplaySettings displaySettings{preferences};
    RootViewState state;
    PortalBrowser portal;
    NoWindows opener;
    std::unique_ptr<SimulatedPM5Room> room;
    std::unique_ptr<BluetoothStore> bluetooth;
    std::unique_ptr<SessionStore> store;
    std::unique_ptr<LogbookStore> logbook;
    std::unique_ptr<WindowContext> context;
};

ContextParts *madeFor(QObject &owner)
{
    return owner.findChild<ContextParts *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

WindowContext *contextOf(SessionStore &store)
{
    if (ContextParts *made = madeFor(store))
        return made->context.get();
    auto *parts = new ContextParts(store, store.clock());
    parts->makeLogbook(store.clock());
    parts->makeContext(store, *parts->logbook);
    return parts->context.get();
}

WindowContext *contextOf(LogbookStore &logbook)
{
    if (ContextParts *made = madeFor(logbook))
        return made->context.get();
    auto *parts = new ContextParts(logbook, logbook.clock());
    parts->makeStore(logbook.clock());
    parts->makeContext(*parts->store, logbook);
    return parts->context.get();
}

#pragma once

#include "session/sessionstore.h"

#include "audio/raceannouncer.h"
#include "audio/racesounds.h"
#include "live/broadcastdiskstate.h"
#include "live/connectioncode.h"
#include "live/oarfestbroadcast.h"
#include "model/modelsamples.h"
#include "platform/json.h"
#include "platform/preferences.h"
#include "platform/qthttptransport.h"
#include "pm5/bluetoothstore.h"
#include "session/ergprogramming.h"

#include "support/drive.h"
#include "support/fakeliveservice.h"
#include "support/fakesoundoutput.h"
#include "support/fakespeechsynthesizer.h"
#include "support/manualclock.h"
#include "support/memorysecretstore.h"
#include "support/recordingtransport.h"
#include "support/simulatedpm5room.h"
#include "support/temppaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaEnum>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

using namespace Qt::StringLiterals;

namespace SessionPhases {
// Failure messages and traces name the phase.
inline std::ostream &operator<<(std::ostream &out, Phase phase)
{
    return out << QMetaEnum::fromType<Phase>().valueToKey(int(phase));
}
} // namespace SessionPhases

using Loading = ErgProgramming::State;

// An erg's programming state without a reason, and a failure with the link's sentence.
[[nodiscard]] inline ErgProgramming loading(Loading state)
{
    return {state, {}};
}
[[nodiscard]] inline ErgProgramming loadingFailed(const QString &reason)
{
    return {Loading::failed, reason};
}

inline void PrintTo(const ErgProgramming &programming, std::ostream *os)
{
    const char *key = QMetaEnum::fromType<Loading>().valueToKey(int(programming.state));
    *os << (key ? key : "?") << " \"" << programming.text().toStdString() << '"';
}

// The number of the newest packet the broadcast queued: it grows with every setup packet and
// live frame, though a later one replaces an earlier one of the same race in the queue.
inline std::int64_t lastSequence(const SessionStore &store)
{
    std::int64_t last = 0;
    for (const OarfestPacket &packet : store.broadcast().pending())
        last = std::max(last, packet.sequence);
    return last;
}

inline QList<QUuid> idsOf(const QList<Erg> &ergs)
{
    QList<QUuid> ids;
    for (const Erg &erg : ergs)
        ids.append(erg.id);
    return ids;
}

// =============================================================================================
// Roster and entry edits
// =============================================================================================

// Edits the session document through the store's public setter, as a view does.
template<class Edit>
void editState(SessionStore &store, Edit &&edit)
{
    SavedState state = store.saved();
    edit(state);
    store.setSaved(std::move(state));
}

// A session store on a manual clock in a temporary Tidewing folder, with the real Bluetooth
// store over a room of simulated monitors and the real broadcast client on in-memory keys.
class SessionTest : public ::testing::Test
{
protected:
    ManualClock clock;
    TempPaths paths;
    MemoryPreferences preferences;
    SimulatedPM5Room room{clock};
    std::unique_ptr<BluetoothStore> bluetooth = std::make_unique<BluetoothStore>(clock, room.factory());
    QtHttpTransport http;
    RecordingTransport transport{http};
    MemorySecretStore secrets{&clock};
    QStringList broadcastFiles; // the state files the stores gave their own broadcasts

    [[nodiscard]] QString stateFile() const { return paths.file(u"state.json"_s); }
    [[nodiscard]] QString defaultBroadcastFile() const { return paths.file(u"oarfest-broadcast.json"_s); }

    OarfestBroadcast::Services broadcastServices()
    {
        OarfestBroadcast::Services services;
        services.transport = &transport;
        services.secrets = &secrets;
        return services;
    }

    SessionStore::Collaborators collaborators()
    {
        SessionStore::Collaborators c;
        c.announcer = std::make_unique<RaceAnnouncer>(preferences, clock, std::make_unique<FakeSpeechSynthesizer>());
        c.raceSounds = std::make_unique<RaceSounds>(preferences, clock, RaceSounds::Playback{},
                                                    std::make_unique<FakeSoundOutput>());
        c.makeBroadcast = [this](const QString &file) {
            broadcastFiles.append(file);
            return std::make_unique<OarfestBroadcast>(file, clock, preferences, broadcastServices());
        };
        return c;
    }

    [[nodiscard]] std::unique_ptr<SessionStore> make(std::optional<QString> file = std::nullopt,
                                                     MonitorConnection connection = MonitorConnection::onRequest)
    {
        return std::make_unique<SessionStore>(*bluetooth, clock, preferences, std::move(file), connection,
                                              collaborators());
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    [[nodiscard]] static QByteArray readFile(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

    void writeState(const SavedState &state, const std::optional<QString> &path = std::nullopt)
    {
        auto bytes = json::encode(state);
        ASSERT_TRUE(bytes.ok());
        writeFile(path.value_or(stateFile()), bytes.value());
    }

    [[nodiscard]] SavedState readState(const std::optional<QString> &path = std::nullopt) const
    {
        auto decoded = json::decode<SavedState>(readFile(path.value_or(stateFile())));
        EXPECT_TRUE(decoded.ok()) << decoded.error().toStdString();
        return decoded ? decoded.take() : SavedState();
    }

    // A broadcast state that has publishing on for an event, as a previous run left it.
    void writeBroadcastState(const BroadcastDiskState &state, const std::optional<QString> &path = std::nullopt)
    {
        auto bytes = json::encode(state);
        ASSERT_TRUE(bytes.ok());
        writeFile(path.value_or(defaultBroadcastFile()), bytes.value());
    }

    [[nodiscard]] static BroadcastDiskState enabledBroadcast(std::optional<ConnectedEvent> settings = ConnectedEvent{
                                                                  .title = u"Spring Regatta"_s, .mode = u"live"_s,
                                                                  .club = u"LRC"_s, .goal = 2000})
    {
        BroadcastDiskState state;
        state.server = u"https://live.example.org"_s;
        state.eventId = u"evt-42"_s;
        state.enabled = true;
        state.club = u"LRC"_s;
        state.eventSettings = std::move(settings);
        return state;
    }

    // A monitor of the room, connected to the Bluetooth store and reporting workout state 1.
    SimulatedPM5 &connectedMonitor(const QString &name)
    {
        SimulatedPM5 &monitor = room.addMonitor(name);
        monitor.retrievable = true;
        bluetooth->connectMonitor(monitor.id);
        room.settle();
        EXPECT_TRUE(bluetooth->isConnected(monitor.id));
        return monitor;
    }

    // The monitor reports its live state now.
    void report(SimulatedPM5 &monitor)
    {
        monitor.sendGeneralStatus();
        monitor.sendAdditionalStatus();
        room.settle();
    }
};

[[nodiscard]] inline Erg ergFor(const SimulatedPM5 &monitor, const QString &name,
                                std::optional<QUuid> team = std::nullopt)
{
    return Erg{.id = monitor.id, .name = name, .teamId = team};
}

[[nodiscard]] inline Erg demoErg(int n, std::optional<QUuid> team = std::nullopt)
{
    Erg erg = samples::erg(n, team);
    erg.isDemo = true;
    return erg;
}

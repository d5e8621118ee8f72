#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class BackgroundWriter;
class OarfestBroadcast;
class RaceAnnouncer;
class RaceSounds;
class StateFileReadAhead;

// What a session store uses besides the Bluetooth store and the clock. The announcer, the cue
// sounds and the broadcast belong to the store: given ones are taken over, missing ones made.
// The three are only named here, so that changing one rebuilds only what uses it; whoever makes
// or releases a set of collaborators includes their headers.
struct SessionCollaborators
{
    SessionCollaborators();
    SessionCollaborators(SessionCollaborators &&) noexcept;
    SessionCollaborators &operator=(SessionCollaborators &&) noexcept;
    ~SessionCollaborators();

    std::unique_ptr<RaceAnnouncer> announcer;
    std::unique_ptr<RaceSounds> raceSounds;
    std::unique_ptr<OarfestBroadcast> broadcast;
    // Makes the broadcast client on its state file when none is given; default: a client on the
    // store's clock and preferences with the platform's network and Keychain.
    std::function<std::unique_ptr<OarfestBroadcast>(const QString &stateFile)> makeBroadcast;
    // Writes the state file; default: BackgroundWriter::shared(). It must outlive the store.
    BackgroundWriter *writer = nullptr;
    // The largest state file read and written; default: SessionStateFile::kMaxBytes. Tests
    // reach the bound with a small one.
    std::optional<qint64> stateFileMaxBytes;
    // A reading of the state file already under way (a launch starts it while its window's views
    // load); the store takes it when it reads the same file within the same bound, and otherwise
    // reads its file itself, as it does without one.
    std::shared_ptr<StateFileReadAhead> stateFileReadAhead;
};

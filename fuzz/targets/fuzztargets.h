#pragma once

// The fuzz targets' entry points. Each libFuzzer program calls one of them, and the replay test
// runs every stored input through the same ones, so a fault found by a fuzzer stays caught in
// the ordinary test suites without a fuzz build.
//
// A target feeds its bytes to one reader and checks what the reader promises beyond "no crash";
// a broken promise goes to the handler: a trap in the fuzzers, a test failure in the replay.

#include <cstddef>
#include <cstdint>
#include <span>

namespace fuzz {

using Bytes = std::span<const std::uint8_t>;

using BrokenPromiseHandler = void (*)(const char *promise);
// The default handler traps, so libFuzzer stops and keeps the input.
void setBrokenPromiseHandler(BrokenPromiseHandler handler);
void promise(bool holds, const char *what);

void json(Bytes data);           // the JSON kit on a made-up nested model
void jsonTape(Bytes data);       // the JSON reader's own index against simdjson's DOM
void pm5(Bytes data);            // the PM5 frame and status parsers, advertised names
void connectionCode(Bytes data); // connection codes and service addresses
void state(Bytes data);          // the state document, and a session store built from it
void sessionFile(Bytes data);    // a session file, read and applied to a store
void broadcast(Bytes data);      // the broadcast state file and a per-event archive
void phrases(Bytes data);        // the announcer's phrase file
void liveReplies(Bytes data);    // the live service's event settings, status and saved events
void account(Bytes data);        // the account API's answers
void logbook(Bytes data);        // the Logbook API's answers
void bluetooth(Bytes data);      // a PM5's notifications through the Bluetooth store

struct Target
{
    const char *name; // the folder of its seeds, regressions and dictionary
    void (*run)(Bytes data);
};

inline constexpr Target kTargets[] = {
    {"json", json},
    {"jsontape", jsonTape},
    {"pm5", pm5},
    {"connectioncode", connectionCode},
    {"state", state},
    {"sessionfile", sessionFile},
    {"broadcast", broadcast},
    {"phrases", phrases},
    {"livereplies", liveReplies},
    {"account", account},
    {"logbook", logbook},
    {"bluetooth", bluetooth},
};

} // namespace fuzz

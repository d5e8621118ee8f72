#pragma once

#include "platform/result.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace json {
class Writer;
class Value;
} // namespace json

// The payload of a connection code: everything a session needs to reach one live event. The
// code is encoded, not enciphered; whoever holds it holds the event's publisher key.
struct ConnectionCode
{
    std::int64_t version = 1;
    QString server{};  // base URL of the live service: scheme, host, optional port
    QString eventId{}; // the event's UUID text, in the letter case the service gave it
    QString key{};     // the event's publisher key, sent as a bearer token
    QString eventName{};
    QString club{};

    void toJson(json::Writer &w) const;
    static ConnectionCode fromJson(const json::Value &v);
    friend bool operator==(const ConnectionCode &, const ConnectionCode &) = default;
};

// Longest code the decoder reads, "KW1." included, in user-visible characters.
inline constexpr qsizetype kMaxConnectionCodeLength = 8192;

// Reads a pasted or generated code: whitespace anywhere is ignored, the rest must be "KW1."
// followed by base64 of the JSON payload (either alphabet, "=" padding optional), and every
// field must pass its limits. Control characters in the event name and the club are dropped,
// not refused: those are only shown. The server comes back normalised as validatedServer()
// gives it, so one event always has one account text however its code spelt the address.
[[nodiscard]] Result<ConnectionCode> decodeConnectionCode(const QString &text);

// An event name or club as a code carries it: control characters dropped, cut to the 80
// characters the decoder takes. Codes built from the service's own values (its title can be
// longer, or hold a tab) pass through it, so every code the application builds decodes.
[[nodiscard]] QString codeName(const QString &name);

// "KW1." + unpadded base64url of the compact JSON payload. Checks nothing.
[[nodiscard]] QString encodeConnectionCode(const ConnectionCode &code);

// The base URL of a live service in its one accepted form (no trailing "/"), or nothing when
// the text is not an acceptable address: https, or http to this machine's loopback only.
[[nodiscard]] std::optional<QString> validatedServer(const QString &text);

#pragma once

// A session file (extension "row"): one session setup carried between machines or windows.

#include "model/raceconfiguration.h"

#include "platform/json.h"
#include "platform/result.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

enum class SessionFileError {
    invalid, // too large, or a setup that fails its checks
    version, // another format tag or version
    active,  // refused by the session store while a piece or warm-up is under way
};

// The sentence the operator sees.
[[nodiscard]] QString description(SessionFileError error);
// What the operator reads for bytes that are no session file of any version: not JSON, not an
// object, no format or version, or a setup the reader cannot take. It carries no code.
[[nodiscard]] QString unreadableDescription();
// The error with its sentence, as a result's failure.
[[nodiscard]] Failure<SessionFileError> refusal(SessionFileError error);

struct SessionFile
{
    static constexpr std::size_t kMaxBytes = 20'000'000;

    // These defaults serve documents built in memory; a file must name its format and version.
    QString format = QStringLiteral("keelwise-session");
    std::int64_t version = 1;
    RaceConfiguration configuration{};

    // The bytes of the file: pretty-printed with the keys of every object sorted. Fails only for
    // a number that is not finite.
    [[nodiscard]] Result<QByteArray> encoded() const;

    // The document in `data` once it has passed every check, in this order: size, JSON with a
    // format and a version, the format and version themselves, the rest of the document, the
    // workouts' validity, unique erg and crew ids, rowable fixed paces, a selection within the ergs.
    // Nothing of a refused file is returned. A refusal carries one of the format's own errors,
    // except for bytes that do not decode: those fail without a code, with
    // unreadableDescription().
    [[nodiscard]] static Result<SessionFile, SessionFileError> read(const QByteArray &data);

    void toJson(json::Writer &w) const;
    static SessionFile fromJson(const json::Value &v);

    friend bool operator==(const SessionFile &, const SessionFile &) = default;
};

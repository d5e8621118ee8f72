#pragma once

// A session file (extension "row"): one session setup carried between machines or windows.

#include "model/raceconfiguration.h"

#include "platform/json.h"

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

struct SessionFile
{
    static constexpr std::size_t kMaxBytes = 20'000'000;

    // These defaults serve documents built in memory; a file must name its format and version.
    QString format = QStringLiteral("keelwise-session");
    std::int64_t version = 1;
    RaceConfiguration configuration{};

    class ReadResult;

    // The bytes of the file: pretty-printed with the keys of every object sorted. Fails only for
    // a number that is not finite.
    [[nodiscard]] json::Result<QByteArray> encoded() const;

    // The document in `data` once it has passed every check, in this order: size, JSON, format
    // and version, the workouts' validity, unique erg and crew ids, a selection within the ergs.
    // Nothing of a refused file is returned.
    [[nodiscard]] static ReadResult read(const QByteArray &data);

    void toJson(json::Writer &w) const;
    static SessionFile fromJson(const json::Value &v);

    friend bool operator==(const SessionFile &, const SessionFile &) = default;
};

// A checked document, or why the file was refused: one of the format's own errors, or (when
// `error()` is absent) the JSON reader's sentence for bytes that do not decode.
class SessionFile::ReadResult
{
public:
    ReadResult(SessionFile file) : m_file(std::move(file)) {}
    ReadResult(SessionFileError error) : m_error(error), m_errorText(description(error)) {}
    static ReadResult decodingFailure(QString text)
    {
        ReadResult r;
        r.m_errorText = std::move(text);
        return r;
    }

    [[nodiscard]] bool ok() const { return m_file.has_value(); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const SessionFile &value() const { return *m_file; }
    [[nodiscard]] SessionFile take() { return std::move(*m_file); }

    [[nodiscard]] std::optional<SessionFileError> error() const { return m_error; }
    [[nodiscard]] QString errorText() const { return m_errorText; } // empty on success

private:
    ReadResult() = default;

    std::optional<SessionFile> m_file;
    std::optional<SessionFileError> m_error;
    QString m_errorText;
};

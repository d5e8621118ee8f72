#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Longest text of the live service's own that the operator is shown, in characters: about a
// sentence. A refusal's body may be megabytes long.
inline constexpr qsizetype kMaxServiceText = 200;

// A text the live service sent, fit for a status line or an alert: line breaks and tabs become
// spaces, other control and format characters (terminal escapes, direction overrides) are
// dropped, runs of spaces collapse, and a longer text is cut to kMaxServiceText characters, the
// last of them "…". Absent when nothing printable is left: the caller then says in a sentence of
// its own what failed, rather than showing an empty one.
[[nodiscard]] std::optional<QString> serviceText(const QString &text);

// The "error" text of a refusal's JSON object body, made fit by serviceText(); absent when the
// body has none, or one with nothing printable in it.
[[nodiscard]] std::optional<QString> serviceError(const QByteArray &body);

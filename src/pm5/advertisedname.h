#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A name a device advertised, made fit to show as an erg's name: control and formatting
// characters dropped, white space trimmed, at most kMaxAdvertisedName characters. Absent when
// nothing is left.
inline constexpr qsizetype kMaxAdvertisedName = 64;
// The name shown for a monitor that advertises nothing usable.
inline constexpr QStringView kUnnamedMonitor = u"Concept2 PM5";
[[nodiscard]] std::optional<QString> cleanAdvertisedName(const std::optional<QString> &name);

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace json {
class Writer;
class Value;
}

// One racing seat: an erg with its monitor, a simulated seat of demo mode, or a placeholder
// entered by name that has no monitor yet.
struct Erg
{
    QUuid id{};                             // a registered monitor keeps its Bluetooth peripheral identifier here
    QString name{};                         // the seat's own name (for a monitor, the name it advertised)
    std::optional<QString> nickname{};      // the rower's name, shown instead of name
    std::optional<QString> longName{};
    std::optional<QUuid> teamId{};          // the Crew this erg rows for; absent for an individual
    bool isDemo = false;                    // simulated and always ready
    std::optional<QString> club{};          // club code of the rower
    std::optional<bool> isPlaceholder{};    // only a stored true makes a placeholder

    // The nickname when present and not empty, else the name (even an empty one). Not trimmed.
    [[nodiscard]] QString displayName() const;

    void toJson(json::Writer &w) const;
    static Erg fromJson(const json::Value &v);
    friend bool operator==(const Erg &, const Erg &) = default;
};

// A team of ergs.
struct Crew
{
    QUuid id = QUuid::createUuid();
    QString name{};                         // team name as typed
    std::optional<QString> longName{};      // when present, the entry description as it is
    std::int64_t color = 0;                 // palette index, any value
    std::optional<bool> nameFromLineup{};   // true: shown under its leader's name
    std::optional<QString> leaderName{};
    std::optional<QString> leaderRole{};    // "Bow" or "Cox", as the setup side chose
    std::optional<QStringList> lineup{};    // rowers' names in seat order
    std::optional<bool> inRace{};
    std::optional<bool> isDemo{};

    // From the leader's name when nameFromLineup is true ("Choose bow/cox" without one),
    // else the name, or "Unnamed team" when that is empty.
    [[nodiscard]] QString displayName() const;
    // longName whenever present (even empty), else the lineup joined with " · ".
    [[nodiscard]] QString entryDescription() const;

    void toJson(json::Writer &w) const;
    static Crew fromJson(const json::Value &v);
    friend bool operator==(const Crew &, const Crew &) = default;
};

// The short form of a person's name: "Anna Maria Berg" → "A. Maria Berg". Words split at any
// Unicode white space; one word stays whole; no word gives the empty text. Case is kept.
[[nodiscard]] QString lineupDisplayName(const QString &name);

// Moves the first occurrence of `moved` to the index `target` had before the move: dragged
// downwards a row lands just after its target, dragged upwards just before it. The list comes
// back unchanged when both are equal or either is missing.
template<class List, class T>
[[nodiscard]] List movingRow(const T &moved, const T &target, List list)
{
    if (moved == target)
        return list;
    const auto from = std::find(list.begin(), list.end(), moved);
    const auto to = std::find(list.begin(), list.end(), target);
    if (from == list.end() || to == list.end())
        return list;
    const auto fromIndex = from - list.begin();
    const auto toIndex = to - list.begin();
    auto element = std::move(*from);
    list.erase(list.begin() + fromIndex);
    list.insert(list.begin() + toIndex, std::move(element));
    return list;
}

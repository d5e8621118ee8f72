#pragma once

#include "platform/json.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

// An enumeration's raw value is its JSON text (json::EnumTexts), and its cases are listed in
// the order of those texts: pickers, tiles and menus show them in that order.

template<class E>
[[nodiscard]] constexpr auto allCases()
{
    constexpr std::size_t count = std::size(json::EnumTexts<E>::items);
    std::array<E, count> cases{};
    for (std::size_t i = 0; i < count; ++i)
        cases[i] = json::EnumTexts<E>::items[i].first;
    return cases;
}

template<class E>
[[nodiscard]] QString rawValue(E value)
{
    const auto text = json::enumText(value);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Exactly one of the raw values, letter case and spacing included; anything else is absent.
template<class E>
[[nodiscard]] std::optional<E> fromRawValue(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    return json::enumFromText<E>(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

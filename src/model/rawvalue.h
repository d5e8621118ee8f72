#pragma once

// The stored text of an enumeration (its raw value) and back, through the same text table the
// JSON files use, so a setting or a wire field can never drift from the file form.

#include "platform/json.h"

#include <QString>
#include <QStringView>

#include <optional>

template<class E>
[[nodiscard]] QString rawValue(E value)
{
    const std::string_view text = json::enumText(value);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Nothing for a text that is not exactly one of the raw values (case and spacing count).
template<class E>
[[nodiscard]] std::optional<E> fromRawValue(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    return json::enumFromText<E>(std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

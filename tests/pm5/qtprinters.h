#pragma once

#include <QMetaEnum>
#include <QString>
#include <QUuid>

#include <ostream>
#include <type_traits>

// Readable Qt values in GoogleTest failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QUuid &id, std::ostream *os)
{
    *os << id.toString(QUuid::WithoutBraces).toStdString();
}

// A Q_ENUM value by its name.
template<class E>
    requires(std::is_enum_v<E> && bool(QtPrivate::IsQEnumHelper<E>::Value))
inline void PrintTo(const E &value, std::ostream *os)
{
    const char *key = QMetaEnum::fromType<E>().valueToKey(int(value));
    *os << (key ? key : "?");
}

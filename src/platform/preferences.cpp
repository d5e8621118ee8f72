/*
 * Turns loosely typed variants into strictly typed optionals and keeps an in-memory map on top of
 * those rules. Each typed getter looks its key up and passes the result to the matching converter;
 * a missing key yields an invalid variant, which the converters reject like a wrong type. The
 * typed setters and remove go through store, which is where a set write failure takes effect.
 */
#include "platform/preferences.h"

#include <cmath>
#include <limits>

Preferences::~Preferences() = default;

// ---------------------------------------------------------------------------------------------

namespace PreferenceTypes {

// The type is tested first because QVariant's own conversion is lenient: an int 1 would convert to
// true, but here it reads as absent.
std::optional<bool> toBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return std::nullopt;
}

std::optional<double> toDouble(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        // Integers beyond 2^53 may round: 9007199254740993 reads as 9007199254740992.
        const double d = value.toDouble();
        if (std::isfinite(d))
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<qint64> toInt(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::UInt:
        return qint64(value.toUInt());
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        // A larger value would turn negative in the cast.
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(u);
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // A whole number may come back from a file as a double; a fraction is not an integer.
        const double d = value.toDouble();
        // The bounds sit just inside the qint64 range of about ±9.223e18, so the cast below is
        // always defined. 3.0 gives 3, while 3.5 and 1e19 are absent.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2e18 || d > 9.2e18)
            return std::nullopt;
        return qint64(d);
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> toString(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

std::optional<QStringList> toStringList(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList list;
    const QVariantList items = value.toList();
    list.reserve(items.size());
    for (const QVariant &item : items) {
        // One item of another type makes the whole list absent, not just shorter; an empty list is
        // still a present, empty value.
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

std::optional<QByteArray> toData(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    return std::nullopt;
}

} // namespace PreferenceTypes

// ---------------------------------------------------------------------------------------------

std::optional<bool> MemoryPreferences::boolValue(const QString &key) const
{
    return PreferenceTypes::toBool(m_values.value(key));
}

std::optional<double> MemoryPreferences::doubleValue(const QString &key) const
{
    return PreferenceTypes::toDouble(m_values.value(key));
}

std::optional<qint64> MemoryPreferences::intValue(const QString &key) const
{
    return PreferenceTypes::toInt(m_values.value(key));
}

std::optional<QString> MemoryPreferences::stringValue(const QString &key) const
{
    return PreferenceTypes::toString(m_values.value(key));
}

std::optional<QStringList> MemoryPreferences::stringListValue(const QString &key) const
{
    return PreferenceTypes::toStringList(m_values.value(key));
}

std::optional<QByteArray> MemoryPreferences::dataValue(const QString &key) const
{
    return PreferenceTypes::toData(m_values.value(key));
}

// The failure check comes before the map is touched, so a refused write or removal leaves the old
// value readable. Removing a key that isn't there succeeds.
Result<void> MemoryPreferences::store(const QString &key, QVariant value)
{
    if (m_writeFailure)
        return Failure{*m_writeFailure};
    if (value.isValid())
        m_values.insert(key, std::move(value));
    else
        m_values.remove(key);
    return success;
}

Result<void> MemoryPreferences::setBool(const QString &key, bool value)
{
    return store(key, value);
}

Result<void> MemoryPreferences::setDouble(const QString &key, double value)
{
    return store(key, value);
}

Result<void> MemoryPreferences::setInt(const QString &key, qint64 value)
{
    return store(key, value);
}

Result<void> MemoryPreferences::setString(const QString &key, const QString &value)
{
    return store(key, value);
}

Result<void> MemoryPreferences::setStringList(const QString &key, const QStringList &value)
{
    return store(key, value);
}

Result<void> MemoryPreferences::setData(const QString &key, const QByteArray &value)
{
    return store(key, value);
}

Result<void> MemoryPreferences::remove(const QString &key)
{
    return store(key, QVariant());
}

// Bypasses store, so it works even while a write failure is set, and an invalid value is inserted
// as an entry instead of removing the key; the typed getters read such an entry as absent.
void MemoryPreferences::setRaw(const QString &key, const QVariant &value)
{
    m_values.insert(key, value);
}

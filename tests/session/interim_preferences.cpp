// In-memory preferences for this test program while the platform library has none of its own.
#include "platform/preferences.h"

// Keeps preferences in a map of QVariants and lets the program swap the object behind
// Preferences::shared(). Setters store a value under its own type, and getters return it only if
// that type matches, so a value of another type reads as missing.
Preferences::~Preferences() = default;

namespace {

// Built on first use and kept until the program ends, so values set through it last from one test
// to the next.
MemoryPreferences &fallback()
{
    static MemoryPreferences preferences;
    return preferences;
}

// Returns a reference to the pointer itself, so that setShared() can assign through it and
// shared() sees the change.
Preferences *&sharedOverride()
{
    static Preferences *preferences = nullptr;
    return preferences;
}

// The type is compared first because QVariant::value() would convert, for instance a number to
// text, instead of reporting a mismatch.
template<class T>
std::optional<T> typed(const QVariantMap &values, const QString &key)
{
    const auto it = values.constFind(key);
    if (it == values.cend() || it->metaType() != QMetaType::fromType<T>())
        return std::nullopt;
    return it->value<T>();
}

} // namespace

Preferences &Preferences::shared()
{
    return sharedOverride() ? *sharedOverride() : fallback();
}

// Only the pointer is kept, so the object must outlive its use here; null brings back the
// fallback.
void Preferences::setShared(Preferences *preferences)
{
    sharedOverride() = preferences;
}

std::optional<bool> MemoryPreferences::boolValue(const QString &key) const { return typed<bool>(m_values, key); }
std::optional<double> MemoryPreferences::doubleValue(const QString &key) const
{
    // A stored integer also reads as a double, 3 as 3.0. The reverse does not hold: intValue()
    // finds nothing where a double was stored.
    if (auto i = typed<qint64>(m_values, key))
        return double(*i);
    return typed<double>(m_values, key);
}
std::optional<qint64> MemoryPreferences::intValue(const QString &key) const { return typed<qint64>(m_values, key); }
std::optional<QString> MemoryPreferences::stringValue(const QString &key) const { return typed<QString>(m_values, key); }
std::optional<QStringList> MemoryPreferences::stringListValue(const QString &key) const
{
    return typed<QStringList>(m_values, key);
}
std::optional<QByteArray> MemoryPreferences::dataValue(const QString &key) const { return typed<QByteArray>(m_values, key); }
void MemoryPreferences::setBool(const QString &key, bool value) { m_values.insert(key, value); }
void MemoryPreferences::setDouble(const QString &key, double value) { m_values.insert(key, value); }
void MemoryPreferences::setInt(const QString &key, qint64 value) { m_values.insert(key, value); }
void MemoryPreferences::setString(const QString &key, const QString &value) { m_values.insert(key, value); }
void MemoryPreferences::setStringList(const QString &key, const QStringList &value) { m_values.insert(key, value); }
void MemoryPreferences::setData(const QString &key, const QByteArray &value) { m_values.insert(key, value); }
void MemoryPreferences::remove(const QString &key) { m_values.remove(key); }
// Keeps the variant's type as given: one holding a plain int is not a qint64, so intValue() would
// not return it.
void MemoryPreferences::setRaw(const QString &key, const QVariant &value) { m_values.insert(key, value); }

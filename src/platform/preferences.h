#pragma once

#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

// Typed user defaults under the system's dotted keys ("raceSounds.volume", "announcer.voice",
// "liveRowsPerPage"). Values keep their types on every platform: a value stored under a key as
// another type reads as absent, so each owner's "missing or wrong type → default" rule holds.
class Preferences
{
public:
    virtual ~Preferences();

    [[nodiscard]] virtual std::optional<bool> boolValue(const QString &key) const = 0;
    [[nodiscard]] virtual std::optional<double> doubleValue(const QString &key) const = 0; // integers read too
    [[nodiscard]] virtual std::optional<qint64> intValue(const QString &key) const = 0;    // whole numbers only
    [[nodiscard]] virtual std::optional<QString> stringValue(const QString &key) const = 0;
    [[nodiscard]] virtual std::optional<QStringList> stringListValue(const QString &key) const = 0;
    [[nodiscard]] virtual std::optional<QByteArray> dataValue(const QString &key) const = 0;

    // Each write reaches the stored defaults before it returns, or fails with a sentence saying
    // that it did not; a write that fails leaves the key as it was.
    virtual Result<void> setBool(const QString &key, bool value) = 0;
    virtual Result<void> setDouble(const QString &key, double value) = 0;
    virtual Result<void> setInt(const QString &key, qint64 value) = 0;
    virtual Result<void> setString(const QString &key, const QString &value) = 0;
    virtual Result<void> setStringList(const QString &key, const QStringList &value) = 0;
    virtual Result<void> setData(const QString &key, const QByteArray &value) = 0;
    virtual Result<void> remove(const QString &key) = 0;
};

// How an owner opens its sentence when a setting applies now but did not reach the stored
// defaults; the write's own failure follows.
inline const QString kSettingNotKept = QStringLiteral("This setting will be lost when the app quits. ");

// The type rules every implementation applies to a stored value: a value of another type is
// absent. Numbers are one kind: doubleValue reads integers, intValue reads a double only when it
// is whole and in range. A string list is read from a list whose items are all strings.
namespace PreferenceTypes {
[[nodiscard]] std::optional<bool> toBool(const QVariant &value);
[[nodiscard]] std::optional<double> toDouble(const QVariant &value); // finite only
[[nodiscard]] std::optional<qint64> toInt(const QVariant &value);
[[nodiscard]] std::optional<QString> toString(const QVariant &value);
[[nodiscard]] std::optional<QStringList> toStringList(const QVariant &value);
[[nodiscard]] std::optional<QByteArray> toData(const QVariant &value);
} // namespace PreferenceTypes

// In-memory preferences: the tests' stand-in, and the backing of nothing else.
class MemoryPreferences final : public Preferences
{
public:
    [[nodiscard]] std::optional<bool> boolValue(const QString &key) const override;
    [[nodiscard]] std::optional<double> doubleValue(const QString &key) const override;
    [[nodiscard]] std::optional<qint64> intValue(const QString &key) const override;
    [[nodiscard]] std::optional<QString> stringValue(const QString &key) const override;
    [[nodiscard]] std::optional<QStringList> stringListValue(const QString &key) const override;
    [[nodiscard]] std::optional<QByteArray> dataValue(const QString &key) const override;

    Result<void> setBool(const QString &key, bool value) override;
    Result<void> setDouble(const QString &key, double value) override;
    Result<void> setInt(const QString &key, qint64 value) override;
    Result<void> setString(const QString &key, const QString &value) override;
    Result<void> setStringList(const QString &key, const QStringList &value) override;
    Result<void> setData(const QString &key, const QByteArray &value) override;
    Result<void> remove(const QString &key) override;

    // Stores a raw value of any type, to test how owners treat a value of the wrong type.
    void setRaw(const QString &key, const QVariant &value);
    // While a sentence is set, every write fails with it and changes nothing, as a settings file
    // that cannot be written does; none lets writes through again.
    void setWriteFailure(std::optional<QString> sentence) { m_writeFailure = std::move(sentence); }

private:
    Result<void> store(const QString &key, QVariant value); // an invalid value removes the key

    QVariantMap m_values;
    std::optional<QString> m_writeFailure;
};

#pragma once

#include "platform/preferences.h"

#include <memory>

class QSettings;

// The application's user defaults: QSettings over a JSON file ("Keelwise Catchboard.json" in the
// "Tidewing" folder of the platform's config location). JSON keeps each value's type on every
// platform, where an INI file would turn a bool or a number into text and a one-item list into
// a string.
class SettingsPreferences final : public Preferences
{
public:
    SettingsPreferences();
    explicit SettingsPreferences(const QString &filePath); // a given file, as the tests use
    ~SettingsPreferences() override;
    SettingsPreferences(const SettingsPreferences &) = delete;
    SettingsPreferences &operator=(const SettingsPreferences &) = delete;

    [[nodiscard]] QString filePath() const;
    // Writes pending changes now (every set has already tried); false when the file cannot be
    // written or could not be read.
    bool sync();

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

private:
    // Sets `key` to `value` (an invalid value removes it) and writes the file at once; when the
    // file is not written, the key goes back to what it held and the failure says why.
    Result<void> store(const QString &key, const QVariant &value);
    [[nodiscard]] std::unique_ptr<QSettings> open() const;

    QString m_filePath; // empty: the platform's own place for the application's settings
    std::unique_ptr<QSettings> m_settings;
};

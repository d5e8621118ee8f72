/*
 * Keeps typed preferences in a JSON file by giving QSettings a custom format with its own reader
 * and writer. Loading turns each JSON value into a QVariant and saving turns it back, with byte
 * arrays wrapped in a small object. Getters look the key up in QSettings and leave the conversion
 * to PreferenceTypes. Setters and removal share one method that writes the file at once and puts
 * the old value back on failure.
 */
#include "platform/settingspreferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QIODevice>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// Bytes have no JSON type: they are stored as {"base64": "…"}, the only object this file holds.
const QString kBase64Key = u"base64"_s;

// Returns an invalid QVariant for null, which readJson treats as no entry. An array becomes a
// QStringList only when each item is a string: ["a", "b"] does, [] gives an empty list, and ["a",
// 1] stays a QVariantList.
QVariant variantFromJson(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return value.toVariant(); // qint64 for a whole number written without a fraction
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        QStringList strings;
        strings.reserve(array.size());
        for (const QJsonValue &item : array) {
            if (!item.isString())
                return array.toVariantList(); // kept as it is, read as no preference type
            strings.append(item.toString());
        }
        return strings;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        // Both tests must hold for bytes: {"base64": "YWJj"} decodes to the three bytes "abc".
        // Text that is not valid base64 aborts the decoding and falls through to the plain map.
        if (object.size() == 1 && object.value(kBase64Key).isString()) {
            auto decoded = QByteArray::fromBase64Encoding(object.value(kBase64Key).toString().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
            if (decoded)
                return decoded.decoded;
        }
        return object.toVariantMap();
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

QJsonValue jsonFromVariant(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return QJsonObject{{kBase64Key, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(value.toStringList());
    default:
        return QJsonValue::fromVariant(value);
    }
}

bool readJson(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray bytes = device.readAll();
    // QJsonDocument::fromJson() reports an error for empty input, so a blank file has to be
    // accepted before parsing.
    if (bytes.trimmed().isEmpty())
        return true; // a file created empty holds no preferences yet
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        QVariant value = variantFromJson(it.value());
        if (value.isValid())
            map.insert(it.key(), std::move(value));
    }
    return true;
}

bool writeJson(QIODevice &device, const QSettings::SettingsMap &map)
{
    QJsonObject object;
    // Keys are written flat: one such as "a/b" becomes a single member name, not a nested object,
    // and readJson takes the names back unchanged.
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), jsonFromVariant(it.value()));
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    return device.write(bytes) == bytes.size();
}

QSettings::Format jsonFormat()
{
    // Registered once, because each registerFormat() call uses up another of the limited custom
    // formats.
    static const QSettings::Format format = QSettings::registerFormat(u"json"_s, readJson, writeJson, Qt::CaseSensitive);
    return format;
}

} // namespace

SettingsPreferences::SettingsPreferences() : m_settings(open()) {}

// m_filePath is declared before m_settings, so it is already set when open() reads it.
SettingsPreferences::SettingsPreferences(const QString &filePath) : m_filePath(filePath), m_settings(open()) {}

SettingsPreferences::~SettingsPreferences() = default;

std::unique_ptr<QSettings> SettingsPreferences::open() const
{
    if (m_filePath.isEmpty())
        return std::make_unique<QSettings>(jsonFormat(), QSettings::UserScope, u"Tidewing"_s, u"Keelwise Catchboard"_s);
    return std::make_unique<QSettings>(m_filePath, jsonFormat());
}

QString SettingsPreferences::filePath() const
{
    return m_settings->fileName();
}

bool SettingsPreferences::sync()
{
    m_settings->sync();
    // An earlier failure still gives false here, until store() replaces the QSettings.
    return m_settings->status() == QSettings::NoError;
}

Result<void> SettingsPreferences::store(const QString &key, const QVariant &value)
{
    // QSettings keeps the first error it meets for as long as it lives, so a write is judged by
    // a QSettings of its own. The new one is made while the old one still holds the file's
    // values, so it shares them and reads nothing again.
    if (m_settings->status() != QSettings::NoError) {
        std::unique_ptr<QSettings> fresh = open();
        m_settings = std::move(fresh);
    }
    // Read before the change, for the way back. If the key holds 5, the new value is 7 and the
    // write fails, readers get 5 again. An invalid QVariant means the key was absent, so going
    // back means removing it.
    const QVariant before = m_settings->value(key);
    if (value.isValid())
        m_settings->setValue(key, value);
    else
        m_settings->remove(key);
    // Left alone, QSettings would write at some later time, and its status could not yet tell
    // whether this change reached the file.
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return success;
    // Nothing is kept that is not in the file, and nothing is tried again behind the owner's back.
    if (before.isValid())
        m_settings->setValue(key, before);
    else
        m_settings->remove(key);
    return Failure{u"The settings file \u201C"_s + m_settings->fileName() + u"\u201D could not be written."_s};
}

std::optional<bool> SettingsPreferences::boolValue(const QString &key) const
{
    return PreferenceTypes::toBool(m_settings->value(key));
}

std::optional<double> SettingsPreferences::doubleValue(const QString &key) const
{
    return PreferenceTypes::toDouble(m_settings->value(key));
}

std::optional<qint64> SettingsPreferences::intValue(const QString &key) const
{
    return PreferenceTypes::toInt(m_settings->value(key));
}

std::optional<QString> SettingsPreferences::stringValue(const QString &key) const
{
    return PreferenceTypes::toString(m_settings->value(key));
}

std::optional<QStringList> SettingsPreferences::stringListValue(const QString &key) const
{
    return PreferenceTypes::toStringList(m_settings->value(key));
}

std::optional<QByteArray> SettingsPreferences::dataValue(const QString &key) const
{
    return PreferenceTypes::toData(m_settings->value(key));
}

Result<void> SettingsPreferences::setBool(const QString &key, bool value)
{
    return store(key, value);
}

// A whole value such as 2.0 is written as 2 and is read from the file as a qint64, so the
// variant's type does not tell which setter stored it.
Result<void> SettingsPreferences::setDouble(const QString &key, double value)
{
    return store(key, value);
}

Result<void> SettingsPreferences::setInt(const QString &key, qint64 value)
{
    return store(key, value);
}

Result<void> SettingsPreferences::setString(const QString &key, const QString &value)
{
    return store(key, value);
}

Result<void> SettingsPreferences::setStringList(const QString &key, const QStringList &value)
{
    return store(key, value);
}

Result<void> SettingsPreferences::setData(const QString &key, const QByteArray &value)
{
    return store(key, value);
}

Result<void> SettingsPreferences::remove(const QString &key)
{
    // An invalid QVariant is what store() takes as a request to delete the key.
    return store(key, QVariant());
}

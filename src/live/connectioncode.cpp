#include "live/connectioncode.h"
#include "model/characters.h"

#include "platform/json.h"

#include <QUrl>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView kPrefix = u"KW1.";
constexpr qsizetype kMaxKeyLength = 200;
constexpr qsizetype kMaxNameLength = 80;

Failure<> prefixError()
{
    return {u"Invalid connection code. The code must begin with KW1. Use Copy connection code on the event\u2019s Connect app page."_s};
}

Failure<> invalidError()
{
    return {u"This connection code is invalid. Copy it again from your event\u2019s Connect app page."_s};
}

bool exceeds(const QString &text, qsizetype limit)
{
    // A grapheme is at least one UTF-16 unit: short texts need no counting.
    return text.size() > limit && characterCount(text, limit) > limit;
}

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The 36-character 8-4-4-4-12 form, either letter case; no braces or other spellings.
bool isUuidText(const QString &text)
{
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < 36; ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != u'-' : !isHexDigit(text[i]))
            return false;
    }
    return true;
}

bool isBase64Character(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+'
        || c == u'/';
}

QString withoutControlCharacters(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            kept.append(c);
    }
    return kept;
}

// Base64 in either alphabet ("-" and "_" read as "+" and "/"), with all, some or none of its
// "=" padding; any other character, padding anywhere but at the end, or a length that leaves
// a lone character over (which holds fewer than 8 bits) fails.
std::optional<QByteArray> decodeBase64(QStringView payload)
{
    qsizetype end = payload.size();
    while (end > 0 && payload.size() - end < 2 && payload[end - 1] == u'=')
        --end;
    const QStringView data = payload.first(end);
    if (data.size() % 4 == 1)
        return std::nullopt;
    QByteArray standard;
    standard.reserve(data.size() + 3);
    for (QChar c : data) {
        if (c == u'-')
            c = u'+';
        else if (c == u'_')
            c = u'/';
        if (!isBase64Character(c))
            return std::nullopt;
        standard.append(char(c.unicode()));
    }
    standard.append((4 - standard.size() % 4) % 4, '=');
    auto decoded = QByteArray::fromBase64Encoding(standard, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded.decoded);
}

} // namespace

void ConnectionCode::toJson(json::Writer &w) const
{
    w.beginObject();
    w.field("version", version);
    w.field("server", server);
    w.field("eventId", eventId);
    w.field("key", key);
    w.field("eventName", eventName);
    w.field("club", club);
    w.endObject();
}

ConnectionCode ConnectionCode::fromJson(const json::Value &v)
{
    const auto o = v.toObject();
    return {
        .version = o.required<std::int64_t>("version"),
        .server = o.required<QString>("server"),
        .eventId = o.required<QString>("eventId"),
        .key = o.required<QString>("key"),
        .eventName = o.required<QString>("eventName"),
        .club = o.required<QString>("club"),
    };
}

Result<ConnectionCode> decodeConnectionCode(const QString &text)
{
    // A code wrapped over lines or pasted with spaces reads as one unbroken line.
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            cleaned.append(c);
    }
    if (!cleaned.startsWith(kPrefix) || exceeds(cleaned, kMaxConnectionCodeLength))
        return prefixError();

    const auto bytes = decodeBase64(QStringView(cleaned).sliced(kPrefix.size()));
    if (!bytes)
        return invalidError();
    auto parsed = json::decode<ConnectionCode>(*bytes);
    if (!parsed)
        return invalidError();
    ConnectionCode code = parsed.take();

    if (code.version != 1)
        return invalidError();
    const auto server = validatedServer(code.server);
    if (!server)
        return invalidError();
    if (!isUuidText(code.eventId))
        return invalidError();
    // The key goes into an Authorization header: a control character there means the code is
    // not one the service made. The names are only shown, so theirs are dropped.
    if (code.key.isEmpty() || exceeds(code.key, kMaxKeyLength) || hasControlCharacter(code.key))
        return invalidError();
    code.eventName = withoutControlCharacters(code.eventName);
    code.club = withoutControlCharacters(code.club);
    if (exceeds(code.eventName, kMaxNameLength) || exceeds(code.club, kMaxNameLength))
        return invalidError();

    // The server text becomes the event's Keychain account, its archive file name and the
    // start of every request URL: keep it in the one form validatedServer() gives.
    code.server = *server;
    return code;
}

QString codeName(const QString &name)
{
    return prefixCharacters(withoutControlCharacters(name), kMaxNameLength);
}

QString encodeConnectionCode(const ConnectionCode &code)
{
    // The payload holds no floating-point numbers, so encoding cannot fail.
    const QByteArray payload = json::encode(code).take();
    const QByteArray base64 = payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return kPrefix.toString() + QString::fromLatin1(base64);
}

std::optional<QString> validatedServer(const QString &text)
{
    const QString trimmed = text.trimmed();

    // Scheme and host are checked on the text as written: the URL parser lower-cases both,
    // which would let "HTTPS://" or "http://LOCALHOST" through.
    qsizetype authorityStart = 0;
    bool secure = false;
    if (trimmed.startsWith(u"https://"_s)) {
        authorityStart = 8;
        secure = true;
    } else if (trimmed.startsWith(u"http://"_s)) {
        authorityStart = 7;
    } else {
        return std::nullopt;
    }

    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    // A bare "?" or "#" counts as a query or fragment.
    if (url.hasQuery() || url.hasFragment() || !url.userName().isEmpty() || !url.password().isEmpty())
        return std::nullopt;
    const QString path = url.path(QUrl::FullyEncoded);
    if (!path.isEmpty() && path != u"/"_s)
        return std::nullopt;

    qsizetype authorityEnd = trimmed.size();
    for (const QChar stop : {u'/', u'?', u'#'}) {
        const qsizetype at = trimmed.indexOf(stop, authorityStart);
        if (at != -1)
            authorityEnd = std::min(authorityEnd, at);
    }
    const QStringView authority = QStringView(trimmed).sliced(authorityStart, authorityEnd - authorityStart);
    if (authority.contains(u'@')) // even an empty user name
        return std::nullopt;

    if (!secure) {
        QStringView host = authority;
        if (host.startsWith(u'[')) {
            const qsizetype close = host.indexOf(u']');
            if (close == -1)
                return std::nullopt;
            host = host.first(close + 1);
        } else if (const qsizetype colon = host.lastIndexOf(u':'); colon != -1) {
            host = host.first(colon);
        }
        static const std::array<QString, 3> kLoopback = {u"localhost"_s, u"127.0.0.1"_s, u"[::1]"_s};
        if (std::find(kLoopback.begin(), kLoopback.end(), host) == kLoopback.end())
            return std::nullopt;
    }

    qsizetype start = 0;
    qsizetype end = trimmed.size();
    while (start < end && trimmed[start] == u'/')
        ++start;
    while (end > start && trimmed[end - 1] == u'/')
        --end;
    return trimmed.sliced(start, end - start);
}

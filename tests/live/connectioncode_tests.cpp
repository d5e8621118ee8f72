/*
 * Checks how connection codes are read and written: "KW1." followed by the base64 of a JSON object
 * with six fields. The decoding tests build codes through payload() and codeFromPayload(), not
 * encodeConnectionCode(), so they can also hand decodeConnectionCode() text it must refuse. A
 * refusal carries one of two messages, one for a wrong start or an overlong code and the other for
 * what is wrong after that. The encoding tests then check that codes made from fitted names and
 * valid fields decode to the same values.
 */
#include "live/connectioncode.h"

#include "platform/json.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Compared word for word by the tests. It is the answer when the start or the length is wrong,
// whatever the payload holds.
const QString kPrefixMessage =
    u"Invalid connection code. The code must begin with KW1. Use Copy connection code on the event\u2019s Connect app page."_s;
// Shared by the later failures, from bad base64 to a field over its limit; the message does not
// tell which one occurred.
const QString kInvalidMessage =
    u"This connection code is invalid. Copy it again from your event\u2019s Connect app page."_s;

const QString kEventId = u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s;

// A code around hand-written payload bytes, the way the service's page would make it.
QString codeFromPayload(const QByteArray &json)
{
    return u"KW1."_s + QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The defaults give a payload that decodes, so a test names just the arguments it wants to vary.
// json::encode does not apply the code's field limits, which lets tests make an overlong key or a
// server with a path.
QByteArray payload(const QString &server = u"https://live.keelwise.example"_s, const QString &eventId = kEventId,
                   const QString &key = u"pk_live_3f9a"_s, const QString &eventName = u"Winter Sprints"_s,
                   const QString &club = u"NWKB"_s)
{
    ConnectionCode c{.version = 1, .server = server, .eventId = eventId, .key = key, .eventName = eventName, .club = club};
    return json::encode(c).take();
}

QString messageOf(const QString &code)
{
    // A code that decodes gives "(decoded)", which matches neither message, so a wrongly accepted
    // code fails the comparison instead of asking a good result for its error.
    const auto result = decodeConnectionCode(code);
    return result.ok() ? u"(decoded)"_s : result.error();
}

} // namespace

TEST(ConnectionCodeDecoding, ReadsTheSixFieldsOfAValidCode)
{
    const auto result = decodeConnectionCode(codeFromPayload(payload()));
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    const ConnectionCode &c = result.value();
    EXPECT_EQ(c.version, 1);
    EXPECT_EQ(c.server, u"https://live.keelwise.example"_s);
    EXPECT_EQ(c.eventId, kEventId);
    EXPECT_EQ(c.key, u"pk_live_3f9a"_s);
    EXPECT_EQ(c.eventName, u"Winter Sprints"_s);
    EXPECT_EQ(c.club, u"NWKB"_s);
}

TEST(ConnectionCodeDecoding, ReadsHandWrittenJsonWithAnExtraKey)
{
    // Differs from what the encoder writes in several ways at once: another key order, escaped
    // slashes, an unknown key. Plain http is accepted here because the server is a loopback
    // address; for other hosts it is refused.
    const QByteArray json = R"({"club":"","eventName":"","key":"k","eventId":"6f9619ff-8b86-d011-b42d-00c04fc964ff",)"
                            R"("server":"http:\/\/127.0.0.1:8080","version":1,"colour":"teal"})";
    const auto result = decodeConnectionCode(codeFromPayload(json));
    ASSERT_TRUE(result.ok()) << result.error().toStdString();
    EXPECT_EQ(result.value().server, u"http://127.0.0.1:8080"_s);
    // A lower-case event id is accepted and kept as the service wrote it.
    EXPECT_EQ(result.value().eventId, u"6f9619ff-8b86-d011-b42d-00c04fc964ff"_s);
    EXPECT_TRUE(result.value().eventName.isEmpty());
    EXPECT_TRUE(result.value().club.isEmpty());
}

TEST(ConnectionCodeDecoding, IgnoresWhitespaceAndLineBreaksAnywhere)
{
    const QString code = codeFromPayload(payload());
    QString broken = code;
    // The later position goes first, because inserting at 9 before 20 would shift the text and
    // move this break. Both lie behind the four-character prefix; the spaces added in front test
    // the start of the code as well.
    broken.insert(20, u"\n  \t"_s);
    broken.insert(9, u" \r\n"_s);
    broken = u"  "_s + broken + u"\n"_s;
    const auto plain = decodeConnectionCode(code);
    const auto wrapped = decodeConnectionCode(broken);
    ASSERT_TRUE(plain.ok());
    ASSERT_TRUE(wrapped.ok());
    EXPECT_EQ(wrapped.value(), plain.value());
}

TEST(ConnectionCodeDecoding, NormalisesTheServerTextOnce)
{
    struct Case { const char *name; QString server; QString expected; };
    // A trailing slash and surrounding whitespace go, while scheme, host and port stay as they
    // were. A server with a real path is refused instead, see EnforcesTheFieldLimits.
    const Case cases[] = {
        {"trailing slash", u"https://live.keelwise.example/"_s, u"https://live.keelwise.example"_s},
        {"port and trailing slash", u"https://live.keelwise.example:8443/"_s, u"https://live.keelwise.example:8443"_s},
        {"surrounding spaces", u"  https://live.keelwise.example \n"_s, u"https://live.keelwise.example"_s},
        {"loopback with slash", u"http://localhost:3000/"_s, u"http://localhost:3000"_s},
        {"already plain", u"https://live.keelwise.example"_s, u"https://live.keelwise.example"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = decodeConnectionCode(codeFromPayload(payload(c.server)));
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        EXPECT_EQ(result.value().server, c.expected);
        // One event, one account text, whichever spelling the code used.
        EXPECT_EQ(result.value().server + u'/' + result.value().eventId, c.expected + u'/' + kEventId);
    }
}

TEST(ConnectionCodeDecoding, GivesThePrefixMessageForAWrongStartOrTooLongCode)
{
    const QString valid = codeFromPayload(payload());
    struct Case { const char *name; QString code; };
    // sliced(4) drops the valid prefix, so in the first three cases the payload is good and the
    // start alone is wrong. The prefix is case-sensitive, and text with nothing left after
    // whitespace is removed counts as a wrong start.
    const Case cases[] = {
        {"lower-case prefix", u"kw1."_s + valid.sliced(4)},
        {"other version prefix", u"KW2."_s + valid.sliced(4)},
        {"no dot", u"KW1"_s + valid.sliced(4)},
        {"empty", QString()},
        {"only spaces", u"  \n "_s},
        {"url instead of code", u"https://live.keelwise.example/connect"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf(c.code), kPrefixMessage);
    }
}

TEST(ConnectionCodeDecoding, AcceptsExactly8192CharactersAndRefuses8193)
{
    // 6,141 payload bytes make 8,188 base64 characters: with "KW1." exactly 8,192.
    QByteArray json = payload();
    // Takes off the closing brace so that one more member can be appended. The decoder ignores the
    // unknown key, which gives an exact length without touching the six fields.
    json.chop(1);
    json += R"(,"padding":")";
    // The 2 leaves room for the closing quote and brace added next.
    json += QByteArray(6141 - json.size() - 2, 'x');
    json += R"("})";
    ASSERT_EQ(json.size(), 6141);
    const QString longest = codeFromPayload(json);
    ASSERT_EQ(longest.size(), 8192);
    EXPECT_TRUE(decodeConnectionCode(longest).ok());

    // Whitespace does not count towards the limit.
    EXPECT_TRUE(decodeConnectionCode(longest.first(100) + u"\n \n"_s + longest.sliced(100)).ok());

    // The payload now has 8,189 characters, one over a multiple of four, which is not valid base64
    // either. Getting the prefix message shows that the length is checked first.
    EXPECT_EQ(messageOf(longest + u'A'), kPrefixMessage);
    QByteArray longer = json;
    // Two from the end is still inside the padding text, so the JSON stays valid and only the
    // length is wrong.
    longer.insert(longer.size() - 2, "xx"); // 6,143 bytes, 8,191 base64 characters
    EXPECT_EQ(codeFromPayload(longer).size(), 8195);
    EXPECT_EQ(messageOf(codeFromPayload(longer)), kPrefixMessage);
}

TEST(ConnectionCodeDecoding, AcceptsPaddingAndTheStandardAlphabet)
{
    // Another tool may write the payload in standard base64 or keep its padding: find a name
    // whose payload uses both characters that differ between the alphabets and needs padding.
    QByteArray json;
    ConnectionCode expected;
    for (int n = 0; n < 64; ++n) {
        const QString name = u"Regatta "_s + QString(n % 8, u'?') + QString(n / 8, u'~');
        json = payload(u"https://live.keelwise.example"_s, kEventId, u"pk_live_3f9a"_s, name);
        const QByteArray standard = json.toBase64();
        if (standard.contains('+') && standard.contains('/') && standard.endsWith('=')) {
            expected = ConnectionCode{.version = 1, .server = u"https://live.keelwise.example"_s, .eventId = kEventId,
                                      .key = u"pk_live_3f9a"_s, .eventName = name, .club = u"NWKB"_s};
            break;
        }
    }
    // expected is filled only when the search succeeds, so an empty name means that no candidate
    // had all three properties and the cases below would prove nothing.
    ASSERT_FALSE(expected.eventName.isEmpty());

    struct Case { const char *name; QString code; };
    const Case cases[] = {
        {"standard alphabet with padding", u"KW1."_s + QString::fromLatin1(json.toBase64())},
        {"standard alphabet without padding",
         u"KW1."_s + QString::fromLatin1(json.toBase64(QByteArray::OmitTrailingEquals))},
        {"url alphabet with padding", u"KW1."_s + QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding))},
        {"url alphabet without padding", codeFromPayload(json)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = decodeConnectionCode(c.code);
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        EXPECT_EQ(result.value(), expected);
    }
}

TEST(ConnectionCodeDecoding, RefusesPayloadsThatAreNotBase64)
{
    const QString valid = codeFromPayload(payload());
    QString oneOver = valid;
    // The 4 is the prefix, which does not count. One left-over base64 character carries six bits,
    // too few for a byte, so a length of 4n + 1 cannot be right. An unpadded payload leaves a
    // remainder of 0, 2 or 3, so at most three letters are added.
    while ((oneOver.size() - 4) % 4 != 1)
        oneOver += u'A';

    struct Case { const char *name; QString code; };
    // The asterisk and the accented letter replace the character at index 10, which keeps the
    // length and breaks only the alphabet. "KW1." alone has the right start, so it gets this
    // message and not the prefix one. The last three are proper base64 of something other than a
    // JSON object.
    const Case cases[] = {
        {"one character over a multiple of four", oneOver},
        {"padding inside the payload", valid.first(12) + u"=="_s + valid.sliced(12)},
        {"asterisk", valid.first(10) + u'*' + valid.sliced(11)},
        {"non-ASCII letter", valid.first(10) + u'\u00E9' + valid.sliced(11)},
        {"empty payload", u"KW1."_s},
        {"payload not JSON", codeFromPayload("hello")},
        {"JSON array", codeFromPayload("[1,2,3]")},
        {"JSON string", codeFromPayload("\"KW1.\"")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf(c.code), kInvalidMessage);
    }
}

TEST(ConnectionCodeDecoding, RefusesJsonThatIsNotAVersionOnePayload)
{
    struct Case { const char *name; QByteArray json; };
    const QByteArray id = kEventId.toLatin1();
    // These payloads are encoded correctly, so the JSON itself is what fails. Version must be the
    // number 1: neither the text "1" nor 1.5 is converted. Club may be empty, as earlier tests
    // show, but not absent or null.
    const Case cases[] = {
        {"version 2", R"({"version":2,"server":"https://a.example","eventId":")" + id + R"(","key":"k","eventName":"","club":""})"},
        {"version as a string", R"({"version":"1","server":"https://a.example","eventId":")" + id + R"(","key":"k","eventName":"","club":""})"},
        {"version with a fraction", R"({"version":1.5,"server":"https://a.example","eventId":")" + id + R"(","key":"k","eventName":"","club":""})"},
        {"club missing", R"({"version":1,"server":"https://a.example","eventId":")" + id + R"(","key":"k","eventName":""})"},
        {"club null", R"({"version":1,"server":"https://a.example","eventId":")" + id + R"(","key":"k","eventName":"","club":null})"},
        {"key a number", R"({"version":1,"server":"https://a.example","eventId":")" + id + R"(","key":42,"eventName":"","club":""})"},
        {"truncated", R"({"version":1,"server":"https://a.example")"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageOf(codeFromPayload(c.json)), kInvalidMessage);
    }
}

TEST(ConnectionCodeDecoding, EnforcesTheFieldLimits)
{
    const QString a80 = QString(80, u'a');
    // 80 user-visible characters built from 160 UTF-16 units (e + combining acute accent).
    QString accented;
    for (int i = 0; i < 80; ++i)
        accented += u"e\u0301"_s;

    struct Case { const char *name; QString server; QString eventId; QString key; QString eventName; QString club; bool valid; };
    const QString s = u"https://live.keelwise.example"_s;
    const QString k = u"pk"_s;
    // A control character makes a key invalid but is dropped from a name, so similar text gives
    // different results in the two places. Names are limited by user-visible characters, not
    // UTF-16 units. The event id needs its hyphens and takes no braces. Names given as {} are
    // empty, which is allowed, so a case fails through the field it is about.
    const Case cases[] = {
        {"key of 200", s, kEventId, QString(200, u'k'), {}, {}, true},
        {"key of 201", s, kEventId, QString(201, u'k'), {}, {}, false},
        {"empty key", s, kEventId, {}, {}, {}, false},
        {"key with a tab", s, kEventId, u"pk\tlive"_s, {}, {}, false},
        {"key with a line break", s, kEventId, u"pk\r\nX-Admin: 1"_s, {}, {}, false},
        {"key with DEL", s, kEventId, u"pk\u007F"_s, {}, {}, false},
        {"key with a NUL", s, kEventId, u"pk\u0000x"_s, {}, {}, false},
        {"event name of 80", s, kEventId, k, a80, {}, true},
        {"event name of 81", s, kEventId, k, a80 + u'a', {}, false},
        {"event name of 80 accented letters", s, kEventId, k, accented, {}, true},
        {"event name of 81 accented letters", s, kEventId, k, accented + u"e\u0301"_s, {}, false},
        {"event name with an escape", s, kEventId, k, u"Sprints\u001B[2J"_s, {}, true},
        {"club of 80", s, kEventId, k, {}, a80, true},
        {"club of 81", s, kEventId, k, {}, a80 + u'a', false},
        {"club with a bell", s, kEventId, k, {}, u"NW\u0007KB"_s, true},
        {"club with a C1 control", s, kEventId, k, {}, u"NW\u0085KB"_s, true},
        {"names with spaces and accents", s, kEventId, k, u"R\u00E9gate d\u2019hiver"_s, u"Aviron Club"_s, true},
        {"event id slug", s, u"winter-sprints-2026"_s, k, {}, {}, false},
        {"event id in braces", s, u'{' + kEventId + u'}', k, {}, {}, false},
        {"event id without hyphens", s, QString(kEventId).remove(u'-'), k, {}, {}, false},
        {"lower-case event id", s, kEventId.toLower(), k, {}, {}, true},
        {"plain http server", u"http://live.keelwise.example"_s, kEventId, k, {}, {}, false},
        {"server with a path", u"https://live.keelwise.example/api"_s, kEventId, k, {}, {}, false},
        {"empty server", QString(), kEventId, k, {}, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = decodeConnectionCode(codeFromPayload(payload(c.server, c.eventId, c.key, c.eventName, c.club)));
        EXPECT_EQ(result.ok(), c.valid) << result.error().toStdString();
        if (!c.valid)
            EXPECT_EQ(result.error(), kInvalidMessage);
        else
            EXPECT_EQ(result.value().eventId, c.eventId);
    }
}

TEST(ConnectionCodeDecoding, DropsControlCharactersFromTheNamesButNotFromTheKey)
{
    struct Case { const char *name; QString eventName; QString club; QString shownName; QString shownClub; };
    const QString a80 = QString(80, u'a');
    // Only the control character itself goes, so the visible "[2J" after the escape stays. A name
    // made of nothing else becomes empty and is still accepted.
    const Case cases[] = {
        {"escape sequence in the name", u"Sprints\u001B[2J"_s, u"NWKB"_s, u"Sprints[2J"_s, u"NWKB"_s},
        {"tab and line break", u"Winter\tSprints\r\n"_s, u"NW\nKB"_s, u"WinterSprints"_s, u"NWKB"_s},
        {"C1 control and DEL", u"Head\u0085\u007F"_s, u"\u0007"_s, u"Head"_s, QString()},
        // The limit counts what is left once the control characters are gone.
        {"80 letters and a tab", a80 + u'\t', a80 + u'\u0000', a80, a80},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = decodeConnectionCode(
            codeFromPayload(payload(u"https://live.keelwise.example"_s, kEventId, u"pk"_s, c.eventName, c.club)));
        ASSERT_TRUE(result.ok()) << result.error().toStdString();
        EXPECT_EQ(result.value().eventName, c.shownName);
        EXPECT_EQ(result.value().club, c.shownClub);
    }
}

TEST(ConnectionCodeEncoding, NamesFitForACodeAlwaysDecode)
{
    QString accented;
    for (int i = 0; i < 90; ++i)
        accented += u"e\u0301"_s;
    struct Case { const char *name; QString text; QString fitted; };
    // fitted is what codeName() must return. Each accented letter is two UTF-16 units, so keeping
    // 80 of the 90 means 160 units, cut between letters and not inside one. In the last case the
    // two bells go and all 80 letters stay.
    const Case cases[] = {
        {"short name", u"Winter Sprints"_s, u"Winter Sprints"_s},
        {"81 characters", QString(81, u'n'), QString(80, u'n')},
        {"tab inside", u"Spring\tRegatta"_s, u"SpringRegatta"_s},
        {"90 accented letters", accented, accented.first(160)},
        {"control characters pushing past the limit", QString(80, u'c') + u"\u0007\u0007"_s, QString(80, u'c')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString fitted = codeName(c.text);
        EXPECT_EQ(fitted, c.fitted);
        const ConnectionCode code{.version = 1, .server = u"https://live.keelwise.example"_s, .eventId = kEventId,
                                  .key = u"pk"_s, .eventName = fitted, .club = fitted};
        const auto decoded = decodeConnectionCode(encodeConnectionCode(code));
        ASSERT_TRUE(decoded.ok()) << decoded.error().toStdString();
        // Decoding drops control characters and refuses overlong names, so equality here means
        // that codeName() left the decoder nothing to change.
        EXPECT_EQ(decoded.value(), code);
    }
}

TEST(ConnectionCodeEncoding, WritesThePrefixAndUnpaddedBase64UrlOfCompactJson)
{
    const ConnectionCode c{.version = 1, .server = u"https://live.keelwise.example"_s, .eventId = kEventId,
                           .key = u"a?b>c"_s, .eventName = u"\u00C5re"_s, .club = u"NWKB"_s};
    const QString code = encodeConnectionCode(c);
    ASSERT_TRUE(code.startsWith(u"KW1."_s));
    const QString body = code.sliced(4);
    EXPECT_FALSE(body.contains(u'=') || body.contains(u'+') || body.contains(u'/'));
    const auto bytes = QByteArray::fromBase64(body.toLatin1(), QByteArray::Base64UrlEncoding);
    // Comparing bytes, not parsed JSON, pins the member order, the lack of spaces, and that the
    // non-ASCII letter is written as UTF-8 and not as an escape.
    EXPECT_EQ(bytes, QByteArray(R"({"version":1,"server":"https://live.keelwise.example","eventId":")") + kEventId.toLatin1()
                         + R"(","key":"a?b>c","eventName":")" + QString(u"\u00C5re"_s).toUtf8() + R"(","club":"NWKB"})");
}

TEST(ConnectionCodeEncoding, RoundTripsEveryAcceptedCode)
{
    // The second case sits on the limits of 200 and 80 characters and uses an IPv6 loopback
    // server; the last has a symbol that takes two UTF-16 units. No server ends in a slash, since
    // the decoder would strip it and the comparison would fail.
    const ConnectionCode cases[] = {
        {1, u"https://live.keelwise.example"_s, kEventId, u"pk_live_3f9a"_s, u"Winter Sprints"_s, u"NWKB"_s},
        {1, u"http://[::1]:8080"_s, kEventId.toLower(), QString(200, u'k'), QString(80, u'n'), QString(80, u'c')},
        {1, u"http://localhost"_s, kEventId, u"\u00FF\u00FE"_s, {}, {}},
        {1, u"https://live.keelwise.example:8443"_s, kEventId, u"with space"_s, u"\U0001F6A3 Regatta"_s, u"\u00D8K"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.server.toStdString());
        const auto decoded = decodeConnectionCode(encodeConnectionCode(c));
        ASSERT_TRUE(decoded.ok()) << decoded.error().toStdString();
        EXPECT_EQ(decoded.value(), c);
    }
}

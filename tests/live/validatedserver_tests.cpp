#include "live/connectioncode.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ValidatedServer, AcceptsHttpsAndLoopbackHttpInOneForm)
{
    struct Case { const char *name; QString text; QString expected; };
    const Case cases[] = {
        {"https with port", u"https://live.keelwise.example:8443"_s, u"https://live.keelwise.example:8443"_s},
        {"https with port and slash", u"https://live.keelwise.example:8443/"_s, u"https://live.keelwise.example:8443"_s},
        {"https host only", u"https://live.keelwise.example"_s, u"https://live.keelwise.example"_s},
        {"surrounding whitespace", u" \thttps://live.keelwise.example/\n"_s, u"https://live.keelwise.example"_s},
        {"http localhost", u"http://localhost:8080"_s, u"http://localhost:8080"_s},
        {"http localhost no port", u"http://localhost/"_s, u"http://localhost"_s},
        {"http IPv4 loopback", u"http://127.0.0.1:3000/"_s, u"http://127.0.0.1:3000"_s},
        {"http IPv6 loopback", u"http://[::1]:8080"_s, u"http://[::1]:8080"_s},
        {"http IPv6 loopback no port", u"http://[::1]/"_s, u"http://[::1]"_s},
        {"https IPv6", u"https://[2001:db8::1]:443"_s, u"https://[2001:db8::1]:443"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = validatedServer(c.text);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.expected);
    }
}

TEST(ValidatedServer, RefusesAddressesThatAreNotABareServiceBase)
{
    struct Case { const char *name; QString text; };
    const Case cases[] = {
        {"path", u"https://live.keelwise.example/api"_s},
        {"path with slash", u"https://live.keelwise.example/api/"_s},
        {"double slash path", u"https://live.keelwise.example//"_s},
        {"query", u"https://live.keelwise.example?event=1"_s},
        {"bare question mark", u"https://live.keelwise.example?"_s},
        {"slash and bare question mark", u"https://live.keelwise.example/?"_s},
        {"fragment", u"https://live.keelwise.example#top"_s},
        {"bare hash", u"https://live.keelwise.example#"_s},
        {"user name", u"https://ops@live.keelwise.example"_s},
        {"user and password", u"https://ops:secret@live.keelwise.example"_s},
        {"empty user info", u"https://@live.keelwise.example"_s},
        {"upper-case scheme", u"HTTPS://live.keelwise.example"_s},
        {"mixed-case scheme", u"Https://live.keelwise.example"_s},
        {"http to a public host", u"http://live.keelwise.example"_s},
        {"http to a local network address", u"http://192.168.1.20:8080"_s},
        {"http to localhost in capitals", u"http://LOCALHOST:8080"_s},
        {"http to a longer IPv6 loopback spelling", u"http://[0:0:0:0:0:0:0:1]:8080"_s},
        {"http to a name starting with localhost", u"http://localhost.keelwise.example"_s},
        {"http to a name starting with 127.0.0.1", u"http://127.0.0.1.keelwise.example"_s},
        {"other scheme", u"ftp://live.keelwise.example"_s},
        {"websocket scheme", u"wss://live.keelwise.example"_s},
        {"no scheme", u"live.keelwise.example"_s},
        {"scheme without slashes", u"https:live.keelwise.example"_s},
        {"no host", u"https://"_s},
        {"no host with path", u"https:///live"_s},
        {"space in host", u"https://live keelwise.example"_s},
        {"bad port", u"https://live.keelwise.example:99999"_s},
        {"empty", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = validatedServer(c.text);
        EXPECT_FALSE(result.has_value()) << result.value_or(QString()).toStdString();
    }
}

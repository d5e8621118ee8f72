#include "web/portalsite.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(PortalLinks, ResultsLinkJoinsWithoutADoubleSlashAndEncodesTheEvent)
{
    struct Case { const char *name; QString server; QString eventId; std::optional<QString> url; };
    const Case cases[] = {
        {"plain", u"https://live.example.org"_s, u"abc"_s, u"https://live.example.org/?event=abc"_s},
        {"trailing slash", u"https://live.example.org/"_s, u"abc"_s, u"https://live.example.org/?event=abc"_s},
        {"trailing slashes", u"https://live.example.org//"_s, u"abc"_s, u"https://live.example.org/?event=abc"_s},
        {"port", u"http://127.0.0.1:8080"_s, u"abc"_s, u"http://127.0.0.1:8080/?event=abc"_s},
        {"id with query characters", u"https://live.example.org"_s, u"a&b=c#d"_s,
         u"https://live.example.org/?event=a%26b%3Dc%23d"_s},
        {"not an address", u"live.example.org"_s, u"abc"_s, std::nullopt},
        {"other scheme", u"ftp://live.example.org"_s, u"abc"_s, std::nullopt},
        {"empty", QString(), u"abc"_s, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto url = eventResultsUrl(c.server, c.eventId);
        ASSERT_EQ(url.has_value(), c.url.has_value());
        if (url) {
            EXPECT_EQ(url->toString(QUrl::FullyEncoded), *c.url);
        }
    }
}

TEST(PortalLinks, ServerIdsBecomeOnePathSegment)
{
    struct Case { const char *name; QString id; std::optional<QString> segment; };
    const Case cases[] = {
        {"uuid", u"6f1c2a4e-8d3b-4c5a-9e7f-0a1b2c3d4e5f"_s, u"6f1c2a4e-8d3b-4c5a-9e7f-0a1b2c3d4e5f"_s},
        {"slash", u"a/../b"_s, u"a%2F..%2Fb"_s},
        {"query and fragment", u"a?x=1#y"_s, u"a%3Fx%3D1%23y"_s},
        {"space", u"a b"_s, u"a%20b"_s},
        {"dot", u"."_s, std::nullopt},
        {"dot dot", u".."_s, std::nullopt},
        {"empty", QString(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pathSegment(c.id), c.segment);
    }
}

TEST(PortalLinks, SiteAddressesFollowTheBaseUrl)
{
    const PortalSite site{QUrl(u"https://live.example.org"_s), u"id.example.org"_s};
    EXPECT_EQ(site.baseText(), u"https://live.example.org"_s);
    EXPECT_EQ(site.address(u"/auth/login?return_to=/manage"_s).toString(),
              u"https://live.example.org/auth/login?return_to=/manage"_s);
    EXPECT_EQ(site.identityAddress(u"/realms/keelwise/account/"_s).toString(),
              u"https://id.example.org/realms/keelwise/account/"_s);
}

} // namespace

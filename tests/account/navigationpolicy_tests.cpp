#include "account/navigationpolicy.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Kind = NavigationKind;
using Frame = NavigationFrame;
using Decision = NavigationDecision;

const PortalSite kSite{QUrl(u"https://live.keelwise.app"_s), u"id.keelwise.app"_s};

struct Case
{
    const char *name;
    QString url;
    Kind kind;
    Frame frame;
    Decision decision;
};

const Case kCases[] = {
    // Schemes
    {"service over https", u"https://live.keelwise.app/manage"_s, Kind::typed, Frame::main, Decision::allow},
    {"identity host over https", u"https://id.keelwise.app/realms/keelwise/account/"_s, Kind::link, Frame::main, Decision::allow},
    {"service over http", u"http://live.keelwise.app/manage"_s, Kind::link, Frame::main, Decision::refuse},
    {"javascript", u"javascript:alert(1)"_s, Kind::link, Frame::main, Decision::refuse},
    {"data", u"data:text/html,<b>x</b>"_s, Kind::other, Frame::main, Decision::refuse},
    {"file", u"file:///etc/passwd"_s, Kind::link, Frame::main, Decision::refuse},
    {"about blank", u"about:blank"_s, Kind::other, Frame::sub, Decision::refuse},
    {"no address", QString(), Kind::other, Frame::main, Decision::refuse},
    // Hosts
    {"third host, link", u"https://example.org/help"_s, Kind::link, Frame::main, Decision::openInBrowser},
    {"third host over http, link", u"http://example.org/help"_s, Kind::link, Frame::main, Decision::refuse},
    {"third host, typed", u"https://example.org/"_s, Kind::typed, Frame::main, Decision::refuse},
    {"sub-domain", u"https://evil.live.keelwise.app/"_s, Kind::redirect, Frame::main, Decision::refuse},
    {"parent domain", u"https://keelwise.app/"_s, Kind::redirect, Frame::main, Decision::refuse},
    {"look-alike suffix", u"https://live.keelwise.app.evil.com/"_s, Kind::formSubmission, Frame::main, Decision::refuse},
    {"look-alike prefix", u"https://xlive.keelwise.app/"_s, Kind::typed, Frame::main, Decision::refuse},
    {"trailing dot", u"https://live.keelwise.app./manage"_s, Kind::typed, Frame::main, Decision::refuse},
    {"upper-case host", u"https://LIVE.Keelwise.App/manage"_s, Kind::typed, Frame::main, Decision::allow},
    {"Cyrillic look-alike (IDN)", u"https://live.k\u0435elwise.app/"_s, Kind::redirect, Frame::main, Decision::refuse},
    {"punycode look-alike", u"https://xn--live-keelwise-app.com/"_s, Kind::redirect, Frame::main, Decision::refuse},
    {"IP address", u"https://192.0.2.1/manage"_s, Kind::typed, Frame::main, Decision::refuse},
    // User info
    {"user name", u"https://user@live.keelwise.app/"_s, Kind::link, Frame::main, Decision::refuse},
    {"user and password", u"https://u:p@live.keelwise.app/"_s, Kind::typed, Frame::main, Decision::refuse},
    {"service as user name", u"https://live.keelwise.app@evil.com/"_s, Kind::link, Frame::main, Decision::refuse},
    {"empty user info", u"https://@live.keelwise.app/"_s, Kind::typed, Frame::main, Decision::refuse},
    // Ports
    {"explicit default port", u"https://live.keelwise.app:443/manage"_s, Kind::typed, Frame::main, Decision::allow},
    {"other port", u"https://live.keelwise.app:8443/manage"_s, Kind::redirect, Frame::main, Decision::refuse},
    // Redirects, sub-frames and new windows get the same rule
    {"redirect to identity host", u"https://id.keelwise.app/login"_s, Kind::redirect, Frame::main, Decision::allow},
    {"redirect to third host", u"https://example.org/"_s, Kind::redirect, Frame::main, Decision::refuse},
    {"sub-frame on service", u"https://live.keelwise.app/embed"_s, Kind::other, Frame::sub, Decision::allow},
    {"sub-frame on third host", u"https://ads.example.org/"_s, Kind::other, Frame::sub, Decision::refuse},
    {"sub-frame link to third host", u"https://example.org/"_s, Kind::link, Frame::sub, Decision::refuse},
    {"sub-frame over http", u"http://live.keelwise.app/embed"_s, Kind::other, Frame::sub, Decision::refuse},
    {"new window on service", u"https://live.keelwise.app/manage/clubs"_s, Kind::newWindow, Frame::main, Decision::allow},
    {"new window on third host", u"https://example.org/"_s, Kind::newWindow, Frame::main, Decision::refuse},
    {"back to service page", u"https://live.keelwise.app/manage"_s, Kind::backForward, Frame::main, Decision::allow},
    {"reload of third host", u"https://example.org/"_s, Kind::reload, Frame::main, Decision::refuse},
};

TEST(NavigationPolicy, KeepsTheBrowserOnTheServiceHostsOverHttps)
{
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decideNavigation(kSite, QUrl(c.url), c.kind, c.frame), c.decision);
    }
}

TEST(NavigationPolicy, TheBuildsServiceIsHttps)
{
    const PortalSite live = PortalSite::live();
    EXPECT_EQ(live.baseUrl.scheme(), u"https"_s);
    EXPECT_EQ(decideNavigation(live, live.address(u"/manage"_s), Kind::typed, Frame::main), Decision::allow);
    EXPECT_EQ(decideNavigation(live, live.identityAddress(u"/login"_s), Kind::redirect, Frame::main), Decision::allow);
}

} // namespace

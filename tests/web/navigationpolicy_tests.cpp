/*
 * Checks which addresses the built-in browser may open. A table of addresses is put to
 * decideNavigation() against one fixed site, and every row expects either allow or refuse. The
 * decision takes nothing but the site and the address, so redirects, frames and new windows have
 * no way to be treated differently. A second test puts the site that PortalSite::live() returns
 * through the same rule, so that its own pages are not refused.
 */
#include "web/navigationpolicy.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Decision = NavigationDecision;

// The two parts have different forms: the service is a full address with a scheme, the identity
// service a bare host name. The verdicts below depend on these two hosts.
const PortalSite kSite{QUrl(u"https://live.keelwise.app"_s), u"id.keelwise.app"_s};

struct Case
{
    // Shown only when a row fails. Words such as "typed", "redirect" or "sub-frame" describe the
    // situation but are not passed to the decision.
    const char *name;
    QString url;
    Decision decision;
};

// Every allowed row uses https, names one of the two hosts in full and has no user part. The host
// is compared as a whole, so a sub-domain, the parent domain or an added trailing dot is refused,
// while capitals pass because QUrl lowers them. An "@" is enough for a refusal even with nothing
// before it. The port plays no part: 443 and 8443 are both allowed on the two hosts, and neither
// would help a third one.
const Case kCases[] = {
    // Schemes
    {"service over https", u"https://live.keelwise.app/manage"_s, Decision::allow},
    {"identity host over https", u"https://id.keelwise.app/realms/keelwise/account/"_s, Decision::allow},
    {"service over http", u"http://live.keelwise.app/manage"_s, Decision::refuse},
    {"javascript", u"javascript:alert(1)"_s, Decision::refuse},
    {"data", u"data:text/html,<b>x</b>"_s, Decision::refuse},
    {"file", u"file:///etc/passwd"_s, Decision::refuse},
    {"about blank", u"about:blank"_s, Decision::refuse},
    {"no address", QString(), Decision::refuse},
    // Hosts
    {"third host, main-frame link", u"https://example.org/help"_s, Decision::refuse},
    {"third host over http, link", u"http://example.org/help"_s, Decision::refuse},
    {"third host, typed", u"https://example.org/"_s, Decision::refuse},
    {"sub-domain", u"https://evil.live.keelwise.app/"_s, Decision::refuse},
    {"parent domain", u"https://keelwise.app/"_s, Decision::refuse},
    {"look-alike suffix", u"https://live.keelwise.app.evil.com/"_s, Decision::refuse},
    {"look-alike prefix", u"https://xlive.keelwise.app/"_s, Decision::refuse},
    {"trailing dot", u"https://live.keelwise.app./manage"_s, Decision::refuse},
    {"upper-case host", u"https://LIVE.Keelwise.App/manage"_s, Decision::allow},
    {"Cyrillic look-alike (IDN)", u"https://live.k\u0435elwise.app/"_s, Decision::refuse},
    {"punycode look-alike", u"https://xn--live-keelwise-app.com/"_s, Decision::refuse},
    {"IP address", u"https://192.0.2.1/manage"_s, Decision::refuse},
    // User info
    {"user name", u"https://user@live.keelwise.app/"_s, Decision::refuse},
    {"user and password", u"https://u:p@live.keelwise.app/"_s, Decision::refuse},
    {"service as user name", u"https://live.keelwise.app@evil.com/"_s, Decision::refuse},
    {"empty user info", u"https://@live.keelwise.app/"_s, Decision::refuse},
    // Ports
    {"explicit default port", u"https://live.keelwise.app:443/manage"_s, Decision::allow},
    {"other port", u"https://live.keelwise.app:8443/manage"_s, Decision::allow},
    {"identity host on another port", u"https://id.keelwise.app:8443/login"_s, Decision::allow},
    {"third host on the service's port", u"https://example.org:443/"_s, Decision::refuse},
    // Redirects, sub-frames and new windows get the same rule
    {"redirect to identity host", u"https://id.keelwise.app/login"_s, Decision::allow},
    {"redirect to third host", u"https://example.org/"_s, Decision::refuse},
    {"sub-frame on service", u"https://live.keelwise.app/embed"_s, Decision::allow},
    {"sub-frame on third host", u"https://ads.example.org/"_s, Decision::refuse},
    {"sub-frame link to third host", u"https://example.org/"_s, Decision::refuse},
    {"sub-frame over http", u"http://live.keelwise.app/embed"_s, Decision::refuse},
    {"new window on service", u"https://live.keelwise.app/manage/clubs"_s, Decision::allow},
    {"new window on third host", u"https://example.org/"_s, Decision::refuse},
    {"back to service page", u"https://live.keelwise.app/manage"_s, Decision::allow},
    {"reload of third host", u"https://example.org/"_s, Decision::refuse},
};

TEST(NavigationPolicy, KeepsTheBrowserOnTheServiceHostsOverHttpsAndHandsNothingElseOn)
{
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        // The row without an address becomes an empty QUrl, which has no scheme or host and so
        // falls under the refusals.
        EXPECT_EQ(decideNavigation(kSite, QUrl(c.url)), c.decision);
    }
}

TEST(NavigationPolicy, TheBuildsServiceIsHttps)
{
    // Uses the site of the build itself instead of kSite, so a wrong scheme or host in its
    // settings shows up here.
    const PortalSite live = PortalSite::live();
    EXPECT_EQ(live.baseUrl.scheme(), u"https"_s);
    // Addresses the site builds for itself must pass its own rule, on the service host here and on
    // the identity host below; otherwise the browser would refuse the pages it is meant to show.
    EXPECT_EQ(decideNavigation(live, live.address(u"/manage"_s)), Decision::allow);
    EXPECT_EQ(decideNavigation(live, live.identityAddress(u"/login"_s)), Decision::allow);
}

} // namespace

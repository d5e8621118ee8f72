#include "web/navigationpolicy.h"

namespace {

bool hasUserInfo(const QUrl &url)
{
    // QUrl drops an empty "@" from userInfo(), so the authority as written is checked too.
    return !url.userInfo().isEmpty() || url.authority(QUrl::FullyEncoded).contains(u'@');
}

bool isServiceHost(const PortalSite &site, const QString &asciiHost)
{
    return !asciiHost.isEmpty()
        && (asciiHost == site.host() || asciiHost == QString::fromLatin1(QUrl::toAce(site.identityHost)));
}

} // namespace

NavigationDecision decideNavigation(const PortalSite &site, const QUrl &url)
{
    if (!url.isValid() || url.isRelative() || hasUserInfo(url) || url.scheme() != site.baseUrl.scheme())
        return NavigationDecision::refuse;
    return isServiceHost(site, url.host(QUrl::FullyEncoded)) ? NavigationDecision::allow : NavigationDecision::refuse;
}

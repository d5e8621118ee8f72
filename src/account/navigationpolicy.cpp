#include "account/navigationpolicy.h"

using namespace Qt::StringLiterals;

namespace {

int effectivePort(const QUrl &url)
{
    return url.port(url.scheme() == u"https"_s ? 443 : url.scheme() == u"http"_s ? 80 : -1);
}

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

NavigationDecision decideNavigation(const PortalSite &site, const QUrl &url, NavigationKind kind, NavigationFrame frame)
{
    if (!url.isValid() || url.isRelative() || hasUserInfo(url))
        return NavigationDecision::refuse;

    const QString host = url.host(QUrl::FullyEncoded);
    if (url.scheme() == site.baseUrl.scheme() && effectivePort(url) == effectivePort(site.baseUrl)
        && isServiceHost(site, host))
        return NavigationDecision::allow;

    if (kind == NavigationKind::link && frame == NavigationFrame::main && url.scheme() == u"https"_s && !host.isEmpty())
        return NavigationDecision::openInBrowser;
    return NavigationDecision::refuse;
}

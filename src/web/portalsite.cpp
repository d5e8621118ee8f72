/*
 * Builds the addresses of the live service from one base URL and one identity host, and encodes
 * ids that come from a server before they enter an address.
 */
#include "web/portalsite.h"

#include "platform/buildinfo.h"

using namespace Qt::StringLiterals;

PortalSite PortalSite::live()
{
    return {BuildInfo::liveServiceBaseUrl(), BuildInfo::liveServiceIdentityHost()};
}

QString PortalSite::baseText() const
{
    QString text = baseUrl.toString(QUrl::FullyEncoded | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

QString PortalSite::host() const
{
    return baseUrl.host(QUrl::FullyEncoded);
}

QUrl PortalSite::address(const QString &path) const
{
    // Strict parsing gives an invalid URL for a malformed path, where the tolerant mode would try
    // to repair it.
    return QUrl(baseText() + path, QUrl::StrictMode);
}

QUrl PortalSite::identityAddress(const QString &path) const
{
    QUrl url;
    url.setScheme(baseUrl.scheme());
    url.setHost(identityHost);
    // Without an explicit port this passes -1, which leaves the new URL without one too.
    url.setPort(baseUrl.port());
    url.setPath(path);
    return url;
}

std::optional<QUrl> eventResultsUrl(const QString &server, const QString &eventId)
{
    QString base = server.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    // Encoding keeps the id a single query value: "a&b" becomes "a%26b" and cannot start a second
    // parameter.
    const QUrl url(base + u"/?event="_s + QString::fromLatin1(QUrl::toPercentEncoding(eventId)), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != u"https"_s && url.scheme() != u"http"_s))
        return std::nullopt;
    return url;
}

std::optional<QString> pathSegment(const QString &serverValue)
{
    if (serverValue.isEmpty() || serverValue == u"."_s || serverValue == u".."_s)
        return std::nullopt;
    return QString::fromLatin1(QUrl::toPercentEncoding(serverValue));
}

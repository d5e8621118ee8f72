#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// Where the live service lives: its base URL (an origin: scheme, host and port, no path) and the
// second host its sign-in pages pass through. The application uses the build's values; tests
// point a site at a local fake service.
struct PortalSite
{
    QUrl baseUrl;
    QString identityHost;

    // The build's live service.
    [[nodiscard]] static PortalSite live();

    // The base URL as text, without a trailing "/".
    [[nodiscard]] QString baseText() const;
    [[nodiscard]] QString host() const; // the base URL's host, in its ASCII (punycode) form
    // The base URL followed by `path` ("/" first), as the service's pages and API are addressed.
    [[nodiscard]] QUrl address(const QString &path) const;
    // A page of the identity host over the base URL's scheme and port.
    [[nodiscard]] QUrl identityAddress(const QString &path) const;

    friend bool operator==(const PortalSite &, const PortalSite &) = default;
};

// The public results page of an event: the service's address, "/?event=" and the event id. The
// server may end in "/" and the id comes from a server: joined so no "//" appears, the id
// percent-encoded. Nothing for a server text that is not an http(s) address.
[[nodiscard]] std::optional<QUrl> eventResultsUrl(const QString &server, const QString &eventId);

// An id a server gave, as one path segment: every character outside the unreserved set is
// percent-encoded, so "/", "?" and "#" cannot change which resource a request names. Nothing for
// an empty id, "." or "..", which name no segment of their own.
[[nodiscard]] std::optional<QString> pathSegment(const QString &serverValue);

#pragma once

#include "web/portalsite.h"

#include <QUrl>

enum class NavigationDecision { allow, refuse };

// The embedded browser stays on the live service's host and its identity host, over the site's
// own scheme (https in the application), whatever asks: a page load, a link, a redirect, a
// sub-frame or a new window. Hosts are compared whole in their ASCII form, so no sub-domain,
// look-alike or internationalised spelling passes; the port plays no part. Everything else is
// refused, never handed to another browser; so is an address carrying a user name or password.
[[nodiscard]] NavigationDecision decideNavigation(const PortalSite &site, const QUrl &url);

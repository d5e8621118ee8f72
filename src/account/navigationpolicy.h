#pragma once

#include "account/portalsite.h"

#include <QUrl>

// What the sign-in page's browser is about to do.
enum class NavigationKind {
    link,           // the operator followed a link
    typed,          // an address the application loads itself
    formSubmission,
    backForward,
    reload,
    redirect,       // a server's 3xx or a page's own redirect
    newWindow,      // a page asks for a window or tab of its own
    other,          // scripts and anything else
};

enum class NavigationFrame { main, sub };

enum class NavigationDecision {
    allow,
    refuse,
    openInBrowser, // refused here, offered to the system's browser instead
};

// The embedded browser stays on the live service's host and its identity host, over the site's
// own scheme and port (https in the application), whatever asks: a page load, a redirect, a
// sub-frame or a new window. Hosts are compared whole in their ASCII form, so no sub-domain,
// look-alike or internationalised spelling passes; an address carrying a user name or password
// is refused. Of the refused ones, only a link the operator followed in the page itself to an
// https address is offered to the system's browser.
[[nodiscard]] NavigationDecision decideNavigation(const PortalSite &site, const QUrl &url, NavigationKind kind,
                                                  NavigationFrame frame);

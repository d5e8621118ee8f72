#pragma once

#include <QUrl>

namespace PanelUrl {

// The file an open or save panel means by `url`. Qt's own panel (shown where the desktop offers
// none) reports a typed name as a path without the "file" scheme, taking a "#" or "?" in the name
// for the start of a fragment or a query; such a path is the local file it names, whole.
// Anything else is as it came.
[[nodiscard]] QUrl chosenFile(const QUrl &url);

} // namespace PanelUrl

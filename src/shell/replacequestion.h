#pragma once

#include <QString>

// The window asks before a save replaces a file, whichever panel chose it (Qt's own panel never
// asks): every such question says the same, as the desktop's own save panels do.
namespace ReplaceQuestion {

// The question about the file at `path`, and its explanation, which names the folder.
[[nodiscard]] QString title(const QString &path);
[[nodiscard]] QString detail(const QString &path);

} // namespace ReplaceQuestion

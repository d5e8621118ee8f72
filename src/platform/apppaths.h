#pragma once

#include <QString>

// Where the system keeps its files: the "Tidewing" folder inside the platform's application
// data location (Application Support on macOS, ~/.local/share on Linux). Tests point it at a
// temporary folder before any store is built.
namespace AppPaths {

[[nodiscard]] QString supportFolder();          // absolute path, no trailing slash
[[nodiscard]] QString file(const QString &name); // supportFolder() + "/" + name
void overrideRoot(const QString &folder);        // empty restores the platform location

} // namespace AppPaths

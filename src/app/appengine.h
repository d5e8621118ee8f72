#pragma once

class QQmlEngine;

namespace AppEngine {

// Makes the statically linked QML modules importable, applies the application's style and
// registers the bundled fonts. Call before loading any view; the executable and the view tests
// share it. The program links the modules' plugins by including app/qmlplugins.h once.
void prepare(QQmlEngine &engine);

} // namespace AppEngine

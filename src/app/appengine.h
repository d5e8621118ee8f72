#pragma once

class QQmlApplicationEngine;

namespace AppEngine {

// Makes the statically linked QML modules importable and applies the application's style.
// Call before loading any view; the executable and the view tests share it.
void prepare(QQmlApplicationEngine &engine);

// The main session window's view.
constexpr const char *kMainWindowUrl = "qrc:/Catchboard/App/Main.qml";

} // namespace AppEngine

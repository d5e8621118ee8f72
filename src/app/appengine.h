#pragma once

class QQmlApplicationEngine;

namespace AppEngine {

// Makes the statically linked QML modules importable and applies the application's style.
// Call before loading any view; the executable and the view tests share it. The program links
// the modules' plugins by including app/qmlplugins.h once.
void prepare(QQmlApplicationEngine &engine);

// The main session window's view.
constexpr const char *kMainWindowUrl = "qrc:/Catchboard/App/Main.qml";

} // namespace AppEngine

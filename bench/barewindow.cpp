// The floor of a launch: a bare Qt Quick window of the main window's size with one line of text,
// drawn with the renderer the application chooses (the same choice, made by the same code).
// app_process_bench launches it in turn with the application and reports the application's
// launch as a ratio to this one, which a busy machine slows alike.
//
// Told moments: as the application's launch probe (src/app/launchprobe.h), the line
// "keelwise-probe first-frame <ns>" on standard error once the first frame is on screen, <ns>
// being the monotonic clock in nanoseconds.
#include "app/graphicschoice.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <chrono>
#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    GraphicsChoice::apply();
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "Window {\n"
                      "    width: 1440; height: 900; visible: true; title: \"Bare window\"\n"
                      "    Text { anchors.centerIn: parent; text: \"Keelwise Catchboard\"; font.pixelSize: 24 }\n"
                      "}\n",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::fprintf(stderr, "keelwise-probe first-frame %lld\n",
                         static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stderr);
        },
        static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
    return QGuiApplication::exec();
}

// Sets the renderer up as the program does at launch, then says on its output what Qt Quick will
// draw with: the graphics API's number and the scene graph's backend ("-" for Qt's default).
//
// Argument: "gpu" or "none", the machine's graphics devices (the rest of the machine is read from
// the environment, as at launch), or "untouched": the program sets nothing up, so the output is
// what Qt makes of the environment alone.

#include "app/graphicschoice.h"

#include <QGuiApplication>
#include <QQuickWindow>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const bool untouched = std::strcmp(argv[1], "untouched") == 0;
    auto renderer = GraphicsChoice::Renderer::asConfigured;
    if (!untouched) {
        GraphicsChoice::Machine machine = GraphicsChoice::thisMachine();
        machine.renderDevices.clear();
        if (std::strcmp(argv[1], "gpu") == 0)
            machine.renderDevices.append(u"/dev/dri/renderD128"_s);
        renderer = GraphicsChoice::apply(machine);
    }
    QGuiApplication app(argc, argv);
    if (!untouched)
        GraphicsChoice::confirm(renderer);
    const QString backend = QQuickWindow::sceneGraphBackend();
    std::printf("%d %s\n", int(QQuickWindow::graphicsApi()), backend.isEmpty() ? "-" : qPrintable(backend));
    return 0;
}

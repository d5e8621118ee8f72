#include "app/graphicschoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QOpenGLContext>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

// The context every OpenGL context of the program shares with, which Qt makes with the
// application object when contexts are shared.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
QT_END_NAMESPACE

namespace GraphicsChoice {

Renderer choose(const Machine &machine)
{
    if (machine.rendererConfigured || machine.offscreen)
        return Renderer::asConfigured;
    if (machine.softwareGlForced || machine.renderDevices.isEmpty())
        return Renderer::software;
    return Renderer::openGl;
}

Renderer confirmed(Renderer chosen, bool openGlMade)
{
    return chosen == Renderer::openGl && !openGlMade ? Renderer::software : chosen;
}

Machine thisMachine()
{
    Machine machine;
#ifdef Q_OS_LINUX
    // A render node or a display card from the kernel's DRM, or the proprietary NVIDIA driver's.
    for (const QString &name : QDir(u"/dev/dri"_s).entryList({u"renderD*"_s, u"card*"_s}, QDir::System))
        machine.renderDevices.append(u"/dev/dri/"_s + name);
    for (const QString &name : QDir(u"/dev"_s).entryList({u"nvidia[0-9]*"_s}, QDir::System))
        machine.renderDevices.append(u"/dev/"_s + name);
#else
    // Elsewhere the platform's own OpenGL is a processor's.
    machine.renderDevices.append(u"(platform)"_s);
#endif
    machine.rendererConfigured = qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QMLSCENE_DEVICE")
                                 || qEnvironmentVariableIsSet("QSG_RHI_BACKEND");
    const QByteArray softwareGl = qgetenv("LIBGL_ALWAYS_SOFTWARE");
    machine.softwareGlForced = !softwareGl.isEmpty() && softwareGl != "0";
    machine.offscreen = qgetenv("QT_QPA_PLATFORM").startsWith("offscreen");
    return machine;
}

Renderer apply(const Machine &machine)
{
    const Renderer renderer = choose(machine);
    switch (renderer) {
    case Renderer::software:
        // Nothing to share: the browser engine sees the software renderer and draws its pages
        // without OpenGL (BrowserEngine::prepare() hands it the context object it asks for).
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        break;
    case Renderer::openGl:
        // The sign-in browser's engine shares the scene graph's OpenGL context: the sharing is
        // set up before the application object exists. The engine itself starts later, with its
        // first page.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        break;
    case Renderer::asConfigured:
        // The user's renderer, which may be OpenGL, shared with the engine as above. Asking Qt
        // for an API here would overrule the user's QSG_RHI_BACKEND: Qt reads it only when the
        // program asks for none.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        break;
    }
    return renderer;
}

Renderer confirm(Renderer chosen)
{
    const QOpenGLContext *shared = qt_gl_global_share_context();
    const Renderer renderer = confirmed(chosen, shared && shared->isValid());
    if (renderer != chosen)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return renderer;
}

} // namespace GraphicsChoice

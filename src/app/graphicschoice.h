#pragma once

#include <QStringList>

// How the windows draw. With a graphics processor, through OpenGL, which the browser engine's
// pages share. Without one, OpenGL is only Mesa emulating a processor on the CPU: it costs half a
// second and 40 MB at launch and more CPU for every frame than drawing the same views with
// Qt Quick's own software renderer, which the windows then use (the browser engine draws its
// pages in software as well).
namespace GraphicsChoice {

enum class Renderer { openGl, software, asConfigured };

// What decides it, read from the machine and the environment.
struct Machine
{
    QStringList renderDevices; // the graphics devices the kernel offers: /dev/dri/*, /dev/nvidia*
    bool rendererConfigured = false; // QT_QUICK_BACKEND, QMLSCENE_DEVICE or QSG_RHI_BACKEND set
    bool softwareGlForced = false;   // LIBGL_ALWAYS_SOFTWARE set to anything but 0
    bool offscreen = false;          // QT_QPA_PLATFORM names the offscreen platform
};

// A renderer chosen by the user (or an offscreen platform, which has no OpenGL and picks
// software itself) is left as it is.
[[nodiscard]] Renderer choose(const Machine &machine);

// The renderer once the application object exists: OpenGL only where the context Qt made with
// it could be created (a device node is no promise of a working driver); software otherwise.
[[nodiscard]] Renderer confirmed(Renderer chosen, bool openGlMade);

[[nodiscard]] Machine thisMachine();

// Chooses for `machine` and sets Qt Quick up for it; call before the application object exists.
// Returns the choice, for confirm().
Renderer apply(const Machine &machine = thisMachine());

// Once the application object exists and before the first window: falls back to the software
// renderer when OpenGL was chosen and cannot be made. Costs nothing at launch: the context it
// looks at is the one Qt made with the application object.
Renderer confirm(Renderer chosen);

} // namespace GraphicsChoice

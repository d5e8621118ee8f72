#include "app/graphicschoice.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using GraphicsChoice::Machine;
using GraphicsChoice::Renderer;

namespace {

// OpenGL only where a graphics processor draws it; a renderer the user or the platform chose
// is never overridden.
TEST(GraphicsChoice, OpenGlOnlyWithAGraphicsProcessorAndNeverAgainstTheUsersChoice)
{
    const QStringList gpu{u"/dev/dri/card0"_s, u"/dev/dri/renderD128"_s};
    const QStringList nvidia{u"/dev/nvidia0"_s};
    struct Case
    {
        const char *name;
        Machine machine;
        Renderer renderer;
    };
    const Case cases[] = {
        {"a desktop with a graphics card", {.renderDevices = gpu}, Renderer::openGl},
        {"the proprietary NVIDIA driver", {.renderDevices = nvidia}, Renderer::openGl},
        {"a virtual machine without one (Mesa would emulate it)", {}, Renderer::software},
        {"software OpenGL forced on a machine with a card", {.renderDevices = gpu, .softwareGlForced = true},
         Renderer::software},
        {"the user chose a renderer, no card", {.renderDevices = {}, .rendererConfigured = true}, Renderer::asConfigured},
        {"the user chose a renderer, a card", {.renderDevices = gpu, .rendererConfigured = true}, Renderer::asConfigured},
        {"the offscreen platform, which picks its own", {.renderDevices = {}, .offscreen = true}, Renderer::asConfigured},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GraphicsChoice::choose(c.machine), c.renderer);
    }
}

} // namespace

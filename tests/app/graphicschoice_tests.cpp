/*
 * Checks which renderer a launch ends up with, at two depths. The first two tests are tables:
 * `choose()` maps a described machine to a renderer, and `confirmed()` corrects that pick once it
 * is known whether OpenGL could be made. The other two start a helper program through
 * `launchedRenderer()` and compare the line it prints. A fresh process for each run keeps one
 * run's environment and application object from reaching the next.
 */
#include "app/graphicschoice.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using GraphicsChoice::Machine;
using GraphicsChoice::Renderer;

namespace {

// OpenGL only where a graphics processor draws it; a renderer the user or the platform chose
// is never overridden.
TEST(GraphicsChoice, OpenGlOnlyWithAGraphicsProcessorAndNeverAgainstTheUsersChoice)
{
    // A card node with a render node here, and a vendor's own node in the next list: both must
    // count as a graphics processor.
    const QStringList gpu{u"/dev/dri/card0"_s, u"/dev/dri/renderD128"_s};
    const QStringList nvidia{u"/dev/nvidia0"_s};
    struct Case
    {
        const char *name;
        Machine machine;
        Renderer renderer;
    };
    // Rows name just the fields that matter to them; the rest keep the defaults of `Machine`, so
    // the `{}` row expects software from the defaults alone.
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

// Only a pick of `openGl` gives way to the flag: not made, it becomes `software`. `asConfigured`
// comes back the same for both values, so a failed OpenGL does not replace what the user set.
TEST(GraphicsChoice, OpenGlThatCannotBeMadeBecomesSoftware)
{
    struct Case
    {
        const char *name;
        Renderer chosen;
        bool openGlMade;
        Renderer renderer;
    };
    const Case cases[] = {
        {"OpenGL, made", Renderer::openGl, true, Renderer::openGl},
        {"OpenGL, not made", Renderer::openGl, false, Renderer::software},
        {"software", Renderer::software, false, Renderer::software},
        {"the user's choice, OpenGL not made", Renderer::asConfigured, false, Renderer::asConfigured},
        {"the user's choice, OpenGL made", Renderer::asConfigured, true, Renderer::asConfigured},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GraphicsChoice::confirmed(c.chosen, c.openGlMade), c.renderer);
    }
}

// What Qt Quick will draw with in a program set up at launch as the application is, started
// under `settings` on the minimal platform (which makes no OpenGL context); `devices`: "gpu",
// "none", or "untouched" for a program that sets nothing up.
QString launchedRenderer(const QStringList &settings, const char *devices)
{
    // The child inherits the surrounding environment, less the four variables that steer
    // rendering, so settings on the machine running the tests cannot change the result.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND", "LIBGL_ALWAYS_SOFTWARE"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(u"QT_QPA_PLATFORM"_s, u"minimal"_s);
    // Splits at the first "=": "QSG_RHI_BACKEND=vulkan" gives the name QSG_RHI_BACKEND and the
    // value vulkan. A value with further "=" signs stays whole.
    for (const QString &setting : settings)
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    QProcess child;
    child.setProcessEnvironment(environment);
    // The macro has to be a string literal, since `QStringLiteral` works on the literal itself.
    child.start(QStringLiteral(KEELWISE_GRAPHICS_CHILD), {QString::fromLatin1(devices)});
    // A child that fails to start, hangs for 60 seconds, crashes or returns non-zero is reported
    // as text in parentheses. A good run prints a number first, so a leading "(" marks a failure.
    if (!child.waitForFinished(60'000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return u"(did not run: %1)"_s.arg(child.errorString());
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

TEST(GraphicsChoice, EveryRendererTheUserSetsWinsAtLaunch)
{
    struct Case
    {
        const char *name;
        QStringList settings;
    };
    const Case cases[] = {
        {"Vulkan through the scene graph's API", {u"QSG_RHI_BACKEND=vulkan"_s}},
        {"OpenGL through the scene graph's API", {u"QSG_RHI_BACKEND=opengl"_s}},
        {"the null API", {u"QSG_RHI_BACKEND=null"_s}},
        {"the software backend", {u"QT_QUICK_BACKEND=software"_s}},
        {"the default backend by name", {u"QT_QUICK_BACKEND=rhi"_s}},
        {"the software backend by its older name", {u"QMLSCENE_DEVICE=software"_s}},
        {"a backend and an API", {u"QT_QUICK_BACKEND=software"_s, u"QSG_RHI_BACKEND=vulkan"_s}},
        {"an API with software OpenGL forced", {u"QSG_RHI_BACKEND=vulkan"_s, u"LIBGL_ALWAYS_SOFTWARE=1"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected value is not written down: it is what Qt itself makes of the same settings
        // in a child that sets nothing up.
        const QString asTheUserSetIt = launchedRenderer(c.settings, "untouched");
        // Checked before comparing, because two runs that failed with the same text would
        // otherwise count as equal.
        ASSERT_FALSE(asTheUserSetIt.startsWith(u'(')) << asTheUserSetIt.toStdString();
        for (const char *devices : {"gpu", "none"}) {
            SCOPED_TRACE(devices);
            EXPECT_EQ(launchedRenderer(c.settings, devices).toStdString(), asTheUserSetIt.toStdString());
        }
    }
}

TEST(GraphicsChoice, WithoutASettingTheLaunchDrawsInSoftwareWhereOpenGlCannotBeMade)
{
    // A device node, but no OpenGL on this platform; and no device at all. Qt Quick's software
    // backend draws whatever graphics API is named beside it.
    for (const char *devices : {"gpu", "none"}) {
        SCOPED_TRACE(devices);
        const QString renderer = launchedRenderer({}, devices);
        // The space in front makes the whole last word match. The text of a failed run ends in ")"
        // and so fails here too.
        EXPECT_TRUE(renderer.endsWith(u" software"_s)) << renderer.toStdString();
    }
}

} // namespace

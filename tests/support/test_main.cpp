#include "platform/backgroundwriter.h"

#include <QGuiApplication>
#include <gmock/gmock.h>

// One Qt application object for the whole test program, on the offscreen platform, so tests
// can run an event loop, load QML and grab windows on a machine without a display.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    // The software renderer grabs windows without a GPU.
    qputenv("QT_QUICK_BACKEND", QByteArrayLiteral("software"));
    qputenv("QT_LOGGING_RULES", QByteArrayLiteral("qt.qpa.*=false"));
    // A window draws when a test or the screen harness asks it to, never on the platform's own
    // frame timer: that runs on real time (5 ms after a change), so where its frames fell
    // between a test's steps would depend on the speed of the machine.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", QByteArrayLiteral("3600000"));
    if (qEnvironmentVariableIsEmpty("KEELWISE_SCREENSHOTS"))
        qputenv("KEELWISE_SCREENSHOTS", QByteArrayLiteral(KEELWISE_SCREENSHOTS_DIR));
    // Tests run as root on CI, where the browser engine's sandbox cannot start and the engine
    // ends the program instead.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", QByteArrayLiteral("1"));
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tidewing"));
    QCoreApplication::setApplicationName(QStringLiteral("Keelwise Catchboard Tests"));
    ::testing::InitGoogleMock(&argc, argv);
    // Tests look at the disk right after a save: here the stores' writes run as they are handed
    // over. The writer's own tests hold theirs or give them a thread.
    BackgroundWriter immediate(BackgroundWriter::Mode::immediate);
    BackgroundWriter::setShared(&immediate);
    const int failed = RUN_ALL_TESTS();
    BackgroundWriter::setShared(nullptr);
    return failed;
}

// Sanitizer settings compiled into every test program, so a test behaves the same under ctest,
// a debugger or a shell without any environment to remember. They live beside main: the linker
// takes from the support library only what a program uses, and main is always used.
extern "C" {

const char *__asan_default_options()
{
    // The browser engine frees some of its own objects with a sized delete of another type; that
    // is its code, not ours, and would stop every test that shows a web page.
    return "detect_leaks=1:detect_odr_violation=0:abort_on_error=0:new_delete_type_mismatch=0";
}

const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Allocations the platform libraries make once and keep for the life of the process.
const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libdbus\n"
           "leak:libglib\n"
           "leak:libgobject\n"
           "leak:libQt6Core\n"
           "leak:libQt6Gui\n"
           "leak:libQt6Qml\n"
           "leak:libQt6Quick\n"
           "leak:libQt6WebEngineCore\n"
           "leak:libQt6WebEngineQuick\n"
           "leak:libEGL\n"
           "leak:libGLX\n"
           "leak:libgallium\n";
}
}

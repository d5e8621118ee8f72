#include <QGuiApplication>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <gmock/gmock.h>

// One Qt application object for the whole test program, on the offscreen platform, so tests
// can run an event loop, load QML and grab windows on a machine without a display.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    // The software renderer grabs windows without a GPU.
    qputenv("QT_QUICK_BACKEND", QByteArrayLiteral("software"));
    qputenv("QT_LOGGING_RULES", QByteArrayLiteral("qt.qpa.*=false"));
    if (qEnvironmentVariableIsEmpty("KEELWISE_SCREENSHOTS"))
        qputenv("KEELWISE_SCREENSHOTS", QByteArrayLiteral(KEELWISE_SCREENSHOTS_DIR));
    // The sign-in page's browser engine must be set up before the application object exists.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Tidewing"));
    QCoreApplication::setApplicationName(QStringLiteral("Keelwise Catchboard Tests"));
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}

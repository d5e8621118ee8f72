#include "app/appengine.h"
#include "app/displaysettings.h"
#include "app/qmlplugins.h"
#include "app/sessionwindows.h"

#include "account/portalbrowser.h"

#include "platform/backgroundwriter.h"
#include "platform/clock.h"
#include "platform/keychainsecretstore.h"
#include "platform/qthttptransport.h"
#include "platform/qtblecentral.h"
#include "platform/settingspreferences.h"
#include "platform/terminationsignals.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <cstdio>

namespace {

// With KEELWISE_REPORT_FIRST_FRAME set, the first frame the main window draws is reported on
// standard error with the milliseconds since main() began: what CI's start check and the launch
// benchmark wait for, since the offscreen platform shows nothing to look at.
void reportFirstFrame(QQuickWindow *window, const QElapsedTimer &sinceStart)
{
    if (!window || !qEnvironmentVariableIsSet("KEELWISE_REPORT_FIRST_FRAME"))
        return;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&sinceStart] {
            std::fprintf(stderr, "keelwise: first frame after %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
            std::fflush(stderr);
        },
        Qt::SingleShotConnection);
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    // The sign-in browser's engine shares the scene graph's context; it must be set up before
    // the application object exists.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Tidewing"));
    QGuiApplication::setApplicationName(QStringLiteral("Keelwise Catchboard"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Keelwise Catchboard"));
    // The desktop matches the window to its entry (and icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("keelwise-catchboard"));
    const TerminationSignals terminationSignals; // a logout or Ctrl+C ends the loop as a quit does

    // The application's one wall clock, one set of user defaults and one set of display
    // settings; every window is handed these, none reaches for a global of its own.
    SystemClock clock;
    SettingsPreferences preferences;
    DisplaySettings displaySettings(preferences);
    QtHttpTransport logbookTransport;
    KeychainSecretStore secrets;
    // One browser profile for the live service, shared by every window's account clients; a
    // sign-in kept from an earlier run reaches them once the engine has read its cookies.
    PortalBrowser portal;
    (void)portal.profile();

    QQmlEngine engine;
    AppEngine::prepare(engine);
    SessionWindows windows({.clock = &clock,
                            .preferences = &preferences,
                            .displaySettings = &displaySettings,
                            .centralFactory = QtBleCentral::factory(),
                            .logbookTransport = &logbookTransport,
                            .secrets = &secrets,
                            .portal = &portal,
                            .collaborators = {}},
                           engine);
    reportFirstFrame(windows.openMainWindow().window(), sinceStart);
    const int status = QGuiApplication::exec();
    // Quitting keeps every save the windows made: the writer's thread finishes them first.
    BackgroundWriter::shared().finishAll();
    return status;
}

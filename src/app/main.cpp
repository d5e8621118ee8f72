#include "app/appengine.h"
#include "shell/displaysettings.h"
#include "app/graphicschoice.h"
#include "app/launchprobe.h"
#include "app/qmlplugins.h"
#include "app/sessionwindows.h"

#include "web/portalbrowser.h"

#include "platform/backgroundwriter.h"
#include "platform/clock.h"
#include "platform/keychainsecretstore.h"
#include "platform/qthttptransport.h"
#include "platform/qtblecentral.h"
#include "platform/settingspreferences.h"
#include "platform/terminationsignals.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>

int main(int argc, char *argv[])
{
    // The scene graph packs the views' small images (the logo, the controls' indicators) into one
    // texture, by default 2048 × 1024 pixels: 8 MB that a software renderer keeps in main memory,
    // nearly all of it empty. A quarter of the width and half the height still takes every image
    // up to 256 pixels; a larger one gets a texture of its own, drawn the same.
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH") && !qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) {
        qputenv("QSG_ATLAS_WIDTH", "512");
        qputenv("QSG_ATLAS_HEIGHT", "512");
    }
    const GraphicsChoice::Renderer renderer = GraphicsChoice::apply();
    QGuiApplication app(argc, argv);
    GraphicsChoice::confirm(renderer);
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
    // One browser profile for the live service, shared by every window's account clients; it
    // and the browser engine start with the first page shown.
    PortalBrowser portal;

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
    SessionWindow &mainWindow = windows.openMainWindow();
    // A sign-in kept from an earlier run reaches the account clients once the engine has read
    // its cookies: the engine starts for it when the first window is on screen, and only when
    // an earlier run left cookies to read.
    if (QQuickWindow *window = mainWindow.window()) {
        QObject::connect(window, &QQuickWindow::frameSwapped, &portal, [&portal] { portal.readKeptSignIn(); },
                         static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    }
    LaunchProbe::attach(mainWindow);
    const int status = QGuiApplication::exec();
    // Quitting keeps every save the windows made: the writer's thread finishes them first.
    BackgroundWriter::shared().finishAll();
    return status;
}

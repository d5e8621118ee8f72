#include "app/appengine.h"
#include "app/displaysettings.h"
#include "app/qmlplugins.h"
#include "app/sessionwindows.h"

#include "platform/clock.h"
#include "platform/keychainsecretstore.h"
#include "platform/qthttptransport.h"
#include "platform/qtblecentral.h"
#include "platform/settingspreferences.h"

#include <QGuiApplication>
#include <QQmlEngine>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Tidewing"));
    QGuiApplication::setApplicationName(QStringLiteral("Keelwise Catchboard"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Keelwise Catchboard"));

    // The application's one wall clock, one set of user defaults and one set of display
    // settings; every window is handed these, none reaches for a global of its own.
    SystemClock clock;
    SettingsPreferences preferences;
    DisplaySettings displaySettings(preferences);
    QtHttpTransport logbookTransport;
    KeychainSecretStore secrets;

    QQmlEngine engine;
    AppEngine::prepare(engine);
    SessionWindows windows({.clock = &clock,
                            .preferences = &preferences,
                            .displaySettings = &displaySettings,
                            .centralFactory = QtBleCentral::factory(),
                            .logbookTransport = &logbookTransport,
                            .secrets = &secrets,
                            .collaborators = {}},
                           engine);
    windows.openMainWindow();
    return QGuiApplication::exec();
}

#include "app/appengine.h"
#include "app/qmlplugins.h"

#include "platform/clock.h"
#include "platform/settingspreferences.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Tidewing"));
    QGuiApplication::setApplicationName(QStringLiteral("Keelwise Catchboard"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Keelwise Catchboard"));

    // The application's one wall clock and one set of user defaults; every store is handed
    // these, none reaches for a global of its own.
    SystemClock clock;
    SettingsPreferences preferences;

    QQmlApplicationEngine engine;
    AppEngine::prepare(engine);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QString::fromLatin1(AppEngine::kMainWindowUrl)));
    return QGuiApplication::exec();
}

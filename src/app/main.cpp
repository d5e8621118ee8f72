#include "app/appengine.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Catchboard_AppPlugin)

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Tidewing"));
    QGuiApplication::setApplicationName(QStringLiteral("Keelwise Catchboard"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Keelwise Catchboard"));

    QQmlApplicationEngine engine;
    AppEngine::prepare(engine);
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreationFailed, &app,
                     [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QString::fromLatin1(AppEngine::kMainWindowUrl)));
    return QGuiApplication::exec();
}

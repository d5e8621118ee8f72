#include "app/appengine.h"

#include <QQmlApplicationEngine>
#include <QQuickStyle>

using namespace Qt::StringLiterals;

void AppEngine::prepare(QQmlApplicationEngine &engine)
{
    // Basic is the one Qt Quick Controls style that draws the same on every platform and takes
    // the dark palette the window sets without fighting a native look.
    if (QQuickStyle::name().isEmpty())
        QQuickStyle::setStyle(u"Basic"_s);
    engine.addImportPath(u"qrc:/"_s);
}

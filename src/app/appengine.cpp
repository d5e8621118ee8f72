#include "app/appengine.h"

#include "theme/icons.h"

#include <QQmlEngine>
#include <QQuickStyle>

using namespace Qt::StringLiterals;

void AppEngine::prepare(QQmlEngine &engine)
{
    // Basic is the one Qt Quick Controls style that draws the same on every platform and takes
    // the dark palette the window sets without fighting a native look.
    if (QQuickStyle::name().isEmpty())
        QQuickStyle::setStyle(u"Basic"_s);
    engine.addImportPath(u"qrc:/"_s);
    (void)Icons::fontFamily();
}

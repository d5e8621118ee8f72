#include "web/browserengine.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>

using namespace Qt::StringLiterals;

// The context every OpenGL context of the program shares with; Qt keeps it, and has no public
// call to set it once the application object exists.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

} // namespace

// The engine reads the program's shared OpenGL context as its libraries load, and ends the
// program without one. Drawing with OpenGL, the program made that context with the application
// object. Drawing in software it did not: the engine then draws its pages in software too and
// only asks the context for its format, so a context that was never created, and loads no
// OpenGL driver, is enough.
void BrowserEngine::prepare()
{
    if (qt_gl_global_share_context() || !QCoreApplication::instance())
        return;
    qt_gl_set_global_share_context(new QOpenGLContext(QCoreApplication::instance()));
}

Result<BrowserEngine *> BrowserEngine::shared()
{
    static BrowserEngine *engine = nullptr;
    static QString failure;
    if (engine)
        return engine;
    if (!failure.isEmpty())
        return Failure{failure};

    // Beside the program in the build, and where the install puts it.
    const QString folder = QCoreApplication::applicationDirPath() + u'/' + QStringLiteral(KEELWISE_BROWSER_FOLDER);
    Result<BrowserEngine *> opened = open(folder + u"/keelwise_browser"_s);
    if (!opened) {
        failure = opened.error();
        return Failure{failure};
    }
    engine = opened.value();
    return engine;
}

Result<BrowserEngine *> BrowserEngine::open(const QString &path)
{
    prepare();
    QLibrary library(path);
    using Entry = BrowserEngine *(*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve(KEELWISE_BROWSER_ENGINE_ENTRY));
    if (!entry)
        return Failure{u"The browser engine could not be opened (%1). Reinstall Keelwise Catchboard."_s.arg(library.errorString())};
    // The library stays loaded: the engine and its profiles live as long as the program.
    return entry();
}

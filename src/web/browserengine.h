#pragma once

#include "platform/result.h"

#include <QNetworkCookie>
#include <QString>

#include <functional>

class QObject;

// The browser engine behind the live service's pages. It lives in a library of its own that the
// program opens with the first page it shows: linked into the program, the engine's libraries
// would be loaded at every launch, and their start-up routine would make an OpenGL context there,
// which on a machine without a graphics processor is a third of the program's memory.
class BrowserEngine
{
public:
    struct ProfileOptions
    {
        QString storageName;   // a name makes the profile persistent: cookies and site data are kept
        QString storageFolder; // empty: the engine's folder for a profile of that name
    };
    struct CookieEvents
    {
        std::function<void(const QNetworkCookie &)> added;
        std::function<void(const QNetworkCookie &)> removed;
    };

    virtual ~BrowserEngine() = default;

    // A profile for the pages, owned by `parent`, that keeps no page cache on disk. Its cookie
    // store reports to `events`; the cookies kept from earlier runs arrive as additions once the
    // engine has opened the profile's storage (with the first page it shows).
    [[nodiscard]] virtual QObject *makeProfile(const ProfileOptions &options, const CookieEvents &events,
                                               QObject *parent) = 0;

    // Readies the program for the engine, without loading it: call once the application object
    // exists and before any view imports the engine's QML types (which load its libraries).
    static void prepare();

    // The engine, its library opened on the first call; the sentence saying why not when the
    // library cannot be opened.
    [[nodiscard]] static Result<BrowserEngine *> shared();

    // The engine of the library at `library` (a path without the platform's suffix), opened
    // now, or the sentence saying why not. shared() opens the installed one.
    [[nodiscard]] static Result<BrowserEngine *> open(const QString &library);
};

// The library's one entry point, which hands out its engine.
#define KEELWISE_BROWSER_ENGINE_ENTRY "keelwiseBrowserEngine"
